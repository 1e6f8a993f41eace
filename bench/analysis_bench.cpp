// Speed of the force-curve analysis against a floor, per kind: one counter movement jump and one
// drop jump of 5 s at 1200 samples per second analysed end to end (construction with every
// step; for the counter movement jump also the five force-recruitment operations), and a 60 s
// fatigue series analysed jump by jump. Each reports microseconds per jump; at the end the
// program prints per kind the analysis time, the floor time and their ratio (with
// --benchmark_repetitions, the fastest repetition of each).
//
// The floor is a plain-loop implementation of the work no analysis of the same curve can skip,
// compiled with the same flags: the quiet weight (the mean force of the first half second), the
// take-off (the first sample below the start-flight threshold after the push-off), the two
// cumulative integrations over the whole record for the curves (net impulse, and displacement
// from it, each written to its own array), and the peak search (the largest force before the
// take-off). The fatigue series' floor does the same per jump, continuing the integrations.

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "simulator/PersonModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 1200;
constexpr int Weight = 736;         // N
constexpr float StartFlight = 5.0f; // N, the default start-flight threshold

std::vector<float> Sample(const simulator::Movement& movement, int count) {
    std::vector<float> f(count);
    for (int k = 0; k < count; ++k)
        f[k] = static_cast<float>(movement.Force(double(k) / Rate));
    return f;
}

const simulator::PersonModel& Person() {
    static const simulator::PersonModel model(Weight / simulator::PersonModel::Gravity);
    return model;
}

struct JumpTest {
    explicit JumpTest(int type, int dropHeight = 0) : person(nullptr), test(&person) {
        test.SetType(type);
        test.SetPersonWeight(Weight);
        test.SetSamplingRate(Rate);
        test.SetDropHeight(dropHeight);
    }
    CKyvPerson person;
    CKyvFTest test;
};

