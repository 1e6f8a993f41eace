// Every analysis kind against the simulator's person model, whose jumps have their truth in
// closed form, over take-off velocities, body weights and sub-sample phases (the movement
// shifted by a share of a sample).

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "common/FatigueJumps.h"
#include "common/SampledMovement.h"
#include "common/ScriptedResponder.h"
#include "simulator/PersonModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

using namespace analysis_testing;
using simulator::JumpTruth;
using simulator::Movement;
using simulator::PersonModel;
using testing_support::Sample;
using testing_support::SplitAtLandings;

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

// A person whose body weight is `weight` newtons; with an edge slope (N per sample at Rate)
// every edge where the force leaves or meets zero is a straight line of that steepness.
PersonModel Person(double weight, double edgePerSample = 0) {
    PersonModel person(weight / PersonModel::Gravity);
    person.SetEdgeSlope(edgePerSample * Rate);
    return person;
}

// The first time after `from` at which the force crosses `level` (either way).
double Crossing(const Movement& movement, double from, double level) {
    // Step to the first sign change, then bisect.
    const double step = 1e-4;
    const bool above = movement.Force(from) > level;
    double a = from, b = from + step;
    while ((movement.Force(b) > level) == above)
        a = b, b += step;
    for (int i = 0; i < 60; ++i) {
        const double mid = (a + b) / 2;
        ((movement.Force(mid) > level) == above ? a : b) = mid;
    }
    return (a + b) / 2;
}

void ExpectProperJump(const TestResults& r, const std::string& what) {
    ASSERT_GT(r.HeightByFlightTime, 0) << what;
    const double ratio = r.HeightByTakeoffVelocity / r.HeightByFlightTime;
    EXPECT_GE(ratio, 0.8) << what;
    EXPECT_LE(ratio, 1.25) << what;
}

void ExpectTakeoffTruth(const TestResults& r, const JumpTruth& t, const std::string& what) {
    EXPECT_NEAR(r.TakeoffVelocity, t.takeOffVelocity, VelocityTolerance) << what;
    EXPECT_NEAR(r.HeightByTakeoffVelocity, t.heightByTakeOffVelocity * 100,
                HeightByVelocityTolerance)
        << what;
}

void ExpectTruth(const TestResults& r, const JumpTruth& t, const std::string& what) {
    ExpectTakeoffTruth(r, t, what);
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
    return std::string("v") + std::to_string(int(std::round(v * 10))) + "_W" +
           std::to_string(weight) + "_phase" + std::to_string(int(phase * 100));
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
    const Movement m = Person(W()).CounterMovementJump(V(), Onset());
    const JumpTruth& t = m.Truth().at(0);
    ASSERT_NEAR(t.takeOffVelocity, V(), 1e-9);
    Recording jump(Sample(m, Samples), W(), TestKind::CounterMovement, int(Rate));
    CMAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTruth(r, t, "counter movement");
    // Contraction from the fall below 95 % of body weight to take-off.
    const double contractionStart = Crossing(m, Onset(), 0.95 * W());
    EXPECT_NEAR(r.ContractionTime, (t.takeOffTime - contractionStart) * 1000, PhaseTimeTolerance);
    // The force rise runs from the bottom of the unloading (half the body weight) to the peak.
    EXPECT_NEAR(r.MinForce, 0.5 * W(), 1.5);
    EXPECT_LT(r.MinForceIndex, r.MaxForceIndex);
    EXPECT_GT(analysis.GetRateBetweenPercents(30, 60), 0);
    EXPECT_GE(analysis.GetMaxRateOfForce(15), analysis.GetRateBetweenPercents(30, 60));
}

TEST_P(StandingJumpTruth, Squat) {
    const Movement m = Person(W()).SquatJump(V(), Onset());
    const JumpTruth& t = m.Truth().at(0);
    ASSERT_NEAR(t.takeOffVelocity, V(), 1e-9);
    Recording jump(Sample(m, Samples), W(), TestKind::Squat, int(Rate));
    SquatAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTruth(r, t, "squat");
    // Contraction from the rise above 105 % of body weight to take-off.
    const double contractionStart = Crossing(m, Onset(), 1.05 * W());
    EXPECT_NEAR(r.ContractionTime, (t.takeOffTime - contractionStart) * 1000, PhaseTimeTolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, StandingJumpTruth, testing::Combine(Velocities, Weights, Phases),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                                             std::get<2>(tested.param));
                         });

