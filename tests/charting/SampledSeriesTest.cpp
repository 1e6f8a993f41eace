/*
 * Holds line series fed with SampledPoints against series given the same points one by one. Curve
 * describes samples by a start, a step and an optional scale, Path by x and y arrays with runs of
 * indices, and either way the series has to give the same picture, count, envelope and extents as
 * listed points. The picture test paints two charts built in parallel and compares their pixels,
 * so whatever is set on one has to be set on the other before painting. Further tests look at how
 * many plot objects many series make and at when a series gives its samples up.
 */
#include "charting/ChartRenderer.h"
#include "charting/ChartWidget.h"
#include "charting/Envelope.h"
#include "charting/SampledPoints.h"

#include <qcustomplot.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace {

using charting::Chart;
using charting::ChartPoint;
using charting::ChartRenderer;
using charting::SampledPoints;

// Both pictures start from the same size and white ground, so a pixel that differs can only come
// from the painting of the chart.
QImage Painted(const Chart& chart, QSize size = QSize(500, 300)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ChartRenderer::Paint(chart, painter, QRect(QPoint(0, 0), size));
    return image;
}

// Curves of samples over one another, as a fatigue test's jumps lie, each of its own length.
struct Curves {
    std::vector<std::vector<float>> values;
    Curves(int count, int samples) {
        for (int c = 0; c < count; ++c) {
            // Curve c is 37 * c samples longer than the first: three curves of 1200 give 1200,
            // 1237 and 1274, so a batch cannot count on a common length.
            std::vector<float> v(size_t(samples + 37 * c));
            // A slow sine with a sawtooth of up to 6 * 13 = 78 on top. Neighbouring samples
            // differ, so an envelope that kept the wrong one would show. The values lie between
            // 100 and 1978, inside the left axis set in the picture test.
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = float(1000 + 900 * std::sin(double(i) / (40 + c)) + (i % 7) * 13);
            values.push_back(std::move(v));
        }
    }
};

// Two charts alike, one with points, one with the same curves and paths as samples: every
// pixel of their pictures is the same.
struct PictureCase {
    const char* name;
    int curves;
    int samples;
    bool envelope;
    bool zoomed;
    bool legend;
};

class SampledPictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(SampledPictureTest, SamplesDrawTheSamePictureAsPoints) {
    const PictureCase& c = GetParam();
    const Curves curves(c.curves, c.samples);
    std::vector<float> xs, ys;
    // Every 50th x is exactly 0 and marks a gap for the path further down.
    for (int i = 0; i < 300; ++i) {
        xs.push_back(i % 50 == 0 ? 0.0f : float(40 * std::cos(i / 15.0)));
        ys.push_back(float(30 * std::sin(i / 11.0)));
    }
    Chart points, samples;
    for (Chart* chart : {&points, &samples}) {
        chart->SetLegendVisible(c.legend);
        chart->LeftAxis().SetMinMax(-500, 2500);
        // Both charts get the same zoom, so the cutting of curves at the edge of the view is
        // compared as well.
        if (c.zoomed)
            chart->Zoom({100, 400, 0, 2000});
    }
    for (size_t k = 0; k < curves.values.size(); ++k) {
        const std::vector<float>& v = curves.values[k];
        // The second curve has a colour of its own, so the series change colour and back again in
        // drawing order.
        const QColor colour = k == 1 ? QColor(Qt::red) : QColor(255, 169, 168);
        std::vector<double> x(v.size()), y(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // The same start and step as given to Curve below, worked out point by point: sample
            // 12 lies at 2.5 + 12 * 1000 / 1200 = 12.5.
            x[i] = 2.5 + double(i) * (1000.0 / 1200);
            y[i] = v[i];
        }
        charting::LineSeries* line = points.AddLineSeries();
        line->SetColour(colour);
        line->SetEnvelopeDrawn(c.envelope);
        line->SetTitle(k == 0 ? "Force" : "");
        line->SetXY(x, y);
        charting::LineSeries* sampled = samples.AddLineSeries();
        sampled->SetColour(colour);
        sampled->SetEnvelopeDrawn(c.envelope);
        sampled->SetTitle(k == 0 ? "Force" : "");
        sampled->SetSamples(SampledPoints::Curve(v, 2.5, 1000.0 / 1200));
        // A pointer after each curve joins the batch of the curves.
        for (Chart* chart : {&points, &samples}) {
            // The pointers stay ordinary points in both charts and alternate in shape. They stand
            // between the curves, so drawing them out of order could show where they overlap.
            charting::PointSeries* pointer = chart->AddPointSeries();
            pointer->SetPointer(k % 2 == 0 ? charting::PointSeries::Pointer::DownTriangle
                                           : charting::PointSeries::Pointer::Circle);
            pointer->SetPointerSize(4, 4);
            pointer->AddXY(50.0 * double(k + 1), 200.0 * double(k), "", Qt::blue);
        }
    }
    // A path that turns back in x, left out where it holds (0, 0)-like gaps: runs.
    std::vector<double> px, py;
    // Half-open ranges of indices, the second one past the last. Index 1 opens {1, 2}, index 2
    // widens it to {1, 3} and so on to {1, 50}; index 50 is a gap, so 51 no longer meets the end
    // and opens {51, 52}.
    std::vector<SampledPoints::Run> runs;
    for (size_t i = 0; i < xs.size(); ++i)
        if (xs[i] != 0) {
            // Reckoned in float and then widened to double, as fx and fy are filled by the same
            // expressions. Reckoning in double here could shift a point and with it a pixel.
            px.push_back(xs[i] * 5 + 300);
            py.push_back(ys[i] * 20 + 1000);
            if (runs.empty() || runs.back().second != i)
                runs.emplace_back(i, i + 1);
            else
                runs.back().second = i + 1;
        }
    // The arrays keep all 300 entries, the gaps too; the runs alone leave the gaps out.
    std::vector<float> fx(xs.size()), fy(ys.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        fx[i] = xs[i] * 5 + 300;
        fy[i] = ys[i] * 20 + 1000;
    }
    charting::LineSeries* path = points.AddLineSeries();
    path->SetColour(Qt::darkGreen);
    // One list without breaks, so the pictures agree only if the sampled path is also joined
    // across its gaps.
    path->SetXY(px, py);
    charting::LineSeries* sampledPath = samples.AddLineSeries();
    sampledPath->SetColour(Qt::darkGreen);
    sampledPath->SetSamples(SampledPoints::Path(fx, fy, runs));
    // Six runs of 49 points each, 294 of the 300. With unequal counts a comparison of the pictures
    // would say little.
    ASSERT_EQ(sampledPath->Count(), path->Count());

    const QImage expected = Painted(points);
    const QImage drawn = Painted(samples);
    // Counted first and checked once, so a mismatch gives one failure with its size instead of one
    // for each pixel.
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += expected.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0) << c.name;
}

// "enveloped" and "whole" use curves of the same 20000 samples or more with the envelope on and
// off, since both ways of drawing have to match the points.
INSTANTIATE_TEST_SUITE_P(Cases, SampledPictureTest,
                         testing::Values(PictureCase{"few", 3, 1200, true, false, false},
                                         PictureCase{"enveloped", 4, 20000, true, false, false},
                                         PictureCase{"whole", 2, 20000, false, false, false},
                                         PictureCase{"zoomed", 5, 3000, true, true, false},
                                         PictureCase{"legend", 3, 1500, true, false, true}),
                         [](const testing::TestParamInfo<PictureCase>& tested) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(tested.param.name);
                         });

