// The export texts of the jump-test view, as golden strings, and the raw-data text of "All
// Data", for simulated counter movement and drop tests.

#include "ViewTestSupport.h"

#include "analysis/Analysis.h"
#include "views/CAnalyzeCtrl.h"
#include "views/JumpExportText.h"
#include "views/TAnalyzeForm.h"

#include <QClipboard>
#include <QGuiApplication>

#include <sstream>

namespace {

using namespace views_testing;

// The titles of one table row, without the row end.
const std::string CmTitles =
    "Jump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
    "Velocity (m/s)\tMaximum Power (watts)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
    "(N)\tForce/Body Weight (N/kg)\tStarting Strength (N)\tFlight Time (ms)\tAverage Vudud "
    "(N)\tAverage Power (Watts)\tContraction Time (ms)\tFlight Time / Contraction Time\tJump "
    "Height by Takeoff Velocity / Contraction Time\tFlight Time / Contraction Time "
    "Baseline\tFlight Time / Contraction Time % of Baseline\t0-30% (ms)\t30-60 (ms)\t60-90 "
    "(ms)\t0-30 (N/s)\t30-60 (N/s)\t60-90 (N/s)\tMax (15ms) (N/s)";
// The first twelve titles are those of the counter movement test; the two drop figures then
// replace its contraction, baseline and recruitment columns, which makes 14 fields instead of 24.
const std::string DropTitles =
    "Jump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
    "Velocity (m/s)\tMaximum Power (watts)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
    "(N)\tForce/Body Weight (N/kg)\tStarting Strength (N)\tFlight Time (ms)\tAverage Vudud "
    "(N)\tAverage Power (Watts)\tFlight to Contact Ratio\tRSI (mm/ms)";

// The rows of the counter movement test of 2.4 and 2.6 m/s and of the drop test of 2.2 and
// 2.0 m/s from 400 mm, average row first.
const std::string CmRows[] = {
    "Average\t32.03\t31.99\t2.50\t3463.99\t196.39\t1698.45\t22.64\t24.64\t510.42\t989.02\t1000."
    "54\t720.00\t0.71\t0.04\t0.80\t88.61\t171\t71\t58\t2337\t5634\t6941\t7567",
    "Jump 1\t29.47\t29.44\t2.40\t3289.49\t189.28\t1672.98\t22.30\t24.64\t490.00\t978.87\t956."
    "69\t720.00\t0.681\t0.041\t0.80\t85.069\t168\t73\t58\t2327\t5369\t6741\t7333",
    "Jump 2\t34.58\t34.55\t2.60\t3638.49\t203.50\t1723.92\t22.98\t24.64\t530.83\t999.17\t1044."
    "38\t720.00\t0.737\t0.048\t0.80\t92.159\t173\t69\t57\t2346\t5898\t7140\t7800"};
const std::string DropRows[] = {
    "Average\t22.47\t22.51\t2.10\t6294.44\t156.30\t2714.02\t36.17\t0.00\t427.91\t1323.64\t1971."
    "10\t1.72\t0.90",
    "Jump 1\t24.60\t24.65\t2.20\t6576.21\t159.62\t2750.93\t36.67\t0.00\t448.33\t1341.64\t2050."
    "46\t1.80\t0.99",
    "Jump 2\t20.33\t20.36\t2.00\t6012.66\t152.98\t2677.12\t35.68\t0.00\t407.50\t1305.64\t1891."
    "75\t1.64\t0.82"};

// Built from the titles and rows above while the program starts. Strings of one source file are
// initialised in the order they are written, so the pieces must stay above the texts that join
// them. Each label line holds a label, a tab and a value; the title line and the rows end without
// a tab.
const std::string CmNormal = "Test Name:\tCM morning\n"
                             "Test Type:\tCounter Movement Jump\n"
                             "Person Name:\tAnna Berg\n"
                             "Person ID:\tAB-17\n"
                             "Group Name:\tSprinters 2024\n"
                             "Test Date:\t3/5/24 9:30 AM\n"
                             "Supervisor:\tCoach Lind\n"
                             "Weight in Test (kg):\t75.03 kg\n" +
                             CmTitles + "\n" + CmRows[0] + "\n" + CmRows[1] + "\n" + CmRows[2] +
                             "\n";
// One line of titles and one of values. The table titles stand three times, once for the average
// row and once for each jump, so the number of columns grows with the jumps. The title line ends
// with a tab and a line break, the value line with a tab alone.
const std::string CmSpss = "Test Name\tTest Type\tPerson Name\tPerson ID\tGroup Name\tTest "
                           "Date\tSupervisor\tWeight in Test (kg)\t" +
                           CmTitles + "\t" + CmTitles + "\t" + CmTitles + "\t\n" +
                           "CM morning\tCounter Movement Jump\tAnna Berg\tAB-17\tSprinters "
                           "2024\t3/5/24 9:30 AM\tCoach Lind\t75.03 kg\t" +
                           CmRows[0] + "\t" + CmRows[1] + "\t" + CmRows[2] + "\t";
// The drop height adds a ninth label line, the one label without a colon.
const std::string DropNormal = "Test Name:\tDrop morning\n"
                               "Test Type:\tDrop Jump\n"
                               "Person Name:\tAnna Berg\n"
                               "Person ID:\tAB-17\n"
                               "Group Name:\tSprinters 2024\n"
                               "Test Date:\t3/5/24 9:30 AM\n"
                               "Supervisor:\tCoach Lind\n"
                               "Weight in Test (kg):\t75.03 kg\n"
                               "Drop Height (mm)\t400\n" +
                               DropTitles + "\n" + DropRows[0] + "\n" + DropRows[1] + "\n" +
                               DropRows[2] + "\n";
// The drop height is the last of the fields that stand once, before the titles begin to repeat.
const std::string DropSpss = "Test Name\tTest Type\tPerson Name\tPerson ID\tGroup Name\tTest "
                             "Date\tSupervisor\tWeight in Test (kg)\tDrop Height (mm)\t" +
                             DropTitles + "\t" + DropTitles + "\t" + DropTitles + "\t\n" +
                             "Drop morning\tDrop Jump\tAnna Berg\tAB-17\tSprinters 2024\t3/5/24 "
                             "9:30 AM\tCoach Lind\t75.03 kg\t400\t" +
                             DropRows[0] + "\t" + DropRows[1] + "\t" + DropRows[2] + "\t";

// Empty parts between two separators are kept, but a separator at the very end opens no further
// part: "a\t\tb\t" gives "a", "" and "b". A closing line break thus adds nothing to the line
// counts below, and an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string Clipboard() {
    return QGuiApplication::clipboard()->text().toStdString();
}

