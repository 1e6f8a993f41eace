// The fatigue jump analysis on a hand-made performance and on chains of them.

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "classlib/Units.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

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
    Recording jump(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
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

// The hop's pass gives what a pass sample by sample gives, to the last bit: the curves, their
// largest values, the impulse and the power's sum and largest value over the analysed phase, with
// the phase's ends on even and odd samples, on one sample, one step long and at the ends of the
// performance (of an odd count), and with one, two and three pairs of steps before, in or after
// it.
TEST_F(FatigueAnalysisTest, TheHopPassGivesThePlainPassValuesToTheLastBit) {
    std::vector<float> f = HandFatigueJump();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-3, 3);
    for (float& force : f)
        force += force > 20 ? noise(random) : 0.0f;
    f.push_back(0.5f);
    const int n = int(f.size());
    Recording jump(f, 100, TestKind::Fatigue, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    TestResults& r = analysis.Results();
    ASSERT_GT(r.TotalSampleCount, 0); // analysed
    const double dt = r.SampleTime, m = double(r.BodyWeight) * classlib::KgPerNewton;
    const double weightStep = double(r.BodyWeight) * dt, step = dt / m, perMass = 1 / m;
    struct Flags {
        int start, end;
    };
    for (const Flags& flags :
         {Flags{7, 58}, Flags{8, 58}, Flags{7, 59}, Flags{8, 59}, Flags{30, 30}, Flags{30, 31},
          Flags{30, 32}, Flags{30, 33}, Flags{0, n - 1}, Flags{1, n - 1}, Flags{n - 3, n - 1},
          Flags{0, 2}, Flags{0, 1}, Flags{3, 6}, Flags{4, n - 5}, Flags{5, n - 6},
          Flags{6, n - 7}}) {
        analysis.SetStartFlag(flags.start);
        analysis.SetEndFlag(flags.end);
        analysis.ComputeResults();
        // A carry-over of zeros: sample 0 holds half an interval of its force.
        std::vector<double> a(size_t(n), 0), b(size_t(n), 0);
        double impulse = f[0] / 2.0 * dt;
        a[0] = impulse;
        b[0] = a[0] * dt / m;
        double displacement = b[0], previous = f[0];
        double maxNet = 0, maxDisplacement = 0, maxPower = 0, powerSum = 0;
        for (int k = 1; k < n; ++k) {
            impulse += (previous + f[k]) * (dt / 2);
            previous = f[k];
            a[k] = impulse - double(k) * weightStep;
            displacement += a[k] * step;
            b[k] = displacement;
            maxNet = std::max(maxNet, a[k]);
            maxDisplacement = std::max(maxDisplacement, b[k]);
            if (k >= flags.start && k <= flags.end) {
                const double power = f[k] * a[k] * perMass;
                maxPower = std::max(maxPower, power);
                powerSum += std::abs(power);
            }
        }
        const std::string what = std::to_string(flags.start) + " ... " + std::to_string(flags.end);
        ASSERT_NO_FATAL_FAILURE(ExpectThePlainPassCurves(r, a, b, impulse, what));
        EXPECT_EQ(r.MaxCurveImpulse, maxNet) << what;
        EXPECT_EQ(r.MaxDisplacement, maxDisplacement) << what;
        EXPECT_EQ(r.FinalDisplacement, b[size_t(n - 1)]) << what;
        // The fixture's settings take the powers of the curve.
        EXPECT_EQ(r.MaxPower, maxPower) << what;
        if (flags.end > flags.start) {
            EXPECT_EQ(r.MeanPower, powerSum / (flags.end - flags.start)) << what;
        }
    }
}

// First and last samples an int cannot hold come out as its ends (they were converted as they
// stood, which is undefined there).
TEST_F(FatigueAnalysisTest, EndSamplesBeyondTheRangeOfAnIntComeOutClamped) {
    Recording jump(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    std::vector<float>& f = jump.performance->Data();
    f.front() = -5e9f;
    f.back() = 1e10f;
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().FirstSampleForce, std::numeric_limits<int>::min());
    EXPECT_EQ(analysis.Results().LastSampleForce, std::numeric_limits<int>::max());
}

// The velocity at the take-off sample, not the largest velocity of the push-off.
TEST_F(FatigueAnalysisTest, TakeoffVelocityIsTakenAtTheTakeoffSample) {
    Recording jump(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    EXPECT_LT(analysis.Results().TakeoffVelocity, analysis.Results().MaxVelocity);
}

// Impulse, sample count and displacement run on; the velocity starts each contact where the
// previous flight lands: the previous jump's last sample holds -g t / 2 of its flight time t.
TEST_F(FatigueAnalysisTest, TheIntegrationContinuesFromTheCarryOver) {
    Recording jump(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
    const double m = 100 * 0.10193679918450560;
    const FatigueCarryOver carry{5.0, 50, 30.0, 0.01, 200};
    FatigueAnalysis analysis(jump.performance, carry);
    FatigueAnalysis fromRest(jump.performance, FatigueCarryOver{});
    const TestResults& r = analysis.Results();
    // -g * 0.1 s * m at the previous sample, then one interval: (30 + 40) / 2 dt - W dt.
    EXPECT_NEAR(r.ImpulseCurve[0], -0.981 * m + 0.035 - 0.1, 1e-12);
    // Against the same contact from rest (whose sample 0 holds 40 / 2 dt), one constant apart.
    const double shift = r.ImpulseCurve[0] - fromRest.Results().ImpulseCurve[0];
    for (size_t k = 0; k < r.ImpulseCurve.size(); ++k)
        ASSERT_NEAR(r.ImpulseCurve[k] - fromRest.Results().ImpulseCurve[k], shift, 1e-12) << k;
    EXPECT_NEAR(r.TakeoffVelocity, fromRest.Results().TakeoffVelocity + shift / m, 1e-12);
    EXPECT_NEAR(r.TotalImpulse, 21.115, 1e-9);
    EXPECT_EQ(r.TotalSampleCount, 259);
    EXPECT_NEAR(r.DisplacementCurve[0], 0.01 + r.ImpulseCurve[0] * 0.001 / m, 1e-15);
    EXPECT_NEAR(r.FinalDisplacement, r.DisplacementCurve.back(), 0);
    EXPECT_EQ(analysis.CarryOver().TotalSampleCount, 50);
    // Recomputing uses the carry-over the analysis was built with.
    const double total = r.TotalImpulse;
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().TotalImpulse, total);
}

// What the earlier jumps integrated, wrong or right, leaves the take-off velocity alone: a
// carried impulse off by 0.5 N s (a weighing 1 N off over 0.5 s of earlier jumps) changes
// nothing but the carried total.
TEST_F(FatigueAnalysisTest, TheCarriedImpulseMovesNoTakeoffVelocity) {
    Recording jump(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
    FatigueAnalysis exact(jump.performance, FatigueCarryOver{5.0, 500, 0.0, 0.0, 300});
    FatigueAnalysis off(jump.performance, FatigueCarryOver{5.5, 500, 0.0, 0.0, 300});
    EXPECT_NEAR(off.Results().TakeoffVelocity, exact.Results().TakeoffVelocity, 1e-12);
    EXPECT_NEAR(off.Results().MaxVelocity, exact.Results().MaxVelocity, 1e-12);
    EXPECT_NEAR(off.Results().TotalImpulse - exact.Results().TotalImpulse, 0.5, 1e-12);
}

TEST_F(FatigueAnalysisTest, AChainStitchesTheImpulseAndLandsAtTheFlightsVelocity) {
    // Cutting a recording into performances keeps the carried impulse and sample count; the
    // velocity curve of the second part is the whole recording's, moved so that the first
    // part's last sample holds the velocity of its flight there (the flight lands at -g T / 2).
    std::vector<float> first = HandCounterMovement();
    first.resize(365); // up to the landing
    std::vector<float> second = HandFatigueJump();
    Recording a(first, 100, TestKind::Fatigue, 1000);
    Recording b(second, 100, TestKind::Fatigue, 1000);
    CMAnalysis start(a.performance);
    FatigueAnalysis next(b.performance, FatigueCarryOver::From(start.Results()));
    std::vector<float> whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    Recording c(whole, 100, TestKind::CounterMovement, 1000);
    CMAnalysis reference(c.performance);

    const double m = 100 * 0.10193679918450560;
    const TestResults& r = next.Results();
    const ResultCurve& wholeCurve = reference.Results().ImpulseCurve;
    EXPECT_DOUBLE_EQ(start.Results().FlightTime, 201);
    // The touchdown: the first edge (40 N, then 130 N) meets 0 4/9 of a sample before the first
    // sample; the flight from half a sample before the take-off sample lasts 201.5 + 5/9 ms, and
    // the last sample of the first part lies 5/9 ms before its end.
    const double sinceLast = 5.0 / 9 * 0.001;
    const double landing = -9.81 * (0.2015 + sinceLast) / 2 + 9.81 * sinceLast;
    const double shift = landing * m - wholeCurve[364];
    EXPECT_EQ(r.TotalSampleCount, 365 + 209);
    for (int k = 0; k < 209; ++k)
        ASSERT_NEAR(r.ImpulseCurve[k], wholeCurve[365 + k] + shift, 1e-9) << k;
    EXPECT_NEAR(r.TotalImpulse, reference.Results().TotalImpulse, 1e-9);
}

TEST_F(FatigueAnalysisTest, ForceRecruitmentIsAlwaysZero) {
    Recording jump(HandFatigueJump(), 100, TestKind::Fatigue, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    EXPECT_EQ(analysis.GetTimeBetweenForces(0, 1000), 0);
    EXPECT_EQ(analysis.GetRateOfForce(0, 1000), 0);
    EXPECT_EQ(analysis.GetTimeBetweenPercents(0, 90), 0);
    EXPECT_EQ(analysis.GetRateBetweenPercents(0, 90), 0);
    EXPECT_EQ(analysis.GetMaxRateOfForce(15), 0);
}

// A rising force without take-off holds no jump: not analysed, without a message.
TEST_F(FatigueAnalysisTest, APerformanceThatNeverLeavesTheGroundIsNotAnalysed) {
    std::vector<float> f;
    Hold(f, 100, 10);
    LineTo(f, 400, 30);
    Recording jump(f, 100, TestKind::Fatigue, 1000);
    FatigueAnalysis analysis(jump.performance, FatigueCarryOver{});
    analysis.ComputeResults();
    EXPECT_FALSE(analysis.Results().Analysed);
    EXPECT_EQ(analysis.Results().TotalSampleCount, 0);
    EXPECT_EQ(analysis.Results().FlightTime, 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

} // namespace
