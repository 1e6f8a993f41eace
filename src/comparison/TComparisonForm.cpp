/*
 * Compares tests of one kind: it gathers them from a person, a group or the controller's list,
 * analyses their jumps, brings each test down to one set of values and shows the sets in grids and
 * a chart. The Load methods only gather pointers and hand them to Build, which fills a fresh
 * Collected and moves it into shown_ when at least two tests gave results. Widgets are set up
 * first, then source and kind, because gathering and building read them. SelectRadioGroupClick
 * runs the same path again, and an empty shown_ is how Build tells a first build from a rebuild.
 */
#include "comparison/TComparisonForm.h"

#include "ui_TComparisonForm.h"

#include "analysis/Analysis.h"

#include "charting/ChartWidget.h"
#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "comparison/ComparisonCtrl.h"
#include "comparison/GridDelegate.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "views/ElasticViewModel.h"
#include "views/StoredJumpAnalysis.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <memory>

namespace comparison {

namespace {

constexpr int NotEnoughTests = 6311;

// Shown once for each test whose analysis threw; that test is left out and Build goes on with the
// next one.
void ReportAnalyzeError() {
    classlib::ShowError("Can't read from database...\nTest data is not valid", "Analyze error");
}

} // namespace

// Sets up the widgets only: no source is stored and no test is gathered.
TComparisonForm::TComparisonForm(QWidget* owner)
    : QWidget(owner), ui_(std::make_unique<Ui::TComparisonForm>()) {
    SetUpForm();
}

// The source, not the pointers, decides which loader runs, while the captions go by the pointers,
// person before group. A null person or group gives Build an empty list, which it turns down with
// its message.
TComparisonForm::TComparisonForm(QWidget* owner, ComparisonCtrl* controller,
                                 CKyvBDataManager* dataManager, ComparisonSource source,
                                 ComparisonKind kind, CKyvPerson* person, CKyvGroup* group)
    : QWidget(owner), ui_(std::make_unique<Ui::TComparisonForm>()) {
    SetUpForm();
    const classlib::BusyCursor busy;
    // These members have to be set before loading: AppendPersonTests reads DataManager and
    // CompareKind, and Build casts the tests by CompareKind.
    DataManager = dataManager;
    CompareSource = source;
    CompareKind = kind;
    SourcePerson = person;
    SourceGroup = group;
    Controller = controller;
    FromList = false;
    SetUpGraphChoices();
    if (CompareSource == ComparisonSource::Person)
        LoadPersonTests();
    else
        LoadGroupTests();
    if (person) {
        ui_->OwnerLabel->setText("Person:");
        ui_->FromLabel->setText(
            QString::fromStdString(person->FirstName() + " " + person->LastName()));
    } else if (group) {
        ui_->OwnerLabel->setText("Group:");
        ui_->FromLabel->setText(QString::fromStdString(group->Name()));
    }
    LayoutOfKind();
}

TComparisonForm::TComparisonForm(QWidget* owner, ComparisonCtrl* controller,
                                 CKyvBDataManager* dataManager, ComparisonSource source,
                                 ComparisonKind kind)
    : QWidget(owner), ui_(std::make_unique<Ui::TComparisonForm>()) {
    SetUpForm();
    const classlib::BusyCursor busy;
    Controller = controller;
    DataManager = dataManager;
    CompareSource = source;
    CompareKind = kind;
    FromList = true;
    ui_->OwnerLabel->setText("Tests Taken From:");
    ui_->FromLabel->setText("Container");
    // Needed before LoadListTests, which walks listTests_. Later rebuilds walk listTests_ again
    // and do not ask the controller.
    if (controller)
        listTests_ = controller->TestList;
    SetUpGraphChoices();
    LoadListTests();
    LayoutOfKind();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
TComparisonForm::~TComparisonForm() = default;

QWidget* TComparisonForm::GetHeaderPanel() {
    return ui_->HeaderPanel;
}

// Each constructor calls this first, since everything after it reaches the widgets through ui_.
// Handlers are connected last, when the button groups, the series and the value label exist.
void TComparisonForm::SetUpForm() {
    ui_->setupUi(this);
    // As wide as its controls need: the Graph box shows its longest name whole.
    ui_->RadioPanel->setFixedWidth(
        std::max(ui_->RadioPanel->minimumWidth(), ui_->RadioPanel->sizeHint().width()));
    // The caption of the last recruitment column is read from the label.
    ui_->MaxFRLabel->hide();

    // The ids given here are what ChosenReduction and ChosenBestJump test for: 1 is average or
    // flight time, 0 is best or takeoff velocity. Changing an id means changing those methods too.
    SelectButtons = new QButtonGroup(ui_->SelectRadioGroup);
    SelectButtons->addButton(ui_->BestRadioButton, 0);
    SelectButtons->addButton(ui_->AverageRadioButton, 1);
    ElasticButtons = new QButtonGroup(ui_->ElasticRadioGroup);
    ElasticButtons->addButton(ui_->TakeoffVelocityRadioButton, 0);
    ElasticButtons->addButton(ui_->FlightTimeRadioButton, 1);
    ui_->ElasticityComboBox->hide();
    ui_->ElasticRadioGroup->hide();

    charting::Chart& chart = ui_->CompareChart->Model();
    ui_->CompareChart->SetZoomEnabled(false);
    ui_->CompareChart->SetScrollEnabled(false);
    chart.SetLegendVisible(false);
    chart.SetTitle("");
    chart.SetBackWallColor(Qt::white);
    chart.BottomAxis().SetTitle("Test #");
    chart.BottomAxis().SetWholeNumbers(true);
    chart.LeftAxis().SetTitle("Vudud (N)");
    points_ = chart.AddPointSeries();
    points_->SetTitle("Points");
    highlight_ = chart.AddPointSeries();
    highlight_->SetTitle("Highlight Series");
    highlight_->SetColour(Qt::white);
    for (charting::PointSeries* series : {points_, highlight_}) {
        series->SetPointer(charting::PointSeries::Pointer::Rectangle);
        series->SetPointerSize(4, 4);
    }
    // A child of the chart widget, so its position is in the chart's coordinates and the chart
    // deletes it.
    ValuesLabel = new QLabel(ui_->CompareChart);
    ValuesLabel->setAutoFillBackground(true);
    ValuesLabel->setBackgroundRole(QPalette::ToolTipBase);
    ValuesLabel->setForegroundRole(QPalette::ToolTipText);
    ValuesLabel->setFrameShape(QFrame::Box);
    ValuesLabel->hide();

    // The column captions: centred, in Tahoma, wrapped over several lines.
    for (QTableWidget* grid :
         {ui_->DataStringGrid, ui_->RecrStringGrid, ui_->ElasticStringGrid, ui_->DropStringGrid}) {
        grid->horizontalHeader()->setFont(QFont("Tahoma", 8));
        grid->horizontalHeader()->setDefaultAlignment(
            Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
        // The selected row keeps its black text on the selection colour.
        grid->setItemDelegate(new BlackTextDelegate(grid));
    }
    ConnectHandlers();
}

void TComparisonForm::LoadPersonTests() {
    std::vector<CKyvFBaseTest*> tests;
    AppendPersonTests(SourcePerson, tests);
    Build(tests);
}

// The group itself keeps the place of the walk, so nothing called inside the loop may start
// another walk over the same group's persons.
void TComparisonForm::LoadGroupTests() {
    std::vector<CKyvFBaseTest*> tests;
    if (SourceGroup)
        for (CKyvPerson* person = SourceGroup->FirstPerson(); person;
             person = SourceGroup->NextPerson())
            AppendPersonTests(person, tests);
    Build(tests);
}

void TComparisonForm::LoadListTests() {
    std::vector<CKyvFBaseTest*> tests;
    // Build casts each test by CompareKind without checking it, so a test of another kind must be
    // dropped here.
    for (CKyvFBaseTest* test : listTests_)
        if (test && ComparisonKindOf(test->Kind()) == CompareKind)
            tests.push_back(test);
    Build(tests);
}

// Adds to the vector without clearing it, which lets LoadGroupTests gather the tests of one person
// after another.
void TComparisonForm::AppendPersonTests(CKyvPerson* person, std::vector<CKyvFBaseTest*>& tests) {
    if (!person || !DataManager)
        return;
    // The walk only collects; loading recordings happens after it.
    if (CompareKind == ComparisonKind::Elasticity) {
        for (CKyvFElasticityTest* t = DataManager->FirstElasticityTest(person); t;
             t = DataManager->NextElasticityTest())
            tests.push_back(t);
        return;
    }
    for (CKyvFTest* t = DataManager->FirstTest(person); t; t = DataManager->NextTest())
        if (ComparisonKindOf(t->Kind()) == CompareKind)
            tests.push_back(t);
}

// Works on a local Collected so that a failed attempt leaves shown_ untouched. With three tests of
// which one fails, two results remain and the comparison is shown. With two tests of which one
// fails, one result remains: a first build then clears built_, while a rebuild keeps the earlier
// comparison.
void TComparisonForm::Build(const std::vector<CKyvFBaseTest*>& tests) {
    Collected collected;
    std::string leftOut;
    for (CKyvFBaseTest* test : tests) {
        if (CompareKind != ComparisonKind::Elasticity) {
            AddTestResults(static_cast<CKyvFTest*>(test), collected);
            continue;
        }
        auto* elasticity = static_cast<CKyvFElasticityTest*>(test);
        // A null test gets an empty text here and so goes on to AddElasticityResults, which turns
        // it down without a message.
        const std::string missing =
            elasticity ? views::MissingElasticityParts(elasticity->CounterTest() != nullptr,
                                                       elasticity->SquatTest() != nullptr)
                       : std::string();
        if (!missing.empty())
            leftOut += "\nElasticity test '" + elasticity->Name() + "': " + missing + ".";
        else
            AddElasticityResults(elasticity, collected);
    }
    // Said once, when the comparison is made: the tests listed but not compared, and why.
    if (!leftOut.empty() && shown_.results.empty())
        classlib::ShowWarning("Only the tests that have both parts are compared." + leftOut,
                              "Compare");
    // Counts results, not the tests passed in, so tests that failed or had no jumps do not help to
    // reach two.
    if (collected.results.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughTests));
        // A first build refuses the comparison; a rebuild keeps what is shown.
        if (shown_.results.empty())
            built_ = false;
        return;
    }
    // Has to come before the four steps below: they take no arguments and find the new results in
    // the members.
    shown_ = std::move(collected);
    built_ = true;
    ArrangePages();
    FillGrids();
    FillChart();
    FillHeader();
}

// With no button checked, checkedId gives -1, which falls to Best; ChosenBestJump falls to
// TakeoffVelocity in the same way.
Reduction TComparisonForm::ChosenReduction() const {
    return SelectButtons->checkedId() == 1 ? Reduction::Average : Reduction::Best;
}

BestJumpBy TComparisonForm::ChosenBestJump() const {
    return ElasticButtons->checkedId() == 1 ? BestJumpBy::FlightTime : BestJumpBy::TakeoffVelocity;
}

// Returns true only when the test was added. A null test or one without jumps is left out
// silently; an exception is reported first.
bool TComparisonForm::AddTestResults(CKyvFTest* test, Collected& into) {
    if (!test)
        return false;
    // Recordings are loaded only when the test has none in memory.
    if (!test->FirstPerformance() && DataManager)
        DataManager->LoadTestPerformances(*test);
    std::vector<ComparedValues> jumps;
    try {
        const int interval = Settings::Instance().GetFRInterval();
        // One jump at a time: an analysis holds curves of the whole recording, and the memory
        // of one is used again by the next.
        for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance()) {
            const std::unique_ptr<Analysis> a = views::AnalyseStoredJump(*test, p);
            // The constructor ran every step, and its results stand. Where a step failed (or
            // none ran) the steps run once more, as they always did: a step that fails again is
            // an analysis error that leaves the test out.
            if (a->StepFailed() || !a->Results().Analysed) {
                a->ComputeResults();
                a->ComputeContractionTime();
                a->FindForceExtremes();
            }
            // RecruitmentOf needs the analysis itself, so the values are taken before it is
            // released at the end of this pass.
            jumps.push_back(JumpValues(a->Results(), RecruitmentOf(*a, interval)));
        }
    } catch (...) {
        ReportAnalyzeError();
        return false;
    }
    if (jumps.empty())
        return false;
    // Both lists grow together, so results[i] belongs to jumpTests[i]; elasticityTests is paired
    // with results in the same way.
    into.jumpTests.push_back(test);
    into.results.push_back(Reduce(jumps, ChosenReduction()));
    return true;
}

