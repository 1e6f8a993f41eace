// The export of a group's or a person's jump results: the variable-data table and its file.

#include "BrowserFixture.h"
#include "common/SampledMovement.h"

#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/FatigueCarryOver.h"
#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "comparison/ComparisonCtrl.h"
#include "comparison/TComparisonForm.h"
#include "shell/TestsExport.h"
#include "simulator/PersonModel.h"
#include "ui_TComparisonForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/JumpResultTables.h"
#include "views/StoredJumpAnalysis.h"
#include "views/TAnalyzeForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

// Piecewise linear curves at 1000 samples per second for a body weight of 100 N.
void LineTo(std::vector<float>& f, double to, int count) {
    const double from = f.empty() ? to : f.back();
    // Counting starts at 1 because the last sample already holds the starting force, and the final
    // step lands exactly on `to`. From 100 to 50 in 10 steps this appends 95, 90 and so on down to
    // 50. On an empty curve `from` equals `to`, so the result is `count` equal samples.
    for (int i = 1; i <= count; ++i)
        f.push_back(static_cast<float>(from + (to - from) * i / count));
}
// The count is cast to size_t, so it must not be negative: -1 would ask for a huge number of
// samples.
void Hold(std::vector<float>& f, double force, int count) {
    f.insert(f.end(), static_cast<size_t>(count), static_cast<float>(force));
}
// Standing, unloading to `low` N, a rise to `peak` N, take-off, 200 ms of flight, landing.
std::vector<float> CounterMovement(double low = 50, double peak = 300) {
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, low, 10);
    LineTo(f, 100, 10);
    LineTo(f, peak, 20);
    Hold(f, peak, 10);
    // From a peak of 300 N the force falls by 20 N a sample and the fifteenth sample is already 0,
    // so together with the 200 that follow the curve holds 201 zero samples in a row.
    LineTo(f, 0, 15);
    Hold(f, 0, 200);
    LineTo(f, 250, 10);
    LineTo(f, 100, 20);
    // The parts before this add up to 395 samples, so 205 more bring the curve to 600 whatever
    // `low` and `peak` are. If the parts above are made longer they must stay within 600, or the
    // count passed to Hold turns negative.
    Hold(f, 100, 600 - static_cast<int>(f.size()));
    return f;
}
// One jump of a fatigue series: landing, push-off, take-off, flight.
std::vector<float> FatigueJump(double plateau) {
    // The curve has 209 samples and ends in the air: the landing that closes this flight is the
    // start of the next curve in the series. The single sample of 40 N gives LineTo its starting
    // point, so the landing climbs 130, 220, 310, 400.
    std::vector<float> f;
    Hold(f, 40, 1);
    LineTo(f, 400, 4);
    LineTo(f, 200, 10);
    LineTo(f, plateau, 10);
    Hold(f, plateau, 20);
    LineTo(f, 0, 14);
    Hold(f, 0, 150);
    return f;
}

// std::getline treats the separator as the end of a part, so a text that ends in one yields no
// extra empty part, while empty parts in between are kept. "a\t\t" gives "a" and "". A row of 18
// fields, each followed by a tab, therefore splits into 18 cells even when the last field is
// empty.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// Eighteen column titles without a tab after the last one, unlike the data rows. The tests index
// cells from 0, so row[9] is the tenth title, the height by takeoff velocity.
const std::string Header =
    "Test Date\tTest Time\tTest Type\tName\tPerson ID\tGroup Name\tTest Name\tWeight in Test "
    "(kg)\tJump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tFlight "
    "Time\tContraction Time\tMax Power\tFlight Time / Contraction Time\tJump Height by Takeoff "
    "Velocity / Contraction Time\tFlight Time / Contraction Time Baseline\tFlight Time / "
    "Contraction Time as % of Baseline\n";

// Expected values go through the same formatting as three-decimal cells, so a comparison is made
// on the rounded text and not on floating-point values.
std::string F3(double value) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10, 3);
}

