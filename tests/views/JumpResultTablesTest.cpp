// The result and force-recruitment tables of simulated jumps: cells, averages and "NA" rows.

#include "ViewTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "views/JumpResultTables.h"

#include <memory>

namespace {

using namespace views;
using namespace views_testing;

std::string F(double value, int decimals = 2) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10, decimals);
}

// Reads a cell back as a number, so the averages expected below start from the rounded text of the
// cells and not from the full results.
double Number(const std::string& cell) {
    return classlib::StrToFloat(cell).value();
}

// A test first calls Analyse, may then alter the stored results, and calls Fill last. Changes made
// to the results after Fill reach a table only when its rows are filled again.
class ResultTablesTest : public ViewFixture {
protected:
    // Analyses of every jump of the test, in order.
    void Analyse(CKyvFTest& test) {
        // NextPerformance takes no argument, so the test itself keeps the place in the walk; a
        // second walk begun inside this loop would move it.
        for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
            if (test.Kind() == TestKind::Drop)
                analyses.push_back(std::make_unique<DropAnalysis>(p));
            else
                analyses.push_back(std::make_unique<CMAnalysis>(p));
        }
    }
    JumpResultTables Fill(TestKind kind, double baseline = 0.8) {
        JumpResultTables tables(kind, int(analyses.size()));
        // Jump i goes to row i + 1, as row 0 holds the averages. The 15 is the window in ms of the
        // highest rate of force.
        for (size_t i = 0; i < analyses.size(); ++i)
            tables.FillJumpRow(*analyses[i], int(i), baseline, 15);
        // The averages are worked out from the jump rows, so those must all be filled by now.
        tables.FillAverageRows();
        return tables;
    }
    std::vector<std::unique_ptr<Analysis>> analyses;
};

TEST_F(ResultTablesTest, CounterMovementCellsComeFromEachJumpsResults) {
    auto test = CounterMovementTest({2.3, 2.6});
    Analyse(*test);
    const JumpResultTables t = Fill(TestKind::CounterMovement);
    ASSERT_EQ(t.RowCount(), 3);
    for (int row = 1; row <= 2; ++row) {
        const TestResults& r = analyses[size_t(row - 1)]->Results();
        EXPECT_EQ(t.Data(0, row), "Jump " + std::to_string(row));
        EXPECT_EQ(t.Recruitment(0, row), "Jump " + std::to_string(row));
        // The order is that of columns 1 to 12; column 0 holds the name of the row, hence the c -
        // 1 below.
        const double values[] = {r.HeightByTakeoffVelocity,
                                 r.HeightByFlightTime,
                                 r.TakeoffVelocity,
                                 r.MaxPower,
                                 r.MaxImpulse,
                                 r.MaxForce,
                                 r.RelativeMaxForce,
                                 r.StartingStrength,
                                 r.FlightTime,
                                 r.MeanForce,
                                 r.MeanPower,
                                 r.ContractionTime};
        for (int c = 1; c <= 12; ++c)
            EXPECT_EQ(t.Data(c, row), F(values[c - 1])) << c;
        // The ratios have three decimals, the columns before them two. They are taken from the
        // unrounded results: 490 ms of flight over 720 ms is 0.681, and against the baseline of
        // 0.8 it is 85.069 %, where the rounded ratio would give 85.125.
        EXPECT_EQ(t.Data(13, row), F(r.FlightTime / r.ContractionTime, 3));
        EXPECT_EQ(t.Data(14, row), F(r.HeightByTakeoffVelocity / r.ContractionTime, 3));
        EXPECT_EQ(t.Data(15, row), F(r.FlightTime / r.ContractionTime / 0.8 * 100, 3));
        Analysis& a = *analyses[size_t(row - 1)];
        EXPECT_EQ(t.Recruitment(1, row), std::to_string(a.GetTimeBetweenPercents(0, 30)));
        EXPECT_EQ(t.Recruitment(6, row), std::to_string(a.GetRateBetweenPercents(60, 90)));
        EXPECT_EQ(t.Recruitment(7, row), std::to_string(a.GetMaxRateOfForce(15)));
    }
    // The heights follow the take-off velocities asked of the simulated person.
    EXPECT_NEAR(Number(t.Data(1, 1)), 2.3 * 2.3 / (2 * 9.81) * 100, 0.5);
    // The height in cm is v * v / 2g: 2.6 m/s gives 34.45, and half a centimetre is allowed for
    // the simulated and sampled jump.
    EXPECT_NEAR(Number(t.Data(1, 2)), 2.6 * 2.6 / (2 * 9.81) * 100, 0.5);
    EXPECT_EQ(t.Data(0, 0), "Average");
    // Summed in single precision, as the cells' numbers.
    EXPECT_EQ(t.Data(1, 0), F((float(Number(t.Data(1, 1))) + float(Number(t.Data(1, 2)))) / 2));
    EXPECT_EQ(t.Recruitment(0, 0), "Average");
    // Recruitment averages are whole numbers like their cells: 7333 and 7800 would give 7566.5,
    // written 7567.
    EXPECT_EQ(t.Recruitment(7, 0),
              F((Number(t.Recruitment(7, 1)) + Number(t.Recruitment(7, 2))) / 2, 0));
}