class ExportTextTest : public ViewFixture {};

TEST_F(ExportTextTest, CounterMovementTestOfTwoJumps) {
    // The numbers are the take-off velocities of the simulated jumps in m/s, one jump for each;
    // the heights in the golden rows follow from them.
    views::CAnalyzeCtrl ctrl(CounterMovementTest({2.4, 2.6}));
    ASSERT_TRUE(ctrl.Ok);
    views::TAnalyzeForm& view = *ctrl.JumpView();

    EXPECT_EQ(view.GetExportText("Normal"), CmNormal);
    EXPECT_EQ(Clipboard(), CmNormal);
    const std::vector<std::string> lines = Split(CmNormal, '\n');
    ASSERT_EQ(lines.size(), 12u); // 8 label lines, the titles, three rows
    for (size_t i = 9; i < 12; ++i)
        EXPECT_EQ(Split(lines[i], '\t').size(), 24u) << lines[i];

    // The second export replaces the first on the clipboard instead of adding to it.
    EXPECT_EQ(view.GetExportText("SPSS"), CmSpss);
    EXPECT_EQ(Clipboard(), CmSpss);
}

TEST_F(ExportTextTest, DropTestCarriesItsDropHeightAndEndsRowsWithTheRsi) {
    views::CAnalyzeCtrl ctrl(DropTest({2.2, 2.0}));
    ASSERT_TRUE(ctrl.Ok);
    // The last two columns can be checked by hand for jump 1: 448.33 ms of flight at a ratio of
    // 1.80 means about 249 ms of contact, and 246 mm of height over 249 ms is 0.99.
    EXPECT_EQ(ctrl.JumpView()->GetExportText("Normal"), DropNormal);
    EXPECT_EQ(ctrl.JumpView()->GetExportText("SPSS"), DropSpss);
}

TEST_F(ExportTextTest, SubjectNameOffLeavesTheFieldsEmpty) {
    settings.ExportSubjectName = false;
    views::CAnalyzeCtrl ctrl(CounterMovementTest({2.4, 2.6}));
    ASSERT_TRUE(ctrl.Ok);
    const std::string normal = ctrl.JumpView()->GetExportText("Normal");
    // Only the name is left out. The person's ID is still written, and so is the label of the
    // empty field.
    EXPECT_NE(normal.find("\nPerson Name:\t\nPerson ID:\tAB-17\n"), std::string::npos);
    const std::string spss = ctrl.JumpView()->GetExportText("SPSS");
    // The two tabs in a row are the empty name; without them every later value would stand under
    // the wrong title.
    EXPECT_NE(spss.find("\nCM morning\tCounter Movement Jump\t\tAB-17\t"), std::string::npos);
}