// Makes one set of values from two jumps, the best of the counter part and the best of the squat
// part. Unlike AddTestResults, it does not use ChosenReduction.
bool TComparisonForm::AddElasticityResults(CKyvFElasticityTest* test, Collected& into) {
    if (!test || !test->CounterTest() || !test->SquatTest())
        return false;
    CKyvFTest* parts[] = {test->CounterTest(), test->SquatTest()};
    for (CKyvFTest* part : parts)
        if (!part->FirstPerformance() && DataManager)
            DataManager->LoadTestPerformances(*part);
    ComparedValues values;
    try {
        std::vector<std::unique_ptr<Analysis>> counter;
        std::vector<std::unique_ptr<Analysis>> squat;
        for (CKyvFTestPerformance* p = parts[0]->FirstPerformance(); p;
             p = parts[0]->NextPerformance())
            counter.push_back(views::AnalyseStoredJump(*parts[0], p));
        for (CKyvFTestPerformance* p = parts[1]->FirstPerformance(); p;
             p = parts[1]->NextPerformance())
            squat.push_back(views::AnalyseStoredJump(*parts[1], p));
        // Also protects the lambda below, which indexes into the results and so needs at least one
        // jump in each part.
        if (counter.empty() || squat.empty())
            return false;
        // Results are pushed in the order of the analyses, so the index from BestJump names the
        // same jump in both: index 2 is the third jump. The pointers are valid only while the
        // analyses live, but the lambda returns a copy of the chosen results.
        const auto best = [this](const std::vector<std::unique_ptr<Analysis>>& analyses) {
            std::vector<const TestResults*> results;
            for (const auto& a : analyses) {
                a->ComputeResults();
                results.push_back(&a->Results());
            }
            return *results[size_t(BestJump(results, ChosenBestJump()))];
        };
        const TestResults bestCounter = best(counter);
        const TestResults bestSquat = best(squat);
        values = ElasticityValues(bestCounter, bestSquat);
    } catch (...) {
        ReportAnalyzeError();
        return false;
    }
    into.elasticityTests.push_back(test);
    into.results.push_back(values);
    return true;
}

