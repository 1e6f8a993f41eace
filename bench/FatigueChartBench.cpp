// The fatigue series window's live charts against the length of the series. Two windows are
// taken through a hop series, a tick every 10 ms as the controller gives it (the forces, the
// centre of pressure, the landings detected), one for 10 s and one for 10 min; then a refresh
// of each (one tick more, both charts drawn) is measured in interleaved rounds beside its
// floor: two charts of the same size and axes holding the curves, path and points the long
// window shows, as plain series, drawn once. It prints the medians of the rounds' processor
// times, the ratio of the long series' refresh to the short one's (limit 1.2: a refresh does
// not grow with the series) and of the long one's to the floor (limit 2).

#include "BenchTiming.h"
#include "WindowBench.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "charting/ShapeSeries.h"
#include "classlib/Event.h"
#include "classlib/Messages.h"
#include "measurement/TFatigueTestForm.h"
#include "platform/CPlatformRecord.h"
#include "platform/PlatformConnection.h"
#include "ui_TFatigueTestForm.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int TickMs = 10;

// Every message answered at once: the window finds no platform.
class Answer : public classlib::MessageResponder {
public:
    classlib::MessageAnswer Respond(const classlib::MessageRequest&) override { return {}; }
};

// A person hopping: 1.5 s standing, then hops of 250 ms on the ground and 350 ms in the air;
// the centre of pressure wanders while on the ground and is 0 in the air.
struct Tick {
    std::vector<float> forces;
    float x = 0, y = 0;
};

Tick HopAt(long k) {
    const double t = double(k) * TickMs / 1000.0;
    Tick tick;
    double total = 736;
    if (t >= 1.5) {
        const double phase = std::fmod(t - 1.5, 0.6);
        total = phase < 0.25 ? 400 + 2200 * std::sin(phase / 0.25 * M_PI) : 0;
    }
    tick.forces.assign(4, float(total / 4));
    if (total > 10) {
        tick.x = float(120 * std::sin(double(k) * 0.013) + 15 * std::sin(double(k) * 0.31));
        tick.y = float(90 * std::cos(double(k) * 0.011) + 12 * std::cos(double(k) * 0.27));
    }
    return tick;
}

// A window that has shown `seconds` of a series.
struct LiveWindow {
    explicit LiveWindow(int seconds) {
        form = std::make_unique<TFatigueTestForm>(nullptr, seconds + 60, nullptr, nullptr);
        form->show();
        // Begin and the countdown's 70 ticks: the series display starts.
        form->ContinueBitBtnClick();
        for (int i = 0; i < 70; ++i)
            form->ProgBarTimerTimer();
        for (; next < long(seconds) * 1000 / TickMs; ++next)
            Show(next);
        form->Widgets().TestChart->Refresh();
        form->Widgets().PosturogramChart->Refresh();
    }
    void Show(long k) {
        const Tick tick = HopAt(k);
        float total = 0;
        for (float f : tick.forces)
            total += f;
        const int32_t t = int32_t(k * TickMs);
        const bool landed = form->Controller().Detect(t, total);
        form->UpdateDisplay(tick.forces, 4, t, tick.x, tick.y, landed);
    }
    // One tick more, then both charts drawn as the window's refresh draws them.
    void Refresh() {
        Show(next++);
        for (charting::ChartWidget* chart :
             {form->Widgets().TestChart, form->Widgets().PosturogramChart}) {
            chart->Refresh();
            chart->repaint();
        }
    }
    std::unique_ptr<TFatigueTestForm> form;
    long next = 0;
};

