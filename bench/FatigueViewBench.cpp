// Opening the analysis view of a stored fatigue test of 60 seconds of hopping at 1200 samples
// per second (about a hundred jumps): the chained analyses, the jump table, the curves and the
// posturogram, the summary and the first drawing of its charts. Target: under 300 ms. A rebuild
// of the summary (a filter change): under 5 ms. The analyses alone and the drawing of the open
// view are measured as well, so that the figures say where the time goes.
//
// A test of ten minutes is opened as well, its curves and posturogram drawn, and set against
// what it needs at least: its analyses with each jump's curve, posturogram path and start and
// end points drawn once with QPainter. The figures printed at the end
// are the open time against that, and the open's peak memory against the bytes of the samples
// (forces and centre of pressure); the aim is at most twice both.

#include "MedianReporter.h"
#include "WindowBench.h"
#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/FatigueSplit.h"
#include "charting/ChartWidget.h"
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
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 1200;
constexpr double Seconds = 60;
constexpr double LongSeconds = 600;

CKyvGroup group;
CKyvPerson person(&group);

// The recording split as the store splits it: from one landing up to the next.
const std::vector<std::vector<float>>& Jumps(double seconds = Seconds) {
    static std::map<double, std::vector<std::vector<float>>> made;
    auto& jumps = made[seconds];
    if (jumps.empty()) {
        const simulator::PersonModel model(75);
        simulator::PersonModel::HopSeries series;
        series.duration = seconds;
        series.fatiguing = true;
        const simulator::Movement m = model.Hops(series, 1.0);
        const int n = int((seconds + 1) * Rate);
        std::vector<float> f(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            f[size_t(k)] = float(m.Force(double(k) / Rate));
        for (const FatigueSplit::Span& jump : FatigueSplit::Jumps(f))
            jumps.emplace_back(f.begin() + long(jump.begin), f.begin() + long(jump.end));
    }
    return jumps;
}

// The test as the application controller hands it over: a copy with its recordings, the
// centre of pressure of each sample and a platform of four sensors.
std::unique_ptr<CKyvFTest> FatigueTest(double seconds) {
    auto test = std::make_unique<CKyvFTest>(&person);
    test->SetType(TestKind::Fatigue);
    test->SetName("Hops");
    test->SetPersonWeight(736);
    test->SetSamplingRate(Rate);
    test->SetCoordinates({-200, -150, 200, -150, 200, 150, -200, 150});
    for (const auto& f : Jumps(seconds)) {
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

std::unique_ptr<CKyvFTest> SixtySeconds() {
    return FatigueTest(Seconds);
}

// The bytes of the samples a test holds: forces and both coordinates of the centre of pressure.
double SampleBytes(CKyvFTest& test) {
    double bytes = 0;
    for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance())
        bytes += double(p->Data().size() + p->DataX().size() + p->DataY().size()) * sizeof(float);
    return bytes;
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ":";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// How far the process's resident memory rose above where it stood while `work` ran.
template <class Work> double PeakGrowthBytes(Work work) {
    // Writing 5 resets the high-water mark to the memory resident now.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const double before = StatusBytes("VmRSS");
    work();
    return StatusBytes("VmHWM") - before;
}

// The chained analyses of a test, as the view makes them.
std::vector<std::unique_ptr<Analysis>> Analyse(CKyvFTest& test) {
    std::vector<std::unique_ptr<Analysis>> analyses;
    for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
        p->SetTest(&test);
        if (analyses.empty())
            analyses.push_back(std::make_unique<CMAnalysis>(p));
        else
            analyses.push_back(std::make_unique<FatigueAnalysis>(
                p, FatigueCarryOver::From(analyses.back()->Results())));
    }
    return analyses;
}

// Every jump's force curve over the others and every posturogram path with the jump's start
// and end points, drawn once with QPainter at the size of the view's two charts: what the view
// draws of each jump.
void PaintCurves(CKyvFTest& test, QImage& curves, QImage& balance) {
    curves.fill(Qt::white);
    balance.fill(Qt::white);
    QPainter forces(&curves);
    QPainter paths(&balance);
    forces.setPen(QColor(255, 169, 168));
    paths.setPen(QColor(255, 169, 168));
    const double xScale = curves.width() / 2000.0 / Rate * 1000;
    const double yScale = curves.height() / 4500.0;
    QPolygonF line;
    for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
        const std::vector<float>& f = p->Data();
        line.resize(qsizetype(f.size()));
        for (size_t k = 0; k < f.size(); ++k)
            line[qsizetype(k)] =
                QPointF(double(k) * xScale, curves.height() - (f[k] + 500) * yScale);
        forces.drawPolyline(line);
        line.clear();
        for (size_t k = 0; k < p->DataX().size() && k < p->DataY().size(); ++k)
            if (p->DataX()[k] != 0 && p->DataY()[k] != 0)
                line.append(QPointF(balance.width() / 2.0 + p->DataX()[k],
                                    balance.height() / 2.0 - p->DataY()[k]));
        paths.drawPolyline(line);
        // The start and end points: small triangles where the path begins and ends.
        for (const QPointF& at : {line.value(0), line.value(line.size() - 1)})
            if (!line.isEmpty())
                paths.drawPolygon(
                    QPolygonF{at + QPointF(0, -4), at + QPointF(4, 4), at + QPointF(-4, 4)});
    }
}

double longSampleBytes = 0;

// Ten minutes of hopping opened as the browser opens it, and its curves and posturogram drawn.
void BM_OpenTenMinuteFatigueTest(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto test = FatigueTest(LongSeconds);
        longSampleBytes = SampleBytes(*test);
        state.ResumeTiming();
        views::CAnalyzeCtrl ctrl(std::move(test));
        if (!ctrl.Ok)
            state.SkipWithError("no view");
        // Its charts drawn, each jump's curve and path: a chart is drawn when it is painted.
        views::TFatigueAnalysisForm* view = ctrl.FatigueView();
        for (QWidget* chart : {static_cast<QWidget*>(view->TestChart),
                               static_cast<QWidget*>(view->PosturogramChart)})
            benchmark::DoNotOptimize(chart->grab().cacheKey());
        benchmark::DoNotOptimize(view->SummaryRows().size());
    }
    state.counters["jumps"] = double(Jumps(LongSeconds).size());
}
BENCHMARK(BM_OpenTenMinuteFatigueTest)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the open needs at least: the analyses, and the curves and paths drawn once.
void BM_TenMinuteAnalysesAndCurvesPainted(benchmark::State& state) {
    QImage curves(1000, 420, QImage::Format_RGB32);
    QImage balance(420, 420, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        auto test = FatigueTest(LongSeconds);
        state.ResumeTiming();
        const auto analyses = Analyse(*test);
        PaintCurves(*test, curves, balance);
        benchmark::DoNotOptimize(analyses.back()->Results().HeightByTakeoffVelocity);
    }
}
BENCHMARK(BM_TenMinuteAnalysesAndCurvesPainted)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peak memory of the open (or of the analyses and painting alone), measured in a fresh
// process of its own: memory freed by earlier runs stays resident and would hide the peak.
// The open is measured after a view of a test of a few seconds has been opened and closed, as
// in the program, where a window is up before any view opens: the first widget of a process
// loads the fonts and the style once (about 9 MB), which no open of a view pays again; the
// few seconds leave next to nothing resident.
double MeasurePeak(bool open) {
    auto test = FatigueTest(LongSeconds);
    longSampleBytes = SampleBytes(*test);
    if (open) {
        const views::CAnalyzeCtrl warmUp(FatigueTest(3));
        benchmark::DoNotOptimize(warmUp.Ok);
    }
    if (open)
        return PeakGrowthBytes([&test] {
            views::CAnalyzeCtrl ctrl(std::move(test));
            benchmark::DoNotOptimize(ctrl.Ok);
        });
    QImage curves(1000, 420, QImage::Format_RGB32);
    QImage balance(420, 420, QImage::Format_RGB32);
    return PeakGrowthBytes([&] {
        const auto analyses = Analyse(*test);
        PaintCurves(*test, curves, balance);
    });
}

