// Speed of the force-curve analysis against a floor, per kind: one counter movement, squat and
// drop jump of 5 s at 1200 samples per second analysed end to end (construction with every
// step; for the counter movement and squat jumps also the five force-recruitment operations),
// and a 60 s fatigue series analysed jump by jump. Each reports microseconds per jump. At the
// end the program measures each analysis and its floor again in interleaved rounds (analysis,
// floor, floor, analysis, ...: other work on a shared machine then weighs on both alike) and
// prints per kind the medians of the rounds' processor times and their ratio, and the same for
// the chained analyses of a 600 s fatigue test against a 60 s one beside the ratio of their
// jump counts.
//
// The floor is the work no analysis of the same curve can skip, compiled with the same flags:
// one pass over the samples the analysis integrates that integrates the net force to velocity
// and the velocity to displacement, each written to its own array, with dt / m computed once,
// and keeps as it goes the largest force, the largest net impulse and the largest displacement
// (every analysis reports them). The counter movement and squat analyses integrate the whole
// record; the drop analysis only its analysed phase, from the start flag to the take-off, and
// its floor walks that window. The fatigue series' floor does the same per jump, continuing the
// integrations. Before the benchmarks run, the program checks that this floor gives the answers
// of a plain two-pass version (a peak pass, then the integrations with a division per sample)
// within 1e-9.

#include "BenchTiming.h"
#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/FatigueSplit.h"
#include "analysis/SquatAnalysis.h"
#include "analysis/VectorRegisters.h"
#include "classlib/MemoryReuse.h"
#include "classlib/Units.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"
#include "simulator/PersonModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    explicit JumpTest(TestKind type, int dropHeight = 0) : person(nullptr), test(&person) {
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

// The floor's answers on one stretch of samples besides the curves it writes.
struct FloorAnswer {
    double peak = 0;            // the largest force
    double maxNet = 0;          // the largest net impulse (the largest velocity times m)
    double maxDisplacement = 0; // the largest displacement
};

// The plain version of the floor's work: a peak pass, then both integrations with a division
// per sample. Only the check below runs it.
FloorAnswer TwoPassFloor(const float* f, int n, double w, Running& run, std::vector<double>& a,
                         std::vector<double>& b) {
    const double dt = 1.0 / Rate;
    const double m = w / classlib::Gravity;
    float peak = 0;
    for (int k = 0; k < n; ++k)
        peak = f[k] > peak ? f[k] : peak;
    a.resize(size_t(n));
    b.resize(size_t(n));
    double impulse = run.impulse, displacement = run.displacement, last = run.lastForce;
    double maxNet = 0, maxDisplacement = 0;
    for (int k = 0; k < n; ++k) {
        impulse += (last + f[k]) / 2 * dt;
        last = f[k];
        const double net = impulse - double(run.samples + k) * w * dt;
        a[size_t(k)] = net;
        displacement += net * dt / m;
        b[size_t(k)] = displacement;
        maxNet = std::max(maxNet, net);
        maxDisplacement = std::max(maxDisplacement, displacement);
    }
    run = {impulse, displacement, last, run.samples + n};
    return {peak, maxNet, maxDisplacement};
}

// The floor: the same answers in one pass, with dt / m computed once.
FloorAnswer OnePassFloor(const float* f, int n, double w, Running& run, double* pa, double* pb) {
    const double dt = 1.0 / Rate;
    const double step = dt / (w / classlib::Gravity);
    const double weightStep = w * dt;
    double impulse = run.impulse, displacement = run.displacement, last = run.lastForce;
    double maxNet = 0, maxDisplacement = 0;
    float peak = 0;
    for (int k = 0; k < n; ++k) {
        const float force = f[k];
        peak = force > peak ? force : peak;
        impulse += (last + force) / 2 * dt;
        last = force;
        const double net = impulse - double(run.samples + k) * weightStep;
        pa[k] = net;
        displacement += net * step;
        pb[k] = displacement;
        maxNet = std::max(maxNet, net);
        maxDisplacement = std::max(maxDisplacement, displacement);
    }
    run = {impulse, displacement, last, run.samples + n};
    return {peak, maxNet, maxDisplacement};
}

// ---- single jumps ----

const std::vector<float>& CounterMovementCurve() {
    static const std::vector<float> f = Sample(Person().CounterMovementJump(2.4), 5 * Rate);
    return f;
}

const std::vector<float>& SquatCurve() {
    static const std::vector<float> f = Sample(Person().SquatJump(2.4), 5 * Rate);
    return f;
}

const std::vector<float>& DropCurve() {
    static const std::vector<float> f = Sample(Person().DropJump(0.4, 2.2), 5 * Rate);
    return f;
}

