// The counter movement analysis on hand-made curves whose every index and sum is known.

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/ContractionTimeError.h"
#include "classlib/Units.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace analysis_testing;

namespace {

class CMAnalysisTest : public AnalysisFixture {};

// HandCounterMovement at 1000 samples per second, W = 100 N (m = 10.19 kg):
// take-off (first sample <= 5 N) at 164; the last sample at or above W before it is 159; the
// peak 300 N first at 139; the unloading minimum 50 N first at 109; the onset (last sample at
// or above 95 N before it) at 100. The contraction runs from 100 to the first sample below 5 N,
// 164. The flight is taken from the last sample above 5 N (163) to the last sample below 50 N
// before the landing (364): 201 samples.
TEST_F(CMAnalysisTest, PhasesOfTheHandCurve) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.AutoStartFlag, 100);
    EXPECT_EQ(r.StartFlag, 100);
    EXPECT_EQ(analysis.StartingStrengthIndex(), 109);
    EXPECT_EQ(r.ContractionStart, 100);
    EXPECT_EQ(r.TakeoffIndex, 164);
    EXPECT_EQ(r.EndFlag, 164);
    EXPECT_EQ(r.AutoEndFlag, 164);
    EXPECT_DOUBLE_EQ(r.ContractionTime, 64);
    EXPECT_DOUBLE_EQ(r.FlightTime, 201);
    EXPECT_EQ(r.PhaseTime, 64);
    EXPECT_DOUBLE_EQ(r.FlightTimeRatio, 201.0 / 64);
}

TEST_F(CMAnalysisTest, FindPhasesAloneEndsAtTheLastSampleAtBodyWeight) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    analysis.FindPhases();
    EXPECT_EQ(analysis.Results().EndFlag, 159);
    EXPECT_EQ(analysis.Results().AutoEndFlag, 159);
    EXPECT_EQ(analysis.Results().StartFlag, 100);
}

TEST_F(CMAnalysisTest, ResultsOfTheHandCurve) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    const double m = 100 * 0.10193679918450560;
    EXPECT_NEAR(r.TakeoffVelocity, 0.42599925, 1e-12);
    EXPECT_NEAR(r.HeightByTakeoffVelocity, 0.9249508715624996, 1e-12);
    EXPECT_NEAR(r.HeightByFlightTime, 4.954172625, 1e-12);
    EXPECT_NEAR(r.MaxImpulse, 4.5025, 1e-12);
    EXPECT_NEAR(r.MaxVelocity, 4.5025 / m, 1e-12);
    EXPECT_EQ(r.MaxForce, 300);
    EXPECT_NEAR(r.RelativeMaxForce, 29.43, 1e-12);
    EXPECT_NEAR(r.MaxPower, 103.078575, 1e-9);
    EXPECT_NEAR(r.RelativeMaxPower, 103.078575 / m, 1e-9);
    EXPECT_NEAR(r.MeanPower, 29.7595546875, 1e-9);
    EXPECT_NEAR(r.MeanForce, 165.703125, 1e-9);
    EXPECT_NEAR(r.TotalImpulse, 48.9, 1e-9);
    EXPECT_NEAR(r.MaxCurveImpulse, 4.5, 1e-12);
    EXPECT_NEAR(r.MaxDisplacement, 0.01740294, 1e-12);
    ASSERT_EQ(r.ImpulseCurve.size(), 600u);
    ASSERT_EQ(r.DisplacementCurve.size(), 600u);
    EXPECT_EQ(r.ImpulseCurve[0], 0);
    EXPECT_EQ(r.DisplacementCurve[0], 0);
    EXPECT_NEAR(r.ImpulseCurve[99], 0, 1e-12); // standing at body weight
    EXPECT_NEAR(r.FinalDisplacement, -0.3632643, 1e-9);
    EXPECT_EQ(r.FinalDisplacement, r.DisplacementCurve[599]);
    EXPECT_EQ(r.FinalForce, 100);
    EXPECT_EQ(r.TotalSampleCount, 600);
    EXPECT_EQ(r.LastSampleForce, 100);
    EXPECT_EQ(r.FirstSampleForce, 100);
    // 30 samples after the unloading minimum: F[139] - F[109].
    EXPECT_EQ(r.StartingStrength, 250);
    // Unused by a counter movement jump.
    EXPECT_EQ(r.ReactiveStrengthIndex, 0);
    EXPECT_EQ(r.DropHeight, 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// The force extremes: the peak scanned back from take-off on whole newtons stays at the last
// plateau sample (149); the minimum is the unloading minimum before it, 50 N, whose later
// sample (109 and 110 hold 50 and 55; 109 is the only 50) is 109.
TEST_F(CMAnalysisTest, ForceExtremesSpanTheRiseFromTheUnloadingMinimumToThePeak) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.MaxForceIndex, 149);
    EXPECT_EQ(r.MinForceIndex, 109);
    EXPECT_EQ(r.MinForce, 50);
    // Every rate is non-zero: the rise lies between the two indices.
    EXPECT_GT(analysis.GetRateBetweenPercents(0, 30), 0);
}

