/*
 * Checks how a chart model becomes QCustomPlot objects and, in the end, pixels. The tests change
 * the model, call Refresh and then read the plot's axes, graphs, bars, text items or layout; those
 * about appearance grab the widget into an image. Refresh has to come before the plot is read,
 * since a model change alone reaches it only through the event loop. The last test also goes the
 * other way, from a position in the widget back to a series and a point index.
 */
#include "charting/ChartWidget.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using charting::ChartWidget;

class ChartWidgetTest : public testing::Test {
protected:
    void SetUp() override { widget.resize(561, 449); }

    // QCustomPlot returns null for an index it doesn't have, so the tests assert graphCount before
    // they use the result.
    QCPGraph* Graph(int i) const { return widget.Plot()->graph(i); }

    ChartWidget widget;
};

TEST_F(ChartWidgetTest, FixedAxesWithTitlesAndHiddenLinesReachThePlot) {
    auto& chart = widget.Model();
    chart.BottomAxis().SetMinMax(0, 5000);
    chart.BottomAxis().SetTitle("Time (Milliseconds)");
    chart.LeftAxis().SetMinMax(-1000, 4000);
    chart.LeftAxis().SetTitle("Force (Newton)");
    chart.LeftAxis().SetAxisLineVisible(false);
    chart.AddLineSeries()->AddXY(100, 9000); // outside the fixed range: the range stays
    widget.Refresh();
    QCustomPlot* plot = widget.Plot();
    EXPECT_DOUBLE_EQ(plot->xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(plot->xAxis->range().upper, 5000);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().lower, -1000);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, 4000);
    EXPECT_EQ(plot->xAxis->label(), "Time (Milliseconds)");
    EXPECT_EQ(plot->yAxis->label(), "Force (Newton)");
    // A hidden axis line is an axis whose base pen has no style; the bottom axis, left alone,
    // keeps its pen.
    EXPECT_EQ(plot->yAxis->basePen().style(), Qt::NoPen);
    EXPECT_NE(plot->xAxis->basePen().style(), Qt::NoPen);
}

TEST_F(ChartWidgetTest, AutomaticAxesCoverTheVisiblePointsAndTheBarsOrigin) {
    auto& chart = widget.Model();
    auto* line = chart.AddLineSeries();
    line->AddXY(10, 5);
    line->AddXY(20, 50);
    auto* hidden = chart.AddLineSeries();
    // Were the hidden series counted, both axes would start at -500.
    hidden->AddXY(-500, -500);
    hidden->SetVisible(false);
    auto* bars = chart.AddBarSeries();
    bars->AddXY(15, 30);
    // The lowest visible point has y = 5, so a lower end of -7 can come only from the origin. The
    // ranges fit exactly, with no margin: 10 to 20 and -7 to 50.
    bars->SetOrigin(-7);
    widget.Refresh();
    QCustomPlot* plot = widget.Plot();
    EXPECT_DOUBLE_EQ(plot->xAxis->range().lower, 10);
    EXPECT_DOUBLE_EQ(plot->xAxis->range().upper, 20);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().lower, -7);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, 50);
}

TEST_F(ChartWidgetTest, AOneColouredLineIsOneGraphWithEveryPoint) {
    auto* line = widget.Model().AddLineSeries();
    for (int i = 0; i < 6000; ++i)
        line->AddXY(i / 1.2, i % 100, "", Qt::red);
    widget.Refresh();
    ASSERT_EQ(widget.Plot()->graphCount(), 1);
    // The data isn't thinned out on its way to the plot: 6000 points in, 6000 in the graph.
    EXPECT_EQ(Graph(0)->data()->size(), 6000);
    EXPECT_EQ(Graph(0)->pen().color(), QColor(Qt::red));
    EXPECT_EQ(Graph(0)->scatterStyle().shape(), QCPScatterStyle::ssNone);
}

