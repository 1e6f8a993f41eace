#include "charting/ChartRenderer.h"

#include "charting/Chart.h"
#include "charting/CurveBatch.h"
#include "charting/Envelope.h"
#include "charting/LabelFitting.h"
#include "charting/NumberFormat.h"
#include "charting/SettledPicture.h"
#include "charting/ShapeRendering.h"
#include "classlib/NumberText.h"
#include "classlib/QtText.h"

#include <qcustomplot.h>

#include <QPicture>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>

namespace charting {

namespace {

using classlib::Q;

void RenderTitle(const Chart& chart, QCustomPlot& plot) {
    QCPLayoutGrid* layout = plot.plotLayout();
    const bool wanted = chart.TitleVisible() && !chart.Title().empty();
    auto* current =
        layout->rowCount() > 1 ? qobject_cast<QCPTextElement*>(layout->element(0, 0)) : nullptr;
    if (wanted && !current) {
        layout->insertRow(0);
        current = new QCPTextElement(&plot, Q(chart.Title()));
        layout->addElement(0, 0, current);
    } else if (!wanted && current) {
        layout->remove(current);
        layout->simplify();
        current = nullptr;
    }
    if (current)
        current->setText(Q(chart.Title()));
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

// The ranges of the visible points along the bottom axis and along each value axis for the
// series drawn against it; bars also reach their origin, areas their base line. Flag lines
// span the whole height and so count along the bottom axis only. One walk over the series for
// all three: a live chart of a thousand curves walks them at every refresh.
struct AxisRanges {
    Range bottom, left, right;
};

AxisRanges AutomaticRanges(const Chart& chart) {
    AxisRanges ranges;
    for (const auto& series : chart.AllSeries()) {
        if (!series->Visible())
            continue;
        // Each series' smallest and largest value, kept as its points were added: the same
        // ends as walking every point.
        const Series::Extent& extent = series->Extents();
        if (extent.xLower <= extent.xUpper) {
            ranges.bottom.Add(extent.xLower);
            ranges.bottom.Add(extent.xUpper);
        }
        const Series::Kind kind = series->GetKind();
        if (kind == Series::Kind::FlagLine)
            continue;
        Range& range =
            series->GetValueAxis() == Series::ValueAxis::Right ? ranges.right : ranges.left;
        if (extent.yLower <= extent.yUpper) {
            range.Add(extent.yLower);
            range.Add(extent.yUpper);
        }
        if (kind == Series::Kind::Bar && series->Count() > 0) {
            const auto& bars = static_cast<const BarSeries&>(*series);
            range.Add(bars.UseOrigin() ? bars.Origin() : 0.0);
        }
        if (kind == Series::Kind::Area && series->Count() > 0)
            range.Add(static_cast<const AreaSeries&>(*series).BaseLine());
    }
    return ranges;
}

// The axis' range: its own, or when automatic the points' range (a point alone widened by one
// each way, none 0 to 1).
QCPRange FullRange(const Axis& axis, const Range& automatic) {
    if (!axis.Automatic())
        return QCPRange(axis.Minimum(), axis.Maximum());
    if (automatic.Empty())
        return QCPRange(0, 1);
    if (automatic.lower == automatic.upper)
        return QCPRange(automatic.lower - 1, automatic.upper + 1);
    return QCPRange(automatic.lower, automatic.upper);
}

// Evenly spaced numbers along the axis; on an axis that counts, whole ones only.
void RenderNumberTicks(const Axis& axis, QCPAxis& target) {
    const bool whole = !target.ticker().dynamicCast<QCPAxisTickerFixed>().isNull();
    const bool text = !target.ticker().dynamicCast<QCPAxisTickerText>().isNull();
    if (axis.WholeNumbers() && !whole) {
        QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
        ticker->setTickStep(1);
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        target.setTicker(ticker);
    } else if (!axis.WholeNumbers() && (whole || text)) {
        target.setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
}

void RenderAxis(const Axis& axis, QCPAxis& target, const QCPRange& range) {
    RenderNumberTicks(axis, target);
    target.setVisible(axis.Visible());
    target.setLabel(Q(axis.Title()));
    target.setBasePen(axis.AxisLineVisible() ? QPen(Qt::black) : QPen(Qt::NoPen));
    target.setRange(range);
}

// The bottom axis labelled at the points of the visible series that carry labels (at an x
// that several series share, the first series' label), or with evenly spaced numbers. So a
// series that runs further than the others still has its points labelled.
void RenderPointLabels(const Chart& chart, QCPAxis& axis) {
    QMap<double, QString> labels;
    if (chart.BottomAxis().PointLabels())
        for (const auto& series : chart.AllSeries()) {
            // Samples carry no labels.
            if (!series->Visible() || series->Samples())
                continue;
            for (const ChartPoint& p : series->Points())
                if (!p.label.empty() && !labels.contains(p.x))
                    labels.insert(p.x, Q(p.label));
        }
    if (labels.isEmpty())
        return;
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    ticker->setTicks(labels);
    axis.setTicker(ticker);
}

// Lays the plot out for its size now, as its next replot will, so that axis values turn into
// the pixels they will be drawn at.
struct PlotLayout : QCustomPlot {
    static void Update(QCustomPlot& plot) {
        plot.setViewport(plot.rect());
        (plot.*&PlotLayout::updateLayout)();
    }
};

// The points' labels along the bottom axis where they fit; where they would run into each
// other every n-th, from the first. Whether it left any out.
bool FitPointLabels(QCPAxis& axis) {
    const auto ticker = axis.ticker().dynamicCast<QCPAxisTickerText>();
    if (!ticker)
        return false;
    const QFontMetricsF metrics(axis.tickLabelFont());
    QMap<double, QString> shown;
    std::vector<double> centres, widths;
    for (auto it = ticker->ticks().cbegin(); it != ticker->ticks().cend(); ++it) {
        if (!axis.range().contains(it.key()))
            continue;
        shown.insert(it.key(), it.value());
        centres.push_back(axis.coordToPixel(it.key()));
        widths.push_back(metrics.boundingRect(QRectF(), Qt::TextDontClip, it.value()).width());
    }
    if (axis.rangeReversed()) {
        std::reverse(centres.begin(), centres.end());
        std::reverse(widths.begin(), widths.end());
    }
    const int step = LabelStep(centres, widths);
    if (step == 1)
        return false;
    QMap<double, QString> kept;
    int index = 0;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it, ++index)
        if (index % step == 0)
            kept.insert(it.key(), it.value());
    ticker->setTicks(kept);
    return true;
}

// The bottom, left and right axes' ranges, with the zoom the user chose.
void RenderAxes(const Chart& chart, QCustomPlot& plot) {
    const bool automatic = chart.BottomAxis().Automatic() || chart.LeftAxis().Automatic() ||
                           chart.RightAxis().Automatic();
    const AxisRanges ranges = automatic ? AutomaticRanges(chart) : AxisRanges{};
    QCPRange bottom = FullRange(chart.BottomAxis(), ranges.bottom);
    QCPRange left = FullRange(chart.LeftAxis(), ranges.left);
    QCPRange right = FullRange(chart.RightAxis(), ranges.right);
    if (chart.Zoomed()) {
        const Chart::ZoomWindow& zoom = chart.CurrentZoom();
        bottom = QCPRange(zoom.left, zoom.right);
        const double lowShare = (zoom.bottom - left.lower) / left.size();
        const double highShare = (zoom.top - left.lower) / left.size();
        right =
            QCPRange(right.lower + lowShare * right.size(), right.lower + highShare * right.size());
        left = QCPRange(zoom.bottom, zoom.top);
    }
    RenderAxis(chart.BottomAxis(), *plot.xAxis, bottom);
    RenderPointLabels(chart, *plot.xAxis);
    RenderAxis(chart.LeftAxis(), *plot.yAxis, left);
    RenderAxis(chart.RightAxis(), *plot.yAxis2, right);
    plot.yAxis2->setTickLabels(chart.RightAxis().Visible());
    PlotLayout::Update(plot);
    // Labels left out change the ticks, and may change the room beside the axes: laid out
    // again as a drawing would.
    if (FitPointLabels(*plot.xAxis))
        PlotLayout::Update(plot);
}

QCPAxis* ValueAxisOf(const Series& series, QCustomPlot& plot) {
    return series.GetValueAxis() == Series::ValueAxis::Right ? plot.yAxis2 : plot.yAxis;
}

// The pixel columns a curve is reduced to: the plot's width, or a screen's when it has none.
int EnvelopeColumns(const QCustomPlot& plot) {
    return std::max(plot.width(), 1000);
}

// The boxes of a value axis' tick labels beside the plot, as the plot draws them.
void AddTickLabelBoxes(const QCPAxis& axis, std::vector<QRectF>& boxes) {
    if (!axis.visible() || !axis.tickLabels())
        return;
    const QFontMetricsF metrics(axis.tickLabelFont());
    const QRect inside = axis.axisRect()->rect();
    const double gap = axis.tickLabelPadding() + std::max(axis.tickLengthOut(), 0);
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        const double width = metrics.horizontalAdvance(labels[i]);
        const double y = axis.coordToPixel(ticks[i]) - metrics.height() / 2;
        const double x =
            axis.axisType() == QCPAxis::atLeft ? inside.left() - gap - width : inside.right() + gap;
        boxes.push_back(QRectF(x, y, width, metrics.height()));
    }
}

// The marks of a series beside its points, each left out where it would cover a mark drawn
// before (of this series or an earlier one) or a value axis' label.
void AddMarks(const Series& series, QCustomPlot& plot, std::vector<QRectF>& drawn) {
    for (const ChartPoint& p : series.Points()) {
        auto* mark = new QCPItemText(&plot);
        mark->setClipToAxisRect(false);
        mark->position->setAxes(plot.xAxis, ValueAxisOf(series, plot));
        mark->position->setCoords(p.x, p.y);
        mark->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        const std::string text = !series.MarksFormat().empty()
                                     ? FormatNumber(p.y, series.MarksFormat())
                                 : p.label.empty() ? classlib::FloatToStr(p.y)
                                                   : p.label;
        mark->setText(Q(text));
        if (series.MarksFontSize() > 0) {
            QFont font = mark->font();
            font.setPointSizeF(series.MarksFontSize());
            mark->setFont(font);
        }
        mark->setPen(QPen(Qt::black));
        mark->setBrush(QBrush(QColor(255, 255, 225)));
        mark->setPadding(QMargins(2, 1, 2, 1));
        const QRectF box =
            QRectF(mark->topLeft->pixelPosition(), mark->bottomRight->pixelPosition()).normalized();
        if (CoversAny(box, drawn))
            plot.removeItem(mark);
        else
            drawn.push_back(box);
    }
}

// The points of a curve in x order that can show within the bottom axis's range: from the last
// one before the range to the first one after it. A segment between two points on one side of
// the range lies outside it, so the plot draws nothing of the others; a live curve of minutes is
// then drawn in the time of the seconds it shows.
std::span<const ChartPoint> Shown(const std::vector<ChartPoint>& points, const QCPRange& bottom) {
    const auto byX = [](const ChartPoint& p, double x) { return p.x < x; };
    const auto first = std::lower_bound(points.begin(), points.end(), bottom.lower, byX);
    const auto after = std::upper_bound(points.begin(), points.end(), bottom.upper,
                                        [](double x, const ChartPoint& p) { return x < p.x; });
    const size_t from = first == points.begin() ? 0 : size_t(first - points.begin()) - 1;
    const size_t end = after == points.end() ? points.size() : size_t(after - points.begin()) + 1;
    return std::span<const ChartPoint>(points).subspan(from, std::max(end, from + 1) - from);
}

// The x and y of the points that draw `count` points at `columns` pixel columns over the range
// (Envelope), as a plottable takes them.
struct PlotData {
    QVector<double> xs, ys;
};

PlotData EnvelopeXY(const ChartPoint* points, size_t count, const QCPRange& range, int columns) {
    const std::vector<const ChartPoint*> kept =
        Envelope(points, count, range.lower, range.upper, columns);
    PlotData data;
    data.xs.reserve(int(kept.size()));
    data.ys.reserve(int(kept.size()));
    for (const ChartPoint* p : kept) {
        data.xs.push_back(p->x);
        data.ys.push_back(p->y);
    }
    return data;
}

constexpr size_t AllPoints = std::numeric_limits<size_t>::max();

// The line's points from index `from` on, up to the stretch that ends at index `to`: both are
// 0, the end, or where one stretch of a path ends and the next begins.
void RenderLine(const LineSeries& series, QCustomPlot& plot, size_t from = 0,
                size_t to = AllPoints) {
    QCPAxis* valueAxis = ValueAxisOf(series, plot);
    const QCPRange bottom = plot.xAxis->range();
    // A path that turns back in x (a posturogram) is drawn in its own order as a parametric
    // curve: a graph would join its points sorted by x. Only a curve in x order has an envelope.
    const auto& all = series.Points();
    const bool cut = series.InXOrder() && !all.empty();
    const bool inXOrder =
        cut || std::is_sorted(all.begin(), all.end(),
                              [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    const std::span<const ChartPoint> points = cut ? Shown(all, bottom) : std::span(all);
    const int columns = series.EnvelopeDrawn() && inXOrder ? EnvelopeColumns(plot) : 0;
    bool first = from == 0;
    // From a later point: the segments that lead on from it.
    size_t start = from == 0 ? 0 : from + 1;
    while (start < points.size()) {
        // A run of equal colour; the next run starts at the run's last point, so the line
        // stays joined and each segment takes the colour of the point it leads to.
        size_t end = start + 1;
        while (end < points.size() && points[end].colour == points[start].colour)
            ++end;
        // Its points [piece, last], a path's in stretches.
        size_t piece = start == 0 ? 0 : start - 1;
        for (;;) {
            size_t last = end - 1;
            if (!inXOrder)
                last = std::min(last, (piece / SettledPicture::PathStretch + 1) *
                                          SettledPicture::PathStretch);
            const auto [xs, ys] =
                EnvelopeXY(points.data() + piece, last + 1 - piece, bottom, columns);
            QCPAbstractPlottable* drawn = nullptr;
            const QCPScatterStyle pointer = series.PointerVisible()
                                                ? QCPScatterStyle(QCPScatterStyle::ssCircle, 4)
                                                : QCPScatterStyle(QCPScatterStyle::ssNone);
            if (inXOrder) {
                QCPGraph* graph = plot.addGraph(plot.xAxis, valueAxis);
                graph->setData(xs, ys, true);
                graph->setScatterStyle(pointer);
                drawn = graph;
            } else {
                auto* curve = new QCPCurve(plot.xAxis, valueAxis);
                QVector<double> order(xs.size());
                for (int i = 0; i < order.size(); ++i)
                    order[i] = i;
                curve->setData(order, xs, ys, true);
                curve->setScatterStyle(pointer);
                drawn = curve;
            }
            drawn->setPen(QPen(points[start].colour, series.PenWidth()));
            drawn->setName(Q(series.Title()));
            if (!first || series.Title().empty())
                drawn->removeFromLegend();
            first = false;
            if (last == to)
                return;
            if (last == end - 1)
                break;
            piece = last;
        }
        start = end;
    }
}

// A stacked area: its points raised by the stack below them, filled down to it; the stack then
// reaches up to its curve.
void RenderStackedArea(const AreaSeries& series, QCustomPlot& plot, std::vector<double>& stack) {
    QVector<double> xs, bases, tops;
    for (size_t i = 0; i < series.Points().size(); ++i) {
        const ChartPoint& p = series.Points()[i];
        const double base = i < stack.size() ? stack[i] : series.BaseLine();
        const double top = i < stack.size() ? stack[i] + p.y : p.y;
        xs.push_back(p.x);
        bases.push_back(base);
        tops.push_back(top);
        if (i < stack.size())
            stack[i] = top;
        else
            stack.push_back(top);
    }
    QCPAxis* valueAxis = ValueAxisOf(series, plot);
    const bool sorted = std::is_sorted(xs.begin(), xs.end());
    QCPGraph* base = plot.addGraph(plot.xAxis, valueAxis);
    base->setData(xs, bases, sorted);
    base->setPen(QPen(Qt::NoPen));
    base->removeFromLegend();
    QCPGraph* area = plot.addGraph(plot.xAxis, valueAxis);
    area->setData(xs, tops, sorted);
    area->setPen(QPen(series.Colour()));
    area->setBrush(QBrush(series.Colour()));
    area->setChannelFillGraph(base);
    area->setName(Q(series.Title()));
    if (series.Title().empty())
        area->removeFromLegend();
}

// The curve filled down (or up) to the base line: a graph filled towards a flat graph.
void RenderArea(const AreaSeries& series, QCustomPlot& plot) {
    const auto& points = series.Points();
    if (points.empty())
        return;
    QCPAxis* valueAxis = ValueAxisOf(series, plot);
    QCPGraph* base = plot.addGraph(plot.xAxis, valueAxis);
    base->setData(QVector<double>{points.front().x, points.back().x},
                  QVector<double>{series.BaseLine(), series.BaseLine()}, true);
    base->setPen(QPen(Qt::NoPen));
    base->removeFromLegend();
    const auto [xs, ys] =
        EnvelopeXY(points.data(), points.size(), plot.xAxis->range(), EnvelopeColumns(plot));
    QCPGraph* area = plot.addGraph(plot.xAxis, valueAxis);
    area->setData(xs, ys, std::is_sorted(xs.begin(), xs.end()));
    area->setPen(QPen(series.Colour()));
    area->setBrush(QBrush(series.Colour()));
    area->setChannelFillGraph(base);
    area->setName(Q(series.Title()));
    if (series.Title().empty())
        area->removeFromLegend();
}

// One vertical line from the bottom to the top of the value axis per point.
void RenderFlagLines(const FlagLineSeries& series, QCustomPlot& plot) {
    QCPAxis* valueAxis = ValueAxisOf(series, plot);
    const QCPRange height = valueAxis->range();
    for (const ChartPoint& p : series.Points()) {
        auto* line = new QCPItemLine(&plot);
        line->start->setAxes(plot.xAxis, valueAxis);
        line->end->setAxes(plot.xAxis, valueAxis);
        line->start->setCoords(p.x, height.lower);
        line->end->setCoords(p.x, height.upper);
        line->setPen(QPen(p.colour, series.PenWidth()));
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
            bars = new QCPBars(plot.xAxis, ValueAxisOf(series, plot));
            bars->setWidthType(QCPBars::wtPlotCoords);
            bars->setWidth(width);
            bars->setBaseValue(base);
            bars->setPen(QPen(p.colour));
            bars->setBrush(QBrush(p.colour));
            bars->setName(Q(series.Title()));
            if (!first || series.Title().empty())
                bars->removeFromLegend();
            first = false;
        }
        // QCustomPlot stacks a bar's value on its base; ours ends at y.
        bars->addData(p.x, p.y - base);
    }
}

// Lines of samples are drawn by batches: a line of samples starts one (or joins the batch
// before it), and point series without marks join the batch before them, while they draw
// against the same value axis. A line in the legend starts a batch of its own, which is its
// legend entry. Returns whether the series went into a batch; the batch is the current one.
bool AddToBatch(const Series& series, const Chart& chart, QCustomPlot& plot, CurveBatch*& batch) {
    if (series.MarksVisible())
        return false;
    QCPAxis* valueAxis = ValueAxisOf(series, plot);
    const bool joins = batch && batch->valueAxis() == valueAxis;
    if (series.GetKind() == Series::Kind::Line && series.Samples()) {
        const auto& line = static_cast<const LineSeries&>(series);
        const bool inLegend = chart.LegendVisible() && !series.Title().empty();
        if (!joins || inLegend) {
            batch = new CurveBatch(plot.xAxis, valueAxis, EnvelopeColumns(plot));
            batch->setName(Q(series.Title()));
            if (!inLegend)
                batch->removeFromLegend();
        }
        batch->AddLine(*series.Samples(), series.Colour(), line.PenWidth(),
                       line.EnvelopeDrawn() && series.Samples()->InXOrder(), line.PointerVisible());
        return true;
    }
    if (series.GetKind() == Series::Kind::Point && joins) {
        const auto& points = static_cast<const PointSeries&>(series);
        const QPainterPath shape =
            PointerPath(points.GetPointer(), points.PointerWidth(), points.PointerHeight());
        for (const ChartPoint& p : series.Points())
            batch->AddPointer(p.x, p.y, shape, p.colour);
        return true;
    }
    return false;
}

// A line or point series without points draws nothing.
bool DrawsNothing(const Series& series) {
    return (series.GetKind() == Series::Kind::Line || series.GetKind() == Series::Kind::Point) &&
           series.Count() == 0;
}

// The plot's look and axes for the chart, without its series.
void Prepare(const Chart& chart, QCustomPlot& plot) {
    // Tick labels drawn as text, never from cached pictures of themselves: those land on whole
    // pixels, text drawn on a page does not, and the screen shows what the page shows.
    plot.setPlottingHint(QCP::phCacheLabels, false);
    // A hidden legend takes no items: adding and removing one per curve costs more than the
    // curve's drawing in a chart of many.
    plot.setAutoAddPlottableToLegend(chart.LegendVisible());
    plot.clearPlottables();
    plot.clearItems();
    plot.setBackground(QBrush(chart.BackColor()));
    plot.axisRect()->setBackground(QBrush(chart.BackWallColor()));
    RenderTitle(chart, plot);
    RenderAxes(chart, plot);
}

// The series from `from` on, in their order; `reached` is called where `at` lies.
void RenderSeries(const Chart& chart, QCustomPlot& plot, DrawnUpTo from,
                  std::optional<DrawnUpTo> at = {}, const std::function<void()>& reached = {}) {
    // The curves that stacked areas reach up to, by value axis.
    std::map<Series::ValueAxis, std::vector<double>> stacks;
    std::vector<QRectF> marks;
    AddTickLabelBoxes(*plot.yAxis, marks);
    AddTickLabelBoxes(*plot.yAxis2, marks);
    CurveBatch* batch = nullptr;
    const auto& all = chart.AllSeries();
    for (size_t i = from.series; i < all.size(); ++i) {
        const Series& series = *all[i];
        const size_t begin = i == from.series ? from.points : 0;
        if (at && at->series == i && at->points == 0)
            reached();
        if (!series.Visible() || DrawsNothing(series))
            continue;
        if (at && at->series == i && at->points > 0) {
            // A path's stretches up to there, then the rest.
            const auto& line = static_cast<const LineSeries&>(series);
            RenderLine(line, plot, begin, at->points);
            reached();
            RenderLine(line, plot, at->points);
            batch = nullptr;
            continue;
        }
        if (AddToBatch(series, chart, plot, batch))
            continue;
        batch = nullptr;
        switch (series.GetKind()) {
        case Series::Kind::Line:
            RenderLine(static_cast<const LineSeries&>(series), plot, begin);
            break;
        case Series::Kind::Bar:
            RenderBars(static_cast<const BarSeries&>(series), plot);
            break;
        case Series::Kind::Area:
            if (static_cast<const AreaSeries&>(series).Stacked())
                RenderStackedArea(static_cast<const AreaSeries&>(series), plot,
                                  stacks[series.GetValueAxis()]);
            else
                RenderArea(static_cast<const AreaSeries&>(series), plot);
            break;
        case Series::Kind::FlagLine:
            RenderFlagLines(static_cast<const FlagLineSeries&>(series), plot);
            break;
        case Series::Kind::Shape:
            RenderShape(static_cast<const ShapeSeries&>(series), plot);
            break;
        case Series::Kind::Point:
            RenderPoints(static_cast<const PointSeries&>(series), plot);
            break;
        }
        if (series.MarksVisible())
            AddMarks(series, plot, marks);
    }
    if (at && at->series >= all.size())
        reached();
    plot.legend->setVisible(chart.LegendVisible() && plot.legend->itemCount() > 0);
    // The batches' helpers, as their first drawing makes them: the plot holds them before.
    for (int i = 0, n = plot.plottableCount(); i < n; ++i)
        if (auto* made = dynamic_cast<CurveBatch*>(plot.plottable(i)))
            made->MakeHelpers();
}

} // namespace

void ChartRenderer::Render(const Chart& chart, QCustomPlot& plot) {
    Prepare(chart, plot);
    RenderSeries(chart, plot, {});
}

void ChartRenderer::Render(const Chart& chart, QCustomPlot& plot, SettledPicture& settled) {
    Prepare(chart, plot);
    const SettledPicture::Plan plan = settled.Begin(chart);
    if (plan.from > DrawnUpTo{})
        settled.PlaceDrawing();
    if (plan.keep > plan.from)
        RenderSeries(chart, plot, plan.from, plan.keep, [&settled] { settled.PlaceTaking(); });
    else
        RenderSeries(chart, plot, plan.from);
    settled.End(chart);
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