// Group "Team" with "Lind Eva" (ID "E-7", baseline 0.5), whose tests are written by each test,
// and "Moor Tim" with only a general data acquisition.
class TestsExportTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // The expected texts, such as "0.500", are written with a decimal point, and std::stod
        // reads table cells back below. Without this the result could depend on the system's
        // separator.
        classlib::SetDecimalSeparator(".");
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        ASSERT_TRUE(database->Open(databasePath));
        manager = std::make_unique<CKyvBDataManager>(std::move(database));
        team = AddGroup(*manager, "Team", 45000);
        eva = AddPerson(*manager, team, "Lind", "Eva", "F", 0.5);
        // This object is a template for the stored person. The test below has to be built on the
        // pointer AddPerson returns, which is the person the database knows.
        CKyvPerson tim(team);
        tim.SetLastName("Moor");
        tim.SetFirstName("Tim");
        CKyvPerson* storedTim = manager->AddPerson(tim);
        CKyvFGDATest gda(storedTim);
        gda.SetType(TestKind::GDA);
        gda.SetTypeName("GDA");
        gda.SetName("GDA only");
        ASSERT_NE(manager->AddGDATest(gda), nullptr);
    }
    void TearDown() override {
        // The chooser is set on the class and not on an object, and the one installed by Choose
        // captures the fixture. It has to be cleared before the fixture goes away, or a later
        // export would call into a destroyed object.
        CKyvBDBBrowserCtrl::SetSaveFileChooser({});
        // The manager lets go of the database before the base fixture takes its own set-up down.
        manager.reset();
        classlib::SetDecimalSeparator(std::nullopt);
        BrowserTest::TearDown();
    }

    // Stores a test for Eva in which one sample is one millisecond and the body weight of 100 N
    // matches the standing force of the curves. With another weight the standing phase would not
    // balance and the results would shift.
    CKyvFTest* AddTest(TestKind type, const std::string& name,
                       const std::vector<std::vector<float>>& jumps) {
        CKyvFTest test(eva);
        test.SetType(type);
        test.SetTypeName(TestKindName(type));
        test.SetName(name);
        test.SetCreated(45100.5);
        test.SetSamplingRate(1000);
        test.SetPersonWeight(100);
        // Jumps are numbered from 0 in the database, and the export shows the number plus one.
        int number = 0;
        for (const std::vector<float>& samples : jumps) {
            CKyvFTestPerformance jump;
            jump.SetExecuteNumber(number++);
            jump.SetData(samples);
            test.AddPerformance(jump);
        }
        // The returned pointer is the stored copy. Tests walk its jumps, because the local `test`
        // ends with this method.
        CKyvFTest* stored = manager->AddTest(test);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    // Goes from the person to the text without browser, dialog or file: the jumps are first
    // collected in a work list and the table is then written from that list. Changes made to `eva`
    // in memory are seen without being saved, since the object itself is passed in.
    std::string Text(bool withName = true) {
        tests_export::WorkList list;
        tests_export::AddPersonJumps(*manager, *eva, list);
        return tests_export::VariableDataText(list, withName);
    }

    std::vector<std::vector<std::string>> Rows(const std::string& text) {
        std::vector<std::vector<std::string>> rows;
        const std::vector<std::string> lines = Split(text, '\n');
        // Starts at 1 to leave out the header line. The final line feed adds no empty line,
        // because Split drops nothing but the end marker.
        for (size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> cells = Split(lines[i], '\t');
            // Every field is followed by a tab: the row ends in one.
            EXPECT_EQ(lines[i].back(), '\t');
            rows.push_back(cells);
        }
        return rows;
    }

    std::unique_ptr<CKyvBDataManager> manager;
    // Both pointers come from the manager, so they are to be used while it exists. Tests that
    // start the browser finish their changes to `eva` first.
    CKyvGroup* team = nullptr;
    CKyvPerson* eva = nullptr;
};

TEST_F(TestsExportTest, ACounterMovementTestOfThreeJumpsGivesThreeRowsOfItsResults) {
    // The middle jump has a deeper unloading and a higher peak than its neighbours, so a row that
    // took its values from the wrong jump would show. The outer two are identical on purpose.
    CKyvFTest* test = AddTest(TestKind::CounterMovement, "CMJ",
                              {CounterMovement(), CounterMovement(40, 320), CounterMovement()});
    // Set on the object in memory without saving it, which is enough because Text reads this same
    // object.
    eva->SetCustomID("E-7");
    const std::string text = Text();
    ASSERT_EQ(text.substr(0, Header.size()), Header);
    EXPECT_EQ(text.back(), '\n');
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 3u);
    int number = 0;
    for (CKyvFTestPerformance* jump = test->FirstPerformance(); jump;
         jump = test->NextPerformance(), ++number) {
        SCOPED_TRACE(number);
        const std::vector<std::string>& row = rows[static_cast<size_t>(number)];
        ASSERT_EQ(row.size(), 18u);
        // The reference is an analysis of the stored jump made here, independent of the work list,
        // so the rows are checked against the calculation and not against the export's own
        // results.
        CMAnalysis direct(jump);
        const TestResults& r = direct.Results();
        // The expected ratios below divide by the contraction time, so a zero has to stop the test
        // here.
        ASSERT_NE(r.ContractionTime, 0);
        EXPECT_EQ(row[2], "Counter Movement");
        EXPECT_EQ(row[3], "Eva Lind");
        EXPECT_EQ(row[4], "E-7");
        EXPECT_EQ(row[5], "Team");
        EXPECT_EQ(row[6], "CMJ");
        // The test stores its weight in newtons and the column is in kilograms: 100 / 9.81 gives
        // 10.194.
        EXPECT_EQ(row[7], F3(100 / 9.81));
        EXPECT_EQ(row[8], std::to_string(number + 1));
        EXPECT_EQ(row[9], F3(r.HeightByTakeoffVelocity));
        EXPECT_EQ(row[10], F3(r.HeightByFlightTime));
        EXPECT_EQ(row[11], F3(r.FlightTime));
        EXPECT_EQ(row[12], F3(r.ContractionTime));
        EXPECT_EQ(row[13], F3(r.MaxPower));
        EXPECT_EQ(row[14], F3(r.FlightTime / r.ContractionTime));
        EXPECT_EQ(row[15], F3(r.HeightByTakeoffVelocity / r.ContractionTime));
        EXPECT_EQ(row[16], "0.500");
        EXPECT_EQ(row[17], F3(r.FlightTime / r.ContractionTime / 0.5 * 100));
    }
    // The row as written, from the test type on (date and time follow the system's formats).
    const std::string first = Split(text, '\n')[1];
    // The literals pin the numbers themselves, which the comparison with CMAnalysis cannot do.
    // They can be traced: 202 ms of flight give 9.81 × 0.202² / 8 = 0.05004 m, or 5.004 cm; 202 /
    // 64 is 3.156; and 3.15625 / 0.5 × 100 is 631.250.
    EXPECT_EQ(first.substr(first.find("Counter Movement")),
              "Counter Movement\tEva Lind\tE-7\tTeam\tCMJ\t10.194\t1\t0.925\t5.004\t202.000\t"
              "64.000\t103.079\t3.156\t0.014\t0.500\t631.250\t");
    // The two equal jumps give equal results.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 9, rows[0].end()),
              std::vector<std::string>(rows[2].begin() + 9, rows[2].end()));
    // Shows that the equality above comes from equal curves and not from a result that is the same
    // for whatever jump is analysed.
    EXPECT_NE(rows[0][9], rows[1][9]);
}

