/*
 * Turns a person's, a group's or the controller's list of tests into a comparison of force
 * extremes, shown as grid rows, chart points and header texts. Rebuild is the centre: it gathers
 * candidates, has ComputeExtremes reduce each one to a result, and hands over to FillGrid,
 * FillChart and FillHeader only when two or more remain. Those three read the shared vectors of
 * tests and results, which run in step, so an index means the same test in both. SetUpForm has to
 * run before any of this, because it creates the widgets and the chart helper that the fill
 * methods use.
 */
#include "comparison/TComparisonGDAForm.h"

#include "classlib/Clipboard.h"
#include "classlib/QtText.h"
#include "ui_TComparisonGDAForm.h"

#include "charting/ChartWidget.h"
#include "classlib/BusyCursor.h"
#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/StringTable.h"
#include "comparison/reports/TGDAComparisonReportForm.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CaKyvMainForm.h"
#include "data/TestKind.h"
#include "views/GridColumns.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace comparison {

namespace {

// String table entry shown by Rebuild when fewer than two tests can be compared.
constexpr int NotEnoughTests = 6311;

using classlib::Q;

} // namespace

// Leaves every source pointer null, so nothing is collected and Built() stays false; a Rebuild on
// such a form finds no candidates and shows the message.
TComparisonGDAForm::TComparisonGDAForm(QWidget* owner)
    : QWidget(owner), ui_(std::make_unique<Ui::TComparisonGDAForm>()) {
    SetUpForm();
}

// The captions follow the pointers, with the person taking precedence over the group, while the
// tests follow the source value. The caller therefore has to pass a source that matches the
// pointer it fills in.
TComparisonGDAForm::TComparisonGDAForm(QWidget* owner, CKyvGroup* group, CKyvPerson* person,
                                       ComparisonSource source, CKyvBDataManager* dataManager,
                                       ComparisonCtrl* controller)
    : QWidget(owner), DataManager(dataManager), Controller(controller), SourcePerson(person),
      SourceGroup(group), CompareSource(source), ui_(std::make_unique<Ui::TComparisonGDAForm>()) {
    SetUpForm();
    const classlib::BusyCursor busy;
    // The result is not needed here: built_ keeps it, and the creator asks for it through Built().
    Rebuild();
    if (person) {
        ui_->OwnerLabel->setText("Person:");
        ui_->FromLabel->setText(Q(person->FirstName() + " " + person->LastName()));
    } else if (group) {
        ui_->OwnerLabel->setText("Group:");
        ui_->FromLabel->setText(Q(group->Name()));
    }
    ui_->TypeLabel->setText("GDA");
    ui_->PageControl->setCurrentWidget(ui_->ResultTabSheet);
}

// Takes its tests from the controller's list, so no person or group is stored. The origin reads
// "Container" for both sources this constructor serves.
TComparisonGDAForm::TComparisonGDAForm(QWidget* owner, ComparisonSource source,
                                       CKyvBDataManager* dataManager, ComparisonCtrl* controller)
    : QWidget(owner), DataManager(dataManager), Controller(controller), CompareSource(source),
      ui_(std::make_unique<Ui::TComparisonGDAForm>()) {
    SetUpForm();
    const classlib::BusyCursor busy;
    ui_->OwnerLabel->setText("Tests Taken From:");
    ui_->FromLabel->setText("Container");
    Rebuild();
    ui_->TypeLabel->setText("GDA");
    ui_->PageControl->setCurrentWidget(ui_->ResultTabSheet);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TComparisonGDAForm::~TComparisonGDAForm() = default;

void TComparisonGDAForm::SetUpForm() {
    ui_->setupUi(this);
    SetColumnWidths(*ui_->DataStringGrid, {30, 110, 120, 120, 70, 70, 70, 70});
    // The helper gets the grid and the analysis label as well as the chart, so setupUi must
    // already have created all three.
    chart_ = std::make_unique<RecordChart>(ui_->CompareChart, ui_->DataStringGrid,
                                           ui_->AnalysisItemLabel, "Highlight Series");
    ui_->CompareChart->Model().BottomAxis().SetTitle("Test #");
    ui_->CompareChart->Model().BottomAxis().SetWholeNumbers(true);
    ui_->CompareChart->Model().LeftAxis().SetTitle(GDAAxisTitle(0));
    // As a child of the chart widget, the read-out is placed in chart coordinates and is deleted
    // with the chart. It stays hidden until the first mouse move.
    ValuesLabel = new QLabel(ui_->CompareChart);
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setBackgroundRole(QPalette::ToolTipBase);
    ValuesLabel->setForegroundRole(QPalette::ToolTipText);
    ValuesLabel->setFrameShape(QFrame::Box);
    ValuesLabel->hide();

    // Connected only after setupUi, so items the form adds to the box while it is being built do
    // not start a rebuild.
    connect(ui_->SortComboBox, &QComboBox::currentIndexChanged, this,
            &TComparisonGDAForm::SortComboBoxChange);
    // The signal also fires when only the column changes; comparing the rows keeps sideways moves
    // from selecting the same point again.
    connect(ui_->DataStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row != previous)
                    DataStringGridSelectCell(row);
            });
    connect(ui_->AnalyzeBitBtn, &QPushButton::clicked, this,
            &TComparisonGDAForm::AnalyzeBitBtnClick);
    ui_->CompareChart->SetMouseMoveHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            CompareChartMouseMove(args.position);
        });
    ui_->CompareChart->SetMouseDownHandler(
        [this](charting::ChartWidget&, const charting::ChartWidget::MouseArgs& args) {
            if (args.button == Qt::LeftButton)
                CompareChartClickSeries(args.position);
        });
    // The labels are watched as well as the panel, and findChildren also searches nested widgets,
    // so labels deeper inside the panel are included.
    ui_->HeaderPanel->installEventFilter(this);
    for (QLabel* label : ui_->HeaderPanel->findChildren<QLabel*>())
        label->installEventFilter(this);
}

