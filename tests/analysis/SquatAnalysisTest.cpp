// The squat jump analysis on hand-made curves.

#include "AnalysisTestSupport.h"

#include "analysis/ContractionTimeError.h"
#include "analysis/SquatAnalysis.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

using namespace analysis_testing;

namespace {

class SquatAnalysisTest : public AnalysisFixture {};

// HandSquat at 1000 samples per second, W = 100 N: take-off (first sample <= 5 N) at 144; the
// last sample at or above W before it 139; the peak first at 119; the push-off starts after the
// last sample below 105 N before it, 99. Contraction from 99 (the last sample at or below
// 105 N) to the first sample below 5 N, 144. Flight from 143 to 344: 201 samples.
TEST_F(SquatAnalysisTest, PhasesAndResultsOfTheHandCurve) {
    Recording jump(HandSquat(), 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    const double m = 100 * 0.10193679918450560;
    EXPECT_EQ(r.StartFlag, 99);
    EXPECT_EQ(r.AutoStartFlag, 99);
    EXPECT_EQ(r.EndFlag, 144);
    EXPECT_EQ(r.AutoEndFlag, 144);
    EXPECT_EQ(r.ContractionStart, 99);
    EXPECT_EQ(r.TakeoffIndex, 144);
    EXPECT_DOUBLE_EQ(r.ContractionTime, 45);
    EXPECT_DOUBLE_EQ(r.FlightTime, 201);
    EXPECT_NEAR(r.HeightByFlightTime, 4.954172625, 1e-12);
    EXPECT_NEAR(r.TakeoffVelocity, 0.474804, 1e-12);
    EXPECT_NEAR(r.HeightByTakeoffVelocity, 1.14902568, 1e-12);
    EXPECT_NEAR(r.MaxImpulse, 5.0, 1e-12);
    EXPECT_NEAR(r.MaxVelocity, 5.0 / m, 1e-12);
    EXPECT_EQ(r.MaxForce, 300);
    EXPECT_NEAR(r.RelativeMaxForce, 29.43, 1e-12);
    EXPECT_NEAR(r.MaxPower, 117.72, 1e-9);
    EXPECT_NEAR(r.MeanPower, 49.5732, 1e-9);
    EXPECT_NEAR(r.MeanForce, 204.44444444444446, 1e-9);
    EXPECT_NEAR(r.MaxCurveImpulse, 5.0, 1e-9);
    EXPECT_NEAR(r.MaxDisplacement, 0.02230794, 1e-12);
    EXPECT_EQ(r.ImpulseCurve.size(), 600u);
    // 30 samples after StartFlag: F[129] - F[99].
    EXPECT_EQ(r.StartingStrength, 200);
    // A squat keeps no phase time, ratio, carried values or power per kilogram.
    EXPECT_EQ(r.PhaseTime, 0);
    EXPECT_EQ(r.FlightTimeRatio, 0);
    EXPECT_EQ(r.TotalImpulse, 0);
    EXPECT_EQ(r.TotalSampleCount, 0);
    EXPECT_EQ(r.FinalForce, 0);
    EXPECT_EQ(r.FinalDisplacement, 0);
    EXPECT_EQ(r.RelativeMaxPower, 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// From EndFlag - 10 = 134 (200 N) the climb back reaches the plateau's last sample, 129; the
// minimum before it is 100 N, last at 99.
TEST_F(SquatAnalysisTest, ForceExtremesAndRecruitment) {
    Recording jump(HandSquat(), 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.MaxForceIndex, 129);
    EXPECT_EQ(r.MinForceIndex, 99);
    EXPECT_EQ(r.MinForce, 100);
    // The rise 99 ... 128: 100, 110 ... 300 (step 10), then 300.
    EXPECT_EQ(analysis.GetTimeBetweenForces(150, 250), 9); // 160 ... 240
    EXPECT_EQ(analysis.GetRateOfForce(150, 250), 11111);
    // 0/30/60/90 % of 100 ... 300 N: 100, 160, 220, 280 N.
    EXPECT_EQ(analysis.GetTimeBetweenPercents(0, 30), 5);  // 110 ... 150
    EXPECT_EQ(analysis.GetTimeBetweenPercents(60, 90), 5); // 230 ... 270
    EXPECT_EQ(analysis.GetRateBetweenPercents(0, 30), 12000);
    EXPECT_EQ(analysis.GetMaxRateOfForce(15), 20000); // 270 N -> 290 N with 280 N between
}

// The climb to the last peak meets a sample an int cannot hold in whole newtons (changed after
// the analysis, as the steps read the samples again): no sample beats it, the climb stops there.
TEST_F(SquatAnalysisTest, TheClimbToThePeakStopsAtAForceBeyondAnInt) {
    Recording jump(HandSquat(), 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    jump.performance->Data()[133] = 3e9f; // one sample up the climb from 134
    analysis.FindForceExtremes();
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.MaxForceIndex, 133);
    EXPECT_EQ(r.MinForceIndex, 99);
    EXPECT_EQ(r.MinForce, 100);
}

TEST_F(SquatAnalysisTest, ForceAboveTheContractionLevelFromTheFirstSampleGivesMinusOne) {
    std::vector<float> f = HandSquat();
    for (int k = 0; k < 100; ++k)
        f[k] = 106; // above 1.05 W all the way up to the peak
    Recording jump(f, 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    EXPECT_EQ(analysis.Results().ContractionStart, -1);
    EXPECT_DOUBLE_EQ(analysis.Results().ContractionTime, 145);
    // Every sample before the peak is at or above W + 5 N: the phase starts at the first sample.
    EXPECT_EQ(analysis.Results().StartFlag, 0);
}

TEST_F(SquatAnalysisTest, ATakeoffWithinTheFirstTenSamplesLeavesNoRise) {
    std::vector<float> f;
    Hold(f, 100, 5);
    Hold(f, 200, 2);
    Hold(f, 0, 300);
    LineTo(f, 400, 4);
    LineTo(f, 100, 10);
    Hold(f, 100, 100);
    Recording jump(f, 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.EndFlag, 7);
    EXPECT_EQ(r.MaxForceIndex, 0);
    EXPECT_EQ(r.MinForceIndex, 0);
    EXPECT_EQ(analysis.GetTimeBetweenPercents(0, 30), 0);
    EXPECT_EQ(analysis.GetRateBetweenPercents(30, 60), 0);
    EXPECT_EQ(analysis.GetMaxRateOfForce(15), 0);
}

TEST_F(SquatAnalysisTest, MovingTheStartFlagMovesTheStartingStrength) {
    std::vector<float> f = HandSquat();
    f.back() = 150;
    Recording jump(f, 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    analysis.SetStartFlag(101); // 120 N; 30 samples later 260 N on the way down
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().StartingStrength, 260 - 120);
    analysis.SetStartFlag(590); // near the end: the later sample is the last one
    analysis.SetEndFlag(595);
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().StartingStrength, 150 - 100);
}

TEST_F(SquatAnalysisTest, ATakeoffOnTheLastSampleHasNoFlight) {
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, 300, 20);
    LineTo(f, 0, 15); // the only sample below S is the last
    Recording jump(f, 100, TestKind::Squat, 1000);
    SquatAnalysis analysis(jump.performance);
    EXPECT_EQ(analysis.Results().TakeoffIndex, 134);
    EXPECT_EQ(analysis.Results().FlightTime, 0);
    EXPECT_EQ(analysis.Results().HeightByFlightTime, 0);
}

TEST_F(SquatAnalysisTest, NoTakeoffFailsConstruction) {
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, 300, 20);
    Hold(f, 300, 100);
    Recording jump(f, 100, TestKind::Squat, 1000);
    EXPECT_THROW(SquatAnalysis{jump.performance}, ContractionTimeError);
}

} // namespace
