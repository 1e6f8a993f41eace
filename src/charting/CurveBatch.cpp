#include "charting/CurveBatch.h"

#include "charting/Envelope.h"

#include <algorithm>
#include <limits>

namespace charting {

CurveBatch::CurveBatch(QCPAxis* keyAxis, QCPAxis* valueAxis, int envelopeColumns)
    : QCPAbstractPlottable(keyAxis, valueAxis), envelopeColumns_(envelopeColumns) {}

void CurveBatch::AddLine(const SampledPoints& points, const QColor& colour, int penWidth,
                         bool envelope, bool pointers) {
    Item item;
    item.points = points;
    item.colour = colour;
    item.penWidth = penWidth;
    item.envelope = envelope;
    item.pointers = pointers;
    items_.push_back(std::move(item));
}

void CurveBatch::AddPointer(double x, double y, const QPainterPath& shape, const QColor& fill) {
    Item item;
    item.pointer = true;
    item.x = x;
    item.y = y;
    const auto known = std::find(shapes_.begin(), shapes_.end(), shape);
    item.shape = size_t(known - shapes_.begin());
    if (known == shapes_.end())
        shapes_.push_back(shape);
    item.colour = fill;
    items_.push_back(std::move(item));
}

double CurveBatch::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

QCPRange CurveBatch::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    QCPRange range(std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity());
    auto add = [&](double x, double) {
        range.lower = std::min(range.lower, x);
        range.upper = std::max(range.upper, x);
    };
    for (const Item& item : items_)
        if (item.pointer)
            add(item.x, item.y);
        else
            item.points.ForEach(add);
    foundRange = range.lower <= range.upper;
    return foundRange ? range : QCPRange();
}

QCPRange CurveBatch::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    QCPRange range(std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity());
    auto add = [&](double, double y) {
        range.lower = std::min(range.lower, y);
        range.upper = std::max(range.upper, y);
    };
    for (const Item& item : items_)
        if (item.pointer)
            add(item.x, item.y);
        else
            item.points.ForEach(add);
    foundRange = range.lower <= range.upper;
    return foundRange ? range : QCPRange();
}

// A graph and a curve that draw on request only: hidden, so that their layer leaves them out.
class CurveBatch::Graph : public QCPGraph {
public:
    using QCPGraph::draw;
    using QCPGraph::QCPGraph;
};

class CurveBatch::Curve : public QCPCurve {
public:
    using QCPCurve::draw;
    using QCPCurve::QCPCurve;
};

namespace {

template <class Helper> Helper* MakeHidden(QCPAxis* keyAxis, QCPAxis* valueAxis) {
    auto* helper = new Helper(keyAxis, valueAxis);
    helper->setVisible(false);
    helper->removeFromLegend();
    return helper;
}

QCPScatterStyle Pointers(const auto& item) {
    return item.pointers ? QCPScatterStyle(QCPScatterStyle::ssCircle, 4)
                         : QCPScatterStyle(QCPScatterStyle::ssNone);
}

} // namespace

CurveBatch::Graph& CurveBatch::HiddenGraph() {
    if (!graph_)
        graph_ = MakeHidden<Graph>(mKeyAxis, mValueAxis);
    return *graph_;
}

void CurveBatch::draw(QCPPainter* painter) {
    if (!mKeyAxis || !mValueAxis)
        return;
    for (const Item& item : items_) {
        if (item.pointer)
            DrawPointer(painter, item);
        else if (item.points.InXOrder())
            DrawLine(painter, item);
        else
            DrawPath(painter, item);
    }
}

void CurveBatch::DrawLine(QCPPainter* painter, const Item& item) {
    const SampledPoints& points = item.points;
    Graph& graph = HiddenGraph();
    QCPGraphDataContainer& data = *graph.data();
    data.clear();
    if (item.envelope) {
        const QCPRange range = mKeyAxis->range();
        for (size_t i : Envelope(points, range.lower, range.upper, envelopeColumns_))
            data.add(QCPGraphData(points.CurveX(i), points.Value(i)));
    } else {
        for (size_t i = 0; i < points.Count(); ++i)
            data.add(QCPGraphData(points.CurveX(i), points.Value(i)));
    }
    graph.setLineStyle(QCPGraph::lsLine);
    graph.setScatterStyle(Pointers(item));
    graph.setPen(QPen(item.colour, item.penWidth));
    graph.draw(painter);
}

void CurveBatch::DrawPath(QCPPainter* painter, const Item& item) {
    if (!curve_)
        curve_ = MakeHidden<Curve>(mKeyAxis, mValueAxis);
    QCPCurveDataContainer& data = *curve_->data();
    data.clear();
    double t = 0;
    item.points.ForEach([&](double x, double y) { data.add(QCPCurveData(t++, x, y)); });
    curve_->setScatterStyle(Pointers(item));
    curve_->setPen(QPen(item.colour, item.penWidth));
    curve_->draw(painter);
}

void CurveBatch::DrawPointer(QCPPainter* painter, const Item& item) {
    Graph& graph = HiddenGraph();
    QCPGraphDataContainer& data = *graph.data();
    data.clear();
    data.add(QCPGraphData(item.x, item.y));
    graph.setLineStyle(QCPGraph::lsNone);
    // A custom scatter path is drawn at its own scale when the style's size is 6.
    graph.setScatterStyle(QCPScatterStyle(shapes_[item.shape], QPen(Qt::black), QBrush(item.colour), 6));
    graph.draw(painter);
}

void CurveBatch::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    for (const Item& item : items_)
        if (!item.pointer) {
            applyDefaultAntialiasingHint(painter);
            painter->setPen(QPen(item.colour, item.penWidth));
            painter->drawLine(
                QLineF(rect.left(), rect.center().y(), rect.right() + 5, rect.center().y()));
            return;
        }
}

} // namespace charting
