// A live chart draws the series, and the stretches of a path, that stayed as they were from a
// picture of them: it looks exactly as the chart drawn whole, while its plot holds plottables
// only for what changed. And a chart is drawn once when it is first shown, not before.

#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "charting/ShapeSeries.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using charting::Chart;
using charting::ChartWidget;

int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differing;
    return differing;
}

// One tick of a recording shown live: `tick` changes the chart as the window would.
struct Recording {
    const char* name;
    int ticks;
    std::function<void(Chart&, int tick)> tick;
    // The plottables a refresh may hold at most once the picture holds the rest.
    int plottables;
};

// Force curves over one another, one per jump, the last growing; the bottom axis follows
// them. Late on the first curve is recoloured and the force axis grows: the picture is then
// of no use, and the chart is drawn whole again.
void Jumps(Chart& chart, int tick) {
    if (tick == 0) {
        chart.SetLegendVisible(false);
        chart.LeftAxis().SetMinMax(-10, 100);
    }
    constexpr int TicksPerJump = 25;
    if (tick % TicksPerJump == 0)
        chart.AddLineSeries()->SetColour(Qt::red);
    auto* curve = static_cast<charting::LineSeries*>(chart.AllSeries().back().get());
    const int jump = tick / TicksPerJump;
    // The first curve runs longest, as the standing before the first landing does.
    const int k = tick % TicksPerJump + (jump == 0 ? 10 : 0);
    for (int i = 0; i < 3; ++i) {
        const double t = 3 * k + i;
        curve->AddXY(t * 10, 45 + 40 * std::sin(t * 0.09 + jump * 0.3) + jump % 7);
    }
    if (tick == 420)
        chart.AllSeries().front()->Recolour(Qt::darkGreen);
    if (tick == 470)
        chart.LeftAxis().SetMinMax(-10, 130);
}

// The posturogram: the platform, a path of thousands of points that turns back in x, its
// colour changing now and then (also across the stretches it is drawn in), the current point
// and the sensors' circles drawn over it. While the path does not `grow` (a hop's flight) the
// current point stays where the path ended.
void Path(Chart& chart, int tick, bool pointers, bool grow = true) {
    auto* path = chart.AllSeries().size() > 1
                     ? static_cast<charting::LineSeries*>(chart.AllSeries()[1].get())
                     : nullptr;
    if (tick == 0) {
        chart.SetLegendVisible(false);
        chart.BottomAxis().SetMinMax(-300, 300);
        chart.LeftAxis().SetMinMax(-300, 300);
        charting::ShapeSeries* area = chart.AddShapeSeries();
        area->SetCorners(-280, -280, 280, 280);
        area->SetBrushStyle(Qt::DiagCrossPattern);
        area->SetBrushColour(Qt::lightGray);
        path = chart.AddLineSeries();
        path->SetPointerVisible(pointers);
        chart.AddPointSeries();
        for (int s = 0; s < 4; ++s) {
            charting::ShapeSeries* circle = chart.AddShapeSeries();
            const double x = s % 2 ? 200 : -200, y = s / 2 ? 150 : -150;
            circle->SetStyle(charting::ShapeSeries::Style::Circle);
            circle->SetCorners(x - 10, y - 10, x + 10, y + 10);
            circle->SetPenColour(Qt::blue);
        }
    }
    double x = 0, y = 0;
    if (!grow && path->Count() > 0) {
        x = path->Points().back().x;
        y = path->Points().back().y;
    }
    for (int i = 0; grow && i < 7; ++i) {
        const int n = path->Count();
        x = 250 * std::sin(n * 0.013) * std::cos(n * 0.0021);
        y = 230 * std::sin(n * 0.0171 + 1);
        path->AddXY(x, y, "", (n / 900) % 2 ? Qt::blue : Qt::red);
    }
    auto* current = static_cast<charting::PointSeries*>(chart.AllSeries()[2].get());
    current->Clear();
    current->AddXY(x, y);
}

class LiveChartTest : public testing::TestWithParam<Recording> {};