// A chart of the same size and axes as a window's, holding its series' points as plain series.
void CopyChart(const charting::ChartWidget& from, charting::ChartWidget& to, double& points) {
    to.resize(from.size());
    to.show();
    const charting::Chart& live = from.Model();
    charting::Chart& model = to.Model();
    model.SetTitleVisible(false);
    model.SetLegendVisible(false);
    for (auto [source, target] : {std::pair{&live.BottomAxis(), &model.BottomAxis()},
                                  std::pair{&live.LeftAxis(), &model.LeftAxis()}}) {
        if (!source->Automatic())
            target->SetMinMax(source->Minimum(), source->Maximum());
        target->SetTitle(source->Title());
        target->SetAxisLineVisible(source->AxisLineVisible());
    }
    for (const auto& series : live.AllSeries()) {
        charting::Series* copy = nullptr;
        if (series->GetKind() == charting::Series::Kind::Shape) {
            const auto& shape = static_cast<const charting::ShapeSeries&>(*series);
            charting::ShapeSeries* s = model.AddShapeSeries();
            s->SetStyle(shape.GetStyle());
            s->SetCorners(shape.X0(), shape.Y0(), shape.X1(), shape.Y1());
            s->SetPenColour(shape.PenColour());
            s->SetPenStyle(shape.PenStyle());
            s->SetBrushColour(shape.BrushColour());
            s->SetBrushStyle(shape.BrushStyle());
            copy = s;
        } else if (series->GetKind() == charting::Series::Kind::Point) {
            copy = model.AddPointSeries();
            for (const auto& p : series->Points())
                copy->AddXY(p.x, p.y, {}, p.colour);
        } else {
            std::vector<double> xs, ys;
            for (const auto& p : series->Points()) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            copy = model.AddLineSeries();
            copy->SetColour(series->Colour());
            copy->SetXY(xs, ys);
        }
        copy->SetVisible(series->Visible());
        points += series->Count();
    }
    to.Refresh();
}

// The floor of a window's refresh: its two charts' shown points drawn once, without a picture.
struct ShownOnce {
    explicit ShownOnce(const TFatigueTestForm& form) {
        CopyChart(*form.Widgets().TestChart, forces, points);
        CopyChart(*form.Widgets().PosturogramChart, posturogram, points);
    }
    void Draw() {
        for (charting::ChartWidget* chart : {&forces, &posturogram}) {
            chart->Refresh();
            chart->repaint();
        }
    }
    charting::ChartWidget forces, posturogram;
    double points = 0;
};

double Points(const TFatigueTestForm& form) {
    double points = 0;
    for (const auto* chart : {form.Widgets().TestChart, form.Widgets().PosturogramChart})
        for (const auto& series : chart->Model().AllSeries())
            points += series->Count();
    return points;
}

void CompareLengths() {
    LiveWindow shortWindow(10), longWindow(600);
    ShownOnce floor(*longWindow.form);
    const std::vector<double> medians = InterleavedMedians(
        31, 5,
        {[&] { shortWindow.Refresh(); }, [&] { longWindow.Refresh(); }, [&] { floor.Draw(); }});
    const double s = medians[0], l = medians[1], f = medians[2];
    std::printf("\nFatigue window refresh (one tick, both charts drawn), interleaved rounds, "
                "medians of processor time:\n");
    std::printf("%-40s %10s %10s %8s\n", "", "ms", "points", "curves");
    std::printf("%-40s %10.3f %10.0f %8d\n", "10 s of the series", s * 1e3,
                Points(*shortWindow.form), shortWindow.form->ForceCurveCount());
    std::printf("%-40s %10.3f %10.0f %8d\n", "10 min of the series", l * 1e3,
                Points(*longWindow.form), longWindow.form->ForceCurveCount());
    std::printf("%-40s %10.3f %10.0f\n", "floor: the 10 min shown, drawn once", f * 1e3,
                floor.points);
    std::printf("10 min against 10 s: %.2f (limit 1.2); 10 min against the floor: %.2f (limit 2)\n",
                l / s, l / f);
}

// A refresh of a window 60 s into its series, as Google Benchmark measures it.
void BM_FatigueWindowRefreshAfterAMinute(benchmark::State& state) {
    LiveWindow window(60);
    for (auto _ : state)
        window.Refresh();
    state.counters["points"] = Points(*window.form);
}
BENCHMARK(BM_FatigueWindowRefreshAfterAMinute)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    bench::WindowBenchEnvironment environment(argc, argv);
    Answer answer;
    classlib::SetMessageResponder(&answer);
    classlib::SetSleepFunction([](int) {});
    // No platform answers: the window shows what it is given. Its posturogram has four sensors.
    CreatePlatformConnection();
    CPlatformRecord& record = PlatformRecord();
    record.SensorCount = 4;
    const int16_t corners[4][2] = {{-200, -150}, {200, -150}, {200, 150}, {-200, 150}};
    for (size_t s = 0; s < 4; ++s) {
        record.Sensors[s].X = corners[s][0];
        record.Sensors[s].Y = corners[s][1];
    }
    const int result = bench::RunBenchmarks(argc, argv);
    CompareLengths();
    classlib::SetMessageResponder(nullptr);
    DestroyPlatformConnection();
    return result;
}
