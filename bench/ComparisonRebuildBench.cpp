// Rebuilding a comparison of 50 and of 200 counter movement tests of three jumps each (5 s at
// 1200 samples per second, recordings in memory), as every click on "Best" or "Average" does:
// every jump analysed, the rows reduced, the grids, chart and header filled. Target: under
// 100 ms for 50 tests. Set against the analyses alone (each jump analysed once and its compared
// values read), the rebuild may take at most 1.2 times as long: prints both and the ratio of
// the medians of their processor times (interleaved repetitions). Before it is timed, each rebuild
// is checked to show the values of every jump analysed and its steps run once more, as the rebuild
// did before it kept the first run's results. The drawing of the rebuilt view is measured as well.

#include "MedianReporter.h"
#include "WindowBench.h"
#include "analysis/CMAnalysis.h"
#include "charting/ChartWidget.h"
#include "comparison/CompareValues.h"
#include "comparison/ComparisonCtrl.h"
#include "comparison/TComparisonForm.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"
#include "ui_TComparisonForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Jumps = 3;
constexpr int Rate = 1200;
constexpr int Samples = 6000;

CKyvGroup group;
CKyvPerson person(&group);

std::vector<std::unique_ptr<CKyvFTest>> MakeTests(int count) {
    const simulator::PersonModel model(75);
    std::vector<std::unique_ptr<CKyvFTest>> tests;
    for (int t = 0; t < count; ++t) {
        auto test = std::make_unique<CKyvFTest>(&person);
        test->SetType(TestKind::CounterMovement);
        test->SetName(std::string("CMJ ") + std::to_string(t + 1));
        test->SetCreated(45000 + t);
        test->SetPersonWeight(736);
        test->SetSamplingRate(Rate);
        for (int j = 0; j < Jumps; ++j) {
            const simulator::Movement m = model.CounterMovementJump(
                2.2 + 0.01 * (t % 50) + 0.05 * j, 1.0 + 0.05 * j + 0.001 * (t / 50));
            std::vector<float> f(static_cast<size_t>(Samples));
            for (int k = 0; k < Samples; ++k)
                f[size_t(k)] = float(m.Force(double(k) / Rate));
            CKyvFTestPerformance jump;
            jump.SetData(f);
            test->AddPerformance(jump);
        }
        tests.push_back(std::move(test));
    }
    return tests;
}

// The stored tests, by count, made once.
const std::vector<std::unique_ptr<CKyvFTest>>& Stored(int count) {
    static std::map<int, std::vector<std::unique_ptr<CKyvFTest>>> made;
    auto found = made.find(count);
    if (found == made.end())
        found = made.emplace(count, MakeTests(count)).first;
    return found->second;
}

std::unique_ptr<comparison::ComparisonCtrl> Comparison(int count) {
    std::vector<comparison::ContentsEntry> list;
    for (const auto& t : Stored(count))
        list.push_back({BrowserKind::Test, t.get()});
    return std::make_unique<comparison::ComparisonCtrl>(
        nullptr, list, Code(comparison::ComparisonSource::Container),
        Code(comparison::ComparisonKind::CounterMovement));
}

// The rows as the rebuild made them before it kept the first run's results: each jump analysed,
// then its steps run once more.
std::vector<comparison::ComparedValues> Reference(int count, comparison::Reduction reduction) {
    const int interval = Settings::Instance().GetFRInterval();
    std::vector<comparison::ComparedValues> rows;
    for (const auto& test : Stored(count)) {
        std::vector<comparison::ComparedValues> jumps;
        for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance()) {
            CMAnalysis a(p);
            a.ComputeResults();
            a.ComputeContractionTime();
            a.FindForceExtremes();
            jumps.push_back(
                comparison::JumpValues(a.Results(), comparison::RecruitmentOf(a, interval)));
        }
        rows.push_back(comparison::Reduce(jumps, reduction));
    }
    return rows;
}

// A click on the other radio item: the whole comparison built again.
void BM_Rebuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto ctrl = Comparison(count);
    comparison::TComparisonForm* view = ctrl->ComparisonView();
    if (!ctrl->Built || view->RowCount() != count) {
        state.SkipWithError("not built");
        return;
    }
    // Both items once, untimed: the rows are those of the steps run twice.
    for (int item : {1, 0}) {
        view->SelectButtons->button(item)->click();
        const auto reduction =
            item == 1 ? comparison::Reduction::Average : comparison::Reduction::Best;
        if (view->CompareResults() != Reference(count, reduction)) {
            state.SkipWithError("the rebuilt rows differ from the jumps analysed twice");
            return;
        }
    }
    int item = 0;
    for (auto _ : state) {
        item = 1 - item;
        view->SelectButtons->button(item)->click();
        benchmark::DoNotOptimize(view->CompareResults().back());
    }
    if (view->RowCount() != count)
        state.SkipWithError("rows lost");
}
BENCHMARK(BM_Rebuild)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4)
    ->Repetitions(15);

// The analyses alone: each jump analysed once and the values the comparison shows read from it.
void BM_Analyses(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int interval = Settings::Instance().GetFRInterval();
    for (auto _ : state) {
        for (const auto& test : Stored(count))
            for (CKyvFTestPerformance* p = test->FirstPerformance(); p;
                 p = test->NextPerformance()) {
                CMAnalysis a(p);
                benchmark::DoNotOptimize(
                    comparison::JumpValues(a.Results(), comparison::RecruitmentOf(a, interval)));
            }
    }
}
BENCHMARK(BM_Analyses)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4)
    ->Repetitions(15);

// Drawing the rebuilt view of 50 tests at the size of a lower panel.
void BM_DrawFiftyTestComparison(benchmark::State& state) {
    auto ctrl = Comparison(50);
    comparison::TComparisonForm* view = ctrl->ComparisonView();
    view->resize(1280, 560);
    for (auto _ : state) {
        view->Widgets().CompareChart->Refresh();
        const QPixmap drawn = view->grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
}
BENCHMARK(BM_DrawFiftyTestComparison)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    bench::UseJumpDefaults(person);
    Settings::Instance().SetFRInterval(50);
    // Made before the runs, so that no run pays for them.
    Stored(50);
    Stored(200);
    // The machine may be busy with other work that comes and goes: the repetitions of the
    // rebuild and the analyses are interleaved, so that both meet the same conditions.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Processor time: the time a shared machine gives to other work does not count.
    bench::MedianReporter reporter(bench::MedianReporter::Time::Processor);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int tests : {50, 200}) {
        const double rebuild = reporter.Median("BM_Rebuild/" + std::to_string(tests));
        const double analyses = reporter.Median("BM_Analyses/" + std::to_string(tests));
        if (rebuild <= 0 || analyses <= 0)
            continue;
        const double ratio = rebuild / analyses;
        std::printf("%d tests: rebuild median %.2f ms, analyses alone median %.2f ms (processor "
                    "time), ratio %.2f "
                    "(limit 1.2: %s)\n",
                    tests, rebuild, analyses, ratio, ratio <= 1.2 ? "within" : "EXCEEDED");
    }
    benchmark::Shutdown();
    return 0;
}
