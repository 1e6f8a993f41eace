#pragma once

#include "charting/PointSeries.h"

class QCustomPlot;
class QPainterPath;

namespace charting {

class ShapeSeries;

// ChartRenderer's drawing of the shape and point series onto a plot.
void RenderShape(const ShapeSeries& series, QCustomPlot& plot);
void RenderPoints(const PointSeries& series, QCustomPlot& plot);
// The pointer's outline around the point, in pixels, y downwards.
QPainterPath PointerPath(PointSeries::Pointer pointer, double w, double h);

} // namespace charting
