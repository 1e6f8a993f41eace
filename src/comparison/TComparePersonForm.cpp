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

TComparePersonForm::TComparePersonForm(QWidget* owner) : QWidget(owner) {
    SetUpForm();
}

TComparePersonForm::TComparePersonForm(QWidget* owner, ComparisonCtrl* controller)
    : QWidget(owner), Controller(controller) {
    SetUpForm();
    FillGrid();
    FillChart();
    FillHeader();
    built_ = true;
}

TComparePersonForm::~TComparePersonForm() = default;

void TComparePersonForm::SetUpForm() {
    Ui::TComparePersonForm ui;
    ui.setupUi(this);
    setMaximumHeight(MaximumHeight);
    HeaderPanelFrame = ui.HeaderPanel;
    AnalysisItemLabel = ui.AnalysisItemLabel;
    NumberOfItemsLabel = ui.NumberOfItemsLabel;
    OldestCreatedLabel = ui.OldestCreatedLabel;
    YoungestCreatedLabel = ui.YoungestCreatedLabel;
    PersonChart = ui.PersonChart;
    ShowValuesCheckBox = ui.ShowValuesCheckBox;
    SelectRadioGroup = ui.SelectRadioGroup;
    BottomPanel = ui.BottomPanel;
    PersonStringGrid = ui.PersonStringGrid;
    // The selected row keeps its black text on the selection colour.
    PersonStringGrid->setItemDelegate(new BlackTextDelegate(PersonStringGrid));
    SetColumnWidths(*PersonStringGrid, {30, 130, 90, 110, 70, 60, 60, 120});
    SelectButtons = new QButtonGroup(SelectRadioGroup);
    SelectButtons->addButton(ui.HeightRadioButton, 0);
    SelectButtons->addButton(ui.WeightRadioButton, 1);
    chart_ = std::make_unique<RecordChart>(PersonChart, PersonStringGrid, AnalysisItemLabel,
                                           "HighlightPoints");
    PersonChart->Model().BottomAxis().SetTitle("Person #");
    PersonChart->Model().BottomAxis().SetWholeNumbers(true);
    PersonChart->Model().LeftAxis().SetTitle("Height (cm)");

    connect(ShowValuesCheckBox, &QCheckBox::toggled, this,
            &TComparePersonForm::ShowValuesCheckBoxClick);
    connect(SelectButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroupClicked();
    });
    connect(PersonStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row != previous)
                    PersonStringGridSelectCell(row);
            });
    PersonChart->SetMouseDownHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            if (args.button == Qt::LeftButton)
                PersonChartClickSeries(args.position);
        });
}

void TComparePersonForm::FillGrid() {
    const std::vector<CKyvPerson*> persons =
        Controller ? Controller->PersonList : std::vector<CKyvPerson*>();
    PersonStringGrid->setRowCount(int(persons.size()));
    for (size_t i = 0; i < persons.size(); ++i)
        SetGridRow(*PersonStringGrid, int(i), PersonCells(int(i), *persons[i]));
    views::FitGridColumns(*PersonStringGrid);
    if (!persons.empty())
        PersonStringGrid->setCurrentCell(0, 0);
}

void TComparePersonForm::FillChart() {
    const bool weight = SelectButtons->checkedId() == 1;
    std::vector<double> ys;
    std::vector<QColor> colours;
    if (Controller)
        for (const CKyvPerson* person : Controller->PersonList) {
            ys.push_back(weight ? WholeKg(person->Weight()) : person->Height());
            colours.push_back(person->Sex() == "F" ? Qt::red : Qt::blue);
        }
    chart_->Fill(ys, colours);
}

void TComparePersonForm::FillHeader() {
    std::vector<classlib::DateTime> dates;
    if (Controller)
        for (const CKyvPerson* person : Controller->PersonList)
            dates.push_back(person->DateOfBirth());
    ShowRecordHeader(*PersonStringGrid, *AnalysisItemLabel, *NumberOfItemsLabel,
                     *OldestCreatedLabel, *YoungestCreatedLabel, dates);
}

void TComparePersonForm::ShowValuesCheckBoxClick() {
    chart_->Points()->SetMarksVisible(ShowValuesCheckBox->isChecked());
}

void TComparePersonForm::PersonStringGridSelectCell(int row) {
    chart_->SelectRow(row);
}

void TComparePersonForm::PersonChartClickSeries(const QPoint& position) {
    chart_->Click(position);
}

void TComparePersonForm::RadioGroupClicked() {
    PersonChart->Model().LeftAxis().SetTitle(SelectButtons->checkedId() == 1 ? "Weight (kg)"
                                                                             : "Height (cm)");
    FillChart();
}

void TComparePersonForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    HeaderPanelFrame->setFocus();
}

} // namespace comparison
