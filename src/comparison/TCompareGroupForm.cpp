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
    int count = 0;
    for (CKyvPerson* p = group.FirstPerson(); p; p = group.NextPerson())
        ++count;
    return count;
}

} // namespace

TCompareGroupForm::TCompareGroupForm(QWidget* owner) : QWidget(owner) {
    SetUpForm();
}

TCompareGroupForm::TCompareGroupForm(QWidget* owner, ComparisonCtrl* controller)
    : QWidget(owner), Controller(controller) {
    SetUpForm();
    FillGrid();
    FillChart();
    FillHeader();
    built_ = true;
}

TCompareGroupForm::~TCompareGroupForm() = default;

void TCompareGroupForm::SetUpForm() {
    Ui::TCompareGroupForm ui;
    ui.setupUi(this);
    HeaderPanelFrame = ui.HeaderPanel;
    AnalysisItemLabel = ui.AnalysisItemLabel;
    NumberOfItemsLabel = ui.NumberOfItemsLabel;
    OldestCreatedLabel = ui.OldestCreatedLabel;
    YoungestCreatedLabel = ui.YoungestCreatedLabel;
    PersonChart = ui.PersonChart;
    ShowValuesCheckBox = ui.ShowValuesCheckBox;
    BottomPanel = ui.BottomPanel;
    GroupStringGrid = ui.GroupStringGrid;
    // The selected row keeps its black text on the selection colour.
    GroupStringGrid->setItemDelegate(new BlackTextDelegate(GroupStringGrid));
    SetColumnWidths(*GroupStringGrid, {30, 120, 120, 60, 130, 110, 170});
    chart_ = std::make_unique<RecordChart>(PersonChart, GroupStringGrid, AnalysisItemLabel,
                                           "HighlightPoints");
    PersonChart->Model().BottomAxis().SetTitle("Group #");
    PersonChart->Model().LeftAxis().SetTitle("Persons");
    PersonChart->Model().BottomAxis().SetWholeNumbers(true);
    PersonChart->Model().LeftAxis().SetWholeNumbers(true);

    connect(ShowValuesCheckBox, &QCheckBox::toggled, this,
            &TCompareGroupForm::ShowValuesCheckBoxClick);
    connect(GroupStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row != previous)
                    GroupStringGridSelectCell(row);
            });
    PersonChart->SetMouseDownHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            if (args.button == Qt::LeftButton)
                PersonChartClickSeries(args.position);
        });
    HeaderPanelFrame->installEventFilter(this);
    for (QLabel* label : HeaderPanelFrame->findChildren<QLabel*>())
        label->installEventFilter(this);
}

void TCompareGroupForm::FillGrid() {
    const std::vector<CKyvGroup*> groups =
        Controller ? Controller->GroupList : std::vector<CKyvGroup*>();
    GroupStringGrid->setRowCount(int(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i)
        SetGridRow(*GroupStringGrid, int(i),
                   GroupCells(int(i), *groups[i], PersonCount(*groups[i])));
    views::FitGridColumns(*GroupStringGrid);
    if (!groups.empty())
        GroupStringGrid->setCurrentCell(0, 0);
}

void TCompareGroupForm::FillChart() {
    std::vector<double> ys;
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
    ShowRecordHeader(*GroupStringGrid, *AnalysisItemLabel, *NumberOfItemsLabel, *OldestCreatedLabel,
                     *YoungestCreatedLabel, dates);
}

void TCompareGroupForm::ShowValuesCheckBoxClick() {
    chart_->Points()->SetMarksVisible(ShowValuesCheckBox->isChecked());
}

void TCompareGroupForm::GroupStringGridSelectCell(int row) {
    chart_->SelectRow(row);
}

void TCompareGroupForm::PersonChartClickSeries(const QPoint& position) {
    chart_->Click(position);
}

void TCompareGroupForm::HeaderPanelClick() {
    HeaderPanelFrame->setFocus();
}

bool TCompareGroupForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == HeaderPanelFrame ||
         HeaderPanelFrame->isAncestorOf(qobject_cast<QWidget*>(watched))))
        HeaderPanelClick();
    return QWidget::eventFilter(watched, event);
}

void TCompareGroupForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    HeaderPanelFrame->setFocus();
}

} // namespace comparison
