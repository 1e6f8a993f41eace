// Every analysis kind against jumps whose truth is known in closed form, over take-off
// velocities, body weights and sub-sample phases (the movement shifted by a share of a sample).

#include "AnalysisTestSupport.h"
#include "JumpCurves.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "common/ScriptedResponder.h"
#include "simulator/PersonModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

using namespace analysis_testing;
using simulator::JumpTruth;
using simulator::Movement;

namespace {

constexpr double Rate = 1200;
constexpr double SampleMs = 1000 / Rate;
constexpr int Samples = 6000; // a 5 s recording

// The tolerances of the analysis against the truth.
constexpr double VelocityTolerance = 2 * 9.81 / Rate; // m/s
constexpr double HeightByVelocityTolerance = 0.5;     // cm
constexpr double FlightTimeTolerance = 2 * SampleMs;  // ms
constexpr double HeightByFlightTolerance = 0.01;      // share
constexpr double PeakForceTolerance = 0.005;          // share
constexpr double PhaseTimeTolerance = 2 * SampleMs;   // ms, contraction and contact times

void ExpectProperJump(const TestResults& r, const std::string& what) {
    ASSERT_GT(r.HeightByFlightTime, 0) << what;
    const double ratio = r.HeightByTakeoffVelocity / r.HeightByFlightTime;
    EXPECT_GE(ratio, 0.8) << what;
    EXPECT_LE(ratio, 1.25) << what;
}

void ExpectTruth(const TestResults& r, const JumpTruth& t, const std::string& what) {
    EXPECT_NEAR(r.TakeoffVelocity, t.takeOffVelocity, VelocityTolerance) << what;
    EXPECT_NEAR(r.HeightByTakeoffVelocity, t.heightByTakeOffVelocity * 100,
                HeightByVelocityTolerance)
        << what;
    EXPECT_NEAR(r.FlightTime, t.flightTime * 1000, FlightTimeTolerance) << what;
    EXPECT_NEAR(r.HeightByFlightTime, t.heightByFlightTime * 100,
                t.heightByFlightTime * 100 * HeightByFlightTolerance)
        << what;
    EXPECT_NEAR(r.MaxForce, t.peakForce, t.peakForce * PeakForceTolerance) << what;
    ExpectProperJump(r, what);
}

// take-off velocity, body weight (whole newtons), phase (share of a sample)
using Case = std::tuple<double, int, double>;

std::string CaseName(double v, int weight, double phase) {
    return "v" + std::to_string(int(std::round(v * 10))) + "_W" + std::to_string(weight) +
           "_phase" + std::to_string(int(phase * 100));
}

const auto Velocities = testing::Values(1.5, 1.9, 2.3, 2.7, 3.2);
const auto Weights = testing::Values(500, 736, 1100);
const auto Phases = testing::Values(0.0, 0.25, 0.5, 0.75);

class StandingJumpTruth : public AnalysisFixture, public testing::WithParamInterface<Case> {
protected:
    double V() const { return std::get<0>(GetParam()); }
    int W() const { return std::get<1>(GetParam()); }
    double Onset() const { return 1.2 + std::get<2>(GetParam()) / Rate; }
};

TEST_P(StandingJumpTruth, CounterMovement) {
    const JumpCurves person(W());
    const Movement m = person.CounterMovement(V(), Onset());
    const JumpTruth& t = m.Truth().at(0);
    ASSERT_NEAR(t.takeOffVelocity, V(), 1e-9);
    Recording jump(JumpCurves::Sample(m, Rate, Samples), W(), 0, int(Rate));
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTruth(r, t, "counter movement");
    // Contraction from the fall below 95 % of body weight to take-off.
    const double contractionStart = JumpCurves::Crossing(m, Onset(), 0.95 * W());
    EXPECT_NEAR(r.ContractionTime, (t.takeOffTime - contractionStart) * 1000, PhaseTimeTolerance);
    // The force rise runs from the bottom of the unloading (half the body weight) to the peak.
    EXPECT_NEAR(r.MinForce, 0.5 * W(), 1.5);
    EXPECT_LT(r.MinForceIndex, r.MaxForceIndex);
    EXPECT_GT(analysis.GetRateBetweenPercents(30, 60), 0);
    EXPECT_GE(analysis.GetMaxRateOfForce(15), analysis.GetRateBetweenPercents(30, 60));
}

TEST_P(StandingJumpTruth, Squat) {
    const JumpCurves person(W());
    const Movement m = person.Squat(V(), Onset());
    const JumpTruth& t = m.Truth().at(0);
    Recording jump(JumpCurves::Sample(m, Rate, Samples), W(), 1, int(Rate));
    SquatAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTruth(r, t, "squat");
    // Contraction from the rise above 105 % of body weight to take-off.
    const double contractionStart = JumpCurves::Crossing(m, Onset(), 1.05 * W());
    EXPECT_NEAR(r.ContractionTime, (t.takeOffTime - contractionStart) * 1000, PhaseTimeTolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, StandingJumpTruth, testing::Combine(Velocities, Weights, Phases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

// + box height, m
using DropCase = std::tuple<double, int, double, double>;

class DropJumpTruth : public AnalysisFixture, public testing::WithParamInterface<DropCase> {};

TEST_P(DropJumpTruth, Drop) {
    const auto [v, w, phase, box] = GetParam();
    const JumpCurves person(w);
    const Movement m = person.Drop(box, v, 0.22, 1.5 + phase / Rate);
    const JumpTruth& t = m.Truth().at(0);
    ASSERT_NEAR(t.takeOffVelocity, v, 1e-9);
    Recording jump(JumpCurves::Sample(m, Rate, Samples), w, 2, int(Rate),
                   int(std::round(box * 1000)));
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTruth(r, t, "drop");
    // The contact time itself is not kept; the flight-to-contact ratio gives it back.
    ASSERT_GT(r.FlightTimeRatio, 0);
    const double contact = r.FlightTime / r.FlightTimeRatio;
    EXPECT_NEAR(contact, t.contactTime * 1000, PhaseTimeTolerance);
    EXPECT_NEAR(r.ReactiveStrengthIndex, r.HeightByTakeoffVelocity * 10 / contact, 1e-9);
    // The jump test window sets the drop height once more and recomputes: nothing moves.
    const TestResults first = r;
    analysis.Results().DropHeight = jump.test.DropHeight();
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().TakeoffVelocity, first.TakeoffVelocity);
    EXPECT_EQ(analysis.Results().DisplacementCurve, first.DisplacementCurve);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropJumpTruth,
    testing::Combine(Velocities, Weights, Phases, testing::Values(0.2, 0.4, 0.6)),
    [](const testing::TestParamInfo<DropCase>& info) {
        return CaseName(std::get<0>(info.param), std::get<1>(info.param), std::get<2>(info.param)) +
               "_box" + std::to_string(int(std::round(std::get<3>(info.param) * 100)));
    });

// The fatigue controller's split: a landing is the first sample above 20 N after a sample below
// it, more than 60 samples after the previous landing; each performance runs from one landing
// (the first from sample 0) up to the next.
std::vector<std::vector<float>> SplitAtLandings(const std::vector<float>& f) {
    std::vector<std::vector<float>> jumps;
    bool inAir = false;
    int lastLanding = 0;
    for (int k = 0; k < int(f.size()); ++k) {
        if (!inAir && f[k] < 20.0f) {
            inAir = true;
        } else if (inAir && f[k] > 20.0f && k - lastLanding > 60) {
            inAir = false;
            jumps.emplace_back(f.begin() + lastLanding, f.begin() + k);
            lastLanding = k;
        }
    }
    return jumps;
}

// + fatiguing, first jump by the counter movement analysis (else a fatigue analysis from zeros)
using SeriesCase = std::tuple<double, int, double, bool, bool>;

class FatigueSeriesTruth : public AnalysisFixture,
                           public testing::WithParamInterface<SeriesCase> {};

TEST_P(FatigueSeriesTruth, EveryJumpOfTheSeries) {
    const auto [v, w, phase, fatiguing, firstByCounterMovement] = GetParam();
    const JumpCurves person(w);
    const double onset = 1.2 + phase / Rate;
    const double duration = 10;
    // Fatiguing: the take-off velocity falls by 30 %, but not below the table's 1.5 m/s, and the
    // contacts grow by 60 %.
    const Movement m = fatiguing
                           ? person.Hops(v, std::max(0.7 * v, 1.5), 0.22, 0.352, duration, onset)
                           : person.Hops(v, v, 0.22, 0.22, duration, onset);
    const auto recording = JumpCurves::Sample(m, Rate, int((onset + duration + 2) * Rate));
    const auto jumps = SplitAtLandings(recording);
    ASSERT_EQ(jumps.size(), m.Truth().size());
    ASSERT_GE(jumps.size(), 10u);

    CKyvPerson someone(nullptr);
    CKyvFTest test(&someone);
    test.SetType(10);
    test.SetPersonWeight(w);
    test.SetSamplingRate(uint16_t(Rate));
    for (const auto& jump : jumps) {
        CKyvFTestPerformance performance;
        performance.SetData(jump);
        test.AddPerformance(performance);
    }
    std::vector<std::unique_ptr<Analysis>> analyses;
    for (auto* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
        if (analyses.empty() && firstByCounterMovement)
            analyses.push_back(std::make_unique<CMAnalysis>(p));
        else
            analyses.push_back(std::make_unique<FatigueAnalysis>(
                p, analyses.empty() ? FatigueCarryOver{}
                                    : FatigueCarryOver::From(analyses.back()->Results())));
    }
    int samples = 0;
    for (size_t j = 0; j < analyses.size(); ++j) {
        const TestResults& r = analyses[j]->Results();
        const JumpTruth& t = m.Truth()[j];
        const std::string what = "jump " + std::to_string(j);
        ExpectTruth(r, t, what);
        samples += int(jumps[j].size());
        EXPECT_EQ(r.TotalSampleCount, samples) << what;
        if (j == 0)
            continue; // the first contact began with the standing
        ASSERT_GT(r.FlightTimeRatio, 0) << what;
        const double contact = r.FlightTime / r.FlightTimeRatio;
        EXPECT_NEAR(contact, t.contactTime * 1000, PhaseTimeTolerance) << what;
        EXPECT_EQ(r.PhaseTime, int(contact + 1e-9)) << what; // the ratio gives it back inexactly
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FatigueSeriesTruth,
                         testing::Combine(Velocities, Weights, Phases, testing::Bool(),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<SeriesCase>& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param)) +
                                    (std::get<3>(info.param) ? "_fatiguing" : "_steady") +
                                    (std::get<4>(info.param) ? "_fromCM" : "_fromZeros");
                         });

// The simulator's own person model, whose movements the program meets on the simulated
// platform: its raised-cosine push-off and landing meet zero force flat, so the force stays below
// the 5 N and 50 N thresholds for several samples around the true take-off and landing and the
// velocity and flight-time tolerances above do not apply. Every jump it makes still has to pass
// the proper-jump check and keep its peak force.
class PersonModelJumps : public AnalysisFixture, public testing::WithParamInterface<Case> {};

TEST_P(PersonModelJumps, AreProperJumpsWithTheirPeakForce) {
    const auto [v, w, phase] = GetParam();
    const simulator::PersonModel person(w / simulator::PersonModel::Gravity);
    const double shift = phase / Rate;
    struct Kind {
        int type;
        Movement movement;
    };
    const Kind kinds[] = {
        {0, person.CounterMovementJump(v, 1.2 + shift)},
        {1, person.SquatJump(v, 1.2 + shift)},
        {2, person.DropJump(0.4, v, 0.25, 1.5 + shift)},
    };
    for (const Kind& kind : kinds) {
        Recording jump(JumpCurves::Sample(kind.movement, Rate, Samples), w, kind.type, int(Rate),
                       400);
        std::unique_ptr<Analysis> analysis;
        if (kind.type == 0)
            analysis = std::make_unique<CMAnalysis>(jump.performance);
        else if (kind.type == 1)
            analysis = std::make_unique<SquatAnalysis>(jump.performance);
        else
            analysis = std::make_unique<DropAnalysis>(jump.performance);
        const JumpTruth& t = kind.movement.Truth().at(0);
        const std::string what = "kind " + std::to_string(kind.type);
        ExpectProperJump(analysis->Results(), what);
        EXPECT_NEAR(analysis->Results().MaxForce, t.peakForce, t.peakForce * PeakForceTolerance)
            << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PersonModelJumps, testing::Combine(Velocities, Weights, Phases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

} // namespace