void TComparisonForm::SelectRadioGroupClick() {
    const classlib::BusyCursor busy;
    // A rebuild starts on the first test; the test the user had selected stays selected.
    const CKyvFBaseTest* selected = built_ ? TestOfRow(ActiveGrid()->currentRow()) : nullptr;
    // FromList is tested first because a comparison made from the list stores a CompareSource as
    // well.
    if (FromList)
        LoadListTests();
    else if (CompareSource == ComparisonSource::Person)
        LoadPersonTests();
    else
        LoadGroupTests();
    SelectTest(selected);
}

// Finds the test by its pointer, since its row can change in a rebuild: if the test in row 1 drops
// out, the one in row 2 is now found at r = 1. A null test, or one no longer shown, leaves the
// selection as it is.
void TComparisonForm::SelectTest(const CKyvFBaseTest* test) {
    for (int r = 0; test && r < RowCount(); ++r) {
        if (TestOfRow(r) != test)
            continue;
        if (CompareKind == ComparisonKind::Elasticity) {
            ui_->ElasticStringGrid->setCurrentCell(r, 0);
        } else {
            // Jump tests are listed in two grids, and both are put on the same row.
            ui_->DataStringGrid->setCurrentCell(r, 0);
            SecondGrid()->setCurrentCell(r, 0);
        }
        return;
    }
}

} // namespace comparison
