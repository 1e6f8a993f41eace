// One frame of the general data acquisition's live chart after five minutes of "All Sensors":
// four series of 30000 points (a sample each 10 ms), the last 10 s shown. Target: under 16 ms.
// The frame is measured as the window draws it when a tick has added its points: one sample
// more through the window's live update, then the chart drawn.
//
// At the end the program fills two windows with 10 s and 10 min of samples at 1200 per second
// on the four channels and measures a refresh of each (one sample more, the chart drawn) in
// interleaved rounds beside its floor: a chart of the same size, axes and curves that holds only
// the samples the window shows, drawn once. It prints the medians of the rounds' processor times,
// the ratio of the long recording's refresh to the short one's (limit 1.2: a refresh does not
// grow with the recording) and of the long one's to the floor (limit 2).

#include "BenchTiming.h"
#include "WindowBench.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "measurement/RadioGroup.h"
#include "measurement/TGdaqForm.h"
#include "platform/CPlatformRecord.h"
#include "ui_TGdaqForm.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int Points = 30000;
constexpr int TickMs = 10;

CPlatformRecord Record() {
    CPlatformRecord record;
    record.SensorCount = 4;
    for (auto& sensor : record.Sensors) {
        sensor.Slope = 0.02f;
        sensor.Zero = 30000;
    }
    return record;
}

// Four curves of a standing person swaying, as the live update fills them.
void FiveMinutes(TGdaqForm& form, const CPlatformRecord& record) {
    form.Widgets().ViewRadioGroup->SetItemIndex(TGdaqForm::AllSensorsView);
    form.StartBitBtnClick();
    for (int k = 0; k < Points; ++k) {
        std::array<float, 4> raw{};
        for (int s = 0; s < 4; ++s)
            raw[size_t(s)] = float(38500 + 400 * std::sin(0.002 * k + s));
        form.UpdateLive(4, k * TickMs, record, raw);
    }
}

void BM_GdaChartFrame(benchmark::State& state) {
    const CPlatformRecord record = Record();
    TGdaqForm form(nullptr, nullptr);
    form.show();
    FiveMinutes(form, record);
    form.Widgets().MChannelChart->Refresh();
    int t = Points * TickMs;
    for (auto _ : state) {
        form.UpdateLive(4, t, record, {38500, 38600, 38700, 38800});
        t += TickMs;
        form.Widgets().MChannelChart->Refresh();
        form.Widgets().MChannelChart->repaint();
    }
    state.counters["points"] = double(form.MChannel0Series->Count() * 4);
}
BENCHMARK(BM_GdaChartFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

// ---- a refresh against the length of the recording ----

constexpr int Rate = 1200;

std::array<float, 4> Raw(long k) {
    std::array<float, 4> raw{};
    for (int s = 0; s < 4; ++s)
        raw[size_t(s)] = float(38500 + 400 * std::sin(0.0002 * double(k) + s));
    return raw;
}

int32_t TimeOf(long k) {
    return int32_t(k * 1000 / Rate);
}

// A window that has shown `seconds` of "All Sensors" at 1200 samples per second.
struct LiveWindow {
    LiveWindow(const CPlatformRecord& platform, int seconds) : record(platform) {
        form = std::make_unique<TGdaqForm>(nullptr, nullptr);
        form->resize(900, 600);
        form->show();
        form->Widgets().ViewRadioGroup->SetItemIndex(TGdaqForm::AllSensorsView);
        form->StartBitBtnClick();
        for (; next < long(seconds) * Rate; ++next)
            form->UpdateLive(4, TimeOf(next), record, Raw(next));
        form->Widgets().MChannelChart->Refresh();
    }
    // One sample more, then the chart drawn as the window's refresh draws it.
    void Refresh() {
        form->UpdateLive(4, TimeOf(next), record, Raw(next));
        ++next;
        form->Widgets().MChannelChart->Refresh();
        form->Widgets().MChannelChart->repaint();
    }
    CPlatformRecord record;
    std::unique_ptr<TGdaqForm> form;
    long next = 0;
};

// The floor of a window's refresh: a chart of the same size, axes and curves holding only the
// points within the window's bottom axis (and the one either side that the line reaches in
// from), drawn once.
struct ShownOnly {
    explicit ShownOnly(const TGdaqForm& form) {
        chart.resize(form.Widgets().MChannelChart->size());
        chart.show();
        const charting::Chart& live = form.Widgets().MChannelChart->Model();
        charting::Chart& model = chart.Model();
        model.SetTitleVisible(false);
        model.SetLegendVisible(false);
        model.BottomAxis().SetMinMax(live.BottomAxis().Minimum(), live.BottomAxis().Maximum());
        model.BottomAxis().SetTitle(live.BottomAxis().Title());
        model.LeftAxis().SetMinMax(live.LeftAxis().Minimum(), live.LeftAxis().Maximum());
        model.LeftAxis().SetTitle(live.LeftAxis().Title());
        const double lower = live.BottomAxis().Minimum(), upper = live.BottomAxis().Maximum();
        for (const auto& series : live.AllSeries()) {
            std::vector<double> xs, ys;
            const auto& points = series->Points();
            for (size_t i = 0; i < points.size(); ++i) {
                const bool before = i + 1 < points.size() && points[i + 1].x >= lower;
                const bool after = i > 0 && points[i - 1].x <= upper;
                if ((points[i].x >= lower && points[i].x <= upper) ||
                    (points[i].x < lower && before) || (points[i].x > upper && after)) {
                    xs.push_back(points[i].x);
                    ys.push_back(points[i].y);
                }
            }
            charting::LineSeries* copy = model.AddLineSeries();
            copy->SetColour(series->Colour());
            copy->SetVisible(series->Visible());
            copy->SetEnvelopeDrawn(true);
            copy->SetXY(xs, ys);
            shown += double(xs.size());
        }
        chart.Refresh();
    }
    void Draw() {
        chart.Refresh();
        chart.repaint();
    }
    charting::ChartWidget chart;
    double shown = 0;
};

void CompareLengths() {
    const CPlatformRecord record = Record();
    LiveWindow shortWindow(record, 10), longWindow(record, 600);
    ShownOnly floor(*longWindow.form);
    const std::vector<double> medians = InterleavedMedians(
        31, 5,
        {[&] { shortWindow.Refresh(); }, [&] { longWindow.Refresh(); }, [&] { floor.Draw(); }});
    const double s = medians[0], l = medians[1], f = medians[2];
    std::printf("\nRefresh at 1200 samples per second on four channels, interleaved rounds, "
                "medians of processor time:\n");
    std::printf("%-34s %10s %12s\n", "", "ms", "points");
    std::printf("%-34s %10.3f %12d\n", "10 s recorded", s * 1e3,
                shortWindow.form->MChannel0Series->Count() * 4);
    std::printf("%-34s %10.3f %12d\n", "10 min recorded", l * 1e3,
                longWindow.form->MChannel0Series->Count() * 4);
    std::printf("%-34s %10.3f %12.0f\n", "floor: the shown points drawn once", f * 1e3,
                floor.shown);
    std::printf("10 min against 10 s: %.2f (limit 1.2); 10 min against the floor: %.2f (limit 2)\n",
                l / s, l / f);
}

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    const int result = bench::RunBenchmarks(argc, argv);
    CompareLengths();
    return result;
}
