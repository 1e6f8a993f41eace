#pragma once

class QCustomPlot;
class QPainter;
class QRect;

namespace charting {

class Chart;

// The one way a chart model is drawn. Render puts the model onto a QCustomPlot: colours,
// title, legend, axes and one plottable per series (a line series per run of equal colour, a
// bar series per colour), and marks as text items. The chart widget shows such a plot on
// screen; Paint draws one onto any painter (an image, a printed page), so both show the same.
class ChartRenderer {
public:
    // Whatever the plot showed before is replaced. The caller replots.
    static void Render(const Chart& chart, QCustomPlot& plot);

    // Paints the chart into the rectangle (in the painter's coordinates) as a chart widget of
    // the rectangle's size shows it, in vectors, so a page keeps the sharpness of its printer.
    // Needs the QApplication; the painter's state is as before afterwards.
    static void Paint(const Chart& chart, QPainter& painter, const QRect& rect);
};

} // namespace charting