// The rise 109 ... 148 holds 50, 55 ... 100 (step 5), 110 ... 300 (step 10), then 300.
TEST_F(CMAnalysisTest, ForceRecruitmentOnTheHandCurve) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    EXPECT_EQ(analysis.GetTimeBetweenForces(100, 200), 9); // 110 ... 190
    EXPECT_EQ(analysis.GetRateOfForce(100, 200), 11111);
    // MinForce 50, MaxForce 300: 0/30/60/90 % are 50, 125, 200 and 275 N.
    EXPECT_EQ(analysis.GetTimeBetweenPercents(0, 30), 12); // 55 ... 100, 110, 120
    EXPECT_EQ(analysis.GetTimeBetweenPercents(30, 60), 7); // 130 ... 190
    EXPECT_EQ(analysis.GetTimeBetweenPercents(60, 90), 7); // 210 ... 270
    EXPECT_EQ(analysis.GetRateBetweenPercents(0, 30), 6250);
    EXPECT_EQ(analysis.GetRateBetweenPercents(30, 60), 10714);
    EXPECT_EQ(analysis.GetRateBetweenPercents(60, 90), 10714);
    // Levels the other way round or an empty band give nothing.
    EXPECT_EQ(analysis.GetTimeBetweenForces(200, 100), 0);
    EXPECT_EQ(analysis.GetRateOfForce(200, 100), 0);
    EXPECT_EQ(analysis.GetTimeBetweenForces(101, 109), 0);
    EXPECT_EQ(analysis.GetRateOfForce(101, 109), 0);
    // A 15 ms window: the steepest pair is 260 N -> 280 N with only 270 N strictly between.
    EXPECT_EQ(analysis.GetMaxRateOfForce(15), 20000);
    // A window of 0 compares each sample with itself.
    EXPECT_EQ(analysis.GetMaxRateOfForce(0), 0);
}

// A window of no length, a negative one (a hand-edited settings file) or one longer than the
// recording has no rate, and the search reads no sample outside the recording.
TEST_F(CMAnalysisTest, MaxRateOfForceOfAWindowWithoutPairsIsZero) {
    for (int rate : {1000, 1200}) {
        Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, rate);
        CMAnalysis analysis(jump.performance);
        for (int interval :
             {-15, -1000, std::numeric_limits<int>::min(), 100000, std::numeric_limits<int>::max()})
            EXPECT_EQ(analysis.GetMaxRateOfForce(interval), 0) << rate << ", " << interval;
        EXPECT_GT(analysis.GetMaxRateOfForce(15), 0);
    }
}

