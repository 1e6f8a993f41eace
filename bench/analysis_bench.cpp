// Speed of the force-curve analysis: one counter movement jump of 5 s at 1200 samples per second
// end to end (construction with every step, then the five force-recruitment operations), and a
// 60 s fatigue series analysed jump by jump. Both report microseconds per jump.

#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "simulator/PersonModel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Rate = 1200;
constexpr int Weight = 736; // N

std::vector<float> Sample(const simulator::Movement& movement, int count) {
    std::vector<float> f(count);
    for (int k = 0; k < count; ++k)
        f[k] = static_cast<float>(movement.Force(double(k) / Rate));
    return f;
}

struct JumpTest {
    explicit JumpTest(int type) : person(nullptr), test(&person) {
        test.SetType(type);
        test.SetPersonWeight(Weight);
        test.SetSamplingRate(Rate);
    }
    CKyvPerson person;
    CKyvFTest test;
};

// Time per jump, printed with its SI prefix (u for microseconds).
void PerJump(benchmark::State& state, double jumps) {
    state.counters["per_jump"] = benchmark::Counter(
        jumps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CounterMovementJump(benchmark::State& state) {
    const simulator::PersonModel model(Weight / simulator::PersonModel::Gravity);
    JumpTest jump(0);
    CKyvFTestPerformance recording;
    recording.SetData(Sample(model.CounterMovementJump(2.4), 5 * Rate));
    CKyvFTestPerformance* performance = jump.test.AddPerformance(recording);
    for (auto _ : state) {
        CMAnalysis analysis(performance);
        const TestResults& r = analysis.Results();
        const int low = static_cast<int>(r.MinForce) + 100;
        const int high = static_cast<int>(r.MaxForce) - 100;
        benchmark::DoNotOptimize(analysis.GetTimeBetweenForces(low, high));
        benchmark::DoNotOptimize(analysis.GetRateOfForce(low, high));
        benchmark::DoNotOptimize(analysis.GetTimeBetweenPercents(30, 60));
        benchmark::DoNotOptimize(analysis.GetRateBetweenPercents(30, 60));
        benchmark::DoNotOptimize(analysis.GetMaxRateOfForce(15));
        benchmark::DoNotOptimize(r.HeightByFlightTime);
    }
    PerJump(state, 1);
}
BENCHMARK(CounterMovementJump)->Unit(benchmark::kMicrosecond);

// The recording cut at every landing (first sample above 20 N after a flight, more than 60
// samples after the previous one), as the fatigue test stores it.
void AddJumps(CKyvFTest& test, const std::vector<float>& f) {
    bool inAir = false;
    int last = 0;
    for (int k = 0; k < int(f.size()); ++k) {
        if (!inAir && f[k] < 20.0f) {
            inAir = true;
        } else if (inAir && f[k] > 20.0f && k - last > 60) {
            inAir = false;
            CKyvFTestPerformance jump;
            jump.SetData(std::vector<float>(f.begin() + last, f.begin() + k));
            test.AddPerformance(jump);
            last = k;
        }
    }
}

void FatigueSeries(benchmark::State& state) {
    const simulator::PersonModel model(Weight / simulator::PersonModel::Gravity);
    simulator::PersonModel::HopSeries series;
    series.takeOffVelocity = 1.9;
    series.duration = 60;
    series.fatiguing = true;
    JumpTest fatigue(10);
    AddJumps(fatigue.test, Sample(model.Hops(series), 63 * Rate));
    const auto& jumps = fatigue.test.Performances();
    std::vector<CKyvFTestPerformance*> performances;
    for (auto* p = fatigue.test.FirstPerformance(); p; p = fatigue.test.NextPerformance())
        performances.push_back(p);
    for (auto _ : state) {
        std::unique_ptr<Analysis> previous = std::make_unique<CMAnalysis>(performances[0]);
        for (size_t j = 1; j < performances.size(); ++j) {
            auto next = std::make_unique<FatigueAnalysis>(
                performances[j], FatigueCarryOver::From(previous->Results()));
            previous = std::move(next);
        }
        benchmark::DoNotOptimize(previous->Results().TotalImpulse);
    }
    state.counters["jumps"] = double(jumps.size());
    PerJump(state, double(jumps.size()));
}
BENCHMARK(FatigueSeries)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
