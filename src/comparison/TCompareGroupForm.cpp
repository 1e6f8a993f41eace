/*
 * Shows the controller's groups in a grid, a chart of their person counts and a header, and keeps
 * the selection of grid and chart in step. The filling constructor runs FillGrid, FillChart and
 * FillHeader in that order, because the chart highlights the grid's current row and the header
 * reads the grid's first row. A group has the same index in GroupList, grid and chart, so the list
 * must not change between the fills. A click on a point moves the grid's current cell, and the
 * grid's signal then updates highlight and label.
 */
#include "comparison/TCompareGroupForm.h"

#include "ui_TCompareGroupForm.h"

#include "charting/ChartWidget.h"
#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "comparison/GridDelegate.h"
#include "data/CKyvGroup.h"
#include "views/GridColumns.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QTableWidget>

namespace comparison {

namespace {

// The number of persons of the group, counted by its own cursor.
int PersonCount(CKyvGroup& group) {
    // Restarts the group's cursor and runs it to the end, so a FirstPerson/NextPerson walk over
    // the same group must not be under way in a caller.
    int count = 0;
    for (CKyvPerson* p = group.FirstPerson(); p; p = group.NextPerson())
        ++count;
    return count;
}

} // namespace

// Sets up the widgets only: without a controller nothing is filled and Built() stays false.
TCompareGroupForm::TCompareGroupForm(QWidget* owner)
    : QWidget(owner), ui_(std::make_unique<Ui::TCompareGroupForm>()) {
    SetUpForm();
}

TCompareGroupForm::TCompareGroupForm(QWidget* owner, ComparisonCtrl* controller)
    : QWidget(owner), Controller(controller), ui_(std::make_unique<Ui::TCompareGroupForm>()) {
    SetUpForm();
    FillGrid();
    FillChart();
    FillHeader();
    built_ = true;
}

// Defined here, where the generated Ui class is complete, since unique_ptr needs the full type to
// delete it.
TCompareGroupForm::~TCompareGroupForm() = default;

void TCompareGroupForm::SetUpForm() {
    ui_->setupUi(this);
    // The selected row keeps its black text on the selection colour.
    ui_->GroupStringGrid->setItemDelegate(new BlackTextDelegate(ui_->GroupStringGrid));
    SetColumnWidths(*ui_->GroupStringGrid, {30, 120, 120, 60, 130, 110, 170});
    // Must exist before the signals are connected and the grid is filled, because the handlers use
    // it without a null check.
    chart_ = std::make_unique<RecordChart>(ui_->PersonChart, ui_->GroupStringGrid,
                                           ui_->AnalysisItemLabel, "HighlightPoints");
    ui_->PersonChart->Model().BottomAxis().SetTitle("Group #");
    ui_->PersonChart->Model().LeftAxis().SetTitle("Persons");
    ui_->PersonChart->Model().BottomAxis().SetWholeNumbers(true);
    ui_->PersonChart->Model().LeftAxis().SetWholeNumbers(true);

    connect(ui_->ShowValuesCheckBox, &QCheckBox::toggled, this,
            &TCompareGroupForm::ShowValuesCheckBoxClick);
    connect(ui_->GroupStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // Moving to another column of the same row also emits this signal, but changes
                // nothing on the chart.
                if (row != previous)
                    GroupStringGridSelectCell(row);
            });
    ui_->PersonChart->SetMouseDownHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            if (args.button == Qt::LeftButton)
                PersonChartClickSeries(args.position);
        });
    ui_->HeaderPanel->installEventFilter(this);
    // The labels lie over the panel and are watched too, so that a press on one of them also
    // focuses the panel.
    for (QLabel* label : ui_->HeaderPanel->findChildren<QLabel*>())
        label->installEventFilter(this);
}

void TCompareGroupForm::FillGrid() {
    const std::vector<CKyvGroup*> groups =
        Controller ? Controller->GroupList : std::vector<CKyvGroup*>();
    ui_->GroupStringGrid->setRowCount(int(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i)
        SetGridRow(*ui_->GroupStringGrid, int(i),
                   GroupCells(int(i), *groups[i], PersonCount(*groups[i])));
    views::FitGridColumns(*ui_->GroupStringGrid);
    // The row handler already runs here, while the chart has no points yet; SelectRow then stops
    // early, and FillChart and FillHeader supply highlight and label.
    if (!groups.empty())
        ui_->GroupStringGrid->setCurrentCell(0, 0);
}

void TCompareGroupForm::FillChart() {
    std::vector<double> ys;
    // Same order as the grid rows, which ties point i to row i.
    if (Controller)
        for (CKyvGroup* group : Controller->GroupList)
            ys.push_back(PersonCount(*group));
    chart_->Fill(ys, std::vector<QColor>(ys.size(), Qt::blue));
}

void TCompareGroupForm::FillHeader() {
    std::vector<classlib::DateTime> dates;
    if (Controller)
        for (const CKyvGroup* group : Controller->GroupList)
            dates.push_back(group->Created());
    ShowRecordHeader(*ui_->GroupStringGrid, *ui_->AnalysisItemLabel, *ui_->NumberOfItemsLabel,
                     *ui_->OldestCreatedLabel, *ui_->YoungestCreatedLabel, dates);
}

void TCompareGroupForm::ShowValuesCheckBoxClick() {
    chart_->Points()->SetMarksVisible(ui_->ShowValuesCheckBox->isChecked());
}

void TCompareGroupForm::GroupStringGridSelectCell(int row) {
    chart_->SelectRow(row);
}

void TCompareGroupForm::PersonChartClickSeries(const QPoint& position) {
    chart_->Click(position);
}

void TCompareGroupForm::HeaderPanelClick() {
    ui_->HeaderPanel->setFocus();
}

bool TCompareGroupForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == ui_->HeaderPanel ||
         ui_->HeaderPanel->isAncestorOf(qobject_cast<QWidget*>(watched))))
        HeaderPanelClick();
    // The press is only observed and goes on to the base class, so the widget still gets it.
    return QWidget::eventFilter(watched, event);
}

void TCompareGroupForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Gives the panel the focus each time the form is shown, in place of the grid or the check
    // box.
    ui_->HeaderPanel->setFocus();
}

QWidget* TCompareGroupForm::GetHeaderPanel() {
    return ui_->HeaderPanel;
}

} // namespace comparison