// A standing jump analysed as the views do: construction, then the five force-recruitment
// operations.
template <class Kind> void AnalyseStandingJump(CKyvFTestPerformance* performance) {
    Kind analysis(performance);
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

void AnalyseDropJump(CKyvFTestPerformance* performance) {
    DropAnalysis analysis(performance);
    benchmark::DoNotOptimize(analysis.Results().ReactiveStrengthIndex);
}

// One recorded jump of a kind, kept for the benchmarks and the interleaved rounds.
struct OneJump {
    OneJump(TestKind type, int dropHeight, const std::vector<float>& curve)
        : jump(type, dropHeight) {
        CKyvFTestPerformance recording;
        recording.SetData(curve);
        performance = jump.test.AddPerformance(recording);
    }
    JumpTest jump;
    CKyvFTestPerformance* performance;
};

OneJump& CounterMovementRecord() {
    static OneJump one(TestKind::CounterMovement, 0, CounterMovementCurve());
    return one;
}

OneJump& SquatRecord() {
    static OneJump one(TestKind::Squat, 0, SquatCurve());
    return one;
}

OneJump& DropRecord() {
    static OneJump one(TestKind::Drop, 400, DropCurve());
    return one;
}

void CounterMovementJump(benchmark::State& state) {
    for (auto _ : state)
        AnalyseStandingJump<CMAnalysis>(CounterMovementRecord().performance);
    PerJump(state, 1);
}
BENCHMARK(CounterMovementJump)->Unit(benchmark::kMicrosecond);

void SquatJump(benchmark::State& state) {
    for (auto _ : state)
        AnalyseStandingJump<SquatAnalysis>(SquatRecord().performance);
    PerJump(state, 1);
}
BENCHMARK(SquatJump)->Unit(benchmark::kMicrosecond);

void DropJump(benchmark::State& state) {
    for (auto _ : state)
        AnalyseDropJump(DropRecord().performance);
    PerJump(state, 1);
}
BENCHMARK(DropJump)->Unit(benchmark::kMicrosecond);

// The samples a floor walks: a whole record, or the drop analysis's own window.
struct Stretch {
    const float* f;
    int n;
    int before = 0; // samples of the record before the stretch
    int after = 0;  // samples of the record after it
};

Stretch Whole(const std::vector<float>& f) {
    return {f.data(), int(f.size())};
}

// The drop analysis integrates its analysed phase only, from the start flag up to the take-off;
// its displacement curve still holds a value per sample of the record, the box height before the
// window and the last displacement after it.
Stretch DropWindow() {
    static const Stretch window = [] {
        const DropAnalysis analysis(DropRecord().performance);
        const TestResults& r = analysis.Results();
        const int n = int(DropCurve().size());
        return Stretch{DropCurve().data() + r.AutoStartFlag, r.AutoEndFlag - r.AutoStartFlag,
                       r.AutoStartFlag, n - r.AutoEndFlag};
    }();
    return window;
}

// The floor of one stretch, with the body weight the analyses take from the test: the one pass
// over the stretch, and the displacement held constant over the rest of the record.
void FloorOf(Stretch samples, std::vector<double>& a, std::vector<double>& b) {
    Running run;
    a.resize(size_t(samples.n));
    b.resize(size_t(samples.before + samples.n + samples.after));
    double* pb = b.data();
    std::fill_n(pb, samples.before, 0.4);
    benchmark::DoNotOptimize(
        OnePassFloor(samples.f, samples.n, Weight, run, a.data(), pb + samples.before));
    std::fill_n(pb + samples.before + samples.n, samples.after, run.displacement);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
}

void JumpFloor(benchmark::State& state, Stretch samples) {
    std::vector<double> a, b;
    for (auto _ : state)
        FloorOf(samples, a, b);
    PerJump(state, 1);
}

void CounterMovementJumpFloor(benchmark::State& state) {
    JumpFloor(state, Whole(CounterMovementCurve()));
}
BENCHMARK(CounterMovementJumpFloor)->Unit(benchmark::kMicrosecond);

void SquatJumpFloor(benchmark::State& state) {
    JumpFloor(state, Whole(SquatCurve()));
}
BENCHMARK(SquatJumpFloor)->Unit(benchmark::kMicrosecond);

void DropJumpFloor(benchmark::State& state) {
    JumpFloor(state, DropWindow());
}
BENCHMARK(DropJumpFloor)->Unit(benchmark::kMicrosecond);

// ---- fatigue series ----

// The recording cut at every landing, as the fatigue test stores it.
std::vector<std::vector<float>> SplitAtLandings(const std::vector<float>& f) {
    std::vector<std::vector<float>> jumps;
    for (const FatigueSplit::Span& jump : FatigueSplit::Jumps(f))
        jumps.emplace_back(f.begin() + long(jump.begin), f.begin() + long(jump.end));
    return jumps;
}

// The jumps of a fatiguing hop series of `seconds`, as a fatigue test of that length stores
// them.
const std::vector<std::vector<float>>& FatigueJumps(int seconds) {
    static std::map<int, std::vector<std::vector<float>>> jumps;
    auto it = jumps.find(seconds);
    if (it == jumps.end()) {
        simulator::PersonModel::HopSeries series;
        series.takeOffVelocity = 1.9;
        series.duration = seconds;
        series.fatiguing = true;
        const std::vector<float> f = Sample(Person().Hops(series), (seconds + 3) * Rate);
        it = jumps.emplace(seconds, SplitAtLandings(f)).first;
    }
    return it->second;
}

// A fatigue test of the series, its recordings in order, each with its centre of pressure as
// the fatigue test stores it.
struct FatigueTest {
    explicit FatigueTest(int seconds) : jump(TestKind::Fatigue) {
        for (const auto& f : FatigueJumps(seconds)) {
            CKyvFTestPerformance performance;
            performance.SetData(f);
            performance.ResizeDataXY(int(f.size()));
            for (size_t k = 0; k < f.size(); ++k) {
                performance.DataX()[k] = f[k] > 20 ? float(12 + k % 7) : 0.0f;
                performance.DataY()[k] = f[k] > 20 ? float(-30 + k % 5) : 0.0f;
            }
            jump.test.AddPerformance(performance);
        }
        for (auto* p = jump.test.FirstPerformance(); p; p = jump.test.NextPerformance())
            performances.push_back(p);
    }
    JumpTest jump;
    std::vector<CKyvFTestPerformance*> performances;
};

// The chain as the views build it: the first jump by the counter movement analysis, every later
// one from the previous one's carry-over, every analysis kept.
void AnalyseChain(const std::vector<CKyvFTestPerformance*>& performances,
                  std::vector<std::unique_ptr<Analysis>>& analyses) {
    analyses.clear();
    analyses.push_back(std::make_unique<CMAnalysis>(performances[0]));
    for (size_t j = 1; j < performances.size(); ++j)
        analyses.push_back(std::make_unique<FatigueAnalysis>(
            performances[j], FatigueCarryOver::From(analyses.back()->Results())));
}

void FatigueChain(benchmark::State& state, int seconds) {
    const FatigueTest fatigue(seconds);
    std::vector<std::unique_ptr<Analysis>> analyses;
    for (auto _ : state) {
        AnalyseChain(fatigue.performances, analyses);
        benchmark::DoNotOptimize(analyses.back()->Results().TotalImpulse);
    }
    state.counters["jumps"] = double(fatigue.performances.size());
    PerJump(state, double(fatigue.performances.size()));
}

void FatigueSeries(benchmark::State& state) {
    FatigueChain(state, 60);
}
BENCHMARK(FatigueSeries)->Unit(benchmark::kMicrosecond);

// The floor of a series: the one pass per jump, the integrations running on.
void SeriesFloor(const std::vector<std::vector<float>>& jumps, std::vector<double>& a,
                 std::vector<double>& b) {
    Running run;
    for (const auto& jump : jumps) {
        a.resize(jump.size());
        b.resize(jump.size());
        benchmark::DoNotOptimize(
            OnePassFloor(jump.data(), int(jump.size()), Weight, run, a.data(), b.data()));
    }
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
}

void FatigueSeriesFloor(benchmark::State& state) {
    const auto& jumps = FatigueJumps(60);
    std::vector<double> a, b;
    for (auto _ : state)
        SeriesFloor(jumps, a, b);
    state.counters["jumps"] = double(jumps.size());
    PerJump(state, double(jumps.size()));
}
BENCHMARK(FatigueSeriesFloor)->Unit(benchmark::kMicrosecond);

// The whole chain of a long test against a short one.
void FatigueTest60s(benchmark::State& state) {
    FatigueChain(state, 60);
}
BENCHMARK(FatigueTest60s)->Unit(benchmark::kMillisecond);

void FatigueTest600s(benchmark::State& state) {
    FatigueChain(state, 600);
}
BENCHMARK(FatigueTest600s)->Unit(benchmark::kMillisecond);

// The floor's one pass against the plain version on every stretch the benchmarks use: the same
// peak and the same curves within 1e-9. False, with a line on stderr, otherwise.
bool FloorAgrees() {
    bool agrees = true;
    auto compare = [&](const char* what, const std::vector<Stretch>& stretches) {
        Running one, two;
        std::vector<double> a1, b1, a2, b2;
        for (const Stretch& s : stretches) {
            a1.resize(size_t(s.n));
            b1.resize(size_t(s.n));
            const FloorAnswer x = OnePassFloor(s.f, s.n, Weight, one, a1.data(), b1.data());
            const FloorAnswer y = TwoPassFloor(s.f, s.n, Weight, two, a2, b2);
            double worst = 0;
            for (size_t k = 0; k < size_t(s.n); ++k)
                worst = std::max({worst, std::abs(a1[k] - a2[k]), std::abs(b1[k] - b2[k])});
            worst = std::max({worst, std::abs(x.maxNet - y.maxNet),
                              std::abs(x.maxDisplacement - y.maxDisplacement)});
            if (x.peak != y.peak || worst > 1e-9) {
                std::fprintf(stderr, "floor differs on %s: peak %g/%g, %g\n", what, x.peak, y.peak,
                             worst);
                agrees = false;
            }
        }
    };
    compare("counter movement", {Whole(CounterMovementCurve())});
    compare("squat", {Whole(SquatCurve())});
    compare("drop", {DropWindow()});
    std::vector<Stretch> series;
    for (const auto& jump : FatigueJumps(60))
        series.push_back(Whole(jump));
    compare("fatigue series", series);
    return agrees;
}

// The medians of `rounds` interleaved rounds of two pieces of work, each round timing `times`
// runs of each; the order within a round alternates.
template <class First, class Second>
std::pair<double, double> Interleaved(int rounds, int times, First first, Second second) {
    std::vector<double> a, b;
    auto time = [&](auto& work, std::vector<double>& into) {
        // Neither side inherits the other's state of the vector registers (see
        // ClearUpperVectorRegisters): an analysis clears them itself, the floor would not.
        ClearUpperVectorRegisters();
        const double start = ThreadSeconds();
        for (int i = 0; i < times; ++i)
            work();
        into.push_back((ThreadSeconds() - start) / times);
    };
    first();
    second();
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            time(first, a);
            time(second, b);
        } else {
            time(second, b);
            time(first, a);
        }
    }
    return {Median(a), Median(b)};
}

} // namespace