// GetMaxRateOfForce is defined by GetRateOfForce over every pair of samples the window apart:
// on uneven rises, on rises of whole newtons (where a pair's ends are levels that samples hit),
// on a rise that crosses 0 (where truncation and rounding down part) and with a sample that is
// no number after the peak, among the pairs' ends but outside the rise. (The samples are read on
// demand: the last two are changed after the analysis, which keeps its rise.)
TEST_F(CMAnalysisTest, MaxRateOfForceIsTheBestRateOverThePairs) {
    struct Shape {
        const char* name;
        bool whole;        // the rise's samples in whole newtons
        float moved;       // newtons added to the rise and the pairs' ends after the analysis
        bool damagedAfter; // a NaN one sample after the peak
    };
    for (const Shape& shape :
         {Shape{"uneven", false, 0, false}, Shape{"whole", true, 0, false},
          Shape{"across 0", false, -600.5f, false}, Shape{"whole across 0", true, -600, false},
          Shape{"damaged after the peak", false, 0, true}}) {
        std::mt19937 random(2024);
        for (int round = 0; round < 25; ++round) {
            // An uneven rise (steps up and down, flat stretches), so that every window counts
            // differently.
            std::uniform_real_distribution<float> step(-12, 30);
            std::vector<float> f;
            Hold(f, 700, 600);
            LineTo(f, 420, 90);
            for (int i = 0; i < 160 + round * 7; ++i) {
                const float next = i % 11 == 0 ? f.back() : f.back() + step(random);
                f.push_back(shape.whole ? std::round(next) : next);
            }
            LineTo(f, 0, 40);
            Hold(f, 0, 400);
            LineTo(f, 2000, 12);
            LineTo(f, 700, 100);
            Hold(f, 700, 600);
            Recording jump(f, 700, TestKind::CounterMovement, 1200);
            CMAnalysis analysis(jump.performance);
            const TestResults& r = analysis.Results();
            const int a = r.MinForceIndex, b = r.MaxForceIndex;
            ASSERT_LT(a, b) << shape.name;
            std::vector<float>& data = jump.performance->Data();
            for (int k = a; k < std::min(b + 100, int(f.size())); ++k)
                data[k] = f[k] = f[k] + shape.moved;
            ASSERT_TRUE(shape.moved == 0 || (f[a] < 0 && f[b - 1] > 0)) << shape.name;
            if (shape.damagedAfter)
                data[b + 1] = f[b + 1] = std::nanf("");
            for (int interval : {1, 5, 15, 40}) {
                const int e = static_cast<int>(interval * 1200.0 * 0.001);
                int best = 0;
                for (int i = 0; i < (b - a) + e && a + e + i < int(f.size()); ++i) {
                    if (std::isnan(f[a + i]) || std::isnan(f[a + e + i]))
                        continue;
                    const int g = static_cast<int>(f[a + i]), h = static_cast<int>(f[a + e + i]);
                    if (g < h)
                        best = std::max(best, analysis.GetRateOfForce(g, h));
                }
                ASSERT_EQ(analysis.GetMaxRateOfForce(interval), best)
                    << shape.name << ", " << round << ", " << interval;
                EXPECT_GT(best, 0);
            }
        }
    }
}

// A wild sample at a pair's end: a rise of millions of newtons, whose rate in N/s an int holds
// although the rise times 1000 does not, comes out exact; a rate beyond an int is its largest
// value; a pair with an end that is no number has no rate (the samples are read on demand, so
// they may have changed since the analysis).
TEST_F(CMAnalysisTest, MaxRateOfForceStaysExactOrClampedOnWildSamples) {
    {
        std::vector<float> f = HandCounterMovement();
        f[140] = 3e6f; // the peak: the rise ends at 140, whose pair starts at 125 (160 N)
        Recording jump(f, 100, TestKind::CounterMovement, 1000);
        CMAnalysis analysis(jump.performance);
        ASSERT_EQ(analysis.Results().MaxForceIndex, 140);
        ASSERT_EQ(analysis.Results().MinForceIndex, 109);
        // 170 ... 300 N lie strictly between: 14 ms.
        EXPECT_EQ(analysis.GetMaxRateOfForce(15), (3000000LL - 160) * 1000 / 14);
    }
    struct Wild {
        float force;
        int rate;
    };
    for (const Wild& wild : {Wild{1e10f, std::numeric_limits<int>::max()},
                             Wild{HUGE_VALF, std::numeric_limits<int>::max()},
                             Wild{-HUGE_VALF, 12500}, Wild{std::nanf(""), 12500}}) {
        Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
        CMAnalysis analysis(jump.performance);
        ASSERT_EQ(analysis.Results().MaxForceIndex, 149);
        // The end of the steepest pair, 260 N -> 280 N (20000 N/s); without it the next best
        // gives 12500 N/s.
        jump.performance->Data()[150] = wild.force;
        EXPECT_EQ(analysis.GetMaxRateOfForce(15), wild.rate) << wild.force;
    }
}