// NextGDATest takes no argument: the position of the walk is kept in the data manager. Starting
// another walk inside this loop would disturb it, which is why the loop does nothing but collect
// pointers.
void TComparisonGDAForm::AppendPersonTests(CKyvPerson* person, std::vector<CKyvFGDATest*>& tests) {
    if (!person || !DataManager)
        return;
    for (CKyvFGDATest* t = DataManager->FirstGDATest(person); t; t = DataManager->NextGDATest())
        tests.push_back(t);
}

bool TComparisonGDAForm::Rebuild() {
    // The walks only collect; loading recordings happens after them.
    std::vector<CKyvFGDATest*> candidates;
    // Relies on the order of the enumeration: Container and the values after it, such as
    // SearchResults, use the controller's list.
    if (CompareSource >= ComparisonSource::Container) {
        if (Controller)
            for (CKyvFBaseTest* test : Controller->TestList)
                candidates.push_back(static_cast<CKyvFGDATest*>(test));
    } else if (CompareSource == ComparisonSource::Group) {
        if (SourceGroup)
            for (CKyvPerson* p = SourceGroup->FirstPerson(); p; p = SourceGroup->NextPerson())
                AppendPersonTests(p, candidates);
    } else {
        AppendPersonTests(SourcePerson, candidates);
    }
    std::vector<CKyvFGDATest*> tests;
    std::vector<GDAResults> results;
    // The order of the conditions matters: the kind is checked before ComputeExtremes, so
    // recordings are not loaded for tests of another kind. ComputeExtremes appends a result
    // exactly when it returns true, which keeps both vectors aligned. Of five candidates, with one
    // null, one of another kind and one without a usable recording, two tests and two results
    // remain, just enough to compare.
    for (CKyvFGDATest* test : candidates)
        if (test && test->Kind() == TestKind::GDASum && ComputeExtremes(test, results))
            tests.push_back(test);
    // Leaves before any member is replaced, so after a failed rebuild the old tests, results, grid
    // and chart still belong together.
    if (tests.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughTests));
        // A first build refuses the comparison; a rebuild keeps what is shown.
        if (tests_.empty())
            built_ = false;
        return false;
    }
    tests_ = std::move(tests);
    results_ = std::move(results);
    built_ = true;
    // The grid comes before the header, because FillHeader reads the current row that FillGrid
    // sets.
    FillGrid();
    FillChart();
    FillHeader();
    return true;
}

bool TComparisonGDAForm::ComputeExtremes(CKyvFGDATest* test, std::vector<GDAResults>& into) {
    try {
        // Recordings already held by the test are reused, so later rebuilds go to the database
        // only for tests that have none.
        if (test->Performances().empty() && DataManager)
            DataManager->LoadGDATestPerformances(*test);
        const std::optional<GDAResults> extremes = GDAExtremes(test->Performances());
        if (!extremes)
            return false;
        into.push_back(*extremes);
        return true;
    } catch (...) {
        // The error ends only this test. Rebuild goes on with the next candidate, so several
        // unreadable tests give several messages.
        classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
        return false;
    }
}

void TComparisonGDAForm::FillGrid() {
    const int rows = int(tests_.size());
    // One row per test and one left empty.
    ui_->DataStringGrid->clearContents();
    // Three tests give four rows: 0 to 2 hold tests and row 3 stays empty.
    ui_->DataStringGrid->setRowCount(rows + 1);
    for (int r = 0; r < rows; ++r) {
        const CKyvFGDATest& test = *tests_[size_t(r)];
        const GDAResults& v = results_[size_t(r)];
        const CKyvPerson* owner = test.Person();
        // The texts follow the column order, with maximum before minimum and kilograms before
        // newtons. The first column counts from 1, and a test without a person gets an empty name
        // cell.
        SetGridRow(*ui_->DataStringGrid, r,
                   {classlib::IntToStr(r + 1), test.Name(),
                    owner ? owner->FirstName() + " " + owner->LastName() : std::string(),
                    classlib::DateTimeToString(test.Created()), classlib::IntToStr(v.MaxKg),
                    classlib::IntToStr(v.MinKg), classlib::IntToStr(v.MaxN),
                    classlib::IntToStr(v.MinN)});
    }
    views::FitGridColumns(*ui_->DataStringGrid);
    // Every build starts on the first test.
    const QSignalBlocker quiet(ui_->DataStringGrid);
    // With signals blocked, this selection does not reach the chart, which at this moment still
    // holds the points of the previous build.
    ui_->DataStringGrid->setCurrentCell(0, 0);
}