// + box height, m
using DropCase = std::tuple<double, int, double, double>;

class DropJumpTruth : public AnalysisFixture, public testing::WithParamInterface<DropCase> {};

TEST_P(DropJumpTruth, Drop) {
    const auto [v, w, phase, box] = GetParam();
    const Movement m = Person(w).DropJump(box, v, 0.22, 1.5 + phase / Rate);
    const JumpTruth& t = m.Truth().at(0);
    ASSERT_NEAR(t.takeOffVelocity, v, 1e-9);
    Recording jump(Sample(m, Samples), w, TestKind::Drop, int(Rate), int(std::round(box * 1000)));
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTruth(r, t, "drop");
    // The contact time itself is not kept; the flight-to-contact ratio gives it back.
    ASSERT_GT(r.FlightTimeRatio, 0);
    const double contact = r.FlightTime / r.FlightTimeRatio;
    EXPECT_NEAR(contact, t.contactTime * 1000, PhaseTimeTolerance);
    EXPECT_NEAR(r.ReactiveStrengthIndex, r.HeightByTakeoffVelocity * 10 / contact, 1e-9);
    // The drop height came from the test at construction: computing again moves nothing.
    const TestResults first = r;
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().TakeoffVelocity, first.TakeoffVelocity);
    EXPECT_EQ(analysis.Results().DisplacementCurve, first.DisplacementCurve);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropJumpTruth,
    testing::Combine(Velocities, Weights, Phases, testing::Values(0.2, 0.4, 0.6)),
    [](const testing::TestParamInfo<DropCase>& tested) {
        return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                        std::get<2>(tested.param)) +
               "_box" + std::to_string(int(std::round(std::get<3>(tested.param) * 100)));
    });

// A hop series of `duration` seconds at take-off velocity v, with contacts of 0.22 s.
// Fatiguing: the take-off velocity falls by 30 %, but not below the table's 1.5 m/s, and the
// contacts grow by 60 %.
Movement HopSeries(const PersonModel& person, double v, double onset, bool fatiguing,
                   double duration = 10) {
    PersonModel::HopSeries series;
    series.takeOffVelocity = v;
    series.contactTime = 0.22;
    series.duration = duration;
    series.fatiguing = fatiguing;
    series.velocityLoss = 1 - std::max(0.7 * v, 1.5) / v;
    series.contactGain = 0.6;
    return person.Hops(series, onset);
}

// A hop series recorded as the fatigue test stores it, and analysed jump by jump as the views
// chain it: the first jump by the counter movement analysis or by a fatigue analysis from zeros.
struct AnalysedSeries {
    AnalysedSeries(const Movement& m, int w, double seconds, bool firstByCounterMovement)
        : AnalysedSeries(Sample(m, int(seconds * Rate)), w, firstByCounterMovement) {}
    AnalysedSeries(const std::vector<float>& samples, int w, bool firstByCounterMovement) {
        jumps = SplitAtLandings(samples);
        test.SetType(TestKind::Fatigue);
        test.SetPersonWeight(w);
        test.SetSamplingRate(uint16_t(Rate));
        for (const auto& jump : jumps) {
            CKyvFTestPerformance performance;
            performance.SetData(jump);
            test.AddPerformance(performance);
        }
        for (auto* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
            if (analyses.empty() && firstByCounterMovement)
                analyses.push_back(std::make_unique<CMAnalysis>(p));
            else
                analyses.push_back(std::make_unique<FatigueAnalysis>(
                    p, analyses.empty() ? FatigueCarryOver{}
                                        : FatigueAnalysis::CarryOverAfter(*analyses.back())));
        }
    }
    AnalysedSeries(const AnalysedSeries&) = delete;
    AnalysedSeries& operator=(const AnalysedSeries&) = delete;

    std::vector<std::vector<float>> jumps;
    CKyvPerson someone{nullptr};
    CKyvFTest test{&someone};
    std::vector<std::unique_ptr<Analysis>> analyses;
};

// + fatiguing, first jump by the counter movement analysis (else a fatigue analysis from zeros)
using SeriesCase = std::tuple<double, int, double, bool, bool>;

class FatigueSeriesTruth : public AnalysisFixture,
                           public testing::WithParamInterface<SeriesCase> {};

