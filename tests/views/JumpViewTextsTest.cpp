// Header texts, axes, the scale table of the axes modes, flag conversions and the readout.

#include "ViewTestSupport.h"

#include "analysis/TestResults.h"
#include "views/JumpViewTexts.h"

namespace {

using namespace views;
using namespace views_testing;

// Adds nothing to ViewFixture and only gives the header tests a suite name of their own.
// MakeHeaderTexts gets its unit system from the second argument: true for SI, false for US.
class HeaderTextsTest : public ViewFixture {};

TEST_F(HeaderTextsTest, SIUnits) {
    auto test = CounterMovementTest({2.4});
    const HeaderTexts h = MakeHeaderTexts(*test, true);
    EXPECT_EQ(h.testName, "CM morning");
    EXPECT_EQ(h.personTested, "Anna Berg");
    EXPECT_EQ(h.testDate, "3/5/24 9:30 AM");
    EXPECT_EQ(h.supervisor, "Coach Lind");
    EXPECT_EQ(h.testType, "Counter Movement Jump");
    EXPECT_EQ(h.groupName, "Sprinters 2024");
    EXPECT_EQ(h.dateOfBirth, "4/12/99");
    EXPECT_EQ(h.sex, "F");
    EXPECT_EQ(h.height, "172 cm");
    EXPECT_EQ(h.weight, "75 kg");        // 75400 g, whole kg truncated
    EXPECT_EQ(h.testWeight, "75.03 kg"); // 736 N x 0.10193679918450560
    EXPECT_EQ(h.info, (std::vector<std::string>{"After warm-up", "Dry floor"}));
}

TEST_F(HeaderTextsTest, USUnits) {
    auto test = CounterMovementTest({2.4});
    const HeaderTexts h = MakeHeaderTexts(*test, false);
    // 5 feet take 60 of the 67.7 inches, and the remaining 7.7 read as 8: inches round, while the
    // whole kilograms of the SI weight truncate.
    EXPECT_EQ(h.height, "5' 8\"");      // 172 cm = 67.7 in
    EXPECT_EQ(h.weight, "166 lbs");     // 75400 / 454 = 166.08
    EXPECT_EQ(h.testWeight, "165 lbs"); // trunc(736 x 101.9368) = 75025 g, / 454 = 165.25
}

TEST_F(HeaderTextsTest, PoundsRoundHalfUp) {
    // 227 g is exactly half of the 454 g pound. Rounding half to even would give 0 here, and 681 g
    // would read 2 under either rule, so this case alone tells the two apart.
    EXPECT_EQ(PoundsText(227), "1 lbs"); // 0.5
    EXPECT_EQ(PoundsText(226), "0 lbs");
    EXPECT_EQ(PoundsText(681), "2 lbs"); // 1.5
}

TEST_F(HeaderTextsTest, KindsAndTitles) {
    EXPECT_EQ(TestTypeText(TestKind::Squat), "Squat Jump");
    EXPECT_EQ(TestTypeText(TestKind::Drop), "Drop Jump");
    EXPECT_EQ(ReportTitle(TestKind::CounterMovement), "Counter Movement Jump Test Report");
    EXPECT_EQ(ReportTitle(TestKind::Squat), "Squat Jump Test Report");
    EXPECT_EQ(ReportTitle(TestKind::Drop), "Drop Jump Test Report");
    auto drop = DropTest({2.2});
    // The drop height is a bare number, unlike the body height, which carries its unit in the
    // text.
    EXPECT_EQ(MakeHeaderTexts(*drop, true).dropHeight, "400");
}

// ScaleTableTest depends on these ranges: its velocity-axis offset uses the force span of 4500
// (-500 to 4000) and the velocity span of 15 (-5 to 10). A changed range needs new offsets there.
TEST(AxisForTest, TitlesAndRangesOfTheThreeQuantities) {
    EXPECT_EQ(AxisFor(0).title, "Vudud (N)");
    EXPECT_EQ(AxisFor(0).minimum, -500);
    EXPECT_EQ(AxisFor(0).maximum, 4000);
    EXPECT_EQ(AxisFor(1).title, "Velocity (m/s)");
    EXPECT_EQ(AxisFor(1).minimum, -5);
    EXPECT_EQ(AxisFor(1).maximum, 10);
    EXPECT_EQ(AxisFor(2).title, "Vertical Displacement (cm)");
    EXPECT_EQ(AxisFor(2).minimum, -60);
    EXPECT_EQ(AxisFor(2).maximum, 100);
}

// The scale table: a jump with F0 = 736 N, peak force 1700 N, impulse peak 180 N*s and
// displacement peak 0.45 m, and one whose peaks are all 0.
struct ScaleCase {
    // Quantities in AxisFor's numbering: 0 force, 1 velocity, 2 displacement. A 3 on the right
    // stands for no right axis.
    int left, right;
    Curve curve;
    bool ticked;
    bool zeroPeaks;
    CurveScale expected;
};

class ScaleTableTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTableTest, FactorAndOffset) {
    const ScaleCase& c = GetParam();
    TestResults r;
    // Set for zero peaks too, because the offsets come from this force and not from the peaks:
    // with the fixed factor 0.01 the offset is still trunc(-7.36) = -7.
    r.FirstSampleForce = 736;
    // Skipping the peaks leaves nothing to divide by, so ScaleFor has to return a fixed factor for
    // each pair of axis and curve.
    if (!c.zeroPeaks) {
        r.MaxForce = 1700;
        r.MaxCurveImpulse = 180;
        r.MaxDisplacement = 0.45;
    }
    const CurveScale s = ScaleFor(c.left, c.right, c.curve, c.ticked, r);
    // The factor is a rounded float and gets a tolerance; the offset is a truncated whole number
    // and must match exactly.
    EXPECT_FLOAT_EQ(s.factor, c.expected.factor);
    EXPECT_EQ(s.offset, c.expected.offset);
}