// Samples an int cannot hold in whole newtons (the samples are read again when a caller runs a
// step again, so they may have changed since the analysis): the force extremes and the first and
// last sample forces come out clamped, and the scan for the minimum still finds it.
TEST_F(CMAnalysisTest, ForcesBeyondTheRangeOfAnIntComeOutClamped) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    std::vector<float>& f = jump.performance->Data();
    // A peak of 3e9 N at 140 and, below 0, a sample of -1 N at 120 that the minimum's scan on
    // whole newtons reaches from it.
    f[140] = 3e9f;
    f[120] = -1;
    analysis.FindForceExtremes();
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.MaxForceIndex, 140);
    EXPECT_EQ(r.MinForceIndex, 120);
    EXPECT_EQ(r.MinForce, -1);

    f[0] = 3e9f;
    f[599] = 1e10f;
    analysis.ComputeResults();
    EXPECT_EQ(r.FirstSampleForce, std::numeric_limits<int>::max());
    EXPECT_EQ(r.LastSampleForce, std::numeric_limits<int>::max());
    f[0] = -5e9f;
    analysis.ComputeResults();
    EXPECT_EQ(r.FirstSampleForce, std::numeric_limits<int>::min());
}

// Levels far apart: the rise between them times 1000 leaves an int, the rate need not; a rate
// beyond an int is its largest value, for levels in newtons as for percents.
TEST_F(CMAnalysisTest, RatesOfLevelsFarApartStayExactOrClamped) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    constexpr int Most = std::numeric_limits<int>::max(), Least = std::numeric_limits<int>::min();
    // 110 ... 300 N on the rise 109 ... 148: 29 ms.
    ASSERT_EQ(analysis.GetTimeBetweenForces(100, 3000000), 29);
    EXPECT_EQ(analysis.GetRateOfForce(100, 3000000), (3000000LL - 100) * 1000 / 29);
    ASSERT_EQ(analysis.GetTimeBetweenForces(Least, Most), 40); // the whole rise
    EXPECT_EQ(analysis.GetRateOfForce(Least, Most), Most);
    EXPECT_EQ(analysis.GetRateOfForce(Most, Least), 0);
    // MinForce 50, MaxForce 300: 10^6 % lies at 2500050 N, 30 % at 125 N; 10^8 % at
    // 2.5 * 10^8 N, a rate beyond an int. The levels of percents an int holds stay within 2^40 N.
    ASSERT_EQ(analysis.GetTimeBetweenPercents(30, 1000000), 27); // 130 ... 300
    EXPECT_EQ(analysis.GetRateBetweenPercents(30, 1000000), (2500050LL - 125) * 1000 / 27);
    EXPECT_EQ(analysis.GetTimeBetweenPercents(30, 100000000), 27);
    EXPECT_EQ(analysis.GetRateBetweenPercents(30, 100000000), Most);
    EXPECT_EQ(analysis.GetTimeBetweenPercents(Least, Most), 40);
    EXPECT_EQ(analysis.GetRateBetweenPercents(Least, Most), Most);
    EXPECT_EQ(analysis.GetRateBetweenPercents(Most, Least), 0);
    // An ordinary pair keeps its value.
    EXPECT_EQ(analysis.GetRateBetweenPercents(30, 60), 10714);
}

// A rise of more samples than an int holds thousands of (40 minutes at 1000 per second): its time
// in milliseconds still fits one, and is counted as it is (the count was multiplied by 1000 as an
// int).
TEST_F(CMAnalysisTest, TheTimeOfARiseLongerThanAnIntHoldsThousandsOfSamples) {
    constexpr int Samples = 2400000;
    std::vector<float> ramp(Samples);
    for (int k = 0; k < Samples; ++k)
        ramp[k] = 100 + 2000.0f * float(k) / Samples;
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    jump.performance->Data() = std::move(ramp);
    analysis.FindPhases();
    analysis.FindForceExtremes();
    // The rise runs from the last sample on the lowest whole newton to the first on the highest;
    // each of its samples before that lies above 100 N and below 3000 N, a millisecond each.
    const TestResults& r = analysis.Results();
    ASSERT_GT(r.MaxForceIndex - r.MinForceIndex, std::numeric_limits<int>::max() / 1000);
    EXPECT_EQ(analysis.GetTimeBetweenForces(100, 3000), r.MaxForceIndex - r.MinForceIndex);
}