TEST_P(FatigueSeriesTruth, EveryJumpOfTheSeries) {
    const auto [v, w, phase, fatiguing, firstByCounterMovement] = GetParam();
    const double onset = 1.2 + phase / Rate;
    const Movement m = HopSeries(Person(w), v, onset, fatiguing);
    const AnalysedSeries series(m, w, onset + 12, firstByCounterMovement);
    const auto& jumps = series.jumps;
    ASSERT_EQ(jumps.size(), m.Truth().size());
    ASSERT_GE(jumps.size(), 10u);
    int samples = 0;
    for (size_t j = 0; j < series.analyses.size(); ++j) {
        const TestResults& r = series.analyses[j]->Results();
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
                         [](const testing::TestParamInfo<SeriesCase>& tested) {
                             return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                                             std::get<2>(tested.param)) +
                                    (std::get<3>(tested.param) ? "_fatiguing" : "_steady") +
                                    (std::get<4>(tested.param) ? "_fromCM" : "_fromZeros");
                         });

// A hop series with one flight spoilt: a foot grazing the plate (a touch up to 60 N, which the
// split makes a performance of its own that holds no jump) or one sample that is no number. The
// spoilt performance is not analysed; every other hop, the one after it too, meets its truth.
struct SpoiltFlight {
    const char* name;
    double v;
    int w;
    float damage; // 0: a graze; else the value of the damaged sample
    int hop;      // the hop whose flight is spoilt
};

class FatigueSpoiltFlightTruth : public AnalysisFixture,
                                 public testing::WithParamInterface<SpoiltFlight> {};

TEST_P(FatigueSpoiltFlightTruth, TheHopsAfterItMeetTheirTruth) {
    const SpoiltFlight& c = GetParam();
    const Movement m = HopSeries(Person(c.w), c.v, 1.2, false);
    std::vector<float> f = Sample(m, int(13.2 * Rate));
    const JumpTruth& spoilt = m.Truth()[size_t(c.hop)];
    const int at = int(std::ceil((spoilt.takeOffTime + 0.1) * Rate));
    const bool graze = c.damage == 0;
    if (graze)
        for (int k = 0; k <= 24; ++k)
            f[size_t(at + k)] = float(60 - std::abs(k - 12) * 5);
    else
        f[size_t(at)] = c.damage;
    const AnalysedSeries series(f, c.w, true);
    const size_t extra = graze ? 1 : 0; // the graze's own performance
    ASSERT_EQ(series.jumps.size(), m.Truth().size() + extra);
    const size_t gap = size_t(c.hop) + extra; // the performance not analysed
    for (size_t j = 0; j < series.analyses.size(); ++j) {
        const TestResults& r = series.analyses[j]->Results();
        const std::string what = "performance " + std::to_string(j);
        if (j == gap) {
            EXPECT_FALSE(r.Analysed) << what;
            continue;
        }
        ASSERT_TRUE(r.Analysed) << what;
        const JumpTruth& t = m.Truth()[j > gap ? j - extra : j];
        ExpectTakeoffTruth(r, t, what);
        if (!(graze && j + 1 == gap)) { // the graze cuts the flight of the hop before it
            EXPECT_NEAR(r.FlightTime, t.flightTime * 1000, FlightTimeTolerance) << what;
        }
    }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FatigueSpoiltFlightTruth,
                         testing::Values(SpoiltFlight{"Graze_v17_W736", 1.7, 736, 0, 3},
                                         SpoiltFlight{"Graze_v23_W1100", 2.3, 1100, 0, 5},
                                         SpoiltFlight{"GrazeAfterTheFirstJump", 1.7, 736, 0, 0},
                                         SpoiltFlight{"NaN_v17_W736", 1.7, 736, std::nanf(""), 3},
                                         SpoiltFlight{"Infinite_v23_W500", 2.3, 500, -HUGE_VALF, 4},
                                         SpoiltFlight{"NaNInTheFirstJump", 1.7, 736, std::nanf(""),
                                                      0}),
                         [](const testing::TestParamInfo<SpoiltFlight>& tested) {
                             return std::string(tested.param.name);
                         });

// The test stores the body weight in whole newtons, up to a newton off the person's: a weighing
// error must not pile up along the series. Every hop after the first (which starts from
// standing) meets its truth in series of 15 and 60 s. (The error still reaches each hop through
// its own contact and through the mass, by about (2 v + g t) / W: 0.01 m/s for 75 kg.)
using WeighingCase = std::tuple<double, int, int, double, bool>; // v, W, error N, s, fatiguing