TEST_P(LiveChartTest, LooksAsTheChartDrawnWholeWhileItsPlotHoldsOnlyWhatChanged) {
    // The same recording shown live and by a chart drawn whole at each look.
    ChartWidget live, whole;
    live.SetLive(true);
    for (ChartWidget* chart : {&live, &whole}) {
        chart->resize(320, 240);
        chart->show();
    }
    const Recording& recording = GetParam();
    auto differing = [&] {
        whole.Refresh();
        return Differing(live.grab().toImage(), whole.grab().toImage());
    };
    for (int tick = 0; tick < recording.ticks; ++tick) {
        recording.tick(live.Model(), tick);
        recording.tick(whole.Model(), tick);
        live.Refresh();
        if (tick % 40 == 39 || tick + 1 == recording.ticks) {
            ASSERT_EQ(differing(), 0) << "after tick " << tick;
        }
    }
    EXPECT_LE(live.Plot()->plottableCount(), recording.plottables);
    EXPECT_GT(whole.Plot()->plottableCount(), 2 * recording.plottables);
    // A new size: the picture is taken anew.
    for (ChartWidget* chart : {&live, &whole})
        chart->resize(360, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(differing(), 0);
    for (int tick = recording.ticks; tick < recording.ticks + 30; ++tick) {
        recording.tick(live.Model(), tick);
        recording.tick(whole.Model(), tick);
        live.Refresh();
    }
    EXPECT_EQ(differing(), 0);
    EXPECT_LE(live.Plot()->plottableCount(), recording.plottables);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, LiveChartTest,
    testing::Values(Recording{"JumpsOverEachOther", 500, Jumps, 3},
                    Recording{"PathOfManyStretches", 520,
                              [](Chart& chart, int tick) { Path(chart, tick, false); }, 4},
                    Recording{"PathWithPointers", 520,
                              [](Chart& chart, int tick) { Path(chart, tick, true); }, 4},
                    // Hops: the path rests in each flight and goes on at the landing, as at the
                    // last tick; the picture of its stretches stays of use.
                    Recording{"PathThatRestsNowAndThen", 1000,
                              [](Chart& chart, int tick) {
                                  Path(chart, tick, false, tick % 20 == 19 || tick % 20 < 11);
                              },
                              4}),
    [](const testing::TestParamInfo<Recording>& tested) { return std::string(tested.param.name); });

// A chart that is not live keeps a plottable per series, however long it stayed unchanged.
TEST(LiveChart, AChartThatIsNotLiveHoldsEverySeries) {
    ChartWidget widget;
    widget.resize(320, 240);
    widget.show();
    for (int tick = 0; tick < 100; ++tick) {
        Jumps(widget.Model(), tick);
        widget.Refresh();
    }
    EXPECT_EQ(widget.Plot()->plottableCount(), int(widget.Model().AllSeries().size()));
}

// A chart set up before it has its size (a view built before the panel lays it out) is drawn
// when it is painted, once, at the size it then has; a new size on screen is drawn once.
TEST(ChartDrawing, AChartIsDrawnWhenPaintedAndOncePerSize) {
    ChartWidget widget;
    auto* line = widget.Model().AddLineSeries();
    line->AddXY(0, 1);
    line->AddXY(1, 2);
    widget.Refresh();
    EXPECT_EQ(widget.DrawCount(), 0);
    EXPECT_EQ(widget.Plot()->graphCount(), 1);

    widget.resize(300, 200);
    const QImage first = widget.grab().toImage();
    EXPECT_EQ(widget.DrawCount(), 1);
    EXPECT_EQ(widget.Plot()->viewport().size(), QSize(300, 200));
    widget.grab();
    EXPECT_EQ(widget.DrawCount(), 1);

    widget.show();
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(widget.DrawCount(), 1);
    widget.resize(320, 220);
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    widget.grab();
    EXPECT_EQ(widget.DrawCount(), 2);
    EXPECT_EQ(widget.Plot()->viewport().size(), QSize(320, 220));
    // On screen, a refresh draws at once.
    widget.Refresh();
    EXPECT_EQ(widget.DrawCount(), 3);
}

} // namespace
