/*
 * Shows the controller's persons in a grid, a chart of their heights or weights and a header. The
 * filling constructor fills the grid first, since the chart highlights its current row and the
 * header reads its first row. Grid row, chart point and PersonList index are the same number. The
 * radio buttons decide which value FillChart plots, and changing them refills the chart alone.
 * Selection runs both ways: the grid's signal updates the highlight and label, and a clicked point
 * moves the grid's current cell.
 */
#include "comparison/TComparePersonForm.h"

#include "ui_TComparePersonForm.h"

#include "charting/ChartWidget.h"
#include "classlib/DateTime.h"
#include "comparison/GridDelegate.h"
#include "data/CKyvPerson.h"
#include "views/GridColumns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

namespace comparison {

namespace {

constexpr int MaximumHeight = 600;

} // namespace

// Leaves grid, chart and header unfilled and Built() false, as there is no controller to read
// from.
TComparePersonForm::TComparePersonForm(QWidget* owner)
    : QWidget(owner), ui_(std::make_unique<Ui::TComparePersonForm>()) {
    SetUpForm();
}

TComparePersonForm::TComparePersonForm(QWidget* owner, ComparisonCtrl* controller)
    : QWidget(owner), Controller(controller), ui_(std::make_unique<Ui::TComparePersonForm>()) {
    SetUpForm();
    FillGrid();
    FillChart();
    FillHeader();
    built_ = true;
}

TComparePersonForm::~TComparePersonForm() = default;

void TComparePersonForm::SetUpForm() {
    ui_->setupUi(this);
    // Caps the form's height in pixels, however tall the space offered by its layout.
    setMaximumHeight(MaximumHeight);
    // The selected row keeps its black text on the selection colour.
    ui_->PersonStringGrid->setItemDelegate(new BlackTextDelegate(ui_->PersonStringGrid));
    SetColumnWidths(*ui_->PersonStringGrid, {30, 130, 90, 110, 70, 60, 60, 120});
    // The ids 0 and 1 given here are what FillChart and RadioGroupClicked test. The group box is
    // the parent and deletes the button group.
    SelectButtons = new QButtonGroup(ui_->SelectRadioGroup);
    SelectButtons->addButton(ui_->HeightRadioButton, 0);
    SelectButtons->addButton(ui_->WeightRadioButton, 1);
    // Created before the connections below, whose handlers use it without a null check.
    chart_ = std::make_unique<RecordChart>(ui_->PersonChart, ui_->PersonStringGrid,
                                           ui_->AnalysisItemLabel, "HighlightPoints");
    ui_->PersonChart->Model().BottomAxis().SetTitle("Person #");
    ui_->PersonChart->Model().BottomAxis().SetWholeNumbers(true);
    ui_->PersonChart->Model().LeftAxis().SetTitle("Height (cm)");

    connect(ui_->ShowValuesCheckBox, &QCheckBox::toggled, this,
            &TComparePersonForm::ShowValuesCheckBoxClick);
    // Switching emits the signal twice, for the button going off and the one going on; acting on
    // the checked one alone refills the chart once.
    connect(SelectButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroupClicked();
    });
    connect(ui_->PersonStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row != previous)
                    PersonStringGridSelectCell(row);
            });
    ui_->PersonChart->SetMouseDownHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            if (args.button == Qt::LeftButton)
                PersonChartClickSeries(args.position);
        });
}

void TComparePersonForm::FillGrid() {
    const std::vector<CKyvPerson*> persons =
        Controller ? Controller->PersonList : std::vector<CKyvPerson*>();
    ui_->PersonStringGrid->setRowCount(int(persons.size()));
    for (size_t i = 0; i < persons.size(); ++i)
        SetGridRow(*ui_->PersonStringGrid, int(i), PersonCells(int(i), *persons[i]));
    views::FitGridColumns(*ui_->PersonStringGrid);
    // Row 0 becomes current before the chart is filled, so FillChart can highlight its point.
    if (!persons.empty())
        ui_->PersonStringGrid->setCurrentCell(0, 0);
}

void TComparePersonForm::FillChart() {
    // checkedId() is -1 when no button is checked, which charts the heights.
    const bool weight = SelectButtons->checkedId() == 1;
    std::vector<double> ys;
    std::vector<QColor> colours;
    if (Controller)
        for (const CKyvPerson* person : Controller->PersonList) {
            // Uses the same truncation as the weight column, so 72900 g stands at 72 in both grid
            // and chart.
            ys.push_back(weight ? WholeKg(person->Weight()) : person->Height());
            // Any sex other than "F" is blue, matching the grid, which shows it as "Male".
            colours.push_back(person->Sex() == "F" ? Qt::red : Qt::blue);
        }
    chart_->Fill(ys, colours);
}

// The dates are birth dates, although the labels are named after creation: the oldest is the
// earliest birth and the youngest the latest.
void TComparePersonForm::FillHeader() {
    std::vector<classlib::DateTime> dates;
    if (Controller)
        for (const CKyvPerson* person : Controller->PersonList)
            dates.push_back(person->DateOfBirth());
    ShowRecordHeader(*ui_->PersonStringGrid, *ui_->AnalysisItemLabel, *ui_->NumberOfItemsLabel,
                     *ui_->OldestCreatedLabel, *ui_->YoungestCreatedLabel, dates);
}

void TComparePersonForm::ShowValuesCheckBoxClick() {
    chart_->Points()->SetMarksVisible(ui_->ShowValuesCheckBox->isChecked());
}

void TComparePersonForm::PersonStringGridSelectCell(int row) {
    chart_->SelectRow(row);
}

void TComparePersonForm::PersonChartClickSeries(const QPoint& position) {
    chart_->Click(position);
}

void TComparePersonForm::RadioGroupClicked() {
    ui_->PersonChart->Model().LeftAxis().SetTitle(SelectButtons->checkedId() == 1 ? "Weight (kg)"
                                                                                  : "Height (cm)");
    // The grid already shows height and weight, so it stays as it is. The selected row stays too,
    // and Fill moves its highlight to the new value.
    FillChart();
}

void TComparePersonForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Puts the focus on the header panel at each showing, not on the first control in tab order.
    ui_->HeaderPanel->setFocus();
}

QWidget* TComparePersonForm::GetHeaderPanel() {
    return ui_->HeaderPanel;
}

} // namespace comparison