// The whole-record pass gives what a pass sample by sample gives, to the last bit: the curves,
// their largest values and the sums and largest values of the analysed window, with the window's
// ends on even and odd samples, on one sample, one step long, and at the ends of the record (of an
// odd count), and with one, two and three steps pairs long before or after the window.
TEST_F(CMAnalysisTest, TheRecordPassGivesThePlainPassValuesToTheLastBit) {
    std::vector<float> f = HandCounterMovement();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-3, 3);
    for (float& force : f)
        force += noise(random);
    f.push_back(101.25f);
    const int n = int(f.size());
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    TestResults& r = analysis.Results();
    const double dt = r.SampleTime, m = double(r.BodyWeight) * classlib::KgPerNewton;
    const double weightStep = double(r.BodyWeight) * dt, step = dt / m, perMass = 1 / m;
    struct Flags {
        int start, end;
    };
    for (const Flags& flags : {Flags{100, 164}, Flags{101, 164}, Flags{100, 165}, Flags{101, 165},
                               Flags{40, 40}, Flags{40, 41}, Flags{40, 42}, Flags{0, n - 1},
                               Flags{1, n - 1}, Flags{n - 3, n - 1}, Flags{0, 2}, Flags{0, 1},
                               Flags{2, 9}, Flags{3, n - 4}, Flags{4, n - 5}, Flags{5, n - 6}}) {
        analysis.SetStartFlag(flags.start);
        analysis.SetEndFlag(flags.end);
        analysis.ComputeResults();
        std::vector<double> a(size_t(n), 0), b(size_t(n), 0);
        double impulse = 0, displacement = 0, previous = f[0];
        double windowImpulse = 0, lastNet = 0, maxNet = 0, peak = 0, forceSum = 0;
        double maxPower = 0, powerSum = 0;
        for (int k = 1; k < n; ++k) {
            const double trap = (previous + f[k]) * (dt / 2);
            previous = f[k];
            impulse += trap;
            a[k] = impulse - double(k) * weightStep;
            displacement += a[k] * step;
            b[k] = displacement;
            if (k > flags.start && k < flags.end) {
                windowImpulse += trap;
                lastNet = windowImpulse - (double(k) - flags.start) * weightStep;
                maxNet = std::max(maxNet, lastNet);
                peak = std::max(peak, double(f[k]));
                forceSum += f[k];
                const double power = f[k] * lastNet * perMass;
                maxPower = std::max(maxPower, power);
                powerSum += std::abs(power);
            }
        }
        const std::string what = std::to_string(flags.start) + " ... " + std::to_string(flags.end);
        ASSERT_NO_FATAL_FAILURE(ExpectThePlainPassCurves(r, a, b, impulse, what));
        EXPECT_EQ(r.MaxCurveImpulse, std::max(0.0, *std::max_element(a.begin(), a.end()))) << what;
        EXPECT_EQ(r.MaxDisplacement, std::max(0.0, *std::max_element(b.begin(), b.end()))) << what;
        if (flags.end - flags.start > 1) {
            EXPECT_EQ(r.TakeoffVelocity, lastNet / m) << what;
            EXPECT_EQ(r.MaxImpulse, maxNet) << what;
            EXPECT_EQ(r.MaxForce, peak) << what;
            EXPECT_EQ(r.MeanForce, forceSum / (flags.end - flags.start)) << what;
            // The fixture's settings take the powers of the curve.
            EXPECT_EQ(r.MaxPower, maxPower) << what;
            EXPECT_EQ(r.MeanPower, powerSum / (flags.end - flags.start)) << what;
        } else {
            EXPECT_TRUE(std::isnan(r.MaxImpulse)) << what;
            EXPECT_TRUE(std::isnan(r.MeanForce)) << what;
        }
    }
}