// Hundreds of curves and pointers of samples make a handful of plot objects, and the series
// list their points only when asked.
TEST(SampledSeriesTest, ManyCurvesAndPointersMakeOneBatch) {
    // The lengths run from 1200 to 1200 + 37 * 299 = 12263 samples.
    const Curves curves(300, 1200);
    charting::ChartWidget widget;
    widget.resize(600, 400);
    Chart& chart = widget.Model();
    chart.SetLegendVisible(false);
    chart.AddLineSeries()->SetTitle("empty, in the way");
    std::vector<charting::LineSeries*> lines;
    for (const auto& v : curves.values) {
        charting::LineSeries* line = chart.AddLineSeries();
        line->SetEnvelopeDrawn(true);
        line->SetSamples(SampledPoints::Curve(v, 0, 1));
        chart.AddPointSeries()->AddXY(10, 10);
        // An empty series between the curves must not split the batch. With the one at the start
        // the chart holds 1 + 3 * 300 = 901 series.
        chart.AddLineSeries(); // empty
        lines.push_back(line);
    }
    widget.Refresh();
    // The batch and its hidden graph.
    EXPECT_EQ(widget.Plot()->plottableCount(), 2);
    // 1200 + 37 * 5 = 1385, known without listing the points.
    EXPECT_EQ(lines[5]->Count(), int(curves.values[5].size()));
    // Listed on request, with the curve's values and the series' colour.
    lines[5]->SetColour(Qt::blue);
    // The colour was set after the refresh, so the list has to carry the series' present colour
    // and not the one it was drawn in.
    const std::vector<ChartPoint>& listed = lines[5]->Points();
    ASSERT_EQ(listed.size(), curves.values[5].size());
    EXPECT_EQ(listed[7].x, 7);
    EXPECT_EQ(listed[7].y, curves.values[5][7]);
    EXPECT_EQ(listed[7].colour, QColor(Qt::blue));
    // Points() is called anew below, as the list fetched before need not follow the change.
    lines[5]->Recolour(Qt::green);
    EXPECT_EQ(lines[5]->Points()[7].colour, QColor(Qt::green));
}

// What a series of samples becomes after the calls that change points.
TEST(SampledSeriesTest, ChangesOfPointsLeaveTheSamples) {
    const std::vector<double> values{1, 2, 3, 4};
    Chart chart;
    int changes = 0;
    chart.AddObserver([&] { ++changes; });
    charting::LineSeries* line = chart.AddLineSeries();
    // Whatever adding the series reported is dropped, so that SetSamples alone is counted.
    changes = 0;
    // Start 10, step 2, scale 0.5: the last sample, 4, lies at x = 10 + 3 * 2 = 16 and y = 4 * 0.5
    // = 2.
    line->SetSamples(SampledPoints::Curve(values, 10, 2, 0.5));
    EXPECT_EQ(changes, 1);
    ASSERT_NE(line->Samples(), nullptr);
    EXPECT_EQ(line->Points()[3].x, 16);
    EXPECT_EQ(line->Points()[3].y, 2);
    // A point added by hand turns the samples into listed points first: the four stay, scaled (3 *
    // 0.5 = 1.5), and the new one comes fifth.
    line->AddXY(18, 7);
    EXPECT_EQ(line->Samples(), nullptr);
    ASSERT_EQ(line->Count(), 5);
    EXPECT_EQ(line->Points()[2].y, 1.5);
    EXPECT_EQ(line->Points()[4].y, 7);
    line->SetSamples(SampledPoints::Curve(values, 0, 1));
    line->Clear();
    EXPECT_EQ(line->Count(), 0);
    EXPECT_EQ(line->Samples(), nullptr);
    EXPECT_TRUE(line->Points().empty());
    line->SetSamples(SampledPoints::Curve(values, 0, 1));
    // Replaces the samples instead of adding to them, hence a count of 1.
    line->SetXY({1}, {2});
    EXPECT_EQ(line->Samples(), nullptr);
    EXPECT_EQ(line->Count(), 1);
}