TEST_F(ResultTablesTest, AveragesLeaveOutTheJumpsWithoutAValue) {
    auto test = CounterMovementTest({2.2, 2.4, 2.6});
    Analyse(*test);
    // Clears the flag but leaves the figures of the second jump in place, so a table that
    // overlooked the flag would still show and average them.
    analyses[1]->Results().Analysed = false;
    const JumpResultTables t = Fill(TestKind::CounterMovement);
    for (int c = 1; c <= 15; ++c)
        EXPECT_EQ(t.Data(c, 2), "NA") << c;
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(t.Recruitment(c, 2), "NA") << c;
    // (h1 + h3) / 2, not (h1 + 0 + h3) / 3.
    const double h1 = Number(t.Data(1, 1)), h3 = Number(t.Data(1, 3));
    EXPECT_EQ(t.Data(1, 0), F(float(float(h1) + float(h3)) / 2));
    EXPECT_EQ(t.Recruitment(2, 0),
              F((Number(t.Recruitment(2, 1)) + Number(t.Recruitment(2, 3))) / 2, 0));
}

TEST_F(ResultTablesTest, AJumpNoLongerAnalysedLeavesNoStaleNumberInColumns12To15) {
    auto test = CounterMovementTest({2.4, 2.5});
    Analyse(*test);
    JumpResultTables t = Fill(TestKind::CounterMovement);
    // Makes sure that there was a number to go stale; without one, the NA expected below would
    // show nothing.
    ASSERT_NE(t.Data(12, 1), "NA");
    analyses[0]->Results().Analysed = false;
    // Fills the same row of the same table a second time, so whatever is not overwritten here
    // remains from the first filling. The average rows need their own call after it.
    t.FillJumpRow(*analyses[0], 0, 0.8, 15);
    t.FillAverageRows();
    for (int c = 12; c <= 15; ++c) {
        EXPECT_EQ(t.Data(c, 1), "NA") << c;
        // Averages have two decimals even where the cells have three, so a single value of 0.737
        // is averaged to 0.74.
        EXPECT_EQ(t.Data(c, 0), F(Number(t.Data(c, 2)))) << c; // the one jump with a value
    }
}

TEST_F(ResultTablesTest, NoRowHasAValueAverageReadsNA) {
    auto test = CounterMovementTest({2.4, 2.5});
    Analyse(*test);
    for (auto& a : analyses)
        a->Results().Analysed = false;
    const JumpResultTables t = Fill(TestKind::CounterMovement);
    EXPECT_EQ(t.Data(1, 0), "NA");
    EXPECT_EQ(t.Recruitment(7, 0), "NA");
}

TEST_F(ResultTablesTest, WithoutBaselineColumn15IsNAInEveryRow) {
    auto test = CounterMovementTest({2.4, 2.5});
    Analyse(*test);
    // A baseline of 0 stands for none. Only column 15 divides by it, so column 14 keeps its value.
    const JumpResultTables t = Fill(TestKind::CounterMovement, 0);
    for (int row = 0; row < t.RowCount(); ++row)
        EXPECT_EQ(t.Data(15, row), "NA") << row;
    EXPECT_NE(t.Data(14, 0), "NA");
}

TEST_F(ResultTablesTest, RatiosOverAZeroContractionTimeHaveNoValue) {
    auto test = CounterMovementTest({2.4});
    Analyse(*test);
    // The jump still counts as analysed, so column 12 shows the zero as a number, while the three
    // columns that divide by it have no value.
    analyses[0]->Results().ContractionTime = 0;
    const JumpResultTables t = Fill(TestKind::CounterMovement);
    EXPECT_EQ(t.Data(12, 1), "0.00");
    for (int c = 13; c <= 15; ++c)
        EXPECT_EQ(t.Data(c, 1), "NA") << c; // not "INF"
}

TEST_F(ResultTablesTest, DropTestFillsColumns12And13AndLeaves14And15Empty) {
    auto test = DropTest({2.2, 2.0});
    Analyse(*test);
    analyses[1]->Results().Analysed = false;
    const JumpResultTables t = Fill(TestKind::Drop);
    const TestResults& r = analyses[0]->Results();
    EXPECT_EQ(t.Data(12, 1), F(r.FlightTimeRatio));
    EXPECT_EQ(t.Data(13, 1), F(r.ReactiveStrengthIndex));
    EXPECT_EQ(t.Data(12, 2), "NA");
    EXPECT_EQ(t.Data(13, 2), "NA");
    // With the second jump left out, the average is that of one jump and repeats its cell.
    EXPECT_EQ(t.Data(13, 0), t.Data(13, 1));
    for (int row = 0; row < t.RowCount(); ++row) {
        // An empty cell differs from NA: these columns do not exist for a drop test, in the
        // average row either, whereas NA marks a jump without a value.
        EXPECT_EQ(t.Data(14, row), "") << row;
        EXPECT_EQ(t.Data(15, row), "") << row;
        EXPECT_EQ(t.Recruitment(1, row), "") << row;
    }
}

TEST(ResultTableTitlesTest, ByKind) {
    const auto cm = JumpResultTables::DataTitles(TestKind::CounterMovement);
    ASSERT_EQ(cm.size(), 16u);
    EXPECT_EQ(cm[0], "");
    EXPECT_EQ(cm[12], "Contraction Time (ms)");
    EXPECT_EQ(cm[15], "Flight Time / Contration Time % of Baseline");
    const auto drop = JumpResultTables::DataTitles(TestKind::Drop);
    EXPECT_EQ(drop[12], "Flight to Contact Ratio");
    EXPECT_EQ(drop[13], "Reactive Strength Index (RSI) (mm/ms)");
    EXPECT_EQ(drop[14], "");
    // The window given in ms becomes part of the last title, so titles and rows should be made
    // with the same number.
    EXPECT_EQ(JumpResultTables::RecruitmentTitles(20).back(), "Max (20ms)");
}

} // namespace
