// One frame of the general data acquisition's live chart after five minutes of "All Sensors":
// four series of 30000 points (a sample each 10 ms), the last 10 s shown. Target: under 16 ms.
// The frame is measured as the window draws it when a tick has added its points: one sample
// more through the window's live update, then the chart drawn.

#include "WindowBench.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "measurement/RadioGroup.h"
#include "measurement/TGdaqForm.h"
#include "platform/CPlatformRecord.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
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
    form.ViewRadioGroup->SetItemIndex(TGdaqForm::AllSensorsView);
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
    form.MChannelChart->Refresh();
    int t = Points * TickMs;
    for (auto _ : state) {
        form.UpdateLive(4, t, record, {38500, 38600, 38700, 38800});
        t += TickMs;
        form.MChannelChart->Refresh();
        form.MChannelChart->repaint();
    }
    state.counters["points"] = double(form.MChannel0Series->Count() * 4);
}
BENCHMARK(BM_GdaChartFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
