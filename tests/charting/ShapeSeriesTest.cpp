/*
 * Draws shape and point series on a small plot and reads single pixels back to see which places
 * are filled. The fixture fixes both axes, so a test can reckon where an outline runs; it sets up
 * the series, calls Draw and only then asks for pixels, since the image and the pixel positions of
 * the axes come from the last drawing. Places are given in axis coordinates for shapes and in
 * pixels off the middle for pointers, whose size does not follow the axes. One test counts what
 * the chart's observers are told instead.
 */
#include "charting/Chart.h"
#include "charting/ChartRenderer.h"

#include <qcustomplot.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using charting::Chart;
using charting::PointSeries;
using charting::ShapeSeries;

// Asks for a clear lead of red instead of pure red, because smoothed edges mix with the ground:
// (255, 128, 128) leads by 127 and counts, white and grey lead by 0 and do not.
bool IsRed(const QColor& c) {
    return c.red() - std::max(c.green(), c.blue()) > 80;
}

// A chart with both axes fixed to −300 … 300, drawn on a plot of 400 × 400 pixels; At tells
// the pixel colour at a point in axis coordinates.
class ShapeChart : public testing::Test {
protected:
    ShapeChart() {
        chart.LeftAxis().SetMinMax(-300, 300);
        chart.BottomAxis().SetMinMax(-300, 300);
        chart.SetLegendVisible(false);
    }
    // The plot is sized before rendering, and the image is taken at the same 400 by 400, so that
    // coordToPixel gives positions that fit the image.
    void Draw() {
        plot.resize(400, 400);
        charting::ChartRenderer::Render(chart, plot);
        plot.replot();
        image = plot.toPixmap(400, 400).toImage();
    }
    // Valid after Draw only. The axes turn y round, as pixel rows count downwards.
    QColor At(double x, double y) const {
        return image.pixelColor(int(plot.xAxis->coordToPixel(x)), int(plot.yAxis->coordToPixel(y)));
    }
    // Pen and brush are both red, so a probe near the edge need not tell outline from filling. The
    // series stays in the chart, and the tests never delete it.
    ShapeSeries* Shape(ShapeSeries::Style style) {
        ShapeSeries* shape = chart.AddShapeSeries();
        shape->SetStyle(style);
        shape->SetCorners(-200, -200, 200, 200);
        shape->SetBrushColour(Qt::red);
        shape->SetBrushStyle(Qt::SolidPattern);
        shape->SetPenColour(Qt::red);
        return shape;
    }

    Chart chart;
    QCustomPlot plot;
    // The picture of the last Draw; later changes to the chart do not show in it.
    QImage image;
};

// A place in axis coordinates and whether the shape is expected to cover it.
struct Probe {
    double x, y;
    bool inside;
};

TEST_F(ShapeChart, EachStyleFillsItsOwnOutlineBetweenTheCorners) {
    struct Case {
        ShapeSeries::Style style;
        std::vector<Probe> probes;
    };
    // The triangle's sides narrow from 200 either way at the base to 0 at the apex. At y = 180
    // just 10 either way is left, so x = 180 is outside; at y = -190 it is 195, so 180 is inside.
    // For the circle (180, 180) is about 255 from the middle, beyond the radius of 200.
    const Case cases[] = {
        {ShapeSeries::Style::Rectangle,
         {{0, 0, true}, {-190, 190, true}, {190, -190, true}, {-210, 0, false}, {0, 250, false}}},
        // Apex in the middle of the upper edge.
        {ShapeSeries::Style::Triangle,
         {{0, 0, true},
          {-180, -190, true},
          {180, -190, true},
          {0, 190, true},
          {-180, 180, false},
          {180, 180, false}}},
        // Apex in the middle of the lower edge.
        {ShapeSeries::Style::InvertedTriangle,
         {{0, 0, true},
          {-180, 190, true},
          {180, 190, true},
          {0, -190, true},
          {-180, -180, false},
          {180, -180, false}}},
        {ShapeSeries::Style::Circle,
         {{0, 0, true}, {190, 0, true}, {0, -190, true}, {180, 180, false}, {-180, -180, false}}},
    };
    for (const Case& c : cases) {
        ShapeSeries* shape = Shape(c.style);
        Draw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(IsRed(At(p.x, p.y)), p.inside)
                << int(c.style) << " at (" << p.x << ", " << p.y << ")";
        // The next style goes into the same chart, where this shape's red would otherwise spoil
        // the probes expected to be empty.
        shape->SetVisible(false);
    }
}

// Corners given the other way round span the same shape.
TEST_F(ShapeChart, CornersInAnyOrderSpanTheSameShape) {
    ShapeSeries* shape = Shape(ShapeSeries::Style::Triangle);
    // Had the apex followed the order of the corners, the triangle would stand on its head and
    // both expectations below would turn round.
    shape->SetCorners(200, 200, -200, -200);
    Draw();
    EXPECT_TRUE(IsRed(At(-180, -190)));
    EXPECT_FALSE(IsRed(At(-180, 180)));
}