// Without a baseline there is no percentage of it: column 18 is empty in every row, also in the
// row of a recording without a jump, whose results read "NA".
TEST_F(TestsExportTest, WithoutTheSubjectNameAndWithoutABaselineThoseColumnsAreEmpty) {
    const std::vector<float> standing(600, 100.0f); // on the plate, never in the air
    // One jump that can be analysed and one that cannot, so that the empty last column is seen in
    // both kinds of row.
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement(), standing});
    // The percentage divides by the baseline, so 0 stands for having none. The baseline column
    // still prints the number as "0.000"; the percentage is what stays empty.
    eva->SetFlightContractionBaseline(0);
    const auto rows = Rows(Text(false));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 18u);
        EXPECT_EQ(row[3], "");
        EXPECT_EQ(row[16], "0.000");
        EXPECT_EQ(row[17], "");
    }
    // The ratio in column 15 does not need a baseline and is still written for the analysed jump.
    EXPECT_NE(rows[0][14], "");
    // The missing jump is marked in column 15, while its column 18 was found empty above: a
    // missing baseline takes precedence over "NA" there.
    EXPECT_EQ(rows[1][14], "NA");
}

// A stored test of each jump kind at 1200 samples per second, whose flags fall between two
// whole milliseconds: its analysis view (the tables its export and report print), the comparison
// of the person's tests and this export show the same numbers, each in its own decimals.
TEST_F(TestsExportTest, TheAnalysisViewTheComparisonAndThisExportAgreeOnEveryStoredTest) {
    const simulator::PersonModel model(75);
    const TestKind kinds[] = {TestKind::CounterMovement, TestKind::Squat, TestKind::Drop};
    for (TestKind kind : kinds) {
        for (int t = 0; t < 2; ++t) {
            CKyvFTest test(eva);
            test.SetType(kind);
            test.SetTypeName(TestKindName(kind));
            test.SetName(TestKindName(kind) + " " + std::to_string(t + 1));
            test.SetCreated(45100.5 + t);
            // One sample lasts 0.833 ms at this rate, so a value rounded to whole milliseconds in
            // one place and not in another would make the three outputs differ.
            test.SetSamplingRate(1200);
            // The weight in newtons has to go with the model's 75: 75 × 9.81 is 735.75, stored
            // here as 736.
            test.SetPersonWeight(736);
            test.SetDropHeight(kind == TestKind::Drop ? 400 : 0);
            // The second velocity is the highest in both tests, since the first is 2.31 or 2.41.
            // The best jump is thus not simply the first one, and the two tests of a kind differ
            // in their first jump.
            for (double v : {2.31 + 0.1 * t, 2.47, 2.38}) {
                CKyvFTestPerformance jump;
                jump.SetData(testing_support::Sample(
                    kind == TestKind::Drop    ? model.DropJump(0.4, v, 0.25, 1.5)
                    : kind == TestKind::Squat ? model.SquatJump(v, 1.2)
                                              : model.CounterMovementJump(v, 1.2)));
                test.AddPerformance(jump);
            }
            ASSERT_NE(manager->AddTest(test), nullptr);
        }
    }
    const auto rows = Rows(Text());
    // Three kinds with two tests of three jumps each.
    ASSERT_EQ(rows.size(), 18u);
    // Runs on through all kinds without being reset, so the loops below must visit kinds, tests
    // and jumps in the order in which the export writes them.
    size_t row = 0;
    for (TestKind kind : kinds) {
        SCOPED_TRACE(TestKindName(kind));
        comparison::ComparisonCtrl compared(
            manager.get(), Code(comparison::ComparisonSource::Person),
            Code(*comparison::ComparisonKindOf(kind)), eva, nullptr);
        ASSERT_TRUE(compared.Built);
        QTableWidget& grid = *compared.ComparisonView()->Widgets().DataStringGrid;
        // The grid has one row for each of the person's two tests of this kind.
        ASSERT_EQ(grid.rowCount(), 2);
        int shown = 0;
        bool between = false;
        // NextTest takes no person and goes on from FirstTest, so the loop body must not begin
        // another walk over tests on this manager.
        for (CKyvFTest* stored = manager->FirstTest(eva); stored; stored = manager->NextTest()) {
            if (stored->Kind() != kind)
                continue;
            SCOPED_TRACE(stored->Name());
            // The view's controller takes ownership of the test it is given, so it gets a copy and
            // the stored test stays with the manager.
            views::CAnalyzeCtrl ctrl(std::make_unique<CKyvFTest>(*stored));
            ASSERT_TRUE(ctrl.Ok);
            const views::TAnalyzeForm& view = *ctrl.JumpView();
            const views::JumpResultTables& tables = view.Tables();
            for (int jump = 0; jump < 3; ++jump, ++row) {
                const TestResults& r = ctrl.Analyses()[size_t(jump)]->Results();
                // Flags are sample numbers, and a remainder means that the flag's time is no whole
                // millisecond. Sample 6 gives 6000 % 1200 = 0, exactly 5 ms; sample 7 leaves 1000,
                // as it lies at 5.833 ms.
                between = between || r.AutoStartFlag * 1000 % 1200 != 0 ||
                          r.AutoEndFlag * 1000 % 1200 != 0;
                // An unanalysed jump would be exported as "NA", which no number below could equal.
                ASSERT_TRUE(r.Analysed);
                // This export's columns 10 to 14 are the view's results, in three decimals.
                EXPECT_EQ(rows[row][9], F3(r.HeightByTakeoffVelocity)) << jump;
                EXPECT_EQ(rows[row][10], F3(r.HeightByFlightTime)) << jump;
                EXPECT_EQ(rows[row][11], F3(r.FlightTime)) << jump;
                EXPECT_EQ(rows[row][12], F3(r.ContractionTime)) << jump;
                EXPECT_EQ(rows[row][13], F3(r.MaxPower)) << jump;
                // The view numbers jumps from 1 in its tables but from 0 in Analyses(), hence the
                // offset. Maximum power has two decimals here and three in the export.
                EXPECT_EQ(tables.Data(4, jump + 1),
                          classlib::FloatToStrF(r.MaxPower, classlib::FloatFormat::Fixed, 10, 2));
            }
            // The comparison's test row (the best jump of each value) reads the view's columns 1
            // to 11 in its columns 4 to 14.
            for (int c = 1; c <= 11; ++c) {
                // The cells are compared as numbers, because as text "9.50" would rank above
                // "10.20". On a tie the earlier jump stays the best, which makes no difference to
                // the text compared below.
                int best = 1;
                for (int jump = 2; jump <= 3; ++jump)
                    if (std::stod(tables.Data(c, jump)) > std::stod(tables.Data(c, best)))
                        best = jump;
                EXPECT_EQ(grid.item(shown, c + 3)->text().toStdString(), tables.Data(c, best))
                    << "column " << c;
            }
            // Counts tests of this kind alone, so it is also the row of the comparison grid. The
            // grid must therefore list them in the manager's order.
            ++shown;
        }
        // If the walk found no test of the kind, the loop would pass without comparing anything.
        EXPECT_EQ(shown, 2);
        // Guards the test data: were the flags of a kind all on whole milliseconds, agreement
        // would prove nothing about rounding. One such flag per kind is enough.
        EXPECT_TRUE(between) << "no flag falls between two milliseconds";
    }
}