// Runs this program again to measure one peak; 0 when it could not.
double PeakInOwnProcess(const char* argument) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {argument});
    if (!child.waitForFinished(120000))
        return 0;
    return child.readAllStandardOutput().trimmed().toDouble();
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
        const auto analyses = Analyse(*test);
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
    for (const char* which : {"--peak-open", "--peak-alone"})
        if (argc > 1 && std::string(argv[1]) == which) {
            std::printf("%.0f\n", MeasurePeak(std::string(which) == "--peak-open"));
            return 0;
        }
    // Made before the runs, so that no run pays for them.
    Jumps(Seconds);
    Jumps(LongSeconds);
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double open = reporter.Median("BM_OpenTenMinuteFatigueTest");
    const double least = reporter.Median("BM_TenMinuteAnalysesAndCurvesPainted");
    if (open > 0 && least > 0) {
        const double openPeak = PeakInOwnProcess("--peak-open");
        const double referencePeak = PeakInOwnProcess("--peak-alone");
        longSampleBytes = SampleBytes(*FatigueTest(LongSeconds));
        const double MB = 1024.0 * 1024.0;
        std::printf("600 s test: open median %.1f ms, analyses and curves painted once %.1f ms, "
                    "ratio %.2f (aim 2: %s)\n",
                    open, least, open / least, open / least <= 2 ? "within" : "EXCEEDED");
        std::printf("600 s test: open peak memory +%.1f MB for %.2f MB of samples, ratio %.2f "
                    "(aim 2: %s); analyses and painting alone +%.1f MB\n",
                    openPeak / MB, longSampleBytes / MB, openPeak / longSampleBytes,
                    openPeak <= 2 * longSampleBytes ? "within" : "EXCEEDED", referencePeak / MB);
    }
    benchmark::Shutdown();
    return 0;
}