// The envelope of samples keeps the points the envelope of the same points keeps.
TEST(SampledSeriesTest, TheEnvelopeOfSamplesKeepsWhatThePointsKeep) {
    std::vector<float> values(50000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(std::sin(double(i) / 300) * 100 + double(i % 11));
    // x runs from -20 to 24979.5, so the range 0 to 20000 asked for below cuts both ends: sample
    // 40 lies at 0 and sample 40040 at 20000.
    const SampledPoints curve = SampledPoints::Curve(values, -20, 0.5);
    std::vector<ChartPoint> points(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        points[i] = ChartPoint{curve.CurveX(i), curve.Value(i), {}, {}};
    for (int columns : {0, 10, 700, 20000}) {
        const std::vector<const ChartPoint*> expected =
            charting::Envelope(points.data(), points.size(), 0, 20000, columns);
        // This overload returns indices, the one for points returns pointers into the array.
        // Adding the index to the array's start makes them comparable, and equal pointers mean the
        // very same point, not just equal values.
        const std::vector<size_t> kept = charting::Envelope(curve, 0, 20000, columns);
        ASSERT_EQ(kept.size(), expected.size()) << columns;
        for (size_t k = 0; k < kept.size(); ++k)
            EXPECT_EQ(points.data() + kept[k], expected[k]) << columns << " " << k;
    }
}

// A series of samples reaches as far as the same points added one by one: a curve of floats or
// doubles, scaled (also by a negative or zero scale), with NaN and infinite samples, of a step
// that runs backwards, and a path through runs; without points nothing.
TEST(SampledSeriesTest, SamplesReachAsFarAsTheSamePointsAdded) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<float> floats{3, float(nan), -2.5f, 7, float(inf), 1};
    const std::vector<double> doubles{nan, 4, -1e300, 2, 1e300, nan};
    const std::vector<float> xs{5, -3, 8, 0, 12, -7};
    const std::vector<float> ys{1, 9, -4, 0, 6, 2};
    // In "a path" the runs skip index 2, which holds the lowest y, -4. The extents have to come
    // out as x from -7 to 12 and y from 0 to 9, so reading past the runs would be noticed.
    const struct {
        const char* name;
        SampledPoints samples;
    } cases[] = {
        {"floats", SampledPoints::Curve(floats, -20, 0.5)},
        {"floats scaled", SampledPoints::Curve(floats, 3, 2, 0.25)},
        {"floats by a negative scale", SampledPoints::Curve(floats, 0, 1, -3)},
        {"floats by no scale", SampledPoints::Curve(floats, 0, 1, 0)},
        {"doubles", SampledPoints::Curve(doubles, 1e6, 1e-3, 2)},
        {"a step backwards", SampledPoints::Curve(floats, 10, -1)},
        {"a NaN start", SampledPoints::Curve(floats, nan, 1)},
        {"no samples", SampledPoints::Curve(std::span<const float>(), 0, 1)},
        {"a path", SampledPoints::Path(xs, ys, {{0, 2}, {3, 6}})},
        {"a path of no runs", SampledPoints::Path(xs, ys, {})},
    };
    for (const auto& c : cases) {
        Chart chart;
        charting::LineSeries* sampled = chart.AddLineSeries();
        sampled->SetSamples(c.samples);
        charting::LineSeries* added = chart.AddLineSeries();
        c.samples.ForEach([added](double x, double y) { added->AddXY(x, y); });
        const auto& got = sampled->Extents();
        const auto& expected = added->Extents();
        // Compared exactly. NaN is unequal to itself, so a NaN limit fails even if both series
        // have it.
        EXPECT_EQ(got.xLower, expected.xLower) << c.name;
        EXPECT_EQ(got.xUpper, expected.xUpper) << c.name;
        EXPECT_EQ(got.yLower, expected.yLower) << c.name;
        EXPECT_EQ(got.yUpper, expected.yUpper) << c.name;
    }
}

} // namespace
