/*
 * Turns a shape series into one plot item or closed curve, and each point of a point series into a
 * graph of its own. The plot owns what is created, so nothing is returned or deleted here. A
 * shape's corners are axis coordinates and scale with the axes, while a pointer's outline is in
 * pixels and keeps its size.
 */
#include "charting/ShapeRendering.h"

#include "charting/PointSeries.h"
#include "charting/ShapeSeries.h"

#include <qcustomplot.h>

#include <algorithm>

namespace charting {

void RenderShape(const ShapeSeries& series, QCustomPlot& plot) {
    // The corners may come in any order and the cases below need sorted edges: (5, 2) and (1, 8)
    // give left 1, right 5, bottom 2, top 8.
    const double left = std::min(series.X0(), series.X1());
    const double right = std::max(series.X0(), series.X1());
    const double bottom = std::min(series.Y0(), series.Y1());
    const double top = std::max(series.Y0(), series.Y1());
    const QPen pen(QBrush(series.PenColour()), 1, series.PenStyle());
    const QBrush brush(series.BrushColour(), series.BrushStyle());
    switch (series.GetStyle()) {
    case ShapeSeries::Style::Rectangle: {
        auto* rect = new QCPItemRect(&plot);
        rect->topLeft->setCoords(left, top);
        rect->bottomRight->setCoords(right, bottom);
        rect->setPen(pen);
        rect->setBrush(brush);
        break;
    }
    case ShapeSeries::Style::Circle: {
        auto* ellipse = new QCPItemEllipse(&plot);
        ellipse->topLeft->setCoords(left, top);
        ellipse->bottomRight->setCoords(right, bottom);
        ellipse->setPen(pen);
        ellipse->setBrush(brush);
        break;
    }
    case ShapeSeries::Style::Triangle:
    case ShapeSeries::Style::InvertedTriangle: {
        const bool upwards = series.GetStyle() == ShapeSeries::Style::Triangle;
        const double apex = upwards ? top : bottom;
        const double base = upwards ? bottom : top;
        // A curve keeps its points in the order of the first list, where a graph would sort them
        // by x. Upright between (0, 0) and (4, 3) it runs (0, 0), (2, 3), (4, 0), (0, 0); the
        // repeated point makes the pen draw the base.
        auto* curve = new QCPCurve(plot.xAxis, plot.yAxis);
        curve->setData(QVector<double>{0, 1, 2, 3},
                       QVector<double>{left, (left + right) / 2, right, left},
                       QVector<double>{base, apex, base, base});
        curve->setPen(pen);
        curve->setBrush(brush);
        curve->setName(QString::fromStdString(series.Title()));
        curve->removeFromLegend();
        break;
    }
    }
}

// The pointer's outline around the point, in pixels, y downwards.
QPainterPath PointerPath(PointSeries::Pointer pointer, double w, double h) {
    // Both sizes reach from the centre to one side: w = 4 and h = 3 give an outline 8 by 6 pixels.
    QPainterPath path;
    switch (pointer) {
    case PointSeries::Pointer::Diamond:
        path.moveTo(0, -h);
        path.lineTo(w, 0);
        path.lineTo(0, h);
        path.lineTo(-w, 0);
        break;
    case PointSeries::Pointer::Triangle:
        path.moveTo(0, -h);
        path.lineTo(w, h);
        path.lineTo(-w, h);
        break;
    case PointSeries::Pointer::DownTriangle:
        path.moveTo(0, h);
        path.lineTo(w, -h);
        path.lineTo(-w, -h);
        break;
    case PointSeries::Pointer::Circle:
        path.addEllipse(QPointF(0, 0), w, h);
        return path;
    case PointSeries::Pointer::Rectangle:
        path.addRect(QRectF(-w, -h, 2 * w, 2 * h));
        return path;
    }
    // Adds the edge back to the start; the ellipse and the rectangle are closed already.
    path.closeSubpath();
    return path;
}

void RenderPoints(const PointSeries& series, QCustomPlot& plot) {
    // A custom scatter path is drawn at its own scale when the style's size is 6.
    const QPainterPath shape =
        PointerPath(series.GetPointer(), series.PointerWidth(), series.PointerHeight());
    // A graph has one scatter style for all its points, so a colour per point takes a graph per
    // point.
    for (const ChartPoint& p : series.Points()) {
        auto* graph = plot.addGraph(plot.xAxis, series.GetValueAxis() == Series::ValueAxis::Right
                                                    ? plot.yAxis2
                                                    : plot.yAxis);
        graph->setData(QVector<double>{p.x}, QVector<double>{p.y});
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setScatterStyle(QCPScatterStyle(shape, QPen(Qt::black), QBrush(p.colour), 6));
        graph->setName(QString::fromStdString(series.Title()));
        graph->removeFromLegend();
    }
}

} // namespace charting
