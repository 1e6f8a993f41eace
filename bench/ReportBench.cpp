// The report of a counter movement test of 10 jumps of 5 s each at 1200 samples per second:
// built from its analysis view, laid out and written as a PDF file, and one page painted as the
// preview paints it. No target is set; the figures show what a print or preview costs.

#include "WindowBench.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "simulator/PersonModel.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TAnalyzeForm.h"
#include "views/reports/TStandardReportForm.h"

#include <QApplication>
#include <QDir>
#include <QImage>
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

std::unique_ptr<CKyvFTest> TenJumps() {
    const simulator::PersonModel model(75);
    auto test = std::make_unique<CKyvFTest>(&person);
    test->SetType(TestKind::CounterMovement);
    test->SetName("CM");
    test->SetPersonWeight(736);
    test->SetSamplingRate(Rate);
    for (int j = 0; j < Jumps; ++j) {
        const simulator::Movement m = model.CounterMovementJump(2.2 + 0.05 * j, 1.0 + 0.05 * j);
        std::vector<float> f(Samples);
        for (int k = 0; k < Samples; ++k)
            f[size_t(k)] = float(m.Force(double(k) / Rate));
        CKyvFTestPerformance jump;
        jump.SetData(f);
        test->AddPerformance(jump);
    }
    return test;
}

struct OpenView {
    views::CAnalyzeCtrl ctrl{TenJumps()};
    std::vector<Analysis*> Analyses() const {
        std::vector<Analysis*> list;
        for (const auto& a : ctrl.Analyses())
            list.push_back(a.get());
        return list;
    }
};

// The report built from the view, laid out and written to a PDF file.
void BM_TenJumpReportToPdf(benchmark::State& state) {
    OpenView open;
    views::TAnalyzeForm& view = *open.ctrl.JumpView();
    QTemporaryDir dir(QDir::tempPath() + "/pexil-bench-XXXXXX");
    const std::string pdf = (dir.path() + "/report.pdf").toStdString();
    for (auto _ : state) {
        views::TStandardReportForm report(&view, open.Analyses(), view, view.ReportTitle());
        if (!report.QuickRep.WritePdf(pdf))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_TenJumpReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(10);

// A prepared page painted at a preview's zoom (about 100 dots per inch); the first paint draws
// the chart, the later ones reuse its picture.
void BM_PreviewPagePaint(benchmark::State& state) {
    OpenView open;
    views::TAnalyzeForm& view = *open.ctrl.JumpView();
    views::TStandardReportForm report(&view, open.Analyses(), view, view.ReportTitle());
    report.QuickRep.Prepare();
    for (auto _ : state) {
        const QImage page = report.QuickRep.PageImage(0, 100);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_PreviewPagePaint)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    bench::UseJumpDefaults(person);
    return bench::RunBenchmarks(argc, argv);
}
