// The published power formulas, and how the analyses pick them from the settings.

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/PowerFormulas.h"
#include "analysis/SquatAnalysis.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace analysis_testing;

namespace {

// One formula number with the results expected from the peak and the average table, which number
// their formulas independently.
struct FormulaCase {
    int formula;
    double peak;    // W for JH 40 cm, 75 kg, 180 cm
    double average; // W
};

class PowerFormulaTable : public testing::TestWithParam<FormulaCase> {};

TEST_P(PowerFormulaTable, GivesThePublishedValues) {
    const FormulaCase& c = GetParam();
    // The second argument is the curve's own value. Peak and average get different ones, -1 and
    // -2, so that a mix-up would show.
    EXPECT_NEAR(PowerFormulas::PeakPower(c.formula, -1, 40, 75, 180), c.peak, 1e-9);
    EXPECT_NEAR(PowerFormulas::AveragePower(c.formula, -2, 40, 75, 180), c.average, 1e-9);
}

// The expected numbers are worked out by hand: peak formula 1 is 61.9 * 40 + 36 * 75 + 1822 =
// 6998, and average formula 2 is 21.2 * 40 + 23 * 75 - 1393 = 1180.
INSTANTIATE_TEST_SUITE_P(Examples, PowerFormulaTable,
                         testing::Values(
                             // Harman peak, Lewis average
                             FormulaCase{1, 6998, std::sqrt(4.9) * 75 * std::sqrt(0.4) * 9.81},
                             // Johnson Bahamonde peak, Harman average
                             FormulaCase{2, 3604.5, 1180},
                             // Sayers peak, Johnson Bahamonde average
                             FormulaCase{3, 3770.5, 1611.5},
                             // The curve's own values for 0 and anything outside 1 ... 3
                             FormulaCase{0, -1, -2}, FormulaCase{4, -1, -2},
                             FormulaCase{-1, -1, -2}),
                         [](const testing::TestParamInfo<FormulaCase>& tested) {
                             // Named by position, counted from 0, so formula0 is the case with
                             // formula 1. The formula number itself would not do, as a minus sign
                             // is not allowed in a test name.
                             return "formula" + std::to_string(tested.index);
                         });

TEST(PowerFormulas, LewisAverageIsRoundedAsPublished) {
    // The square roots combine to 1.4, and 1.4 * 75 * 9.81 = 1030.05.
    EXPECT_NEAR(PowerFormulas::AveragePower(1, 0, 40, 75, 180), 1030.05, 0.005);
    // A jump height of zero makes the whole product zero, as this formula has no constant term.
    EXPECT_EQ(PowerFormulas::AveragePower(1, 0, 0, 75, 180), 0);
    // Linear formulas may go negative; the value is kept as it comes.
    EXPECT_NEAR(PowerFormulas::AveragePower(2, 0, 0, 20, 180), 460 - 1393, 1e-9);
    EXPECT_NEAR(PowerFormulas::PeakPower(3, 0, 0, 20, 180), 906 - 2055, 1e-9);
}

class PowerSelectionTest : public AnalysisFixture {};

TEST_F(PowerSelectionTest, TheSelectedFormulasUseTheJumpHeightMassAndPersonHeight) {
    // Different numbers for peak and average show that each setting reaches its own formula. They
    // are set before the analysis is built, because its constructor already computes the results.
    settings.SetMaxPowerFormula(2);
    settings.SetAveragePowerFormula(3);
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    jump.person.SetHeight(175);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    // The factor is 1 / 9.81, so a body weight of 100 N gives about 10.19 kg.
    const double m = 100 * 0.10193679918450560;
    const double jh = r.HeightByFlightTime;
    EXPECT_NEAR(r.MaxPower, 78.6 * jh + 60.3 * m - 15.3 * 175 - 1308, 1e-9);
    EXPECT_NEAR(r.MeanPower, 43.8 * jh + 32.7 * m - 16.8 * 175 + 431, 1e-9);
    EXPECT_NEAR(r.RelativeMaxPower, r.MaxPower / m, 1e-9);
}

TEST_F(PowerSelectionTest, TheSettingsAreReadOnEveryComputation) {
    Recording jump(HandSquat(), 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    // Copied before any formula is selected, to compare with at the end.
    const double curvePeak = analysis.Results().MaxPower;
    settings.SetMaxPowerFormula(1);
    settings.SetAveragePowerFormula(2);
    analysis.ComputeResults();
    const double m = 100 * 0.10193679918450560;
    const double jh = analysis.Results().HeightByFlightTime;
    EXPECT_NEAR(analysis.Results().MaxPower, 61.9 * jh + 36.0 * m + 1822, 1e-9);
    EXPECT_NEAR(analysis.Results().MeanPower, 21.2 * jh + 23.0 * m - 1393, 1e-9);
    // 7 lies outside 1 ... 3, so the curve's own value must come back exactly, even after a
    // formula result had taken its place.
    settings.SetMaxPowerFormula(7);
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().MaxPower, curvePeak);
}

// Covers drop and fatigue jumps; the tests above do the same for counter movement and squat.
TEST_F(PowerSelectionTest, EveryKindUsesTheTable) {
    settings.SetMaxPowerFormula(3);
    settings.SetAveragePowerFormula(1);
    Recording drop(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis dropAnalysis(drop.performance);
    Recording hop(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
    FatigueAnalysis fatigueAnalysis(hop.performance, FatigueCarryOver{});
    const double m = 100 * 0.10193679918450560;
    for (const Analysis* a :
         std::initializer_list<const Analysis*>{&dropAnalysis, &fatigueAnalysis}) {
        const double jh = a->Results().HeightByFlightTime;
        EXPECT_NEAR(a->Results().MaxPower, 60.7 * jh + 45.3 * m - 2055, 1e-9);
        // The factor 0.01 turns the jump height from centimetres into metres, which this formula
        // needs under the root.
        EXPECT_NEAR(a->Results().MeanPower, std::sqrt(4.9) * m * std::sqrt(jh * 0.01) * 9.81, 1e-9);
    }
}

TEST_F(PowerSelectionTest, AFormulaThatNeedsTheHeightOfAMissingPersonFails) {
    // Peak formula 2 has a term in the person's height, while 1 and 3 do without it and would not
    // reach the missing person that way.
    settings.SetMaxPowerFormula(2);
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    jump.test.SetPerson(nullptr);
    // Must precede the constructor, where the failure happens.
    ExpectStepFailure();
    CMAnalysis analysis(jump.performance);
    CheckStepFailureShown();
    EXPECT_GT(analysis.Results().HeightByFlightTime, 0); // stored before the formulas
    // The failed step leaves the power at zero instead of the curve's value.
    EXPECT_EQ(analysis.Results().MaxPower, 0);
}

} // namespace