TEST_F(TestsExportTest, AFatigueTestEqualsItsChainAnalysedDirectly) {
    // The series opens with a full countermovement from standing, which is analysed on its own;
    // the jumps after it start with a landing and depend on the jump before. Their plateaus rise
    // from 305 to 395 N in steps of 5, so no two of these curves are alike.
    std::vector<std::vector<float>> jumps{CounterMovement()};
    for (int i = 1; i < 20; ++i)
        jumps.push_back(FatigueJump(300 + 5 * i));
    CKyvFTest* test = AddTest(TestKind::Fatigue, "Fatigue 20", jumps);
    const auto rows = Rows(Text());
    ASSERT_EQ(rows.size(), 20u);
    // Holds the analysis of the jump before, whose results the next FatigueAnalysis starts from.
    // It is null for the first jump, which is why that one must take the other branch.
    std::unique_ptr<Analysis> previous;
    int number = 0;
    for (CKyvFTestPerformance* jump = test->FirstPerformance(); jump;
         jump = test->NextPerformance(), ++number) {
        SCOPED_TRACE(number);
        std::unique_ptr<Analysis> direct;
        if (number == 0)
            direct = std::make_unique<CMAnalysis>(jump);
        else
            direct = std::make_unique<FatigueAnalysis>(jump,
                                                       FatigueCarryOver::From(previous->Results()));
        // Both calls have to come before the results are compared and before this analysis is
        // handed on as `previous`, since the next jump reads its results.
        direct->ComputeResults();
        direct->FindForceExtremes();
        const auto& row = rows[static_cast<size_t>(number)];
        EXPECT_EQ(row[8], std::to_string(number + 1));
        EXPECT_EQ(row[9], F3(direct->Results().HeightByTakeoffVelocity));
        EXPECT_EQ(row[11], F3(direct->Results().FlightTime));
        EXPECT_EQ(row[13], F3(direct->Results().MaxPower));
        // Passes the finished analysis on to the next round, so an error in one jump would carry
        // through the rest of the chain.
        previous = std::move(direct);
    }
}