class FatigueSeriesWeighingTruth : public AnalysisFixture,
                                   public testing::WithParamInterface<WeighingCase> {};

TEST_P(FatigueSeriesWeighingTruth, EveryHopOfTheSeries) {
    const auto [v, w, error, seconds, fatiguing] = GetParam();
    const double onset = 1.2;
    const Movement m = HopSeries(Person(w), v, onset, fatiguing, seconds);
    const AnalysedSeries series(m, w + error, onset + seconds + 2, true);
    ASSERT_EQ(series.jumps.size(), m.Truth().size());
    ASSERT_GE(series.jumps.size(), size_t(seconds * 1.2));
    for (size_t j = 1; j < series.analyses.size(); ++j) {
        const TestResults& r = series.analyses[j]->Results();
        const JumpTruth& t = m.Truth()[j];
        const std::string what = "jump " + std::to_string(j);
        EXPECT_NEAR(r.TakeoffVelocity, t.takeOffVelocity, 0.016) << what;
        EXPECT_NEAR(r.HeightByTakeoffVelocity, t.heightByTakeOffVelocity * 100, 0.5) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FatigueSeriesWeighingTruth,
                         testing::Combine(testing::Values(1.5, 1.7, 2.0),
                                          testing::Values(736, 900, 1100), testing::Values(-1, 1),
                                          testing::Values(15.0, 60.0), testing::Bool()),
                         [](const testing::TestParamInfo<WeighingCase>& tested) {
                             const int error = std::get<2>(tested.param);
                             return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                                             0) +
                                    (error < 0 ? "_under" : "_over") +
                                    std::to_string(int(std::get<3>(tested.param))) + "s" +
                                    (std::get<4>(tested.param) ? "_fatiguing" : "_steady");
                         });

// Recordings that stop 0.3 s into the flight: the push-off meets its truth, and the results mark
// that no landing followed, which the whole recording never does.
class StoppedInTheAirTruth : public AnalysisFixture, public testing::WithParamInterface<Case> {};

TEST_P(StoppedInTheAirTruth, EveryKind) {
    const auto [v, w, phase] = GetParam();
    const PersonModel person = Person(w);
    const double shift = phase / Rate;
    const Movement kinds[] = {person.CounterMovementJump(v, 1.2 + shift),
                              person.SquatJump(v, 1.2 + shift),
                              person.DropJump(0.4, v, 0.25, 1.5 + shift)};
    for (int type = 0; type < 3; ++type) {
        const Movement& movement = kinds[type];
        const JumpTruth& t = movement.Truth().at(0);
        for (const bool stopped : {false, true}) {
            const int count = stopped ? int((t.takeOffTime + 0.3) * Rate) : Samples;
            Recording jump(Sample(movement, count), w, TestKindOf(type), int(Rate), 400);
            std::unique_ptr<Analysis> analysis;
            if (type == 0)
                analysis = std::make_unique<CMAnalysis>(jump.performance);
            else if (type == 1)
                analysis = std::make_unique<SquatAnalysis>(jump.performance);
            else
                analysis = std::make_unique<DropAnalysis>(jump.performance);
            const std::string what = "kind " + std::to_string(type) + (stopped ? " stopped" : "");
            const TestResults& r = analysis->Results();
            EXPECT_TRUE(r.Analysed) << what;
            EXPECT_EQ(r.EndsInFlight, stopped) << what;
            ExpectTakeoffTruth(r, t, what);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedInTheAirTruth, testing::Combine(Velocities, Weights, Phases),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                                             std::get<2>(tested.param));
                         });

// The movements as the simulated platform makes them by default (onsets, touchdown, the drop's
// contact time), each analysed as its test kind.
class DefaultMovementTruth : public AnalysisFixture, public testing::WithParamInterface<Case> {};

TEST_P(DefaultMovementTruth, MeetsItsTruth) {
    const auto [v, w, phase] = GetParam();
    const PersonModel person = Person(w);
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
        Recording jump(Sample(kind.movement, Samples), w, TestKindOf(kind.type), int(Rate), 400);
        std::unique_ptr<Analysis> analysis;
        if (kind.type == 0)
            analysis = std::make_unique<CMAnalysis>(jump.performance);
        else if (kind.type == 1)
            analysis = std::make_unique<SquatAnalysis>(jump.performance);
        else
            analysis = std::make_unique<DropAnalysis>(jump.performance);
        ExpectTruth(analysis->Results(), kind.movement.Truth().at(0),
                    "kind " + std::to_string(kind.type));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultMovementTruth, testing::Combine(Velocities, Weights, Phases),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                                             std::get<2>(tested.param));
                         });

