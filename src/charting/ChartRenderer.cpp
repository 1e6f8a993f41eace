#include "charting/ChartRenderer.h"

#include "charting/Chart.h"
#include "charting/ShapeRendering.h"
#include "classlib/NumberText.h"

#include <qcustomplot.h>

#include <QPicture>

#include <algorithm>
#include <limits>
#include <map>

namespace charting {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

void RenderTitle(const Chart& chart, QCustomPlot& plot) {
    QCPLayoutGrid* layout = plot.plotLayout();
    const bool wanted = chart.TitleVisible() && !chart.Title().empty();
    auto* current =
        layout->rowCount() > 1 ? qobject_cast<QCPTextElement*>(layout->element(0, 0)) : nullptr;
    if (wanted && !current) {
        layout->insertRow(0);
        current = new QCPTextElement(&plot, ToQString(chart.Title()));
        layout->addElement(0, 0, current);
    } else if (!wanted && current) {
        layout->remove(current);
        layout->simplify();
        current = nullptr;
    }
    if (current)
        current->setText(ToQString(chart.Title()));
}

struct Range {
    double lower = std::numeric_limits<double>::infinity();
    double upper = -std::numeric_limits<double>::infinity();
    void Add(double v) {
        lower = std::min(lower, v);
        upper = std::max(upper, v);
    }
    bool Empty() const { return lower > upper; }
};

// The range of the visible points along one axis; bars also reach their origin.
QCPRange AutomaticRange(const Chart& chart, bool horizontal) {
    Range range;
    for (const auto& series : chart.AllSeries()) {
        if (!series->Visible())
            continue;
        for (const ChartPoint& p : series->Points())
            range.Add(horizontal ? p.x : p.y);
        if (!horizontal && series->GetKind() == Series::Kind::Bar && series->Count() > 0) {
            const auto& bars = static_cast<const BarSeries&>(*series);
            range.Add(bars.UseOrigin() ? bars.Origin() : 0.0);
        }
    }
    if (range.Empty())
        return QCPRange(0, 1);
    if (range.lower == range.upper)
        return QCPRange(range.lower - 1, range.upper + 1);
    return QCPRange(range.lower, range.upper);
}

void RenderAxis(const Chart& chart, const Axis& axis, QCPAxis& target, bool horizontal) {
    target.setLabel(ToQString(axis.Title()));
    target.setBasePen(axis.AxisLineVisible() ? QPen(Qt::black) : QPen(Qt::NoPen));
    if (axis.Automatic())
        target.setRange(AutomaticRange(chart, horizontal));
    else
        target.setRange(axis.Minimum(), axis.Maximum());
}

void AddMarks(const Series& series, QCustomPlot& plot) {
    for (const ChartPoint& p : series.Points()) {
        auto* mark = new QCPItemText(&plot);
        mark->setClipToAxisRect(false);
        mark->position->setCoords(p.x, p.y);
        mark->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        mark->setText(p.label.empty() ? ToQString(classlib::FloatToStr(p.y)) : ToQString(p.label));
        mark->setPen(QPen(Qt::black));
        mark->setBrush(QBrush(QColor(255, 255, 225)));
        mark->setPadding(QMargins(2, 1, 2, 1));
    }
}

void RenderLine(const LineSeries& series, QCustomPlot& plot) {
    const auto& points = series.Points();
    bool first = true;
    size_t start = 0;
    while (start < points.size()) {
        // A run of equal colour; the next run starts at the run's last point, so the line
        // stays joined and each segment takes the colour of the point it leads to.
        size_t end = start + 1;
        while (end < points.size() && points[end].colour == points[start].colour)
            ++end;
        const size_t from = start == 0 ? 0 : start - 1;
        QVector<double> xs, ys;
        xs.reserve(int(end - from));
        ys.reserve(int(end - from));
        for (size_t i = from; i < end; ++i) {
            xs.push_back(points[i].x);
            ys.push_back(points[i].y);
        }
        QCPGraph* graph = plot.addGraph();
        graph->setData(xs, ys);
        graph->setPen(QPen(points[start].colour, 1));
        graph->setScatterStyle(series.PointerVisible()
                                   ? QCPScatterStyle(QCPScatterStyle::ssCircle, 4)
                                   : QCPScatterStyle(QCPScatterStyle::ssNone));
        graph->setName(ToQString(series.Title()));
        if (!first || series.Title().empty())
            graph->removeFromLegend();
        first = false;
        start = end;
    }
}

void RenderBars(const BarSeries& series, QCustomPlot& plot) {
    const auto& points = series.Points();
    if (points.empty())
        return;
    const QCPRange bottom = plot.xAxis->range();
    const double width = bottom.size() / double(points.size()) * series.BarWidthPercent() / 100.0;
    // One plottable per colour, since a plottable has one brush.
    std::map<QRgb, QCPBars*> byColour;
    const double base = series.UseOrigin() ? series.Origin() : 0.0;
    bool first = true;
    for (const ChartPoint& p : points) {
        QCPBars*& bars = byColour[p.colour.rgba()];
        if (!bars) {
            bars = new QCPBars(plot.xAxis, plot.yAxis);
            bars->setWidthType(QCPBars::wtPlotCoords);
            bars->setWidth(width);
            bars->setBaseValue(base);
            bars->setPen(QPen(p.colour));
            bars->setBrush(QBrush(p.colour));
            bars->setName(ToQString(series.Title()));
            if (!first || series.Title().empty())
                bars->removeFromLegend();
            first = false;
        }
        // QCustomPlot stacks a bar's value on its base; ours ends at y.
        bars->addData(p.x, p.y - base);
    }
}

} // namespace