TEST_F(ShapeChart, ABrushStyleOfNoBrushLeavesOnlyThePen) {
    ShapeSeries* shape = Shape(ShapeSeries::Style::Rectangle);
    shape->SetBrushStyle(Qt::NoBrush);
    shape->SetPenStyle(Qt::SolidLine);
    Draw();
    EXPECT_FALSE(IsRed(At(0, 0)));
    // The left edge: a line of about one pixel where x is −200.
    const int edge = int(plot.xAxis->coordToPixel(-200));
    // Half way up the left edge, far from the corners, so that no other edge comes near.
    const int row = int(plot.yAxis->coordToPixel(0));
    bool drawn = false;
    // One column to either side is allowed for, as the cut to whole pixels may miss the line by
    // one.
    for (int x = edge - 1; x <= edge + 1; ++x)
        drawn = drawn || IsRed(image.pixelColor(x, row));
    EXPECT_TRUE(drawn);
    // Four pixels further in is already inside the rectangle and has to be empty.
    EXPECT_FALSE(IsRed(image.pixelColor(edge + 4, row)));
}

// No pointer shape is chosen here, so the diamond is what a new series starts with.
TEST_F(ShapeChart, APointIsADiamondOfItsPointerSize) {
    PointSeries* points = chart.AddPointSeries();
    points->SetPointerSize(5, 5);
    points->AddXY(100, -50, {}, Qt::red);
    Draw();
    const int cx = int(plot.xAxis->coordToPixel(100));
    const int cy = int(plot.yAxis->coordToPixel(-50));
    // With a size of 5 the diamond reaches about 5 pixels from its middle, measured as the sum of
    // both distances: 3 is inside, while (4, 4) adds up to 8 and is outside.
    EXPECT_TRUE(IsRed(image.pixelColor(cx, cy)));
    EXPECT_TRUE(IsRed(image.pixelColor(cx + 3, cy)));
    EXPECT_TRUE(IsRed(image.pixelColor(cx, cy - 3)));
    // A diamond leaves the corners of its square empty, and nothing lies beyond its size.
    EXPECT_FALSE(IsRed(image.pixelColor(cx + 4, cy + 4)));
    EXPECT_FALSE(IsRed(image.pixelColor(cx + 8, cy)));
    // Moving the point moves the diamond; no line joins the points.
    points->Clear();
    points->AddXY(-100, 50, {}, Qt::red);
    points->AddXY(100, 50, {}, Qt::red);
    Draw();
    // cx and cy still mean the old place at (100, -50), which has to be empty now.
    EXPECT_FALSE(IsRed(image.pixelColor(cx, cy)));
    EXPECT_TRUE(IsRed(At(-100, 50)));
    // Half way between the two points, where a joining line would pass.
    EXPECT_FALSE(IsRed(At(0, 50)));
}

TEST_F(ShapeChart, ChangesReachTheChartsObservers) {
    int changes = 0;
    chart.AddObserver([&changes] { ++changes; });
    ShapeSeries* shape = chart.AddShapeSeries();
    PointSeries* points = chart.AddPointSeries();
    // Adding the two series may have been reported too; the count starts after it.
    changes = 0;
    shape->SetCorners(1, 2, 3, 4);
    shape->SetCorners(1, 2, 3, 4);
    shape->SetStyle(ShapeSeries::Style::Circle);
    shape->SetPenStyle(Qt::DashLine);
    shape->SetBrushStyle(Qt::DiagCrossPattern);
    points->SetPointerSize(3, 3);
    points->SetPointer(PointSeries::Pointer::Circle);
    points->SetPointer(PointSeries::Pointer::Circle);
    // Eight calls but six changes: setting the same corners or the same pointer a second time is
    // not reported.
    EXPECT_EQ(changes, 6);
}

struct PointerCase {
    PointSeries::Pointer pointer;
    bool below; // 4 px right of and 4 px below the point
    bool above; // 4 px right of and 4 px above it
    int corner; // 6 px right of and below it: 1 filled, 0 empty, -1 on the edge (unchecked)
};

// ShapeChart is already a test fixture, so only the parameter part of googletest is added to it.
class PointerShapeTest : public ShapeChart, public testing::WithParamInterface<PointerCase> {};

TEST_P(PointerShapeTest, EachPointerFillsItsOwnOutline) {
    PointSeries* points = chart.AddPointSeries();
    points->SetPointer(GetParam().pointer);
    points->SetPointerSize(7, 7);
    points->AddXY(0, 0, {}, Qt::red);
    Draw();
    const int cx = int(plot.xAxis->coordToPixel(0));
    const int cy = int(plot.yAxis->coordToPixel(0));
    EXPECT_TRUE(IsRed(image.pixelColor(cx, cy)));
    // At size 7 the place (4, 4) adds up to 8, outside the diamond, but lies about 5.7 from the
    // middle, inside the circle. The triangles tell above from below here: each is wide enough on
    // the side of its base only.
    EXPECT_EQ(IsRed(image.pixelColor(cx + 4, cy + 4)), GetParam().below);
    EXPECT_EQ(IsRed(image.pixelColor(cx + 4, cy - 4)), GetParam().above);
    // The upright triangle is about 6.5 wide either way 6 pixels below the point, so that pixel
    // lies on its slanting edge and could come out either way.
    if (GetParam().corner >= 0) {
        EXPECT_EQ(IsRed(image.pixelColor(cx + 6, cy + 6)), GetParam().corner == 1);
    }
    EXPECT_FALSE(IsRed(image.pixelColor(cx + 10, cy)));
}

using Pointer = PointSeries::Pointer;
INSTANTIATE_TEST_SUITE_P(Pointers, PointerShapeTest,
                         testing::Values(PointerCase{Pointer::Diamond, false, false, 0},
                                         // apex up, base below the point
                                         PointerCase{Pointer::Triangle, true, false, -1},
                                         PointerCase{Pointer::DownTriangle, false, true, 0},
                                         PointerCase{Pointer::Circle, true, true, 0},
                                         PointerCase{Pointer::Rectangle, true, true, 1}));

} // namespace