TEST_F(CMAnalysisTest, ASampleExactlyAtTheStartThresholdIsATakeoffOnlyForPhasesAndFlight) {
    std::vector<float> f = HandCounterMovement();
    f[164] = 5; // the first flight sample is exactly S; 165 is 0
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.TakeoffIndex, 165); // the first sample strictly below S
    EXPECT_EQ(r.EndFlag, 165);
    EXPECT_DOUBLE_EQ(r.ContractionTime, 65);
    EXPECT_DOUBLE_EQ(r.FlightTime, 201); // from 163, the last sample above S
    EXPECT_EQ(r.PhaseTime, 65);
}

// After a sample exactly at S the force rises again, above the push-off peak, before the first
// sample below S: the contraction is measured from that later peak. Its unloading minimum is
// the 10 N at 165, back from which the force last reached 95 % of W at 159 on the fall.
TEST_F(CMAnalysisTest, APeakAfterASampleAtTheStartThresholdMovesTheContractionStart) {
    std::vector<float> f = HandCounterMovement();
    const float second[] = {5, 10, 10, 107.5f, 205, 302.5f, 400, 333, 267, 200, 133, 67, 0};
    std::copy(std::begin(second), std::end(second), f.begin() + 164);
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.TakeoffIndex, 176);
    EXPECT_EQ(r.ContractionStart, 159);
    EXPECT_DOUBLE_EQ(r.ContractionTime, 17);
}

TEST_F(CMAnalysisTest, ARecordingThatOnlyTouchesTheStartThresholdFailsConstruction) {
    std::vector<float> f = HandCounterMovement();
    for (int k = 164; k < 365; ++k)
        f[k] = 5;
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    EXPECT_THROW(CMAnalysis{jump.performance}, ContractionTimeError);
}

TEST_F(CMAnalysisTest, NoStandingBeforeTheTakeoffGivesTheWholeRecordAsPhase) {
    // The last sample at or above W before the take-off is sample 0.
    std::vector<float> f{100};
    LineTo(f, 40, 3);
    Hold(f, 0, 200);
    LineTo(f, 400, 4);
    LineTo(f, 100, 10);
    Hold(f, 100, 100);
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.AutoStartFlag, 0);
    EXPECT_EQ(r.StartFlag, 0);
    EXPECT_EQ(r.TakeoffIndex, 4);
    EXPECT_EQ(r.EndFlag, 4); // moved to the take-off by the contraction time
    analysis.FindPhases();
    EXPECT_EQ(analysis.Results().EndFlag, int(f.size()) - 1);
}

TEST_F(CMAnalysisTest, AnOnsetCloseToTheTakeoffGivesStartFlagOne) {
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, 60, 3);  // 100 ... 102, minimum at 102
    LineTo(f, 300, 4); // 103 ... 106
    LineTo(f, 100, 4); // 107 ... 110: the last sample at W is 110
    LineTo(f, 0, 4);
    Hold(f, 0, 200);
    LineTo(f, 400, 4);
    LineTo(f, 100, 10);
    Hold(f, 100, 100);
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    // The onset 99 lies later than 110 - 15.
    EXPECT_EQ(analysis.Results().StartFlag, 1);
    EXPECT_EQ(analysis.Results().AutoStartFlag, 1);
}

TEST_F(CMAnalysisTest, APersonNeverAtBodyWeightGivesContractionStartMinusOne) {
    std::vector<float> f = HandCounterMovement();
    for (int k = 0; k <= 100; ++k)
        f[k] = 90; // below 0.95 W from the first sample on
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    EXPECT_EQ(analysis.Results().ContractionStart, -1);
    EXPECT_DOUBLE_EQ(analysis.Results().ContractionTime, 165); // 164 - (-1)
}

