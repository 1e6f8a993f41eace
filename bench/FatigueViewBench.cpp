// Opening the analysis view of a stored fatigue test of 60 seconds of hopping at 1200 samples
// per second (about a hundred jumps): the chained analyses, the jump table, the curves and the
// posturogram, the summary and the first drawing of its charts. Target: under 300 ms. A rebuild
// of the summary (a filter change): under 5 ms. The analyses alone and the drawing of the open
// view are measured as well, so that the figures say where the time goes.

#include "WindowBench.h"
#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"
#include "views/CAnalyzeCtrl.h"
#include "views/FatigueViewTexts.h"
#include "views/TFatigueAnalysisForm.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Rate = 1200;
constexpr double Seconds = 60;

CKyvGroup group;
CKyvPerson person(&group);

// The recording split as the store splits it: from one landing up to the next.
const std::vector<std::vector<float>>& Jumps() {
    static const std::vector<std::vector<float>> jumps = [] {
        const simulator::PersonModel model(75);
        simulator::PersonModel::HopSeries series;
        series.duration = Seconds;
        series.fatiguing = true;
        const simulator::Movement m = model.Hops(series, 1.0);
        const int n = int((Seconds + 1) * Rate);
        std::vector<float> f(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            f[size_t(k)] = float(m.Force(double(k) / Rate));
        std::vector<std::vector<float>> all;
        bool inAir = false;
        size_t last = 0;
        for (size_t k = 0; k < f.size(); ++k) {
            if (!inAir && f[k] < 20.0f) {
                inAir = true;
            } else if (inAir && f[k] > 20.0f && k - last > 60) {
                inAir = false;
                all.emplace_back(f.begin() + long(last), f.begin() + long(k));
                last = k;
            }
        }
        return all;
    }();
    return jumps;
}

// The test as the application controller hands it over: a copy with its recordings, the
// centre of pressure of each sample and a platform of four sensors.
std::unique_ptr<CKyvFTest> SixtySeconds() {
    auto test = std::make_unique<CKyvFTest>(&person);
    test->SetType(views::FatigueKind);
    test->SetName("Hops");
    test->SetPersonWeight(736);
    test->SetSamplingRate(Rate);
    test->SetCoordinates({-200, -150, 200, -150, 200, 150, -200, 150});
    for (const auto& f : Jumps()) {
        CKyvFTestPerformance jump;
        jump.SetData(f);
        jump.ResizeDataXY(int(f.size()));
        for (size_t k = 0; k < f.size(); ++k) {
            jump.DataX()[k] = f[k] > 10 ? float(20 + k % 40) : 0.0f;
            jump.DataY()[k] = f[k] > 10 ? float(-30 - k % 25) : 0.0f;
        }
        test->AddPerformance(jump);
    }
    return test;
}

void BM_OpenSixtySecondFatigueTest(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto test = SixtySeconds();
        state.ResumeTiming();
        views::CAnalyzeCtrl ctrl(std::move(test));
        if (!ctrl.Ok)
            state.SkipWithError("no view");
        benchmark::DoNotOptimize(ctrl.FatigueView()->SummaryRows().size());
    }
    state.counters["jumps"] = double(Jumps().size());
}
BENCHMARK(BM_OpenSixtySecondFatigueTest)->Unit(benchmark::kMillisecond)->Iterations(10);

// The chained analyses alone.
void BM_AnalyseSixtySecondSeries(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto test = SixtySeconds();
        state.ResumeTiming();
        std::vector<std::unique_ptr<Analysis>> analyses;
        for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance()) {
            p->SetTest(test.get());
            if (analyses.empty())
                analyses.push_back(std::make_unique<CMAnalysis>(p));
            else
                analyses.push_back(std::make_unique<FatigueAnalysis>(
                    p, FatigueCarryOver::From(analyses.back()->Results())));
        }
        benchmark::DoNotOptimize(analyses.back()->Results().HeightByTakeoffVelocity);
    }
}
BENCHMARK(BM_AnalyseSixtySecondSeries)->Unit(benchmark::kMillisecond)->Iterations(10);

// A filter change: the parts walked again, the table and the chart replaced.
void BM_SummaryRebuild(benchmark::State& state) {
    views::CAnalyzeCtrl ctrl(SixtySeconds());
    views::TFatigueAnalysisForm* view = ctrl.FatigueView();
    for (auto _ : state) {
        view->RefreshSummary();
        benchmark::DoNotOptimize(view->SummaryRows().size());
    }
}
BENCHMARK(BM_SummaryRebuild)->Unit(benchmark::kMillisecond);

// The open view drawn whole at the size of the main window's lower panel.
void BM_DrawOpenFatigueView(benchmark::State& state) {
    views::CAnalyzeCtrl ctrl(SixtySeconds());
    views::TFatigueAnalysisForm* view = ctrl.FatigueView();
    view->resize(1280, 760);
    for (auto _ : state) {
        const QPixmap drawn = view->grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
}
BENCHMARK(BM_DrawOpenFatigueView)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    bench::UseJumpDefaults(person);
    return bench::RunBenchmarks(argc, argv);
}