// The weight's title names the unit it is written in, in both layouts and on the clipboard.
TEST_F(ExportTextTest, USUnitsWeightInWholePoundsUnderAPoundsTitle) {
    settings.SetSIUnits(false);
    views::CAnalyzeCtrl ctrl(CounterMovementTest({2.4}));
    ASSERT_TRUE(ctrl.Ok);
    // 736 N: trunc(736 * 1000 * 0.1019...) = 75025 g, / 454 = 165.25 -> 165.
    const std::string normal = ctrl.JumpView()->GetExportText("Normal");
    EXPECT_NE(normal.find("\nWeight in Test (lbs):\t165 lbs\n"), std::string::npos);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), normal);
    const std::string spss = ctrl.JumpView()->GetExportText("SPSS");
    EXPECT_NE(spss.find("\tSupervisor\tWeight in Test (lbs)\t"), std::string::npos);
    // The search is for "(kg)" with both brackets, so the titles with "(kg*m/s)" and "(N/kg)",
    // which stay metric, do not match it.
    EXPECT_EQ(spss.find("(kg)"), std::string::npos);

    settings.SetSIUnits(true);
    views::CAnalyzeCtrl si(CounterMovementTest({2.4}));
    EXPECT_NE(si.JumpView()->GetExportText("Normal").find("\nWeight in Test (kg):\t"),
              std::string::npos);
}

TEST_F(ExportTextTest, AnyOtherStyleGivesAnEmptyTextAndEmptiesTheClipboard) {
    views::CAnalyzeCtrl ctrl(CounterMovementTest({2.4}));
    ASSERT_TRUE(ctrl.Ok);
    // Puts a text on the clipboard first; otherwise it might have been empty from the start and
    // the last check would prove nothing.
    ctrl.JumpView()->GetExportText("Normal");
    EXPECT_EQ(ctrl.JumpView()->GetExportText("normal"), "");
    EXPECT_EQ(Clipboard(), "");
}

class AllDataTest : public ViewFixture {};

TEST_F(AllDataTest, HeaderLinesTitlesAndOneLinePerSampleOnTheClipboard) {
    views::CAnalyzeCtrl ctrl(CounterMovementTest({2.4, 2.6, 2.2}));
    ASSERT_TRUE(ctrl.Ok);
    const std::string text = ctrl.JumpView()->AllReadings1Click();
    EXPECT_EQ(Clipboard(), text);
    const std::vector<std::string> lines = Split(text, '\n');
    // Eight header lines, then one line for each sample, with the jumps side by side as columns.
    ASSERT_EQ(lines.size(), 8u + Samples);
    EXPECT_EQ(lines[0], "CM morning");
    EXPECT_EQ(lines[1], "Counter Movement");
    // The header is written differently from the exports: family name first, the date without its
    // time and the weight without its unit.
    EXPECT_EQ(lines[2], "Berg Anna");
    EXPECT_EQ(lines[3], "Sprinters 2024");
    EXPECT_EQ(lines[4], "3/5/24");
    EXPECT_EQ(lines[5], "Coach Lind");
    EXPECT_EQ(lines[6], "75.03");
    EXPECT_EQ(lines[7], "Jump 1 (N)\tJump 2 (N)\tJump 3 (N)\t");
    const auto& jumps = ctrl.JumpTest()->Performances();
    // The first sample, one in between and the last: enough to show a shift by a line at either
    // end.
    for (int k : {0, 1500, Samples - 1}) {
        std::string expected;
        for (const auto& jump : jumps)
            expected +=
                classlib::FloatToStrF(jump.Data()[size_t(k)], classlib::FloatFormat::Fixed, 10, 2) +
                "\t";
        EXPECT_EQ(lines[size_t(8 + k)], expected) << k;
    }
    // Checked on the whole text because Split hides a closing line break.
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(AllDataTest, AShorterJumpLeavesItsFieldsEmptyInsteadOfReadingPastItsEnd) {
    // The first jump has samples 0 to 4799 and the second 0 to 5999, so the last 1200 lines have a
    // value for the second alone.
    std::vector<std::vector<float>> jumps = {Sample(model.CounterMovementJump(2.4), 4800),
                                             Sample(model.CounterMovementJump(2.5), 6000)};
    auto test = MakeTest(TestKind::CounterMovement, jumps);
    views::CAnalyzeCtrl ctrl(std::move(test));
    ASSERT_TRUE(ctrl.Ok);
    const std::vector<std::string> lines = Split(ctrl.JumpView()->AllReadings1Click(), '\n');
    // The longest jump sets the number of lines, not the first one.
    ASSERT_EQ(lines.size(), 8u + 6000);
    const std::string second =
        classlib::FloatToStrF(jumps[1][5999], classlib::FloatFormat::Fixed, 10, 2);
    // The missing value keeps its tab, so the second jump's number stays in the second column.
    EXPECT_EQ(lines[8 + 5999], "\t" + second + "\t");
    // The border from both sides: 4799 is the last sample of the shorter jump, 4800 the first line
    // without it.
    EXPECT_NE(lines[8 + 4799].substr(0, 1), "\t");
    EXPECT_EQ(lines[8 + 4800].substr(0, 1), "\t");
}

} // namespace