// With force on the displacement axis, the factor is 20 / 1700 x 5 = 0.0588, so the 1700 N peak
// lands at 100 - 43 = 57.
INSTANTIATE_TEST_SUITE_P(
    AxesModes, ScaleTableTest,
    testing::Values(
        // The curve of the left axis, of the right axis, or unticked: unscaled.
        ScaleCase{0, 3, ForceCurve, true, false, {1, 0}},
        ScaleCase{0, 1, VelocityCurve, true, false, {1, 0}},
        ScaleCase{0, 3, VelocityCurve, false, false, {1, 0}},
        // Left axis force.
        ScaleCase{0, 3, VelocityCurve, true, false, {float(1000 / 180.0 * 100), 736}},
        ScaleCase{0, 3, DisplacementCurve, true, false, {float(1000 / 0.45 * 0.01), 736}},
        ScaleCase{0, 3, VelocityCurve, true, true, {1, 736}},
        ScaleCase{0, 3, DisplacementCurve, true, true, {1, 736}},
        // Left axis velocity: offset -trunc(736 x 15 / 4500) = -2.
        ScaleCase{1, 3, ForceCurve, true, false, {float(4 / 1700.0), -2}},
        ScaleCase{1, 3, ForceCurve, true, true, {0.002f, -2}},
        ScaleCase{1, 3, DisplacementCurve, true, false, {float(4 / 0.45 * 0.01), 0}},
        ScaleCase{1, 3, DisplacementCurve, true, true, {0.1f, 0}},
        // Left axis displacement: offset trunc(-736 x factor).
        ScaleCase{2, 3, ForceCurve, true, false, {float(20 / 1700.0 * 5), -43}},
        ScaleCase{2, 3, ForceCurve, true, true, {0.01f, -7}},
        ScaleCase{2, 3, VelocityCurve, true, false, {float(20 / 180.0 * 100), 0}},
        ScaleCase{2, 3, VelocityCurve, true, true, {10, 0}},
        ScaleCase{2, 0, ForceCurve, true, false, {1, 0}}));

TEST(FlagConversionTest, MillisecondsAndSamplesTruncate) {
    EXPECT_EQ(SampleToMs(1441, 1200), 1200); // 1200.83
    EXPECT_EQ(SampleToMs(0, 1200), 0);
    EXPECT_EQ(SampleToMs(5999, 1200), 4999);
    EXPECT_EQ(MsToSample(1200, 1200), 1440);
    EXPECT_EQ(MsToSample(5000, 1200), 6000);
    EXPECT_EQ(MsToSample(1001, 1200), 1201); // 1201.2
    // Every whole ms maps to the exact truncated product, never one sample short of it.
    for (int ms = 0; ms <= 5000; ms += 10)
        EXPECT_EQ(MsToSample(ms, 1200), ms * 6 / 5) << ms;
    // The round trip loses a sample: 1441 reads 1200 ms, which is sample 1440. Writing a displayed
    // time back to its flag would therefore move the flag.
    EXPECT_EQ(MsToSample(SampleToMs(1441, 1200), 1200), 1440);
}

TEST(ReadoutTest, ByTheLeftAxisQuantity) {
    // Fixes the separator so that "2.3" doesn't depend on the machine's locale.
    classlib::SetDecimalSeparator(".");
    // Times round to the nearest millisecond here, 1234.4 down and 1234.6 up, whereas SampleToMs
    // truncates.
    EXPECT_EQ(ReadoutText(0, 1234.4, 987.6), "988 N at 1234 ms");
    EXPECT_EQ(ReadoutText(1, 1234.6, 2.34), "2.3 m/s at 1235 ms");
    EXPECT_EQ(ReadoutText(2, 10, -12.4), "-12 cm at 10 ms");
    // Clears the override so it doesn't reach later tests. A failed EXPECT doesn't end the test,
    // so this line still runs.
    classlib::SetDecimalSeparator(std::nullopt);
}

} // namespace
