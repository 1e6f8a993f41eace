// The fatigue jump analysis on a hand-made performance and on chains of them.

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

using namespace analysis_testing;

namespace {

class FatigueAnalysisTest : public AnalysisFixture {};

// HandFatigueJump at 1000 samples per second, W = 100 N: the last sample at or above W is 54,
// the take-off (first below 5 N) 58. Back over the descent, the last rise ends at 24 (the
// plateau's first sample, 350 N); the largest force before it is the impact at 4; the analysed
// phase starts at the first sample from there at or below 350 N, 7. The contact runs from 0
// (first >= 5 N) to 58 (first <= 5 N, searched from 0): 58 ms; the flight from 58 to the last
// sample, 208: 150 samples.
TEST_F(FatigueAnalysisTest, PhasesAndResultsWithZeroCarryOver) {
    Recording jump(HandFatigueJump(), 100, 10, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    const TestResults& r = analysis.Results();
    const double m = 100 * 0.10193679918450560;
    EXPECT_EQ(r.EndFlag, 58);
    EXPECT_EQ(r.AutoEndFlag, 58);
    EXPECT_EQ(analysis.PushOffPeakSample(), 24);
    EXPECT_EQ(analysis.PeakSample(), 4);
    EXPECT_EQ(r.StartFlag, 7);
    EXPECT_EQ(r.AutoStartFlag, 7);
    EXPECT_EQ(analysis.TakeoffSample(), 58);
    EXPECT_EQ(analysis.LandingSample(), 208);
    EXPECT_DOUBLE_EQ(r.FlightTime, 150);
    EXPECT_NEAR(r.HeightByFlightTime, 2.7590625, 1e-12);
    EXPECT_EQ(r.PhaseTime, 58);
    EXPECT_NEAR(r.FlightTimeRatio, 150.0 / 58, 1e-12);
    // Sample 0 already holds half an interval: F[0] / 2 * dt.
    ASSERT_EQ(r.ImpulseCurve.size(), 209u);
    EXPECT_NEAR(r.ImpulseCurve[0], 0.02, 1e-15);
    EXPECT_NEAR(r.TakeoffVelocity, 1.0104299999999995, 1e-12);
    EXPECT_NEAR(r.TakeoffVelocity, r.ImpulseCurve[58] / m, 1e-12);
    EXPECT_NEAR(r.HeightByTakeoffVelocity, 5.203714499999994, 1e-12);
    EXPECT_NEAR(r.ReactiveStrengthIndex, 5.203714499999994 * 10 / 58, 1e-12);
    EXPECT_NEAR(r.MaxImpulse, 10.5, 1e-9);
    EXPECT_NEAR(r.MaxCurveImpulse, 10.5, 1e-9);
    EXPECT_NEAR(r.MaxVelocity, 1.0300499999999995, 1e-12);
    EXPECT_NEAR(r.MaxDisplacement, 0.08414527499999992, 1e-12);
    // 52 samples from 7 to 58 summed, divided by 51.
    EXPECT_NEAR(r.MeanPower, 163.1118317647058, 1e-9);
    EXPECT_NEAR(r.MaxPower, 317.5987499999998, 1e-9);
    EXPECT_NEAR(r.RelativeMaxPower, 31.156437374999985, 1e-9);
    EXPECT_EQ(r.MaxForce, 350);
    EXPECT_EQ(analysis.StartingStrengthIndex(), 14);
    EXPECT_EQ(r.StartingStrength, 350 - 200);
    EXPECT_EQ(r.MeanForce, 0);
    EXPECT_NEAR(r.TotalImpulse, 16.1, 1e-9);
    EXPECT_EQ(r.TotalSampleCount, 209);
    EXPECT_EQ(r.FinalForce, 0);
    EXPECT_NEAR(r.FinalDisplacement, 0.07307959499999991, 1e-12);
    EXPECT_EQ(r.FirstSampleForce, 40);
    EXPECT_EQ(r.LastSampleForce, 0);
    EXPECT_EQ(r.ContractionTime, 0);
    EXPECT_EQ(r.TakeoffIndex, 0);
    EXPECT_EQ(r.MinForceIndex, 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// The velocity at the take-off sample, not the largest velocity of the push-off.
TEST_F(FatigueAnalysisTest, TakeoffVelocityIsTakenAtTheTakeoffSample) {
    Recording jump(HandFatigueJump(), 100, 10, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    EXPECT_LT(analysis.Results().TakeoffVelocity, analysis.Results().MaxVelocity);
}

TEST_F(FatigueAnalysisTest, TheIntegrationContinuesFromTheCarryOver) {
    Recording jump(HandFatigueJump(), 100, 10, 1000);
    const FatigueCarryOver carry{5.0, 50, 30.0, 0.01};
    FatigueAnalysis analysis(jump.performance, carry);
    const TestResults& r = analysis.Results();
    // 5 N s + (30 + 40) / 2 * dt - 50 W dt.
    EXPECT_NEAR(r.ImpulseCurve[0], 0.035, 1e-12);
    EXPECT_NEAR(r.TakeoffVelocity, 1.0119015000000007, 1e-12);
    EXPECT_NEAR(r.MaxDisplacement, 0.09438365800000005, 1e-12);
    EXPECT_NEAR(r.TotalImpulse, 21.115, 1e-9);
    EXPECT_EQ(r.TotalSampleCount, 259);
    EXPECT_NEAR(r.FinalDisplacement, 0.08338713850000008, 1e-12);
    EXPECT_EQ(analysis.CarryOver().TotalSampleCount, 50);
    // Recomputing uses the carry-over the analysis was built with.
    const double total = r.TotalImpulse;
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().TotalImpulse, total);
}

TEST_F(FatigueAnalysisTest, AChainAgreesWithOneAnalysisOfTheWholeRecording) {
    // Cutting a recording into performances changes nothing in the running curves: the carried
    // values stitch the trapezoid sums together exactly.
    std::vector<float> first = HandCounterMovement();
    first.resize(365); // up to the landing
    std::vector<float> second = HandFatigueJump();
    Recording a(first, 100, 10, 1000);
    Recording b(second, 100, 10, 1000);
    CMAnalysis start(a.performance);
    FatigueAnalysis next(b.performance, FatigueCarryOver::From(start.Results()));
    std::vector<float> whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    Recording c(whole, 100, 0, 1000);
    CMAnalysis reference(c.performance);

    const TestResults& r = next.Results();
    EXPECT_EQ(r.TotalSampleCount, 365 + 209);
    for (int k = 0; k < 209; ++k)
        ASSERT_NEAR(r.ImpulseCurve[k], reference.Results().ImpulseCurve[365 + k], 1e-9) << k;
    EXPECT_NEAR(r.FinalDisplacement, reference.Results().DisplacementCurve.back(), 1e-9);
    EXPECT_NEAR(r.TotalImpulse, reference.Results().TotalImpulse, 1e-9);
}

TEST_F(FatigueAnalysisTest, ForceRecruitmentIsAlwaysZero) {
    Recording jump(HandFatigueJump(), 100, 10, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    EXPECT_EQ(analysis.GetTimeBetweenForces(0, 1000), 0);
    EXPECT_EQ(analysis.GetRateOfForce(0, 1000), 0);
    EXPECT_EQ(analysis.GetTimeBetweenPercents(0, 90), 0);
    EXPECT_EQ(analysis.GetRateBetweenPercents(0, 90), 0);
    EXPECT_EQ(analysis.GetMaxRateOfForce(15), 0);
}

TEST_F(FatigueAnalysisTest, WithoutBodyWeightTheFirstDisplacementIsAFault) {
    Recording jump(HandFatigueJump(), 0, 10, 1000);
    ExpectStepFailure();
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    CheckStepFailureShown();
    EXPECT_EQ(analysis.Results().TakeoffVelocity, 0);
    EXPECT_TRUE(analysis.Results().ImpulseCurve.empty());
    // The phases were found; without a body weight the push-off is the last sample.
    EXPECT_EQ(analysis.Results().EndFlag, 208);
    EXPECT_EQ(analysis.PushOffPeakSample(), 24);
}

TEST_F(FatigueAnalysisTest, AOneSamplePhaseIsAFault) {
    // A rising force without take-off: the phase shrinks to the last sample.
    std::vector<float> f;
    Hold(f, 100, 10);
    LineTo(f, 400, 30);
    Recording jump(f, 100, 10, 1000);
    ExpectStepFailure();
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    CheckStepFailureShown();
    EXPECT_EQ(analysis.Results().StartFlag, 39);
    EXPECT_EQ(analysis.Results().EndFlag, 39);
    EXPECT_EQ(analysis.Results().TotalSampleCount, 0);
}

} // namespace