// A fatigue series whose first jump never leaves the plate: the export's rows of the jumps after
// it hold what the analysis view of the test shows for them.
TEST_F(TestsExportTest, AFatigueChainRunsOnAcrossAJumpThatCannotBeAnalysedAsInTheView) {
    const std::vector<float> standing(600, 100.0f);
    CKyvFTest* test = AddTest(TestKind::Fatigue, "Fatigue",
                              {standing, FatigueJump(320), FatigueJump(340), FatigueJump(330)});
    const auto rows = Rows(Text());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][9], "NA");
    // The vector keeps the analyses alive while the next one is built from a raw pointer to the
    // last. That pointer is to the analysis and not to the vector's slot, so it survives the
    // vector growing.
    std::vector<std::unique_ptr<Analysis>> shown;
    for (CKyvFTestPerformance* jump = test->FirstPerformance(); jump;
         jump = test->NextPerformance())
        shown.push_back(
            views::AnalyseStoredJump(*test, jump, shown.empty() ? nullptr : shown.back().get()));
    // Starts at the second jump; the first was checked for "NA" above and has no numbers to
    // compare.
    for (size_t number = 1; number < shown.size(); ++number) {
        SCOPED_TRACE(number);
        Analysis& view = *shown[number];
        view.ComputeResults();
        view.FindForceExtremes();
        // The point of the test: a jump without results at the head of the chain does not keep the
        // later ones from being analysed.
        ASSERT_TRUE(view.Results().Analysed);
        EXPECT_EQ(rows[number][9], F3(view.Results().HeightByTakeoffVelocity));
        EXPECT_EQ(rows[number][10], F3(view.Results().HeightByFlightTime));
        EXPECT_EQ(rows[number][11], F3(view.Results().FlightTime));
        EXPECT_EQ(rows[number][13], F3(view.Results().MaxPower));
    }
}

TEST_F(TestsExportTest, AJumpThatCannotBeAnalysedKeepsItsRowWithNA) {
    // A jump that never leaves the plate: no sample below the flight threshold.
    std::vector<float> standing(600, 100.0f);
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement(), standing, CounterMovement()});
    const auto rows = Rows(Text());
    ASSERT_EQ(rows.size(), 3u);
    const auto& row = rows[1];
    ASSERT_EQ(row.size(), 18u);
    EXPECT_EQ(row[7], F3(100 / 9.81));
    EXPECT_EQ(row[8], "2");
    // Columns are counted from 1 here, as in the header, so 10 to 16 are cells 9 to 15, from the
    // first height to the height per contraction time.
    for (int column = 10; column <= 16; ++column)
        EXPECT_EQ(row[static_cast<size_t>(column - 1)], "NA") << column;
    // The baseline belongs to the person and not to the jump, so it is printed although the jump
    // has no results.
    EXPECT_EQ(row[16], "0.500");
    // With a baseline present the percentage reads "NA"; without one the cell would be empty.
    EXPECT_EQ(row[17], "NA");
    // The numbering follows the recording, so the jump after the failed one remains the third.
    EXPECT_EQ(rows[2][8], "3");
    EXPECT_NE(rows[2][9], "NA");
}