// Time per jump, printed with its SI prefix (u for microseconds).
void PerJump(benchmark::State& state, double jumps) {
    state.counters["per_jump"] = benchmark::Counter(
        jumps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor's state that runs on from one jump of a series to the next.
struct Running {
    double impulse = 0;
    double displacement = 0;
    double lastForce = 0;
    long samples = 0;
};

// The floor's work on one record: take-off, both integrations into a and b, the peak.
double FloorRecord(const std::vector<float>& f, double w, Running& run, std::vector<double>& a,
                   std::vector<double>& b) {
    const int n = int(f.size());
    const double dt = 1.0 / Rate;
    const double m = w / 9.81;
    // The take-off: the first sample below the threshold after the largest force.
    int peak = 0;
    for (int k = 1; k < n; ++k)
        if (f[k] > f[peak])
            peak = k;
    int takeoff = peak;
    while (takeoff < n - 1 && !(f[takeoff] < StartFlight))
        ++takeoff;
    float before = 0;
    for (int k = 0; k < takeoff; ++k)
        before = f[k] > before ? f[k] : before;
    a.resize(n);
    b.resize(n);
    double impulse = run.impulse, displacement = run.displacement, last = run.lastForce;
    for (int k = 0; k < n; ++k) {
        impulse += (last + f[k]) / 2 * dt;
        last = f[k];
        const double net = impulse - double(run.samples + k) * w * dt;
        a[k] = net;
        displacement += net * dt / m;
        b[k] = displacement;
    }
    run = {impulse, displacement, last, run.samples + n};
    return before + takeoff;
}

// The mean force of `count` samples from f.
double QuietWeight(const float* f, int count) {
    double sum = 0;
    for (int k = 0; k < count; ++k)
        sum += f[k];
    return count ? sum / count : 0;
}

// The mean force of the first half second.
double QuietWeight(const std::vector<float>& f) {
    return QuietWeight(f.data(), std::min(int(f.size()), Rate / 2));
}

// ---- counter movement ----

const std::vector<float>& CounterMovementCurve() {
    static const std::vector<float> f = Sample(Person().CounterMovementJump(2.4), 5 * Rate);
    return f;
}

void CounterMovementJump(benchmark::State& state) {
    JumpTest jump(0);
    CKyvFTestPerformance recording;
    recording.SetData(CounterMovementCurve());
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

void CounterMovementJumpFloor(benchmark::State& state) {
    const std::vector<float>& f = CounterMovementCurve();
    std::vector<double> a, b;
    for (auto _ : state) {
        Running run;
        const double w = QuietWeight(f);
        benchmark::DoNotOptimize(FloorRecord(f, w, run, a, b));
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    PerJump(state, 1);
}
BENCHMARK(CounterMovementJumpFloor)->Unit(benchmark::kMicrosecond);

// ---- drop ----

const std::vector<float>& DropCurve() {
    static const std::vector<float> f = Sample(Person().DropJump(0.4, 2.2), 5 * Rate);
    return f;
}

void DropJump(benchmark::State& state) {
    JumpTest jump(2, 400);
    CKyvFTestPerformance recording;
    recording.SetData(DropCurve());
    CKyvFTestPerformance* performance = jump.test.AddPerformance(recording);
    for (auto _ : state) {
        DropAnalysis analysis(performance);
        benchmark::DoNotOptimize(analysis.Results().ReactiveStrengthIndex);
    }
    PerJump(state, 1);
}
BENCHMARK(DropJump)->Unit(benchmark::kMicrosecond);

void DropJumpFloor(benchmark::State& state) {
    const std::vector<float>& f = DropCurve();
    std::vector<double> a, b;
    for (auto _ : state) {
        Running run;
        // The drop jump starts on an empty plate: the quiet weight is that of the standing at
        // the end.
        const double w = QuietWeight(f.data() + f.size() - Rate / 2, Rate / 2);
        benchmark::DoNotOptimize(FloorRecord(f, w, run, a, b));
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    PerJump(state, 1);
}
BENCHMARK(DropJumpFloor)->Unit(benchmark::kMicrosecond);

// ---- fatigue series ----

// The recording cut at every landing (first sample above 20 N after a flight, more than 60
// samples after the previous one), as the fatigue test stores it.
std::vector<std::vector<float>> SplitAtLandings(const std::vector<float>& f) {
    std::vector<std::vector<float>> jumps;
    bool inAir = false;
    int last = 0;
    for (int k = 0; k < int(f.size()); ++k) {
        if (!inAir && f[k] < 20.0f) {
            inAir = true;
        } else if (inAir && f[k] > 20.0f && k - last > 60) {
            inAir = false;
            jumps.emplace_back(f.begin() + last, f.begin() + k);
            last = k;
        }
    }
    return jumps;
}

const std::vector<std::vector<float>>& FatigueJumps() {
    static const std::vector<std::vector<float>> jumps = [] {
        simulator::PersonModel::HopSeries series;
        series.takeOffVelocity = 1.9;
        series.duration = 60;
        series.fatiguing = true;
        return SplitAtLandings(Sample(Person().Hops(series), 63 * Rate));
    }();
    return jumps;
}

void FatigueSeries(benchmark::State& state) {
    JumpTest fatigue(10);
    for (const auto& jump : FatigueJumps()) {
        CKyvFTestPerformance performance;
        performance.SetData(jump);
        fatigue.test.AddPerformance(performance);
    }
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
    state.counters["jumps"] = double(performances.size());
    PerJump(state, double(performances.size()));
}
BENCHMARK(FatigueSeries)->Unit(benchmark::kMicrosecond);

void FatigueSeriesFloor(benchmark::State& state) {
    const auto& jumps = FatigueJumps();
    std::vector<double> a, b;
    for (auto _ : state) {
        Running run;
        const double w = QuietWeight(jumps.front());
        for (const auto& jump : jumps)
            benchmark::DoNotOptimize(FloorRecord(jump, w, run, a, b));
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["jumps"] = double(jumps.size());
    PerJump(state, double(jumps.size()));
}
BENCHMARK(FatigueSeriesFloor)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of every benchmark run, for the closing table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // With repetitions the fastest, least disturbed by other work on the machine.
                const double time = run.real_accumulated_time / run.iterations;
                const auto [it, added] = seconds.emplace(run.run_name.function_name, time);
                if (!added)
                    it->second = std::min(it->second, time);
            }
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-18s %14s %14s %8s\n", "kind", "analysis (us)", "floor (us)", "ratio");
    for (const char* kind : {"CounterMovementJump", "DropJump", "FatigueSeries"}) {
        const auto analysis = reporter.seconds.find(kind);
        const auto floor = reporter.seconds.find(std::string(kind) + "Floor");
        if (analysis == reporter.seconds.end() || floor == reporter.seconds.end())
            continue;
        std::printf("%-18s %14.2f %14.2f %8.2f\n", kind, analysis->second * 1e6,
                    floor->second * 1e6, analysis->second / floor->second);
    }
    return 0;
}
