// The right value axis, shaded areas, flag lines, zoom, readout mapping and envelopes.

#include "charting/ChartWidget.h"
#include "charting/Envelope.h"

#include <qcustomplot.h>

#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace charting;

// The tests change the model through chart(), call Refresh and then read what QCustomPlot holds
// through plot(). The ranges set here are fixed; a test of automatic scaling has to switch an axis
// over itself.
class ChartExtensionsTest : public testing::Test {
protected:
    void SetUp() override {
        widget.resize(600, 400);
        chart().BottomAxis().SetMinMax(0, 1000);
        chart().LeftAxis().SetMinMax(-500, 4000);
    }
    Chart& chart() { return widget.Model(); }
    QCustomPlot& plot() { return *widget.Plot(); }

    ChartWidget widget;
};

TEST_F(ChartExtensionsTest, SeriesOnTheRightAxisAreDrawnAgainstIt) {
    chart().RightAxis().SetMinMax(-5, 10);
    chart().RightAxis().SetTitle("Velocity (m/s)");
    chart().RightAxis().SetVisible(true);
    auto* left = chart().AddLineSeries();
    left->AddXY(0, 100);
    auto* right = chart().AddLineSeries();
    right->AddXY(0, 2);
    right->SetValueAxis(Series::ValueAxis::Right);
    widget.Refresh();
    // Graphs are created in the order of the series, so graph 0 is the left one and graph 1 the
    // right one. In QCustomPlot yAxis2 is the axis on the right.
    ASSERT_EQ(plot().graphCount(), 2);
    EXPECT_EQ(plot().graph(0)->valueAxis(), plot().yAxis);
    EXPECT_EQ(plot().graph(1)->valueAxis(), plot().yAxis2);
    EXPECT_TRUE(plot().yAxis2->visible());
    EXPECT_EQ(plot().yAxis2->label(), "Velocity (m/s)");
    EXPECT_DOUBLE_EQ(plot().yAxis2->range().upper, 10);
    chart().RightAxis().SetVisible(false);
    widget.Refresh();
    EXPECT_FALSE(plot().yAxis2->visible());
}

TEST_F(ChartExtensionsTest, AnAutomaticValueAxisCoversOnlyItsOwnSeries) {
    chart().LeftAxis().SetAutomatic(true);
    chart().RightAxis().SetVisible(true);
    chart().AddLineSeries()->SetXY({0, 1}, {10, 20});
    auto* right = chart().AddLineSeries();
    right->SetXY({0, 1}, {-3, 3});
    right->SetValueAxis(Series::ValueAxis::Right);
    widget.Refresh();
    // The ranges end exactly at the extremes of the data, with no margin. Had the right series
    // been counted too, the left axis would start at -3. The right axis was given no range in this
    // test and scales itself to its own series.
    EXPECT_DOUBLE_EQ(plot().yAxis->range().lower, 10);
    EXPECT_DOUBLE_EQ(plot().yAxis->range().upper, 20);
    EXPECT_DOUBLE_EQ(plot().yAxis2->range().lower, -3);
}

TEST_F(ChartExtensionsTest, AnAreaIsFilledBetweenItsCurveAndItsBaseLine) {
    auto* area = chart().AddAreaSeries();
    area->SetColour(QColor(206, 206, 255));
    area->SetXY({100, 200, 300}, {1000, 1500, 800});
    area->SetBaseLine(800);
    widget.Refresh();
    // One area takes two graphs: the base line first, then the curve, whose fill refers to the
    // base graph. Code that finds a series by its graph index has to allow for the extra one.
    ASSERT_EQ(plot().graphCount(), 2);
    QCPGraph* base = plot().graph(0);
    QCPGraph* curve = plot().graph(1);
    EXPECT_EQ(curve->channelFillGraph(), base);
    EXPECT_EQ(curve->brush().color(), QColor(206, 206, 255));
    // The base line needs only its two ends, at the first and last x of the curve: (100, 800) and
    // (300, 800). The curve keeps its three points.
    ASSERT_EQ(base->data()->size(), 2);
    EXPECT_DOUBLE_EQ(base->data()->at(0)->value, 800);
    EXPECT_DOUBLE_EQ(base->data()->at(1)->key, 300);
    EXPECT_EQ(curve->data()->size(), 3);
}