TEST_F(ChartWidgetTest, EachColourRunIsJoinedToThePointBeforeIt) {
    auto* line = widget.Model().AddLineSeries();
    line->AddXY(0, 0, "", Qt::red);
    line->AddXY(1, 1, "", Qt::red);
    line->AddXY(2, 2, "", Qt::blue);
    line->AddXY(3, 3, "", Qt::blue);
    widget.Refresh();
    // The red graph holds x = 0 and 1, the blue one 1, 2 and 3. The point at 1 lies in both, so
    // the piece from 1 to 2 is drawn in blue.
    ASSERT_EQ(widget.Plot()->graphCount(), 2);
    EXPECT_EQ(Graph(0)->data()->size(), 2);
    EXPECT_EQ(Graph(0)->pen().color(), QColor(Qt::red));
    // The blue run begins at the last red point, so the curve has no gap.
    ASSERT_EQ(Graph(1)->data()->size(), 3);
    EXPECT_DOUBLE_EQ(Graph(1)->data()->begin()->key, 1);
    EXPECT_EQ(Graph(1)->pen().color(), QColor(Qt::blue));
}

TEST_F(ChartWidgetTest, HiddenSeriesAreNotDrawn) {
    auto* line = widget.Model().AddLineSeries();
    line->AddXY(0, 0);
    line->SetVisible(false);
    widget.Refresh();
    // A hidden series gets no plottable at all, rather than an invisible one.
    EXPECT_EQ(widget.Plot()->plottableCount(), 0);
}

