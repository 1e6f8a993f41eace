// Rebuilding a comparison of 50 counter movement tests of three jumps each (5 s at 1200 samples
// per second, recordings in memory), as every click on "Best" or "Average" does: every jump
// analysed again, the rows reduced, the grids, chart and header filled. Target: under 100 ms.
// The analyses alone and the drawing of the rebuilt view are measured as well.

#include "WindowBench.h"
#include "analysis/CMAnalysis.h"
#include "charting/ChartWidget.h"
#include "comparison/ComparisonCtrl.h"
#include "comparison/TComparisonForm.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Tests = 50;
constexpr int Jumps = 3;
constexpr int Rate = 1200;
constexpr int Samples = 6000;

CKyvGroup group;
CKyvPerson person(&group);

std::vector<std::unique_ptr<CKyvFTest>> FiftyTests() {
    const simulator::PersonModel model(75);
    std::vector<std::unique_ptr<CKyvFTest>> tests;
    for (int t = 0; t < Tests; ++t) {
        auto test = std::make_unique<CKyvFTest>(&person);
        test->SetType(0);
        test->SetName(std::string("CMJ ") + std::to_string(t + 1));
        test->SetCreated(45000 + t);
        test->SetPersonWeight(736);
        test->SetSamplingRate(Rate);
        for (int j = 0; j < Jumps; ++j) {
            const simulator::Movement m =
                model.CounterMovementJump(2.2 + 0.01 * t + 0.05 * j, 1.0 + 0.05 * j);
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

const std::vector<std::unique_ptr<CKyvFTest>>& Stored() {
    static const std::vector<std::unique_ptr<CKyvFTest>> tests = FiftyTests();
    return tests;
}

std::unique_ptr<comparison::ComparisonCtrl> Comparison() {
    std::vector<comparison::ContentsEntry> list;
    for (const auto& t : Stored())
        list.push_back({3, t.get()});
    return std::make_unique<comparison::ComparisonCtrl>(nullptr, list, 2, 0);
}

// A click on the other radio item: the whole comparison built again.
void BM_RebuildFiftyTestComparison(benchmark::State& state) {
    auto ctrl = Comparison();
    comparison::TComparisonForm* view = ctrl->ComparisonView();
    if (!ctrl->Built || view->RowCount() != Tests) {
        state.SkipWithError("not built");
        return;
    }
    int item = 0;
    for (auto _ : state) {
        item = 1 - item;
        view->SelectButtons->button(item)->click();
        benchmark::DoNotOptimize(view->CompareResults().back());
    }
    if (view->RowCount() != Tests)
        state.SkipWithError("rows lost");
}
BENCHMARK(BM_RebuildFiftyTestComparison)->Unit(benchmark::kMillisecond)->Iterations(20);

// The 150 analyses alone, with the steps a rebuild runs again.
void BM_AnalyseFiftyTests(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& test : Stored())
            for (CKyvFTestPerformance* p = test->FirstPerformance(); p;
                 p = test->NextPerformance()) {
                CMAnalysis a(p);
                a.ComputeResults();
                a.ComputeContractionTime();
                a.FindForceExtremes();
                benchmark::DoNotOptimize(a.GetMaxRateOfForce(50));
            }
    }
}
BENCHMARK(BM_AnalyseFiftyTests)->Unit(benchmark::kMillisecond)->Iterations(20);

// Drawing the rebuilt view at the size of a lower panel.
void BM_DrawFiftyTestComparison(benchmark::State& state) {
    auto ctrl = Comparison();
    comparison::TComparisonForm* view = ctrl->ComparisonView();
    view->resize(1280, 560);
    for (auto _ : state) {
        view->CompareChart->Refresh();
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
    return bench::RunBenchmarks(argc, argv);
}
