/*
 * Keeps lines and pointers in one queue, items_, that fixes their drawing order, and at paint time
 * loads them one after another into a shared hidden plottable that draws at once. A line in x
 * order and a pointer go through the graph, any other line through the curve. What one item leaves
 * in a helper is still there for the next, so each draw function first replaces the data and the
 * styles it depends on. MakeHelpers chooses between the helpers as draw does, and the two must
 * stay in step.
 */
#include "charting/CurveBatch.h"

#include "charting/Envelope.h"

#include <algorithm>
#include <limits>

namespace charting {

CurveBatch::CurveBatch(QCPAxis* keyAxis, QCPAxis* valueAxis, int envelopeColumns)
    : QCPAbstractPlottable(keyAxis, valueAxis), envelopeColumns_(envelopeColumns) {}

void CurveBatch::AddLine(const SampledPoints& points, const QColor& colour, int penWidth,
                         bool envelope, bool pointers) {
    // The size before the push is the index the new line will get, so the item is queued first.
    items_.push_back(Item{false, lines_.size()});
    lines_.push_back(Line{points, colour, penWidth, envelope, pointers});
}

void CurveBatch::AddPointer(double x, double y, const QPainterPath& shape, const QColor& fill) {
    // An outline not found gives shapes_.size(), which is its index once it is pushed: with two
    // outlines stored, a new one gets 2.
    const size_t known = size_t(std::find(shapes_.begin(), shapes_.end(), shape) - shapes_.begin());
    if (known == shapes_.size())
        shapes_.push_back(shape);
    items_.push_back(Item{true, pointers_.size()});
    pointers_.push_back(Pointer{x, y, fill, known});
}

// A negative distance tells QCustomPlot that the batch was not hit, so a click does not select it.
double CurveBatch::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

// The range of the pointers' and the lines' x values (of their y values without byKey).
QCPRange CurveBatch::RangeOf(bool byKey, bool& foundRange) const {
    QCPRange range(std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity());
    // Takes both coordinates because ForEach hands them over together; byKey picks the one that
    // counts.
    auto add = [&](double x, double y) {
        const double v = byKey ? x : y;
        range.lower = std::min(range.lower, v);
        range.upper = std::max(range.upper, v);
    };
    for (const Pointer& pointer : pointers_)
        add(pointer.x, pointer.y);
    for (const Line& line : lines_)
        line.points.ForEach(add);
    foundRange = range.lower <= range.upper;
    return foundRange ? range : QCPRange();
}

QCPRange CurveBatch::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    return RangeOf(true, foundRange);
}

QCPRange CurveBatch::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    return RangeOf(false, foundRange);
}

// A graph and a curve that draw on request only: hidden, so that their layer leaves them out.
class CurveBatch::Graph : public QCPGraph {
public:
    using QCPGraph::draw;
    using QCPGraph::QCPGraph;
};

// QCustomPlot declares draw protected; the using line makes it public, so that the batch can call
// it on a helper.
class CurveBatch::Curve : public QCPCurve {
public:
    using QCPCurve::draw;
    using QCPCurve::QCPCurve;
};

namespace {

// The constructor registers the helper with the axes' plot, which owns it from then on: the batch
// keeps bare pointers and deletes nothing.
template <class Helper> Helper* MakeHidden(QCPAxis* keyAxis, QCPAxis* valueAxis) {
    auto* helper = new Helper(keyAxis, valueAxis);
    helper->setVisible(false);
    // By default a plot adds a new plottable to its legend, so the helper is taken out again.
    helper->removeFromLegend();
    return helper;
}

// Without pointers the style is set to none, not left alone: circles or an outline from the item
// drawn before would otherwise stay on the shared helper.
QCPScatterStyle Pointers(const auto& item) {
    return item.pointers ? QCPScatterStyle(QCPScatterStyle::ssCircle, 4)
                         : QCPScatterStyle(QCPScatterStyle::ssNone);
}

} // namespace

// Made once and then reused for lines and pointers alike. The axes must exist: draw tests them
// first, MakeHelpers leaves that to its caller.
CurveBatch::Graph& CurveBatch::HiddenGraph() {
    if (!graph_)
        graph_ = MakeHidden<Graph>(mKeyAxis, mValueAxis);
    return *graph_;
}

