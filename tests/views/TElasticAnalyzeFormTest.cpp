// The elasticity view: best jumps, the result rows and elasticity percentages, the time shifts
// of style, align and reset, the export layouts (golden strings) and the forces for the
// clipboard, over jumps of the simulator's person model.

#include "ViewTestSupport.h"

#include "analysis/Analysis.h"
#include "analysis/TestResults.h"
#include "charting/Axis.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvFElasticityTest.h"
#include "views/CAnalyzeCtrl.h"
#include "views/ElasticViewModel.h"
#include "views/JumpViewTexts.h"
#include "views/TElasticAnalyzeForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

namespace {

using namespace views;
using namespace views_testing;
using testing_support::Responder;

// Checks the texts and time shifts of the elasticity view in two stages. The free functions that
// pick the best jump, format the cells and lay out the exports are tested first, on hand-made
// results and captions whose answers can be worked out by hand. The fixture further down then
// samples modelled jumps, wraps them in three tests and hands these to a controller, and the
// checks read the widgets, series and offsets of the view it opens. Expected values there come
// mostly from the same free functions, so the early tests vouch for the numbers and the later ones
// for the wiring.
TestResults Heights(double byVelocity, double byFlight, bool analysed = true) {
    TestResults r;
    r.HeightByTakeoffVelocity = byVelocity;
    r.HeightByFlightTime = byFlight;
    r.Analysed = analysed;
    return r;
}

// Each pair holds the height by takeoff velocity, then by flight time. Criterion 0 compares the
// first value and 1 the second: among {30, 28}, {33, 29}, {31, 35}, criterion 0 picks index 1 for
// its 33, and criterion 1 picks index 2 for its 35.
struct BestCase {
    std::vector<std::pair<double, double>> heights;
    int criterion;
    int expected;
};

class BestJumpTest : public testing::TestWithParam<BestCase> {};

TEST_P(BestJumpTest, TheFirstOfTheHighest) {
    std::vector<TestResults> results;
    // The results are all stored before any pointer to them is taken. A push_back may move the
    // vector's elements, so pointers gathered in this same loop could be left dangling.
    for (auto [v, t] : GetParam().heights)
        results.push_back(Heights(v, t));
    std::vector<const TestResults*> jumps;
    for (const auto& r : results)
        jumps.push_back(&r);
    EXPECT_EQ(BestJumpIndex(jumps, GetParam().criterion), GetParam().expected);
}

// The last case has no jumps and expects -1, so a caller must test the index before using it. A
// list whose heights are all 0 or less still yields index 0, which means that -1 stands for an
// empty list and not for a poor result.
INSTANTIATE_TEST_SUITE_P(
    Jumps, BestJumpTest,
    testing::Values(BestCase{{{30, 28}, {33, 29}, {31, 35}}, 0, 1},
                    BestCase{{{30, 28}, {33, 29}, {31, 35}}, 1, 2},
                    BestCase{{{30, 0}, {33, 0}, {33, 0}}, 0, 1}, // equal maxima: the earlier
                    BestCase{{{0, 0}, {-1, -2}}, 0, 0},          // none above 0: the first
                    BestCase{{}, 0, -1}));

// The two expected strings are the gain of the counter jump over the squat jump in percent of the
// squat height, first by takeoff velocity, then by flight time.
struct ElasticityCase {
    TestResults counter, squat;
    std::array<std::string, 2> expected;
};

class ElasticityCellsTest : public testing::TestWithParam<ElasticityCase> {};

TEST_P(ElasticityCellsTest, Percentages) {
    EXPECT_EQ(ElasticityCells(GetParam().counter, GetParam().squat), GetParam().expected);
}

// In the first case (33 - 30) / 30 and (44 - 40) / 40 both make 10.00. In the second the flight
// heights are equal at 30, so that cell is a true 0.00 beside the one for a squat height of 0. In
// the last one the squat jump lacks results, and both cells read NA although its heights are
// filled in.
INSTANTIATE_TEST_SUITE_P(
    Heights, ElasticityCellsTest,
    testing::Values(ElasticityCase{Heights(33, 44), Heights(30, 40), {"10.00", "10.00"}},
                    // A squat height 0 gives 0.00, no division.
                    ElasticityCase{Heights(33, 30), Heights(0, 30), {"0.00", "0.00"}},
                    // A shown jump without results.
                    ElasticityCase{Heights(33, 30), Heights(30, 28, false), {"NA", "NA"}}));

TEST(ElasticRowCellsTest, AJumpWithoutResultsReadsNa) {
    // The second argument chooses the row's name, 0 for the counter movement jump and 1 for the
    // squat jump. The name stays even when the Analysed flag is false; the seven value cells are
    // then NA instead of 0.00, so a missing result can't be taken for a measured zero.
    const auto cells = ElasticRowCells(Heights(0, 0, false), 1);
    EXPECT_EQ(cells[0], "Squat Jump");
    for (size_t k = 1; k < 8; ++k)
        EXPECT_EQ(cells[k], "NA");
    // The inputs carry more decimals than are shown, so rounding is tested as well: 33.456 must
    // read 33.46 and 2.561 must read 2.56. Whole numbers such as 1890 still get two decimals.
    TestResults r = Heights(33.456, 30.1);
    r.TakeoffVelocity = 2.561;
    r.MaxPower = 4012.3;
    r.MaxImpulse = 192.05;
    r.MaxForce = 1890;
    r.RelativeMaxForce = 25.07;
    EXPECT_EQ(ElasticRowCells(r, 0),
              (std::array<std::string, 8>{"CM Jump", "33.46", "30.10", "2.56", "4012.30", "192.05",
                                          "1890.00", "25.07"}));
}

TEST(AlignOffsetTest, OnsetToTimeZeroWithinTheRange) {
    // The offset is minus the onset in milliseconds: sample 3000 at 1200 a second lies at 3000 *
    // 1000 / 1200 = 2500 ms, so the curve moves by -2500. Sample 7200 would need -6000 and stops
    // at the limit of -5000.
    EXPECT_EQ(AlignOffset(3000, 1200), -2500);
    EXPECT_EQ(AlignOffset(7200, 1200), -5000);
    EXPECT_EQ(AlignOffset(1206, 1200), -1005); // exact: a floating quotient gives -1004
    EXPECT_EQ(AlignOffset(500, 500), -1000);
    // A rate of 0 must give no shift; without a check of its own the formula would divide by zero.
    EXPECT_EQ(AlignOffset(10, 0), 0);
}

TEST(ElasticAllDataTest, RunsToTheEndOfTheLongerRecording) {
    // The shorter column runs out but its tab stays, so each line keeps two fields. In the second
    // call the counter column ends first and the line starts with the tab, which keeps 3.00 under
    // the squat heading.
    EXPECT_EQ(ElasticAllDataText({700, 701.5f, 702}, {690}),
              "Counter Jump (N)\tSquat Jump (N)\n700.00\t690.00\n701.50\t\n702.00\t\n");
    EXPECT_EQ(ElasticAllDataText({1}, {2, 3}),
              "Counter Jump (N)\tSquat Jump (N)\n1.00\t2.00\n\t3.00\n");
}

// The export functions receive finished texts and compute nothing from them. The figures still
// agree with each other: heights 33.00 and 30.00 give 10.00 %, and 31.00 and 29.00 give 2 / 29 =
// 6.90 %.
ElasticExportSource Captions() {
    ElasticExportSource s;
    s.testName = "Spring test";
    s.testType = "Elasticity test";
    s.personName = "Anna Berg";
    s.personId = "AB-17";
    s.groupName = "Sprinters 2024";
    s.testDate = "3/5/24 9:30 AM";
    s.supervisor = "Coach Lind";
    s.testWeight = "75.43 kg";
    s.selection = "Takeoff Velocity";
    s.counterRow = {"CM Jump", "33.00", "31.00", "2.54", "4000.00", "190.00", "1900.00", "25.19"};
    s.squatRow = {"Squat Jump", "30.00", "29.00", "2.43", "3800.00", "183.00", "1700.00", "22.54"};
    s.elasticity = {"10.00", "6.90"};
    return s;
}

TEST(ElasticExportTextTest, NormalLayout) {
    const std::string rows =
        "Jump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
        "Velocity (m/s)\tMaximum Power (watts)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
        "(N)\tForce/Body Weight (N/kg)\n"
        "CM Jump\t33.00\t31.00\t2.54\t4000.00\t190.00\t1900.00\t25.19\n"
        "Squat Jump\t30.00\t29.00\t2.43\t3800.00\t183.00\t1700.00\t22.54\n";
    // Takes the name as a parameter because it is the one thing that differs between the two
    // exports. With the last argument false the line "Person Name:" keeps its label and its tab
    // and only the value is empty.
    auto head = [](const std::string& name) {
        return "Test Name:\tSpring test\nTest Type:\tElasticity test\nPerson Name:\t" + name +
               "\nPerson ID:\tAB-17\nGroup Name:\tSprinters 2024\nTest Date:\t3/5/24 9:30 "
               "AM\nSupervisor:\tCoach Lind\nWeight in Test (kg):\t75.43 kg\nSelect Best Jump By "
               "Jump Height By:\tTakeoff Velocity\nElasticity % by Jump Height by Takeoff "
               "Velocity\t10.00\nElasticity % by Jump Height by Flight Time\t6.90\n";
    };
    EXPECT_EQ(ElasticExportText(Captions(), "Normal", true), head("Anna Berg") + rows);
    EXPECT_EQ(ElasticExportText(Captions(), "Normal", false), head("") + rows);
}

TEST(ElasticExportTextTest, SpssLayoutOf27FieldsALine) {
    // Ends in a tab so that it can be joined twice, once for each jump, with the two elasticity
    // headings directly behind it.
    const std::string headings =
        "Jump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
        "Velocity (m/s)\tMaximum Power (watts)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
        "(N)\tForce/Body Weight (N/kg)\t";
    const std::string first = "Test Name\tTest Type\tPerson Name\tPerson ID\tGroup Name\tTest "
                              "Date\tSupervisor\tWeight in Test (kg)\tSelect Best Jump By Jump "
                              "Height By\t" +
                              headings + headings +
                              "Elasticity % by Jump Height by Takeoff Velocity\tElasticity % by "
                              "Jump Height by Flight Time\n";
    auto data = [](const std::string& name) {
        return "Spring test\tElasticity test\t" + name +
               "\tAB-17\tSprinters 2024\t3/5/24 9:30 AM\tCoach Lind\t75.43 kg\tTakeoff "
               "Velocity\tCM Jump\t33.00\t31.00\t2.54\t4000.00\t190.00\t1900.00\t25.19\tSquat "
               "Jump\t30.00\t29.00\t2.43\t3800.00\t183.00\t1700.00\t22.54\t10.00\t6.90";
    };
    // One line of headings and one line of data, the data line without a line end. Both jumps
    // stand side by side in it, so a whole test is a single record.
    const std::string on = ElasticExportText(Captions(), "SPSS", true);
    EXPECT_EQ(on, first + data("Anna Berg"));
    const std::string off = ElasticExportText(Captions(), "SPSS", false);
    EXPECT_EQ(off, first + data(""));
    // The 29 characters are 11 for the test name, 15 for the type and three tabs. Two tabs in a
    // row show that a withheld name leaves an empty field and does not move the later columns.
    EXPECT_EQ(off.substr(first.size(), 29), "Spring test\tElasticity test\t\t");
    // A field count is the number of tabs plus one: 9 captions, 8 fields for each of the two jumps
    // and 2 percentages make 27. The line end is cut from the headings first. If one line had a
    // field more than the other, values would stand under the wrong headings.
    for (const std::string& line : {first.substr(0, first.size() - 1), data("Anna Berg")})
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t') + 1, 27) << line;
}

// The view over simulated jumps.
class ElasticViewTest : public ViewFixture {
protected:
    // Builds the three tests and passes their ownership to the controller. An empty list of
    // velocities makes a test that exists but has no jumps. Only the squat rate can be chosen,
    // which lets a test give the two parts different time scales.
    std::unique_ptr<CAnalyzeCtrl> MakeCtrl(const std::vector<double>& counterVelocities,
                                           const std::vector<double>& squatVelocities,
                                           int squatRate = Rate) {
        auto counter = CounterMovementTest(counterVelocities);
        std::vector<std::vector<float>> squats;
        for (double v : squatVelocities) {
            const simulator::Movement m = model.SquatJump(v, 1.2);
            // Five seconds of samples at whatever rate is asked for, so the recording's length in
            // milliseconds doesn't depend on the rate.
            std::vector<float> f(size_t(5 * squatRate));
            for (size_t k = 0; k < f.size(); ++k)
                f[k] = float(m.Force(double(k) / squatRate));
            squats.push_back(f);
        }
        auto squat = MakeTest(TestKind::Squat, squats);
        // The samples above were taken at this rate, so the test has to carry the same one; with
        // another rate the view would stretch or squeeze the curve in time.
        squat->SetSamplingRate(std::uint16_t(squatRate));
        auto elasticity = std::make_unique<CKyvFElasticityTest>(&person);
        elasticity->SetType(TestKind::Elasticity);
        elasticity->SetName("Spring test");
        elasticity->SetSupervisor("Coach Lind");
        elasticity->SetCreated(classlib::EncodeDate(2024, 3, 5) +
                               classlib::EncodeTime(9, 30, 0, 0));
        return std::make_unique<CAnalyzeCtrl>(std::move(elasticity), std::move(counter),
                                              std::move(squat));
    }
    // A grid position without an item reads as an empty string, so a missing cell shows up as a
    // failed comparison and not as a null pointer access.
    static std::string Cell(TElasticAnalyzeForm& view, int row, int column) {
        const QTableWidgetItem* item = view.DataStringGrid->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
};

TEST_F(ElasticViewTest, ShowsTheBestJumpOfEachTestAndTheirElasticity) {
    auto ctrl = MakeCtrl({2.3, 2.6, 2.4}, {2.2, 2.1});
    ASSERT_TRUE(ctrl->Ok);
    TElasticAnalyzeForm& view = *ctrl->ElasticView();
    // The best jumps are placed differently in the two lists, second of three and first of two, so
    // a view that took the same index for both tests would fail. Comparing addresses proves that
    // the controller's own analysis is shown.
    EXPECT_EQ(view.CounterAnalysis(), ctrl->CounterAnalyses()[1].get());
    EXPECT_EQ(view.SquatAnalysis(), ctrl->SquatAnalyses()[0].get());
    EXPECT_EQ(Cell(view, 0, 0), "CM Jump");
    EXPECT_EQ(Cell(view, 1, 0), "Squat Jump");
    EXPECT_EQ(Cell(view, 3, 0), "Elasticity %");
    const TestResults& cm = view.CounterAnalysis()->Results();
    const TestResults& sj = view.SquatAnalysis()->Results();
    EXPECT_EQ(Cell(view, 0, 1), Fixed(cm.HeightByTakeoffVelocity, 2));
    EXPECT_EQ(Cell(view, 3, 1), ElasticityCells(cm, sj)[0]);
    // The cell was compared with the helper's text just before; this makes sure that the text is a
    // real positive percentage, since two equal NA or 0.00 texts would also match.
    EXPECT_GT(std::stod(Cell(view, 3, 1)), 0);
    EXPECT_EQ(view.TTypeLabel->text().toStdString(), "Elasticity test");
    EXPECT_EQ(view.WeightInTheTestLabel->text().toStdString(), "75.03 kg"); // 736 N
    // The squat curve starts at +5000 ms ("Squat After Counter").
    EXPECT_EQ(view.SquatSeries()->Points().front().x, 5000);
    EXPECT_EQ(view.CounterSeries()->Points().front().x, 0);
    // The squat curve is shifted by 5000 ms and its recording lasts 5 s, so the time axis has to
    // reach 5000 + 5000.
    EXPECT_EQ(view.TestChart->Model().BottomAxis().Maximum(), 10000);
}

TEST_F(ElasticViewTest, StyleAlignAndResetMoveTheCurves) {
    auto ctrl = MakeCtrl({2.4}, {2.2}, 600); // the squat test at another rate
    ASSERT_TRUE(ctrl->Ok);
    TElasticAnalyzeForm& view = *ctrl->ElasticView();
    // Style 1 lays both curves over each other from time 0, and the axis shrinks to the 5 s of a
    // single recording. Going back to style 0 must restore the shift, the spin box and the axis
    // together.
    view.SetStyle(1);
    EXPECT_EQ(view.SquatAnalysis()->SyncOffset(), 0);
    EXPECT_EQ(view.TestChart->Model().BottomAxis().Maximum(), 5000);
    view.SetStyle(0);
    EXPECT_EQ(view.SquatAnalysis()->SyncOffset(), 5000);
    EXPECT_EQ(view.SquatSyncCSpinEdit->value(), 5000);
    EXPECT_EQ(view.TestChart->Model().BottomAxis().Maximum(), 10000);

    view.AlignButtonClick();
    const int cmOnset = view.CounterAnalysis()->Results().AutoStartFlag;
    const int sjOnset = view.SquatAnalysis()->Results().AutoStartFlag;
    // The onset is used as a divisor-free shift and as an index below. At 0 the alignment would
    // move nothing and the checks after it would pass without proving anything.
    ASSERT_GT(sjOnset, 0);
    // Integer arithmetic in the same order as the code under test, multiplication first. The limit
    // of -5000 needs no handling here, because an onset inside a 5 s recording lies before 5000
    // ms.
    EXPECT_EQ(view.CounterAnalysis()->SyncOffset(), -(cmOnset * 1000 / Rate));
    // Each jump by its own test's rate.
    EXPECT_EQ(view.SquatAnalysis()->SyncOffset(), -(sjOnset * 1000 / 600));
    EXPECT_EQ(view.SquatSyncCSpinEdit->value(), view.SquatAnalysis()->SyncOffset());
    const auto& points = view.SquatSeries()->Points();
    // The shift is cut to whole milliseconds, so the onset may miss zero by a fraction: sample 601
    // at 600 a second lies at 1001.67 ms and is moved by 1001, which leaves 0.67.
    EXPECT_NEAR(points[size_t(sjOnset)].x, 0, 2);

    view.UnArrangeButtonClick();
    // Reset sets both shifts to 0. It does not go back to the 5000 ms that style 0 gives the squat
    // curve, although that style is still the last one set.
    EXPECT_EQ(view.CounterAnalysis()->SyncOffset(), 0);
    EXPECT_EQ(view.SquatAnalysis()->SyncOffset(), 0);
    EXPECT_EQ(view.SquatSeries()->Points().front().x, 0);

    // A spin box moves its curve.
    view.CMSyncCSpinEdit->setValue(120);
    // The change has to reach both the stored offset and the drawn points at once, as no events
    // are processed in between.
    EXPECT_EQ(view.CounterAnalysis()->SyncOffset(), 120);
    EXPECT_EQ(view.CounterSeries()->Points().front().x, 120);
}

TEST_F(ElasticViewTest, BestByFlightTimeAndTheExportThroughTheView) {
    auto ctrl = MakeCtrl({2.3, 2.6}, {2.2});
    ASSERT_TRUE(ctrl->Ok);
    TElasticAnalyzeForm& view = *ctrl->ElasticView();
    view.SetBest(1);
    EXPECT_EQ(view.Source().selection, "Flight Time");
    // Only the jump on show has a line series. The next check ties the two facts together: the
    // first jump lacks a series exactly when it isn't the chosen one, so the test holds whichever
    // jump wins by flight time.
    EXPECT_EQ(view.CounterAnalysis()->LineSeries1() != nullptr, true);
    EXPECT_EQ(ctrl->CounterAnalyses()[0]->LineSeries1() == nullptr,
              view.CounterAnalysis() != ctrl->CounterAnalyses()[0].get());
    const std::string text = view.GetExportText("SPSS");
    // The export returns its text and also puts it on the clipboard, and the two must be equal.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    EXPECT_EQ(text, ElasticExportText(view.Source(), "SPSS", true));
    EXPECT_NE(text.find("\tAnna Berg\tAB-17\tSprinters 2024\t"), std::string::npos);
    // The units are switched before the second controller is built, so its view opens with them.
    // The label and both export layouts must then name pounds.
    settings.SetSIUnits(false);
    auto us = MakeCtrl({2.3}, {2.2});
    EXPECT_EQ(us->ElasticView()->WeightInTheTestLabel->text().toStdString(), "165 lbs");
    EXPECT_NE(us->ElasticView()->GetExportText("Normal").find("Weight in Test (lbs):\t165 lbs\n"),
              std::string::npos);
    EXPECT_NE(us->ElasticView()->GetExportText("SPSS").find("\tWeight in Test (lbs)\tSelect Best"),
              std::string::npos);
}

TEST_F(ElasticViewTest, NoViewWithoutJumpsOfBothTests) {
    // The part without velocities is a test that exists but holds no jumps; the third line passes
    // null for all three. Each must leave Ok false, without a crash on the null pointers.
    EXPECT_FALSE(MakeCtrl({2.4}, {})->Ok);
    EXPECT_FALSE(MakeCtrl({}, {2.2})->Ok);
    EXPECT_FALSE(CAnalyzeCtrl(std::unique_ptr<CKyvFElasticityTest>(), nullptr, nullptr).Ok);
    auto ctrl = MakeCtrl({2.4}, {2.2});
    EXPECT_TRUE(ctrl->CanPrint()); // its report
    EXPECT_EQ(ctrl->GetHeaderPanel(), ctrl->ElasticView()->HeaderPanel);
}

// A part removed while the elasticity test was kept: nothing opens, and a warning names the
// missing part.
TEST_F(ElasticViewTest, AMissingPartIsNamedWhenTheTestCannotOpen) {
    // A part counts as missing when its pointer is null. The squat test passed in the first case
    // has no jumps either, yet the message names the counter movement part alone.
    const struct {
        bool counter, squat;
        const char* text;
    } cases[] = {
        {false, true,
         "The elasticity test 'Spring test' cannot be opened: its counter movement part is "
         "missing."},
        {true, false,
         "The elasticity test 'Spring test' cannot be opened: its squat part is missing."},
        {false, false,
         "The elasticity test 'Spring test' cannot be opened: its counter movement and squat "
         "parts are missing."},
    };
    for (const auto& c : cases) {
        auto elasticity = std::make_unique<CKyvFElasticityTest>(&person);
        elasticity->SetType(TestKind::Elasticity);
        elasticity->SetName("Spring test");
        // The answer has to be in place before the controller is built, because the warning comes
        // up inside its constructor.
        Responder().Answer(classlib::MessageButton::Ok);
        CAnalyzeCtrl ctrl(std::move(elasticity), c.counter ? CounterMovementTest({2.4}) : nullptr,
                          c.squat ? MakeTest(TestKind::Squat, {}) : nullptr);
        EXPECT_FALSE(ctrl.Ok);
        EXPECT_EQ(ctrl.GetForm(), nullptr);
        ASSERT_EQ(Responder().Shown().size(), 1u) << c.text;
        EXPECT_EQ(Responder().Shown()[0].text, c.text);
        EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Warning);
        // Clears the recorded messages, so that the count of exactly one holds in the next round
        // too.
        Responder().Reset();
    }
}

TEST_F(ElasticViewTest, ViewAsAUserSeesIt) {
    auto ctrl = MakeCtrl({2.35, 2.55}, {2.2, 2.3});
    ASSERT_TRUE(ctrl->Ok);
    TElasticAnalyzeForm& view = *ctrl->ElasticView();
    view.resize(1280, 760);
    view.show();
    view.TestChart->Refresh();
    QCoreApplication::processEvents();
    // A pixel position for 2000 ms and 1000 on the left axis. It depends on the size and scales of
    // the plot, hence the show, refresh and event handling before it.
    const QPoint at = view.TestChart->PositionOf(2000, 1000);
    view.TestChartMouseMove(at);
    EXPECT_TRUE(view.ValuesLabel->isVisible());
    // The expected text is built from the value under the pixel and not from 2000 and 1000: a
    // whole pixel rarely falls on exactly those numbers.
    EXPECT_EQ(
        view.ValuesLabel->text().toStdString(),
        ReadoutText(ForceCurve, view.TestChart->ValueAt(at).x, view.TestChart->ValueAt(at).left));
    EXPECT_TRUE(view.ValuesLabel->text().endsWith(" ms"));
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Pictures are written only when the environment variable names a folder; an ordinary run
    // leaves no files behind.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        QDir().mkpath(folder);
        shot.save(QString(folder) + "/elasticity-analysis-view.png");
    }
}

} // namespace