void TComparisonGDAForm::FillChart() {
    const int choice = ui_->SortComboBox->currentIndex();
    std::vector<double> ys;
    for (const GDAResults& r : results_)
        ys.push_back(GDAValue(r, choice));
    // The title is set from the same choice as the values, so the axis and the points cannot show
    // different quantities.
    ui_->CompareChart->Model().LeftAxis().SetTitle(GDAAxisTitle(choice));
    chart_->Fill(ys, std::vector<QColor>(ys.size(), Qt::black));
}

void TComparisonGDAForm::FillHeader() {
    const int row = ui_->DataStringGrid->currentRow();
    // item() returns null for a cell that was never filled, as in the empty last row, and the
    // label is then cleared. For the first row and a test named "A" the text is "1 - A". The count
    // comes from the tests, as the grid has one row more.
    const QTableWidgetItem* number = ui_->DataStringGrid->item(row, 0);
    const QTableWidgetItem* name = ui_->DataStringGrid->item(row, 1);
    ui_->AnalysisItemLabel->setText(number && name ? number->text() + " - " + name->text()
                                                   : QString());
    ui_->NumberOfItemsLabel->setText(QString::number(tests_.size()));
}

// The grid also reports its empty last row here, so the row may have no matching point.
void TComparisonGDAForm::DataStringGridSelectCell(int row) {
    chart_->SelectRow(row);
}

void TComparisonGDAForm::CompareChartClickSeries(const QPoint& position) {
    chart_->Click(position);
}

void TComparisonGDAForm::CompareChartMouseMove(const QPoint& position) {
    const charting::ChartWidget::Values values = ui_->CompareChart->ValueAt(position);
    const charting::Axis& left = ui_->CompareChart->Model().LeftAxis();
    ValuesLabel->setText(Q(GDAReadOut(values.left, left.Maximum() - left.Minimum(),
                                      GDAUnit(ui_->SortComboBox->currentIndex()))));
    // The label must take the size of its new text before its width is used to place it.
    ValuesLabel->adjustSize();
    const int width = ValuesLabel->width();
    // Keeps the read-out inside the right edge. With a chart 400 wide and a label 80 wide, a
    // pointer at 300 puts it at 315, ending at 395; at 310 it would end at 405, so it is held at
    // 320.
    const int x = position.x() + width + 15 < ui_->CompareChart->width()
                      ? position.x() + 15
                      : ui_->CompareChart->width() - width;
    ValuesLabel->move(x, position.y() + 10);
    ValuesLabel->show();
    ValuesLabel->raise();
}

// A successful Rebuild has already redrawn the chart and moved the selection back to the first
// test, so only the failed case draws here.
void TComparisonGDAForm::SortComboBoxChange() {
    const classlib::BusyCursor busy;
    // A rebuild that found too few tests keeps the rows shown, which then show the chosen value.
    if (!Rebuild() && !tests_.empty())
        FillChart();
}

void TComparisonGDAForm::AnalyzeBitBtnClick() {
    const int row = ui_->DataStringGrid->currentRow();
    // The empty last row holds no test.
    if (row < 0 || row >= int(tests_.size()))
        return;
    // Opening the analysis replaces the controller while this click still runs; the view must
    // outlive it.
    if (Controller)
        Controller->KeepView = true;
    if (CaKyvMainForm* main = MainForm())
        main->AnalyseTest(tests_[size_t(row)]);
}

void TComparisonGDAForm::HeaderPanelClick() {
    ui_->HeaderPanel->setFocus();
}

// Presses are only observed: the event goes on to the base class, so the clicked widget still
// receives it.
bool TComparisonGDAForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == ui_->HeaderPanel ||
         ui_->HeaderPanel->isAncestorOf(qobject_cast<QWidget*>(watched))))
        HeaderPanelClick();
    return QWidget::eventFilter(watched, event);
}

void TComparisonGDAForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ui_->HeaderPanel->setFocus();
}

// The style is ignored. The text is built from the labels and grid cells as they stand, so it
// matches what is on screen.
std::string TComparisonGDAForm::GetExportText(const std::string&) {
    const std::string text = GDAExportText(
        ui_->TypeLabel->text().toStdString(), ui_->FromLabel->text().toStdString(),
        ui_->NumberOfItemsLabel->text().toStdString(), GridCells(*ui_->DataStringGrid));
    classlib::CopyToClipboard(text);
    return text;
}

void TComparisonGDAForm::PrintReport(int preview) {
    TGDAComparisonReportForm report(this, *this);
    // The preview is modal: nothing can change or destroy this view while the report is shown.
    views::PrintOrPreview(report, preview);
}

QWidget* TComparisonGDAForm::GetHeaderPanel() {
    return ui_->HeaderPanel;
}

} // namespace comparison