void CurveBatch::MakeHelpers() {
    for (const Item& item : items_) {
        if (item.pointer || lines_[item.index].points.InXOrder())
            HiddenGraph();
        else if (!curve_)
            curve_ = MakeHidden<Curve>(mKeyAxis, mValueAxis);
    }
}

void CurveBatch::draw(QCPPainter* painter) {
    // The base class holds its axes as guarded pointers, which turn null when an axis is deleted.
    if (!mKeyAxis || !mValueAxis)
        return;
    for (const Item& item : items_) {
        if (item.pointer)
            DrawPointer(painter, pointers_[item.index]);
        else if (lines_[item.index].points.InXOrder())
            DrawLine(painter, lines_[item.index]);
        else
            DrawPath(painter, lines_[item.index]);
    }
}

void CurveBatch::DrawLine(QCPPainter* painter, const Line& item) {
    const SampledPoints& points = item.points;
    Graph& graph = HiddenGraph();
    // A curve's points are in x order: written in place and handed over at once, as sorted,
    // not added one by one.
    QVector<QCPGraphData> data;
    // index maps the k-th drawn point to its sample: with samples 0, 7 and 9 kept, k = 1 reads
    // sample 7.
    auto fill = [&data, &points](size_t count, auto index) {
        // Sized before the pointer is taken, since a later resize could move the data.
        data.resize(qsizetype(count));
        QCPGraphData* out = data.data();
        for (size_t k = 0; k < count; ++k) {
            const size_t i = index(k);
            out[k].key = points.CurveX(i);
            out[k].value = points.Value(i);
        }
    };
    if (item.envelope) {
        // Read at each paint, so the envelope follows the axis as it is zoomed or moved.
        const QCPRange range = mKeyAxis->range();
        const std::vector<size_t> kept =
            Envelope(points, range.lower, range.upper, envelopeColumns_);
        fill(kept.size(), [&kept](size_t k) { return kept[k]; });
    } else {
        fill(points.Count(), [](size_t k) { return k; });
    }
    graph.data()->set(data, true);
    // A pointer drawn before leaves the shared graph without a line style.
    graph.setLineStyle(QCPGraph::lsLine);
    graph.setScatterStyle(Pointers(item));
    graph.setPen(QPen(item.colour, item.penWidth));
    graph.draw(painter);
}

// Takes curves of zero or negative step as well as paths, so it reads through ForEach, which
// serves both, and not through CurveX and Value.
void CurveBatch::DrawPath(QCPPainter* painter, const Line& item) {
    if (!curve_)
        curve_ = MakeHidden<Curve>(mKeyAxis, mValueAxis);
    // In the path's order, which its parameter follows.
    QVector<QCPCurveData> data(qsizetype(item.points.Count()));
    QCPCurveData* out = data.data();
    size_t k = 0;
    item.points.ForEach([&](double x, double y) {
        out[k].t = double(k);
        out[k].key = x;
        out[k].value = y;
        ++k;
    });
    // The parameter counts up by one per point, so the data can be passed as already sorted even
    // where x turns back.
    curve_->data()->set(data, true);
    curve_->setScatterStyle(Pointers(item));
    curve_->setPen(QPen(item.colour, item.penWidth));
    curve_->draw(painter);
}

void CurveBatch::DrawPointer(QCPPainter* painter, const Pointer& item) {
    Graph& graph = HiddenGraph();
    QCPGraphDataContainer& data = *graph.data();
    // Drops the samples of the line drawn before, which would otherwise appear again with this
    // pointer.
    data.clear();
    data.add(QCPGraphData(item.x, item.y));
    // Leaves the scatter shape alone to be drawn. The graph may still hold the last line's pen,
    // but the scatter style brings its own.
    graph.setLineStyle(QCPGraph::lsNone);
    // A custom scatter path is drawn at its own scale when the style's size is 6.
    graph.setScatterStyle(
        QCPScatterStyle(shapes_[item.shape], QPen(Qt::black), QBrush(item.fill), 6));
    graph.draw(painter);
}

// The first line's colour and width stand for the whole batch; a batch of pointers alone gets an
// empty icon.
void CurveBatch::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    if (lines_.empty())
        return;
    applyDefaultAntialiasingHint(painter);
    painter->setPen(QPen(lines_.front().colour, lines_.front().penWidth));
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right() + 5, rect.center().y()));
}

} // namespace charting
