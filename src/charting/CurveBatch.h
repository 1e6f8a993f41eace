#pragma once

#include "charting/SampledPoints.h"

#include <qcustomplot.h>

#include <QColor>
#include <QPainterPath>

#include <vector>

namespace charting {

// One plottable that draws, in their order, a run of series a chart holds many of: lines of
// samples (SampledPoints), each reduced to its per-column envelope when asked, and the
// pointers of point series. Each is handed in turn to one hidden graph (or curve, for a path)
// that draws it as a graph of its own would, so the picture is the same; but the samples are
// read where they are, so a chart of hundreds of curves keeps no point record per sample and
// no plot object per curve. Made by ChartRenderer; owned by the plot, as its hidden helpers.
class CurveBatch : public QCPAbstractPlottable {
public:
    CurveBatch(QCPAxis* keyAxis, QCPAxis* valueAxis, int envelopeColumns);

    // With pointers, a small circle marks every point (that is drawn).
    void AddLine(const SampledPoints& points, const QColor& colour, int penWidth, bool envelope,
                 bool pointers);
    // A pointer at (x, y): its outline in pixels, drawn with a black pen and filled.
    void AddPointer(double x, double y, const QPainterPath& shape, const QColor& fill);
    bool Empty() const { return items_.empty(); }
    // Makes the hidden graph and curve the items are drawn with, in the order the drawing
    // would, so that the plot holds them before it is first drawn.
    void MakeHelpers();

    double selectTest(const QPointF& pos, bool onlySelectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    struct Line {
        SampledPoints points;
        QColor colour;
        int penWidth = 1;
        bool envelope = false;
        bool pointers = false;
    };
    struct Pointer {
        double x = 0, y = 0;
        QColor fill;
        size_t shape = 0;
    };
    QCPRange RangeOf(bool byKey, bool& foundRange) const;
    // In drawing order: a line or a pointer, by its index.
    struct Item {
        bool pointer = false;
        size_t index = 0;
    };
    class Graph;
    class Curve;
    void DrawLine(QCPPainter* painter, const Line& line);
    void DrawPath(QCPPainter* painter, const Line& line);
    void DrawPointer(QCPPainter* painter, const Pointer& pointer);
    Graph& HiddenGraph();

    int envelopeColumns_;
    std::vector<Item> items_;
    std::vector<Line> lines_;
    std::vector<Pointer> pointers_;
    // The pointers' outlines, each once: a drawn path keeps a cache of its own.
    std::vector<QPainterPath> shapes_;
    // The hidden helpers, made when first needed.
    Graph* graph_ = nullptr;
    Curve* curve_ = nullptr;
};

} // namespace charting