void ChartRenderer::Render(const Chart& chart, QCustomPlot& plot) {
    // Tick labels drawn as text, never from cached pictures of themselves: those land on whole
    // pixels, text drawn on a page does not, and the screen shows what the page shows.
    plot.setPlottingHint(QCP::phCacheLabels, false);
    plot.clearPlottables();
    plot.clearItems();
    plot.setBackground(QBrush(chart.BackColor()));
    plot.axisRect()->setBackground(QBrush(chart.BackWallColor()));
    RenderTitle(chart, plot);
    RenderAxis(chart, chart.BottomAxis(), *plot.xAxis, true);
    RenderAxis(chart, chart.LeftAxis(), *plot.yAxis, false);

    for (const auto& series : chart.AllSeries()) {
        if (!series->Visible())
            continue;
        switch (series->GetKind()) {
        case Series::Kind::Line:
            RenderLine(static_cast<const LineSeries&>(*series), plot);
            break;
        case Series::Kind::Bar:
            RenderBars(static_cast<const BarSeries&>(*series), plot);
            break;
        case Series::Kind::Shape:
            RenderShape(static_cast<const ShapeSeries&>(*series), plot);
            break;
        case Series::Kind::Point:
            RenderPoints(static_cast<const PointSeries&>(*series), plot);
            break;
        }
        if (series->MarksVisible())
            AddMarks(*series, plot);
    }
    plot.legend->setVisible(chart.LegendVisible() && plot.legend->itemCount() > 0);
}

void ChartRenderer::Paint(const Chart& chart, QPainter& painter, const QRect& rect) {
    if (rect.isEmpty())
        return;
    // A plot of its own, laid out for the rectangle as a widget of that size lays out its plot.
    QCustomPlot plot;
    plot.resize(rect.size());
    Render(chart, plot);
    // The plot draws with a painter of its own kind; it records into a picture, which any
    // painter can replay.
    QPicture picture;
    {
        QCPPainter recorder(&picture);
        plot.toPainter(&recorder, rect.width(), rect.height());
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawPicture(rect.topLeft(), picture);
    painter.restore();
}

} // namespace charting