TEST_F(ChartExtensionsTest, FlagLinesSpanTheWholeValueAxis) {
    auto* flags = chart().AddFlagLineSeries();
    flags->SetColour(Qt::blue);
    flags->SetPenWidth(2);
    // Only the x of a flag matters. The 0 given as y does not appear in the drawn line, which runs
    // from the axis minimum -500 to its maximum 4000.
    flags->AddXY(250, 0);
    flags->AddXY(700, 0);
    widget.Refresh();
    ASSERT_EQ(plot().itemCount(), 2);
    // Each flag is an item of its own in the order it was added, so item 1 is the flag at 700. The
    // cast gives null for any other kind of item.
    auto* line = qobject_cast<QCPItemLine*>(plot().item(1));
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->start->coords().x(), 700);
    EXPECT_DOUBLE_EQ(line->start->coords().y(), -500);
    EXPECT_DOUBLE_EQ(line->end->coords().y(), 4000);
    EXPECT_EQ(line->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(line->pen().width(), 2);
}

TEST_F(ChartExtensionsTest, ZoomsNestAndUndoStepByStep) {
    chart().RightAxis().SetMinMax(-5, 10);
    // The values are left, right, bottom, top. Zooms form a stack: the second becomes the view,
    // and one UndoZoom returns to this one rather than to the full ranges.
    chart().Zoom({100, 500, 0, 2250}); // the lower half of the left axis' range
    chart().Zoom({200, 300, 1000, 2000});
    widget.Refresh();
    EXPECT_DOUBLE_EQ(plot().xAxis->range().lower, 200);
    EXPECT_DOUBLE_EQ(plot().yAxis->range().upper, 2000);
    chart().UndoZoom();
    widget.Refresh();
    EXPECT_DOUBLE_EQ(plot().xAxis->range().upper, 500);
    // The right axis shows the same share of its range: from 500/4500 to 2750/4500 of 15.
    EXPECT_NEAR(plot().yAxis2->range().lower, -5 + 15 * 500 / 4500.0, 1e-9);
    // A zoom names only left axis values, so the right axis follows by proportion. The left view 0
    // to 2250 lies 500 and 2750 above the minimum of a span of 4500; on the right that gives about
    // -3.33 and 4.17.
    EXPECT_NEAR(plot().yAxis2->range().upper, -5 + 15 * 2750 / 4500.0, 1e-9);
    chart().Zoom({1, 1, 0, 5}); // empty: ignored
    // One zoom is still on the stack here; ResetZoom drops whatever is left in one go and brings
    // back the axes' own ranges.
    chart().ResetZoom();
    EXPECT_FALSE(chart().Zoomed());
    widget.Refresh();
    EXPECT_DOUBLE_EQ(plot().xAxis->range().upper, 1000);
}

