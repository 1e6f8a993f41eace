// The results of every analysis kind on a table of simulated jumps, against the values they had
// when the table was recorded (RecordedResults.inc): the analyses' arithmetic may be reordered
// for speed, but no result may move by more than 1e-9 (relative for values above 1).
//
// To record the table again: run the disabled test PrintTable and replace RecordedResults.inc
// with its output.

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "common/FatigueJumps.h"
#include "common/SampledMovement.h"
#include "simulator/PersonModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace analysis_testing;
using testing_support::Sample;
using testing_support::SplitAtLandings;

namespace {

// Samples per second. The sub-sample shift, the length of the fatigue recordings and their test's
// sampling rate are derived from it. The drop jumps pass 1200 as a literal, so that call has to
// change together with this constant.
constexpr double Rate = 1200;

// One case of the table: a name and its values in the order ValuesOf lists them. The name is a
// bare pointer that owns nothing: in RecordedTable it points at string literals, in a table from
// Compute at strings kept alive there.
struct Recorded {
    const char* name;
    std::vector<double> values;
};

// The included text becomes the initializer list itself, so each line has to be a complete element
// with its trailing comma, {"name", {v, v, ...}}, just as PrintTable writes it.
const std::vector<Recorded> RecordedTable = {
#include "RecordedResults.inc"
};

// Every value an analysis leaves in its results, its curves by their sums, and for the
// standing jumps the force-recruitment values.
std::vector<double> ValuesOf(Analysis& a, bool standing) {
    const TestResults& r = a.Results();
    // The position in this list is the only key to a value: a failure reports "value 4" for
    // MaxImpulse, counting from 0. Inserting or reordering entries shifts the later ones and calls
    // for a newly recorded table. Flags and indices are stored as doubles, which hold an int
    // exactly.
    std::vector<double> v = {
        double(r.StartFlag),
        double(r.EndFlag),
        std::accumulate(r.ImpulseCurve.begin(), r.ImpulseCurve.end(), 0.0),
        std::accumulate(r.DisplacementCurve.begin(), r.DisplacementCurve.end(), 0.0),
        r.MaxImpulse,
        r.MaxPower,
        r.MaxDisplacement,
        r.MaxCurveImpulse,
        r.MaxForce,
        r.MinForce,
        r.TakeoffVelocity,
        r.HeightByTakeoffVelocity,
        r.HeightByFlightTime,
        r.MaxVelocity,
        r.RelativeMaxForce,
        double(r.MaxForceIndex),
        double(r.MinForceIndex),
        r.ReactiveStrengthIndex,
        r.FlightTimeRatio,
        r.FlightTime,
        r.MeanPower,
        r.MeanForce,
        r.StartingStrength,
        r.TotalImpulse,
        double(r.TotalSampleCount),
        r.FinalDisplacement,
        r.ContractionTime,
        r.RelativeMaxPower,
        double(r.PhaseTime),
        double(r.ContractionStart),
        double(r.TakeoffIndex)};
    // Six more values follow the 31 above, as numbers 31 to 36. Drop jumps and the later jumps of
    // a fatigue series stop at 31, so the length of a row depends on this flag.
    if (standing) {
        v.push_back(a.GetTimeBetweenPercents(0, 30));
        v.push_back(a.GetTimeBetweenPercents(30, 60));
        v.push_back(a.GetRateBetweenPercents(60, 90));
        v.push_back(a.GetTimeBetweenForces(int(r.MinForce) + 100, int(r.MaxForce) - 100));
        v.push_back(a.GetMaxRateOfForce(15));
        v.push_back(a.GetMaxRateOfForce(5));
    }
    return v;
}

// The table's cases in order: standing and drop jumps over take-off velocities and weights, and
// two fatigue series jump by jump.
std::vector<Recorded> Compute() {
    std::vector<Recorded> table;
    // Static because the returned table points into these strings. A second call to Compute clears
    // them and leaves the names of an earlier table dangling, so only one computed table can be in
    // use at a time.
    static std::vector<std::string> names;
    names.clear();
    // The capacity keeps push_back from moving the strings. A short string holds its characters
    // inside the object, so a reallocation would invalidate the c_str() pointers already in the
    // table. The loops below add 54 single jumps plus the hops of two series; the total has to
    // stay within 1000.
    names.reserve(1000);
    auto add = [&](std::string name, std::vector<double> values) {
        names.push_back(std::move(name));
        table.push_back({names.back().c_str(), std::move(values)});
    };
    for (double v : {1.5, 2.3, 3.2}) {
        for (int w : {500, 736, 1100}) {
            // The phase is a fraction of a sample: 0.5 / 1200 s moves the movement by about 0.42
            // ms, so the samples fall midway between those of the unshifted jump and the results
            // differ although the movement is the same.
            for (double phase : {0.0, 0.5}) {
                simulator::PersonModel person(w / simulator::PersonModel::Gravity);
                // std::to_string writes a double with six decimals, which gives
                // "v1.500000_W500_p0.000000". The test compares these names with the recorded
                // ones, so the format belongs to the table.
                const std::string name = "v" + std::to_string(v) + "_W" + std::to_string(w) + "_p" +
                                         std::to_string(phase);
                const double shift = phase / Rate;
                {
                    Recording jump(Sample(person.CounterMovementJump(v, 1.2 + shift), 6000), w,
                                   TestKind::CounterMovement);
                    CMAnalysis a(jump.performance);
                    add("cm_" + name, ValuesOf(a, true));
                }
                {
                    Recording jump(Sample(person.SquatJump(v, 1.2 + shift), 6000), w,
                                   TestKind::Squat);
                    SquatAnalysis a(jump.performance);
                    add("squat_" + name, ValuesOf(a, true));
                }
                {
                    Recording jump(Sample(person.DropJump(0.4, v, 0.22, 1.5 + shift), 6000), w,
                                   TestKind::Drop, 1200, 400);
                    DropAnalysis a(jump.performance);
                    add("drop_" + name, ValuesOf(a, false));
                }
            }
        }
    }
    for (const bool fatiguing : {false, true}) {
        simulator::PersonModel person(736 / simulator::PersonModel::Gravity);
        simulator::PersonModel::HopSeries series;
        series.takeOffVelocity = 1.9;
        series.duration = 8;
        series.fatiguing = fatiguing;
        const std::vector<float> f = Sample(person.Hops(series, 1.2), int(10 * Rate));
        // Cut at the landings as the fatigue test stores the jumps.
        const std::vector<std::vector<float>> jumps = SplitAtLandings(f);
        CKyvPerson someone(nullptr);
        CKyvFTest test(&someone);
        test.SetType(TestKind::Fatigue);
        test.SetPersonWeight(736);
        test.SetSamplingRate(uint16_t(Rate));
        for (const auto& jump : jumps) {
            CKyvFTestPerformance performance;
            performance.SetData(jump);
            test.AddPerformance(performance);
        }
        std::vector<std::unique_ptr<Analysis>> analyses;
        // The jumps are analysed strictly in series order. The first is a counter-movement jump
        // from standing; each later one starts from what its predecessor's results carry over, so
        // a deviation in one jump can spread to those after it.
        for (auto* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
            if (analyses.empty())
                analyses.push_back(std::make_unique<CMAnalysis>(p));
            else
                analyses.push_back(std::make_unique<FatigueAnalysis>(
                    p, FatigueCarryOver::From(analyses.back()->Results())));
            // The new analysis is already in the vector, so its size is the jump's number counted
            // from 1: "steady_1" is the standing jump and the only one of its series with
            // force-recruitment values.
            add(std::string(fatiguing ? "fatiguing_" : "steady_") + std::to_string(analyses.size()),
                ValuesOf(*analyses.back(), analyses.size() == 1));
        }
    }
    return table;
}

class RecordedResultsTest : public AnalysisFixture {};

TEST_F(RecordedResultsTest, EveryResultIsAsRecorded) {
    const std::vector<Recorded> now = Compute();
    // Asserted, not just expected, because the loops index both tables with the same counters and
    // would otherwise read past the shorter one.
    ASSERT_EQ(now.size(), RecordedTable.size());
    for (size_t c = 0; c < now.size(); ++c) {
        ASSERT_EQ(std::string(now[c].name), RecordedTable[c].name);
        ASSERT_EQ(now[c].values.size(), RecordedTable[c].values.size()) << now[c].name;
        for (size_t i = 0; i < now[c].values.size(); ++i) {
            const double recorded = RecordedTable[c].values[i];
            // A recorded 0.5 may move by 1e-9, a recorded 736 by 7.36e-7. The floor of 1.0 keeps
            // the tolerance from vanishing for values at or near zero. A NaN fails the comparison
            // on either side.
            EXPECT_NEAR(now[c].values[i], recorded, 1e-9 * std::max(1.0, std::abs(recorded)))
                << now[c].name << " value " << i;
        }
    }
}

// The DISABLED_ prefix keeps this out of normal runs; --gtest_also_run_disabled_tests starts it.
// GoogleTest writes its own progress lines to the same output, and those must not end up in the
// table.
TEST_F(RecordedResultsTest, DISABLED_PrintTable) {
    for (const Recorded& r : Compute()) {
        std::printf("{\"%s\", {", r.name);
        // 17 significant digits are enough to read back exactly the same double, so recording adds
        // no rounding error to the tolerance.
        for (size_t i = 0; i < r.values.size(); ++i)
            std::printf("%s%.17g", i ? ", " : "", r.values[i]);
        std::printf("}},\n");
    }
}

} // namespace