TEST_F(ChartWidgetTest, BarsStartAtTheOriginWithTheirWidthShareAndMarks) {
    auto& chart = widget.Model();
    chart.BottomAxis().SetMinMax(0, 5000);
    auto* bars = chart.AddBarSeries();
    bars->SetBarWidthPercent(1);
    bars->SetOrigin(-1000);
    bars->SetMarksVisible(true);
    bars->AddXY(1000, 4000, "", Qt::black);
    bars->AddXY(2000, 4000, "take-off", Qt::black);
    widget.Refresh();
    ASSERT_EQ(widget.Plot()->plottableCount(), 1);
    auto* drawn = qobject_cast<QCPBars*>(widget.Plot()->plottable(0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_DOUBLE_EQ(drawn->baseValue(), -1000);
    // The width is in axis units: the range of 5000 shared by two bars gives 2500 each, and 1
    // percent of that is 25.
    EXPECT_DOUBLE_EQ(drawn->width(), 5000.0 / 2 * 0.01);
    ASSERT_EQ(drawn->data()->size(), 2);
    // From the origin up to the point: 5000 above the base of -1000.
    EXPECT_DOUBLE_EQ(drawn->data()->begin()->value, 5000);
    bool found = false;
    // Base and height together give the ends of the bar in axis values: -1000 + 5000 = 4000.
    EXPECT_DOUBLE_EQ(drawn->getValueRange(found).upper, 4000);
    EXPECT_DOUBLE_EQ(drawn->getValueRange(found).lower, -1000);
    ASSERT_EQ(widget.Plot()->itemCount(), 2);
    auto* first = qobject_cast<QCPItemText*>(widget.Plot()->item(0));
    auto* second = qobject_cast<QCPItemText*>(widget.Plot()->item(1));
    ASSERT_TRUE(first && second);
    // A mark shows the point's label, or without one its y value. That is 4000, not the 5000 the
    // bar holds as its height above the base.
    EXPECT_EQ(first->text(), "4000");
    EXPECT_EQ(second->text(), "take-off");
}

TEST_F(ChartWidgetTest, TheTitleRowComesAndGoesWithTheTitle) {
    auto& chart = widget.Model();
    chart.SetTitle("Jump");
    widget.Refresh();
    EXPECT_EQ(widget.Plot()->plotLayout()->rowCount(), 2);
    // The title text stays set; hiding it is enough to take its row out of the layout.
    chart.SetTitleVisible(false);
    widget.Refresh();
    EXPECT_EQ(widget.Plot()->plotLayout()->rowCount(), 1);
}

TEST_F(ChartWidgetTest, ChangesAreDrawnAtTheNextPassOfTheEventLoop) {
    auto* line = widget.Model().AddLineSeries();
    widget.Refresh();
    line->AddXY(0, 0);
    line->AddXY(1, 1);
    // Nothing has been drawn yet: both points are in the model, but the event loop has not run
    // since they were added.
    EXPECT_EQ(widget.Plot()->graphCount(), 0);
    // Stops as soon as a graph appears and gives up after 50 rounds, so a redraw that never comes
    // fails the test instead of hanging it.
    for (int i = 0; i < 50 && widget.Plot()->graphCount() == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ASSERT_EQ(widget.Plot()->graphCount(), 1);
    // The loop ended at the first graph seen, so finding both points there shows that the two
    // additions were drawn together.
    EXPECT_EQ(Graph(0)->data()->size(), 2);
}

TEST_F(ChartWidgetTest, TheCurveIsPaintedInItsColour) {
    auto& chart = widget.Model();
    chart.BottomAxis().SetMinMax(0, 10);
    chart.LeftAxis().SetMinMax(0, 10);
    auto* line = chart.AddLineSeries();
    line->AddXY(0, 5, "", Qt::red);
    line->AddXY(10, 5, "", Qt::red);
    widget.Refresh();
    const QImage image = widget.grab().toImage();
    const QPoint middle(widget.Plot()->xAxis->coordToPixel(5),
                        widget.Plot()->yAxis->coordToPixel(5));
    int red = 0;
    // The position is cut to whole pixels and the line may lie a row off, so two rows either side
    // are searched and one clearly red pixel is enough.
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(middle.x(), middle.y() + dy);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
            ++red;
    }
    EXPECT_GT(red, 0);
    // Far from the curve the wall is white.
    EXPECT_EQ(image.pixelColor(middle.x(), widget.Plot()->yAxis->coordToPixel(9)),
              QColor(Qt::white));
}

// Square pointers are painted over their whole square in each point's own colour, and a click
// finds the point under it in the series drawn last.
TEST_F(ChartWidgetTest, SquarePointersInEachPointsColourAndThePointUnderAPosition) {
    auto& chart = widget.Model();
    chart.BottomAxis().SetMinMax(0, 4);
    chart.LeftAxis().SetMinMax(0, 40);
    auto* points = chart.AddPointSeries();
    points->SetPointer(charting::PointSeries::Pointer::Rectangle);
    // The size is the reach from the centre, not the full width: the hit expected below at 5 right
    // and 5 up would miss a square only 6 wide, which reaches 3.
    points->SetPointerSize(6, 6);
    points->AddXY(1, 10, "", Qt::red);
    points->AddXY(2, 20, "", Qt::blue);
    points->AddXY(3, 30, "", Qt::red);
    auto* highlight = chart.AddPointSeries();
    highlight->SetPointer(charting::PointSeries::Pointer::Rectangle);
    highlight->SetPointerSize(6, 6);
    highlight->AddXY(2, 20, "", Qt::white);
    widget.Refresh();

    const QImage image = widget.grab().toImage();
    // Near a corner of the square: a diamond of the same size leaves it white.
    const QPoint first = widget.PositionOf(1, 10);
    // At 4 right and 4 up the pixel lies inside a square reaching 6 each way, but outside a
    // diamond, which ends where the two distances add up to 6; here they add up to 8.
    const QColor corner = image.pixelColor(first.x() + 4, first.y() - 4);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 80);

    // A position with no point under it is expected to give a null series and index -1.
    const struct {
        QPoint at;
        const charting::Series* series;
        int index;
    } cases[] = {
        {widget.PositionOf(1, 10) + QPoint(5, -5), points, 0},
        {widget.PositionOf(3, 30), points, 2},
        // The highlight lies over point 1 and is drawn after it.
        {widget.PositionOf(2, 20), highlight, 0},
        {widget.PositionOf(1, 10) + QPoint(12, 0), nullptr, -1},
        {widget.PositionOf(1.5, 35), nullptr, -1},
    };
    for (const auto& c : cases) {
        const ChartWidget::PointHit hit = widget.PointAt(c.at);
        EXPECT_EQ(hit.series, c.series) << c.at.x() << "," << c.at.y();
        // The index counts within the series that was hit: at (2, 20) the highlight gives 0,
        // although the point beneath it has index 1 in its own series.
        EXPECT_EQ(hit.index, c.index) << c.at.x() << "," << c.at.y();
    }
    // With the highlight hidden and the plot refreshed, the same position finds the point that lay
    // underneath.
    highlight->SetVisible(false);
    widget.Refresh();
    EXPECT_EQ(widget.PointAt(widget.PositionOf(2, 20)).series, points);
    EXPECT_EQ(widget.PointAt(widget.PositionOf(2, 20)).index, 1);
}

} // namespace