TEST_F(ChartExtensionsTest, ARubberBandToTheLowerRightZoomsAnyOtherWayUndoes) {
    widget.show();
    widget.Refresh();
    const QPoint from = widget.PositionOf(200, 3000);
    const QPoint to = widget.PositionOf(600, 1000);
    QTest::mousePress(widget.Plot(), Qt::LeftButton, {}, from);
    QTest::mouseMove(widget.Plot(), to);
    QTest::mouseRelease(widget.Plot(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(chart().Zoomed());
    // PositionOf yields whole pixels, so the corners come back slightly off. A pixel is worth more
    // than 1.6 units across and more than 11 units up, hence the different tolerances.
    EXPECT_NEAR(chart().CurrentZoom().left, 200, 3);
    EXPECT_NEAR(chart().CurrentZoom().right, 600, 3);
    EXPECT_NEAR(chart().CurrentZoom().bottom, 1000, 15);
    EXPECT_NEAR(chart().CurrentZoom().top, 3000, 15);
    widget.Refresh();
    QTest::mousePress(widget.Plot(), Qt::LeftButton, {}, to);
    // The release point alone decides: up and to the left of the press means undo, and no move is
    // needed in between. There was just one zoom, so a single undo leaves the chart unzoomed.
    QTest::mouseRelease(widget.Plot(), Qt::LeftButton, {}, from);
    EXPECT_FALSE(chart().Zoomed());
}

TEST_F(ChartExtensionsTest, PixelsMapToAxisValuesAndBack) {
    chart().RightAxis().SetMinMax(-5, 10);
    widget.show();
    widget.Refresh();
    // 1750 is the middle of -500 to 4000, so the same height on the right axis is the middle of -5
    // to 10, which is 2.5.
    const QPoint at = widget.PositionOf(400, 1750);
    const ChartWidget::Values v = widget.ValueAt(at);
    EXPECT_NEAR(v.x, 400, 2);
    EXPECT_NEAR(v.left, 1750, 10);
    EXPECT_NEAR(v.right, 2.5, 0.05); // the same height on the right axis' range
}

TEST_F(ChartExtensionsTest, BringToFrontAndRecolour) {
    auto* a = chart().AddLineSeries();
    auto* b = chart().AddLineSeries();
    a->SetXY({0, 1}, {0, 1});
    // The order of AllSeries is the stacking order, with the front series last. The series object
    // itself stays where it is, so the pointer remains usable after the move.
    chart().BringToFront(a);
    EXPECT_EQ(chart().AllSeries().back().get(), a);
    EXPECT_EQ(chart().AllSeries().front().get(), b);
    // Every point carries a colour of its own; recolouring has to reach the points already added,
    // not just later ones.
    a->Recolour(Qt::green);
    EXPECT_EQ(a->Points()[1].colour, QColor(Qt::green));
}

TEST_F(ChartExtensionsTest, RemoveAllSeriesEmptiesTheChartAndItsPointHits) {
    auto* points = chart().AddPointSeries();
    points->AddXY(400, 1750);
    widget.Refresh();
    // Taken before the removal so that both lookups ask about the same pixel. The second must find
    // null: a hit kept from the last drawing would refer to a series the chart no longer has.
    const QPoint at = widget.PositionOf(400, 1750);
    ASSERT_EQ(widget.PointAt(at).series, points);
    chart().RemoveAllSeries();
    widget.Refresh();
    EXPECT_TRUE(chart().AllSeries().empty());
    EXPECT_EQ(widget.PointAt(at).series, nullptr);
    // The chart takes new series after the removal.
    const auto* added = chart().AddLineSeries();
    ASSERT_EQ(chart().AllSeries().size(), 1u);
    EXPECT_EQ(chart().AllSeries().front().get(), added);
}

TEST(EnvelopeTest, KeepsEveryColumnsExtremesAndTheEnds) {
    std::vector<ChartPoint> points;
    for (int i = 0; i < 6000; ++i)
        points.push_back({double(i), double(i % 7), {}, {}});
    points[3001].y = 500;  // a spike
    points[4500].y = -300; // a dip
    // 6000 points over 100 columns make 60 per column. Keeping the lowest and highest of each plus
    // the two end points allows at most 202. The spike at 3001 lies inside column 50 and the dip
    // at 4500 opens column 75, counting from 0.
    const auto kept = Envelope(points.data(), points.size(), 0, 6000, 100);
    EXPECT_LE(kept.size(), 202u);
    EXPECT_EQ(kept.front(), &points.front());
    EXPECT_EQ(kept.back(), &points.back());
    // The kept entries are pointers into the points vector, so ascending addresses mean the
    // original order. They stay valid only as long as that vector is not changed in size.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_NE(std::find(kept.begin(), kept.end(), &points[3001]), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), &points[4500]), kept.end());
    // Short curves stay whole.
    EXPECT_EQ(Envelope(points.data(), 300, 0, 300, 100).size(), 300u);
}

// The points a plottable joins, in the order it joins them.
std::vector<std::pair<double, double>> JoinedPoints(QCPAbstractPlottable* plottable) {
    std::vector<std::pair<double, double>> joined;
    // QCustomPlot keeps a graph's data sorted by key and a curve's sorted by its own parameter t,
    // so going through either container yields the joining order. Any other plottable gives an
    // empty list.
    if (auto* graph = qobject_cast<QCPGraph*>(plottable))
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            joined.emplace_back(it->key, it->value);
    if (auto* curve = qobject_cast<QCPCurve*>(plottable))
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            joined.emplace_back(it->key, it->value);
    return joined;
}

// A path that turns back in x (the centre of pressure on a posturogram) is joined in the order
// it was travelled, in one colour or in several; a curve in x order stays a graph.
TEST_F(ChartExtensionsTest, APathIsJoinedInTheOrderOfItsPoints) {
    chart().BottomAxis().SetMinMax(-1, 4);
    chart().LeftAxis().SetMinMax(-1, 4);
    // x runs 0, 2, 1, 3 and turns back at the third point. A graph would sort the points by x and
    // join them as 0, 1, 2, 3, a different line.
    const std::vector<std::pair<double, double>> path = {{0, 0}, {2, 1}, {1, 2}, {3, 3}};
    auto* line = chart().AddLineSeries();
    for (const auto& [x, y] : path)
        line->AddXY(x, y);
    widget.Refresh();
    // Plottables are counted rather than graphs, because the path may be drawn as a QCPCurve,
    // which graphCount leaves out.
    ASSERT_EQ(plot().plottableCount(), 1);
    EXPECT_EQ(JoinedPoints(plot().plottable(0)), path);

    // Two colours: two runs that share the point where the colour changes.
    line->Clear();
    // Points 0 and 1 are red, 2 and 3 blue. The stretch leading to a point takes that point's
    // colour, so the blue run has to begin at point 1; without the shared point there would be a
    // gap between 1 and 2.
    for (size_t i = 0; i < path.size(); ++i)
        line->AddXY(path[i].first, path[i].second, "", i < 2 ? Qt::red : Qt::blue);
    widget.Refresh();
    ASSERT_EQ(plot().plottableCount(), 2);
    EXPECT_EQ(JoinedPoints(plot().plottable(0)),
              (std::vector<std::pair<double, double>>{path[0], path[1]}));
    EXPECT_EQ(JoinedPoints(plot().plottable(1)),
              (std::vector<std::pair<double, double>>{path[1], path[2], path[3]}));

    line->Clear();
    line->SetXY({0, 1, 2}, {5, 3, 4});
    widget.Refresh();
    ASSERT_EQ(plot().graphCount(), 1);
    EXPECT_EQ(JoinedPoints(plot().graph(0)).size(), 3u);
}

TEST(EnvelopeTest, ALineSeriesDrawnByItsEnvelopeReachesThePlotReduced) {
    ChartWidget widget;
    widget.resize(600, 400);
    auto* line = widget.Model().AddLineSeries();
    std::vector<double> xs, ys;
    for (int i = 0; i < 60000; ++i) {
        xs.push_back(i);
        // All other values are at most 9, so the single 9000 can reach the plot only if the
        // reduction keeps the extremes; taking every n-th point could miss it.
        ys.push_back(i == 30000 ? 9000 : i % 10);
    }
    line->SetXY(xs, ys);
    line->SetEnvelopeDrawn(true);
    widget.Refresh();
    QCPGraph* graph = widget.Plot()->graph(0);
    EXPECT_LT(graph->data()->size(), 5000);
    // No axis range is set in this test, so this maximum comes from automatic scaling and has to
    // include the spike.
    EXPECT_DOUBLE_EQ(widget.Plot()->yAxis->range().upper, 9000);
    bool spike = false;
    // An exact comparison is enough, since the envelope picks original points and does not average
    // them.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        spike = spike || it->value == 9000;
    EXPECT_TRUE(spike);
}

} // namespace