TEST_F(CMAnalysisTest, APhaseTimeOfZeroGivesNoRatioAndTheRestOfTheResults) {
    // Take-off right after the first sample: the phase 0 ... 1 lasts less than a millisecond.
    std::vector<float> f{100};
    Hold(f, 0, 300);
    LineTo(f, 400, 4);
    LineTo(f, 100, 10);
    Hold(f, 100, 100);
    Recording jump(f, 100, TestKind::CounterMovement, 1200);
    CMAnalysis analysis(jump.performance);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.PhaseTime, 0);
    EXPECT_DOUBLE_EQ(r.FlightTime, 300 * 1000.0 / 1200);
    EXPECT_TRUE(std::isnan(r.FlightTimeRatio));
    EXPECT_GT(r.HeightByFlightTime, 0);
    EXPECT_FALSE(r.ImpulseCurve.empty());
    EXPECT_EQ(r.TotalSampleCount, int(f.size()));
}

// Whole newtons: the backward scan keeps the truncated running maximum, so 100.3 N scanned after
// 100.5 N (and earlier in time) takes the index although it is smaller.
TEST_F(CMAnalysisTest, TheForceMaximumIsScannedOnWholeNewtons) {
    std::vector<float> f;
    Hold(f, 60, 100);
    LineTo(f, 30, 10);    // unloading minimum 30 N at 109
    LineTo(f, 100.3, 10); // 119 holds 100.3
    Hold(f, 99, 2);       // 120, 121
    f.push_back(100.5f);  // 122
    LineTo(f, 0, 10);
    Hold(f, 0, 200);
    LineTo(f, 300, 4);
    LineTo(f, 60, 10);
    Hold(f, 60, 100);
    Recording jump(f, 60, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.MaxForceIndex, 119);
    EXPECT_FLOAT_EQ(r.MaxForce, 100.5f); // the true peak of the analysed phase
    EXPECT_EQ(r.MinForceIndex, 109);
    EXPECT_EQ(r.MinForce, 30);
}

TEST_F(CMAnalysisTest, StartingStrengthNeverReadsPastTheLastSample) {
    // The unloading minimum lies 20 samples before the end of a cut-off recording.
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, 50, 10);
    LineTo(f, 300, 5);
    LineTo(f, 0, 3);
    Hold(f, 0, 2);
    Recording jump(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    ASSERT_EQ(analysis.StartingStrengthIndex(), 109);
    ASSERT_EQ(f.size(), 120u);
    EXPECT_EQ(analysis.Results().StartingStrength, 0 - 50); // F[119] - F[109]
}

// Nobody on the plate: the first sample is already in the air and nothing before it stood. Not
// analysed, without a message; a recomputation stores nothing either.
TEST_F(CMAnalysisTest, ARecordingWithoutContactIsNotAnalysed) {
    std::vector<float> air(6000, 0.0f);
    std::vector<float> light(600, 30.0f); // never at body weight before the flight
    Hold(light, 0, 300);
    for (const auto& f : {air, light}) {
        Recording jump(f, 700, TestKind::CounterMovement, 1200);
        CMAnalysis analysis(jump.performance);
        analysis.ComputeResults();
        const TestResults& r = analysis.Results();
        EXPECT_FALSE(r.Analysed);
        EXPECT_EQ(r.HeightByFlightTime, 0);
        EXPECT_EQ(r.FlightTime, 0);
        EXPECT_EQ(r.ContractionTime, 0);
    }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// A recording that stops 0.1 s into the flight has no landing: the flight runs to the last
// sample and the results mark it, while the push-off's results stay those of the whole jump.
TEST_F(CMAnalysisTest, ARecordingThatEndsInTheAirIsMarked) {
    Recording whole(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis landed(whole.performance);
    EXPECT_FALSE(landed.Results().EndsInFlight);
    std::vector<float> f = HandCounterMovement();
    f.resize(264);
    Recording cut(f, 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(cut.performance);
    const TestResults& r = analysis.Results();
    EXPECT_TRUE(r.Analysed);
    EXPECT_TRUE(r.EndsInFlight);
    EXPECT_DOUBLE_EQ(r.FlightTime, 100); // 163 to the last sample, 263
    EXPECT_EQ(r.TakeoffVelocity, landed.Results().TakeoffVelocity);
    EXPECT_EQ(r.ContractionTime, landed.Results().ContractionTime);
    // Moving the flags and recomputing keeps the mark.
    analysis.SetStartFlag(90);
    analysis.ComputeResults();
    EXPECT_TRUE(analysis.Results().EndsInFlight);
}

} // namespace