// Recordings that hold no jump of their kind: the analysis runs without an error and leaves its
// results not analysed. Their values read "NA", as in the analysis views, and not 0.
TEST_F(TestsExportTest, AJumpWhoseResultsAreNotAnalysedReadsNA) {
    const std::vector<float> empty(600, 0.0f);      // nobody on the plate
    const std::vector<float> standing(600, 100.0f); // on the plate, never in the air
    struct Case {
        TestKind type;
        std::vector<std::vector<float>> jumps;
        int notAnalysed; // the jump, counted from 0
    };
    // The cases cover a failed jump at the end, as the sole jump and in the middle of a chain. The
    // test types differ, so type and jump number together identify one entry of the work list.
    const Case cases[] = {
        {TestKind::CounterMovement, {CounterMovement(), empty}, 1},
        {TestKind::Drop, {standing}, 0},
        {TestKind::Fatigue, {CounterMovement(), FatigueJump(320), standing, FatigueJump(320)}, 2},
    };
    for (const Case& c : cases)
        AddTest(c.type, TestKindName(c.type), c.jumps);
    // The list is built here and not through Text, because the check needs the analyses in it next
    // to the rows. Row i of the table belongs to entry i of the list.
    tests_export::WorkList list;
    tests_export::AddPersonJumps(*manager, *eva, list);
    const auto rows = Rows(tests_export::VariableDataText(list, true));
    ASSERT_EQ(rows.size(), list.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(TestKindName(c.type));
        // The size of the list marks "not found"; the assertion below stops the test before it
        // could be used as an index.
        size_t found = list.size();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].test->Kind() == c.type && list[i].number == c.notAnalysed)
                found = i;
        ASSERT_LT(found, list.size());
        // The fixture holds what it should: an analysis that ran and found no jump.
        ASSERT_NE(list[found].analysis, nullptr);
        EXPECT_FALSE(list[found].analysis->Results().Analysed);
        const auto& row = rows[found];
        ASSERT_EQ(row.size(), 18u);
        EXPECT_EQ(row[7], F3(100 / 9.81));
        EXPECT_EQ(row[8], std::to_string(c.notAnalysed + 1));
        // Cell 16 is left out because it holds the person's baseline, which is checked separately
        // below.
        for (size_t column : {9, 10, 11, 12, 13, 14, 15, 17})
            EXPECT_EQ(row[column], "NA") << column;
        EXPECT_EQ(row[16], "0.500");
    }
    // The jumps around them keep their numbers.
    for (size_t i = 0; i < list.size(); ++i) {
        // An entry may have no analysis at all, so the pointer is tested before its results are
        // read.
        if (list[i].analysis && list[i].analysis->Results().Analysed) {
            EXPECT_NE(rows[i][9], "NA") << i;
        }
    }
}

TEST_F(TestsExportTest, AListWithoutJumpsGivesTheHeaderAlone) {
    tests_export::WorkList list;
    EXPECT_EQ(tests_export::VariableDataText(list, true), Header);
}

TEST_F(TestsExportTest, TheExtensionIsAddedOnlyWhenTheFileNameHasNoDot) {
    // A dot counts in the last part of the path alone: "john.doe" and ".local" are folders, so the
    // extension is still added. "/tmp/a.b" keeps its own ending although "xls" was asked for.
    struct Case {
        std::string path, extension, expected;
    };
    for (const Case& c :
         {Case{"/tmp/name", "txt", "/tmp/name.txt"}, Case{"/tmp/a.b", "xls", "/tmp/a.b"},
          Case{"/home/john.doe/results", "xls", "/home/john.doe/results.xls"},
          Case{"/home/u/.local/out", "txt", "/home/u/.local/out.txt"}})
        EXPECT_EQ(tests_export::WithDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

// Through the person's and the group's menus, with the file dialog answered.
class TestsExportCommandTest : public TestsExportTest {
protected:
    // The test's own manager is closed before the browser starts, and `manager` is null from here
    // on. Tests must therefore have stored what they need before this call. Selecting the group
    // then lists its persons for ClickContentsEntry.
    void StartOn(const std::string& group) {
        manager.reset();
        Start();
        ClickTreeNode(TreeNode(group));
    }
    // Installs the answer the save dialog will give: a path with the chosen file type, counted
    // from 1, or no path for a cancelled dialog. The path is captured by value because the
    // function runs after Choose has returned.
    void Choose(std::optional<std::string> path, int type) {
        CKyvBDBBrowserCtrl::SetSaveFileChooser(
            [this, path, type](const std::string& title, const std::vector<std::string>& types) {
                asked = title;
                offered = types;
                return path ? std::optional<CKyvBDBBrowserCtrl::FileChoice>({*path, type})
                            : std::nullopt;
            });
    }
    // Stays empty as long as no dialog has been opened, which lets a test prove that none was.
    std::string asked;
    std::vector<std::string> offered;
};

TEST_F(TestsExportCommandTest, ThePersonsJumpsGoToTheFileWithCRLFAndToTheClipboardWithLF) {
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement(), CounterMovement()});
    StartOn("Team");
    ClickContentsEntry("Lind Eva");
    const std::string chosen = (dataHome.Path() / "results").string();
    // Type 2 is the second entry offered, the text files. The chosen name has no dot, so the file
    // ends up as "results.txt".
    Choose(chosen, 2);
    // Answers have to be queued before the command, because the message appears while the export
    // is still running.
    Responder().Answer(MessageButton::Ok);
    // The argument selects the output: false writes the variable-data table, true the raw files.
    Browser().ExportPersonTests(false);

    EXPECT_EQ(asked, "Export Data to File");
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Excel files, SPSS style (*.xls)", "Text Files (*.txt)"}));
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"The test data has been exported succesfully.\nIt has "
                                       "also been copied to clipboard."});
    const std::string clip = QGuiApplication::clipboard()->text().toStdString();
    ASSERT_EQ(clip.substr(0, Header.size()), Header);
    EXPECT_EQ(clip.find('\r'), std::string::npos);
    EXPECT_EQ(Rows(clip).size(), 2u);
    std::string crlf;
    // Rebuilds the file's expected content from the clipboard by putting a carriage return before
    // each line feed, so the two outputs are compared byte for byte.
    for (char ch : clip)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(ReadFile(chosen + ".txt"), crlf);
}