int main(int argc, char** argv) {
    // As the program does: freed curves stay for the next analyses instead of going back to the
    // system after each run.
    classlib::KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!FloorAgrees())
        return 1;
    std::printf("The one-pass floor agrees with the two-pass version within 1e-9.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nInterleaved rounds, medians of processor time:\n");
    std::printf("%-20s %14s %14s %8s %8s\n", "kind", "analysis (us)", "floor (us)", "ratio",
                "limit");
    const auto print = [](const char* kind, std::pair<double, double> t, double jumps,
                          double limit) {
        std::printf("%-20s %14.2f %14.2f %8.2f %8.2f\n", kind, t.first * 1e6 / jumps,
                    t.second * 1e6 / jumps, t.first / t.second, limit);
    };
    std::vector<double> a, b;
    print("CounterMovementJump",
          Interleaved(
              101, 20, [] { AnalyseStandingJump<CMAnalysis>(CounterMovementRecord().performance); },
              [&] { FloorOf(Whole(CounterMovementCurve()), a, b); }),
          1, 1.15);
    print("SquatJump",
          Interleaved(
              101, 20, [] { AnalyseStandingJump<SquatAnalysis>(SquatRecord().performance); },
              [&] { FloorOf(Whole(SquatCurve()), a, b); }),
          1, 1.5);
    print("DropJump",
          Interleaved(
              101, 20, [] { AnalyseDropJump(DropRecord().performance); },
              [&] { FloorOf(DropWindow(), a, b); }),
          1, 1.8);
    const FatigueTest shortTest(60), longTest(600);
    // Each chain frees the analyses of its previous run, as in the benchmarks above.
    std::vector<std::unique_ptr<Analysis>> series, shortChain, longChain;
    const double jumps = double(shortTest.performances.size());
    print("FatigueSeries",
          Interleaved(
              101, 2, [&] { AnalyseChain(shortTest.performances, series); },
              [&] { SeriesFloor(FatigueJumps(60), a, b); }),
          jumps, 1.3);
    const auto [longTime, shortTime] = Interleaved(
        31, 1, [&] { AnalyseChain(longTest.performances, longChain); },
        [&] { AnalyseChain(shortTest.performances, shortChain); });
    std::printf("\nfatigue test 600 s against 60 s: %.2f (jumps %.2f, limit 11)\n",
                longTime / shortTime, double(longTest.performances.size()) / jumps);
    return 0;
}
