#pragma once

class QCustomPlot;

namespace charting {

class PointSeries;
class ShapeSeries;

// ChartRenderer's drawing of the shape and point series onto a plot.
void RenderShape(const ShapeSeries& series, QCustomPlot& plot);
void RenderPoints(const PointSeries& series, QCustomPlot& plot);

} // namespace charting