TEST_F(TestsExportCommandTest, ATargetThatCannotBeWrittenIsReportedAndLeftIntact) {
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement()});
    StartOn("Team");
    ClickContentsEntry("Lind Eva");
    // A folder of that name: nothing can replace it, whoever runs the test.
    const std::filesystem::path target = dataHome.Path() / "old.xls";
    WriteFile(target / "kept.txt", "old");
    Choose(target.string(), 1);
    QGuiApplication::clipboard()->setText("kept");
    Responder().Answer(MessageButton::Ok);
    Browser().ExportPersonTests(false);
    ASSERT_EQ(Responder().ShownTexts().size(), 1u);
    // The wording is left open, but the message has to name the target.
    EXPECT_NE(Responder().ShownTexts()[0].find(target.string()), std::string::npos);
    EXPECT_EQ(ReadFile(target / "kept.txt"), "old");
}

TEST_F(TestsExportCommandTest, NothingToExportIsSaidForAPersonAndForAGroup) {
    StartOn("Team");
    // Prepared as a cancelled dialog, though its real use is to record in `asked` whether a dialog
    // was opened.
    Choose(std::nullopt, 1);
    // Tim has nothing but a general data acquisition, which holds no jumps to export.
    ClickContentsEntry("Moor Tim");
    Responder().Answer(MessageButton::Ok);
    Browser().ExportPersonTests(false);
    // Groups are listed under the root, so it has to be selected before "Team" can be clicked. No
    // test was added for Eva, which leaves the whole group without jumps.
    ClickTreeNode(Form().RootNode());
    ClickContentsEntry("Team");
    Responder().Answer(MessageButton::Ok);
    Browser().ExportGroupTests(false);
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{"No tests to export", "No tests to export"}));
    // The check for jumps comes before the dialog, so nobody is asked for a file that would not be
    // written.
    EXPECT_TRUE(asked.empty());
}

TEST_F(TestsExportCommandTest, TheGroupsMenuExportsEveryPersonsJumpsAndCancelWritesNothing) {
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement(), CounterMovement()});
    StartOn("Team");
    ClickTreeNode(Form().RootNode());
    ClickContentsEntry("Team");
    // The command is found by its text one level down, in the submenus of the group's menu, and
    // stays null if it is missing.
    QAction* variable = nullptr;
    for (QAction* a : Form().GroupPopupMenu->actions())
        if (a->menu())
            for (QAction* item : a->menu()->actions())
                if (item->text() == "Variable Data")
                    variable = item;
    ASSERT_NE(variable, nullptr);
    ASSERT_TRUE(variable->isEnabled());
    // A known text on the clipboard makes a change visible. After the cancelled dialog it must
    // still be there, and no success message may appear.
    QGuiApplication::clipboard()->setText("kept");
    Choose(std::nullopt, 1);
    variable->trigger();
    EXPECT_EQ(asked, "Export Data to File");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
    EXPECT_TRUE(Responder().ShownTexts().empty());
}

