// Opening the analysis view of a stored counter movement test of 10 jumps of 5 s each at 1200
// samples per second: the analyses, the view with its tables and curves, and the drawing of the
// whole view. Target: under 100 ms. The analyses and the drawing are measured on their own as
// well, so that the figure says where the time goes.

#include "WindowBench.h"
#include "analysis/CMAnalysis.h"
#include "charting/ChartWidget.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TAnalyzeForm.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Jumps = 10;
constexpr int Rate = 1200;
constexpr int Samples = 6000;

CKyvGroup group;
CKyvPerson person(&group);

// The test as the application controller hands it over: a copy with its recordings.
std::unique_ptr<CKyvFTest> TenJumps() {
    static const std::vector<std::vector<float>> curves = [] {
        const simulator::PersonModel model(75);
        std::vector<std::vector<float>> all;
        for (int j = 0; j < Jumps; ++j) {
            const simulator::Movement m = model.CounterMovementJump(2.2 + 0.05 * j, 1.0 + 0.05 * j);
            std::vector<float> f(Samples);
            for (int k = 0; k < Samples; ++k)
                f[size_t(k)] = float(m.Force(double(k) / Rate));
            all.push_back(std::move(f));
        }
        return all;
    }();
    auto test = std::make_unique<CKyvFTest>(&person);
    test->SetType(TestKind::CounterMovement);
    test->SetName("CM");
    test->SetPersonWeight(736);
    test->SetSamplingRate(Rate);
    for (const auto& f : curves) {
        CKyvFTestPerformance jump;
        jump.SetData(f);
        test->AddPerformance(jump);
    }
    return test;
}

// Analyses, view, and the view drawn at the size of a main window's lower panel.
void BM_OpenTenJumpTest(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto test = TenJumps();
        state.ResumeTiming();
        views::CAnalyzeCtrl ctrl(std::move(test));
        views::TAnalyzeForm* view = ctrl.JumpView();
        view->resize(1280, 760);
        const QPixmap drawn = view->grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
        if (!ctrl.Ok)
            state.SkipWithError("no view");
    }
}
BENCHMARK(BM_OpenTenJumpTest)->Unit(benchmark::kMillisecond)->Iterations(20);

// The ten analyses alone.
void BM_AnalyseTenJumps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto test = TenJumps();
        state.ResumeTiming();
        std::vector<std::unique_ptr<Analysis>> analyses;
        for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance())
            analyses.push_back(std::make_unique<CMAnalysis>(p));
        benchmark::DoNotOptimize(analyses.back()->Results().HeightByTakeoffVelocity);
    }
}
BENCHMARK(BM_AnalyseTenJumps)->Unit(benchmark::kMillisecond)->Iterations(20);

// Drawing an open view again: the chart rendered and the whole view painted.
void BM_RedrawTenJumpView(benchmark::State& state) {
    views::CAnalyzeCtrl ctrl(TenJumps());
    views::TAnalyzeForm* view = ctrl.JumpView();
    view->resize(1280, 760);
    for (auto _ : state) {
        view->TestChart->Refresh();
        const QPixmap drawn = view->grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
}
BENCHMARK(BM_RedrawTenJumpView)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    bench::UseJumpDefaults(person);
    return bench::RunBenchmarks(argc, argv);
}
