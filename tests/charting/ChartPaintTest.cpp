#include "charting/ChartRenderer.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"

#include <qcustomplot.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using charting::ChartRenderer;
using charting::ChartWidget;

// Also the half-covered pixels of an antialiased line, which are pale.
bool IsRed(const QColor& c) {
    return c.red() - std::max(c.green(), c.blue()) > 80;
}
bool IsBlue(const QColor& c) {
    return c.blue() - std::max(c.red(), c.green()) > 80;
}

// The rows of the column (or the columns of the row) whose pixel passes the test.
template <typename Test>
std::vector<int> RowsWhere(const QImage& image, int column, int top, int bottom, Test test) {
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y)
        if (test(image.pixelColor(column, y)))
            rows.push_back(y);
    return rows;
}
template <typename Test>
std::vector<int> ColumnsWhere(const QImage& image, int row, int left, int right, Test test) {
    std::vector<int> columns;
    for (int x = left; x < right; ++x)
        if (test(image.pixelColor(x, row)))
            columns.push_back(x);
    return columns;
}

// A small chart with fixed axes: a red line across at y = 5 and a blue one upright at x = 2.
class ChartPaintTest : public testing::Test {
protected:
    void SetUp() override {
        widget.resize(Size);
        auto& chart = widget.Model();
        chart.BottomAxis().SetMinMax(0, 10);
        chart.LeftAxis().SetMinMax(0, 10);
        auto* across = chart.AddLineSeries();
        across->AddXY(0, 5, "", Qt::red);
        across->AddXY(10, 5, "", Qt::red);
        auto* upright = chart.AddLineSeries();
        upright->AddXY(2, 0, "", Qt::blue);
        upright->AddXY(2, 10, "", Qt::blue);
        widget.Refresh();
        shown = widget.grab().toImage();
    }

    // The chart painted at Offset into an image filled with a colour no chart pixel has.
    QImage Painted() const {
        QImage image(Size + QSize(2 * Offset.x(), 2 * Offset.y()), QImage::Format_ARGB32);
        image.fill(Outside);
        QPainter painter(&image);
        ChartRenderer::Paint(widget.Model(), painter, QRect(Offset, Size));
        return image;
    }

    static constexpr QSize Size{200, 150};
    static constexpr QPoint Offset{30, 20};
    const QColor Outside{0, 255, 0};

    ChartWidget widget;
    QImage shown;
};

TEST_F(ChartPaintTest, TheLinesLieWhereTheWidgetShowsThem) {
    const QCustomPlot& plot = *widget.Plot();
    const int redRow = int(plot.yAxis->coordToPixel(5));
    const int blueColumn = int(plot.xAxis->coordToPixel(2));
    // Well inside the axes, away from the other line.
    const int acrossAt = int(plot.xAxis->coordToPixel(7));
    const int uprightAt = int(plot.yAxis->coordToPixel(8));
    const QImage image = Painted();
    const int h = Size.height();
    const int w = Size.width();

    // Where the widget draws each line.
    const std::vector<int> shownRows = RowsWhere(shown, acrossAt, 0, h, IsRed);
    const std::vector<int> shownColumns = ColumnsWhere(shown, uprightAt, 0, w, IsBlue);
    ASSERT_FALSE(shownRows.empty());
    ASSERT_FALSE(shownColumns.empty());
    EXPECT_LE(std::abs(shownRows.front() - redRow), 1);
    EXPECT_LE(std::abs(shownColumns.front() - blueColumn), 1);

    // The painted image has them in the same rows and columns, moved by the rectangle's corner.
    std::vector<int> paintedRows =
        RowsWhere(image, Offset.x() + acrossAt, Offset.y(), Offset.y() + h, IsRed);
    std::vector<int> paintedColumns =
        ColumnsWhere(image, Offset.y() + uprightAt, Offset.x(), Offset.x() + w, IsBlue);
    for (int& row : paintedRows)
        row -= Offset.y();
    for (int& column : paintedColumns)
        column -= Offset.x();
    EXPECT_EQ(paintedRows, shownRows);
    EXPECT_EQ(paintedColumns, shownColumns);

    // Far from the lines and between the grid lines both show the white wall.
    const int emptyColumn = int(plot.xAxis->coordToPixel(9));
    const int emptyRow = int(plot.yAxis->coordToPixel(9));
    EXPECT_EQ(shown.pixelColor(emptyColumn, emptyRow), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(Offset.x() + emptyColumn, Offset.y() + emptyRow), QColor(Qt::white));
}

TEST_F(ChartPaintTest, EveryPixelMatchesTheWidgetAndNothingOutsideTheRectangleIsTouched) {
    const QImage image = Painted();
    int differing = 0;
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x)
            if (image.pixel(Offset.x() + x, Offset.y() + y) != shown.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);

    int touched = 0;
    const QRect inside(Offset, Size);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inside.contains(x, y) && image.pixelColor(x, y) != Outside)
                ++touched;
    EXPECT_EQ(touched, 0);
}

// A long curve in x order, as a live chart holds it: only its last stretch lies within the
// bottom axis. It looks exactly as a chart that holds the points of that stretch and the one
// either side, from which the line reaches in; steep edges, colour changes and a run of many
// points a pixel column (the envelope) included.
struct ShownStretch {
    const char* name;
    bool envelope;
};

class LongCurveTest : public testing::TestWithParam<ShownStretch> {};

TEST_P(LongCurveTest, LooksAsTheStretchItShows) {
    constexpr int Count = 20000;
    constexpr double Lower = 15000, Upper = 16500;
    auto at = [](int i) {
        const double y = 50 + 40 * std::sin(i * 0.01) + (i % 97 == 0 ? 45 : 0);
        const QColor colour = (i / 700) % 2 ? Qt::blue : Qt::red;
        return std::pair{y, colour};
    };
    auto paint = [&](bool whole) {
        charting::Chart chart;
        chart.SetLegendVisible(false);
        chart.BottomAxis().SetMinMax(Lower, Upper);
        chart.LeftAxis().SetMinMax(0, 100);
        charting::LineSeries* line = chart.AddLineSeries();
        line->SetEnvelopeDrawn(GetParam().envelope);
        // The sample before the range leads in from far above; the points after it beyond the
        // range are left out of the stretch.
        for (int i = 0; i < Count; ++i) {
            const double x = i * 0.9;
            const bool kept = whole || (x >= Lower - 0.9 && x <= Upper + 0.9);
            const auto [y, colour] = at(i);
            if (kept)
                line->AddXY(x, x < Lower && x >= Lower - 0.9 ? 99 : y, "", colour);
        }
        QImage image(QSize(300, 200), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ChartRenderer::Paint(chart, painter, image.rect());
        return image;
    };
    const QImage whole = paint(true), stretch = paint(false);
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (whole.pixel(x, y) != stretch.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, LongCurveTest,
                         testing::Values(ShownStretch{"EveryPoint", false},
                                         ShownStretch{"Envelope", true}),
                         [](const testing::TestParamInfo<ShownStretch>& tested) {
                             return std::string(tested.param.name);
                         });

} // namespace
