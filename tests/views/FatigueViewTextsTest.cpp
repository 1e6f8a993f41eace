// The fatigue view's texts: the jump cells, the averages and summary rows that leave out jumps
// without results, and the export layouts (golden strings).

#include "views/FatigueViewTexts.h"
#include "analysis/TestResults.h"
#include "classlib/NumberText.h"

#include <gtest/gtest.h>

namespace {

using namespace views;

// A jump whose twelve values are base, base + 1, ... (the contact time whole).
TestResults Jump(double base, bool analysed = true) {
    TestResults r;
    r.Analysed = analysed;
    r.HeightByTakeoffVelocity = base;
    r.HeightByFlightTime = base + 1;
    r.TakeoffVelocity = base + 2;
    r.MaxPower = base + 3;
    r.MeanPower = base + 4;
    r.RelativeMaxPower = base + 5;
    r.MaxImpulse = base + 6;
    r.MaxForce = base + 7;
    r.RelativeMaxForce = base + 8;
    // The cast cuts off the fraction: a base of 10.125 gives a contact time of 19, not 19.125.
    r.PhaseTime = int(base + 9);
    r.FlightTime = base + 10;
    r.FlightTimeRatio = base + 11;
    return r;
}

// The decimal separator is state of classlib, not of the fixture, so it is set before each test
// formats a number and cleared again afterwards. The golden numbers, such as 10.13, need a point
// whatever the locale says.
class FatigueTextsTest : public testing::Test {
protected:
    void SetUp() override { classlib::SetDecimalSeparator("."); }
    void TearDown() override { classlib::SetDecimalSeparator(std::nullopt); }
};

TEST_F(FatigueTextsTest, JumpCellsInColumnOrderOrNa) {
    // 10.125 is exact in binary, so its two-decimal text is a true tie: 10.13 shows that it goes
    // up, where rounding to even would give 10.12. The last value, 10.125 + 11 = 21.125, ties the
    // same way.
    const FatigueCells cells = FatigueJumpCells(Jump(10.125));
    EXPECT_EQ(cells[0], "10.13");
    EXPECT_EQ(cells[9], "19.00"); // the contact time, whole ms
    EXPECT_EQ(cells[11], "21.13");
    FatigueCells na;
    na.fill("NA");
    // The jump still holds the numbers 10 to 21; the Analysed flag alone turns its cells into NA.
    EXPECT_EQ(FatigueJumpCells(Jump(10, false)), na);
}

TEST_F(FatigueTextsTest, AveragesLeaveOutJumpsWithoutResults) {
    const TestResults a = Jump(10), b = Jump(20), none = Jump(900, false);
    // 10 and 20 average 15, whatever the jump without results held.
    const FatigueCells mean = FatigueAverageCells({&a, &none, &b});
    // Had the 900 been counted, this would read (10 + 900 + 20) / 3 = 310.00.
    EXPECT_EQ(mean[0], "15.00");
    EXPECT_EQ(mean[11], "26.00");
    // With no analysed jump there is nothing to divide by, and the cell reads NA rather than 0.00.
    EXPECT_EQ(FatigueAverageCells({&none})[0], "NA");
}

TEST_F(FatigueTextsTest, SummaryRowsAverageAnalysedJumpsAndCountAll) {
    const TestResults a = Jump(10), b = Jump(20), none = Jump(900, false);
    const std::vector<const TestResults*> jumps = {&a, &none, &b, &none};
    // A part gives the index of its first jump, its number of jumps and its caption: the first
    // part takes a, none and b, the second the last none.
    const auto rows = FatigueSummaryRows(jumps, {{0, 3, "0 - 5"}, {3, 1, "5 - 10"}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], "0 - 5");
    EXPECT_EQ(rows[0].cells[1], "3"); // Reps: every jump of the part
    EXPECT_EQ(rows[0].cells[2], "15.00");
    // Caption and count stand before the twelve values, so cell 13 is value 11: 21 and 31 average
    // 26.
    EXPECT_EQ(rows[0].cells[13], "26.00");
    ASSERT_TRUE(rows[0].mean);
    // The mean has no such offset and holds numbers, not texts: index 3 is the maximum power, 13
    // and 23 averaging 18.
    EXPECT_DOUBLE_EQ((*rows[0].mean)[3], 18);
    EXPECT_EQ(rows[1].cells[1], "1");
    EXPECT_EQ(rows[1].cells[2], "NA");
    // A part without an analysed jump has no mean at all, so users of a row must test it before
    // reading it.
    EXPECT_FALSE(rows[1].mean);
}

TEST_F(FatigueTextsTest, PartTitlesFollowTheFilter) {
    EXPECT_EQ(FatigueAxisTitle(FatiguePartMode::ByCount), "Part (jump number)");
    EXPECT_EQ(FatiguePartTypeText(FatiguePartMode::ByCount), "(jumps)");
    EXPECT_EQ(FatigueAxisTitle(FatiguePartMode::BySeconds), "Part (seconds)");
    EXPECT_EQ(FatiguePartTypeText(FatiguePartMode::BySeconds), "(seconds)");
}

// Hand-written captions and two summary rows.
FatigueExportSource Captions() {
    FatigueExportSource s;
    s.testName = "Hops 60";
    s.testType = "Fatigue Test";
    s.personName = "Anna Berg";
    s.groupName = "Sprinters 2024";
    s.testDate = "3/5/2024 9:30:00 AM";
    s.supervisor = "Coach Lind";
    s.testWeight = "75.03 kg";
    s.jumpCount = "3";
    // The normal layout joins these lines with a space; the SPSS layout has no field for them.
    s.info = {"After warm-up", "Dry floor"};
    s.partType = "(seconds)";
    // No two cells are alike, so a swapped or lost column shows in the golden strings.
    s.rows = {
        {"0 - 5", "2", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11", "a12"},
        {"5 - 10", "1", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b11", "b12"}};
    return s;
}

TEST_F(FatigueTextsTest, NormalLayout) {
    // The title line ends without a tab, while each row below has one before its line break.
    auto head = [](const std::string& name) {
        return "Test Name:\tHops 60\nTest Type:\tFatigue Test\nPerson Name:\t" + name +
               "\nGroup Name:\tSprinters 2024\nTest Date:\t3/5/2024 9:30:00 AM\nSupervisor:\t"
               "Coach Lind\nWeight in Test (kg):\t75.03 kg\nJumps:\t3\nAdditional Info:\t"
               "After warm-up Dry floor\n"
               "Part (seconds)\tReps\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump "
               "Time (cm)\tTakeoff Velocity (m/s)\tMaximum Power (watts)\tAverage Power "
               "(watts)\tPower/Body Weight (W/kg)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
               "(N)\tForce/Body Weight (N/kg)\tContact Time (ms)\tFlight Time (ms)\tFlight to "
               "Contact Ratio\n";
    };
    const std::string rows = "0 - 5\t2\ta1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\ta10\ta11\ta12\t\n"
                             "5 - 10\t1\tb1\tb2\tb3\tb4\tb5\tb6\tb7\tb8\tb9\tb10\tb11\tb12\t\n";
    EXPECT_EQ(FatigueExportText(Captions(), "Normal", true), head("Anna Berg") + rows);
    // With the name switched off, its label and tab stay, and only the value is empty.
    EXPECT_EQ(FatigueExportText(Captions(), "Normal", false), head("") + rows);
}

TEST_F(FatigueTextsTest, SpssLayoutRepeatsThePartTitlesPerRow) {
    // Kept apart from the normal titles because the two differ: "(Watts)" for the average power
    // here, "(watts)" there, and a tab after the last title.
    const std::string titles =
        "Part (seconds)\tReps\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time "
        "(cm)\tTakeoff Velocity (m/s)\tMaximum Power (watts)\tAverage Power (Watts)\tPower/Body "
        "Weight (W/kg)\tMaximum impulse (kg*m/s)\tMaximum Vudud (N)\tForce/Body Weight "
        "(N/kg)\tContact Time (ms)\tFlight Time (ms)\tFlight to Contact Ratio\t";
    // The titles stand twice because there are two summary rows: the parts lie side by side on one
    // header line, and their values follow one another on one data line.
    auto text = [&](const std::string& name) {
        return "Test Name\tTest Type\tPerson Name\tGroup Name\tTest Date\tSupervisor\tWeight in "
               "Test (kg)\tJumps\t" +
               titles + titles + "\nHops 60\tFatigue Test\t" + name +
               "\tSprinters 2024\t3/5/2024 9:30:00 AM\tCoach Lind\t75.03 kg\t3\t"
               "0 - 5\t2\ta1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\ta10\ta11\ta12\t"
               "5 - 10\t1\tb1\tb2\tb3\tb4\tb5\tb6\tb7\tb8\tb9\tb10\tb11\tb12\t\n";
    };
    const std::string on = FatigueExportText(Captions(), "SPSS", true);
    EXPECT_EQ(on, text("Anna Berg"));
    EXPECT_EQ(FatigueExportText(Captions(), "SPSS", false), text(""));
    // Two lines of equal field counts: 8 + 14 per part.
    const std::string header = on.substr(0, on.find('\n'));
    const std::string data = on.substr(on.find('\n') + 1);
    EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 8 + 2 * 14);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\t'), 8 + 2 * 14);
}

TEST_F(FatigueTextsTest, AnyOtherStyleGivesNoText) {
    // The style is matched by case, so "normal" is as unknown as an empty style.
    EXPECT_EQ(FatigueExportText(Captions(), "normal", true), "");
    EXPECT_EQ(FatigueExportText(Captions(), "", true), "");
}

} // namespace