// Softer edges than the default person's: every touchdown, take-off and landing a straight line
// of 10 to 300 N per sample. The take-off velocity and the height by it keep their tolerances;
// the contact time is what the thresholds on such edges see.
const auto EdgeSlopes = testing::Values(10.0, 25.0, 60.0, 150.0, 300.0); // N per sample

std::string EdgeName(double edge) {
    return "_edge" + std::to_string(int(edge));
}

// + box height, m; edge slope
using DropEdgeCase = std::tuple<double, int, double, double, double>;

class DropJumpEdgeTruth : public AnalysisFixture,
                          public testing::WithParamInterface<DropEdgeCase> {};

TEST_P(DropJumpEdgeTruth, Drop) {
    const auto [v, w, phase, box, edge] = GetParam();
    const Movement m = Person(w, edge).DropJump(box, v, 0.22, 1.5 + phase / Rate);
    const JumpTruth& t = m.Truth().at(0);
    Recording jump(Sample(m, Samples), w, TestKind::Drop, int(Rate), int(std::round(box * 1000)));
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    ExpectTakeoffTruth(r, t, "drop");
    // The contact runs between the crossings of the end-flight threshold.
    const double e = settings.EndFlightThreshold;
    const double contact =
        Crossing(m, (t.contactStart + t.takeOffTime) / 2, e) - Crossing(m, t.contactStart, e);
    ASSERT_GT(r.FlightTimeRatio, 0);
    EXPECT_NEAR(r.FlightTime / r.FlightTimeRatio, contact * 1000, PhaseTimeTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropJumpEdgeTruth,
    testing::Combine(Velocities, Weights, Phases, testing::Values(0.2, 0.4, 0.6), EdgeSlopes),
    [](const testing::TestParamInfo<DropEdgeCase>& tested) {
        return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                        std::get<2>(tested.param)) +
               "_box" + std::to_string(int(std::round(std::get<3>(tested.param) * 100))) +
               EdgeName(std::get<4>(tested.param));
    });

// + fatiguing, first jump by the counter movement analysis; edge slope
using SeriesEdgeCase = std::tuple<double, int, double, bool, bool, double>;

class FatigueSeriesEdgeTruth : public AnalysisFixture,
                               public testing::WithParamInterface<SeriesEdgeCase> {};

TEST_P(FatigueSeriesEdgeTruth, EveryJumpOfTheSeries) {
    const auto [v, w, phase, fatiguing, firstByCounterMovement, edge] = GetParam();
    const double onset = 1.2 + phase / Rate;
    const Movement m = HopSeries(Person(w, edge), v, onset, fatiguing);
    const AnalysedSeries series(m, w, onset + 12, firstByCounterMovement);
    ASSERT_EQ(series.jumps.size(), m.Truth().size());
    int first = 0; // the performance's first sample in the recording
    for (size_t j = 0; j < series.analyses.size(); ++j) {
        const TestResults& r = series.analyses[j]->Results();
        const JumpTruth& t = m.Truth()[j];
        const std::string what = "jump " + std::to_string(j);
        ExpectTakeoffTruth(r, t, what);
        if (j > 0) {
            // The contact runs from the performance's first sample (the recording is cut there)
            // to the crossing of the start-flight threshold.
            const double takeoff =
                Crossing(m, (t.contactStart + t.takeOffTime) / 2, settings.StartFlightThreshold);
            EXPECT_NEAR(r.PhaseTime, (takeoff - first / Rate) * 1000, PhaseTimeTolerance) << what;
        }
        first += int(series.jumps[j].size());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FatigueSeriesEdgeTruth,
                         testing::Combine(Velocities, Weights, testing::Values(0.0, 0.5),
                                          testing::Bool(), testing::Bool(), EdgeSlopes),
                         [](const testing::TestParamInfo<SeriesEdgeCase>& tested) {
                             return CaseName(std::get<0>(tested.param), std::get<1>(tested.param),
                                             std::get<2>(tested.param)) +
                                    (std::get<3>(tested.param) ? "_fatiguing" : "_steady") +
                                    (std::get<4>(tested.param) ? "_fromCM" : "_fromZeros") +
                                    EdgeName(std::get<5>(tested.param));
                         });

} // namespace