// The raw files, one per jump, in a chosen folder.
class RawExportTest : public TestsExportCommandTest {
protected:
    void SetUp() override {
        TestsExportCommandTest::SetUp();
        folder = dataHome.Path() / "raw";
        std::filesystem::create_directories(folder);
        // Answers the folder dialog with the test's own folder and records its title in `asked`.
        // It captures the fixture, so TearDown has to take it out again.
        CKyvBDBBrowserCtrl::SetFolderChooser([this](const std::string& title) {
            asked = title;
            return std::optional<std::string>(folder.string());
        });
    }
    void TearDown() override {
        CKyvBDBBrowserCtrl::SetFolderChooser({});
        TestsExportCommandTest::TearDown();
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // The order of a directory_iterator is unspecified, so the names are sorted before they
        // are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Uses the creation time that AddTest gives its tests, so the expected file names can be built
    // from it.
    std::string Stamp() {
        return classlib::ToQDateTime(45100.5).toString("dd.MM.yyyy hh.mm.ss").toStdString();
    }
    std::filesystem::path folder;
};

TEST_F(RawExportTest, EachJumpGetsAFileWithItsHeaderAndSamplesAndASlashStaysInTheFolder) {
    eva->SetCustomID("E/7");
    // The browser opens the database anew, so unlike in the table tests the ID has to be saved
    // before StartOn closes this manager.
    ASSERT_TRUE(manager->UpdatePerson(*eva));
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement(), CounterMovement(40, 320)});
    StartOn("Team");
    ClickContentsEntry("Lind Eva");
    Responder().Answer(MessageButton::Ok);
    Browser().ExportPersonTests(true);
    EXPECT_EQ(asked, "Choose a folder");
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"The test data has been exported."});
    // The person's ID opens the file name when there is one, and its slash becomes an underscore.
    // Left in, it would be read as a folder separator. Inside the file the ID keeps the slash.
    const std::string base = "E_7 - " + Stamp() + " Counter Movement ";
    ASSERT_EQ(Files(), (std::vector<std::string>{base + "1.txt", base + "2.txt"}));
    const std::string header = "CMJ\r\nCounter Movement\r\nLind Eva\r\nE/7\r\nTeam\r\n" +
                               classlib::DateToString(45100.5) + "\r\n\r\n10.19\r\n";
    const std::string first = ReadFile(folder / (base + "1.txt"));
    // The 24 characters are "Jump 1" and two samples of "100.00", each with its line end: three
    // times 8.
    EXPECT_EQ(first.substr(0, header.size() + 24), header + "Jump 1\r\n100.00\r\n100.00\r\n");
    std::vector<float> samples = CounterMovement();
    // Eight header lines, counting the blank one, and the jump's title make 9; one line for each
    // of the 600 samples brings the file to 609.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 9 + static_cast<long>(samples.size()));
    // The first unloading sample, one tenth of the way from 100 to 50 N, shows that the curve
    // itself was written and not just the standing phase.
    EXPECT_NE(first.find("\r\n95.00\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(folder / (base + "2.txt")).substr(0, 4), "CMJ\r");
}

TEST_F(RawExportTest, AnExistingFileIsReplacedOnlyOnYesAndAFailureIsNamed) {
    AddTest(TestKind::CounterMovement, "CMJ", {CounterMovement(), CounterMovement()});
    StartOn("Team");
    ClickContentsEntry("Lind Eva");
    // Without an ID the person's name takes its place in the file name.
    const std::string base = "Eva Lind - " + Stamp() + " Counter Movement ";
    WriteFile(folder / (base + "1.txt"), "one");
    WriteFile(folder / (base + "2.txt"), "two");
    // No for the first, Yes for the second.
    Responder().Answer(MessageButton::No);
    // Answers are given in the order in which they were queued, so No belongs to the first file
    // and Yes to the second; the Ok closes the final message.
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    Browser().ExportPersonTests(true);
    EXPECT_EQ(
        Responder().ShownTexts(),
        (std::vector<std::string>{"File '" + base + "1' exists. Do you wish to write over it?",
                                  "File '" + base + "2' exists. Do you wish to write over it?",
                                  "The test data has been exported."}));
    EXPECT_EQ(ReadFile(folder / (base + "1.txt")), "one");
    EXPECT_EQ(ReadFile(folder / (base + "2.txt")).substr(0, 4), "CMJ\r");

    // A file that cannot be written (a folder holds its name): named, and no success claimed.
    std::filesystem::remove(folder / (base + "1.txt"));
    // The folder takes the exact name of the first file, so it passes as existing, is asked about
    // and then fails when written.
    std::filesystem::create_directories(folder / (base + "1.txt"));
    // Clears the messages of the first export, so that the count and the list below cover the
    // second one alone.
    Responder().Reset();
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    Browser().ExportPersonTests(true);
    std::vector<std::string> shown = Responder().ShownTexts();
    ASSERT_EQ(shown.size(), 3u);
    // The system's reason follows the name.
    const std::string problem =
        "There were problems exporting the following files: " + base + "1\n";
    EXPECT_EQ(shown[1].substr(0, problem.size()), problem);
    EXPECT_GT(shown[1].size(), problem.size());
    // The system's reason varies, so the message is cut back to its fixed part before the lists
    // are compared. The order shows that the second file is still attempted after the first has
    // failed.
    shown[1] = problem;
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "File '" + base + "1' exists. Do you wish to write over it?", problem,
                         "File '" + base + "2' exists. Do you wish to write over it?"}));
}

} // namespace
