#pragma once

class QCustomPlot;
class QPainter;
class QRect;

namespace charting {

class Chart;
class SettledPicture;

// The one way a chart model is drawn. Render puts the model onto a QCustomPlot: colours,
// title, legend, axes and one plottable per series (a line series per run of equal colour, a
// bar series per colour), and marks as text items. A path that turns back in x is drawn in
// stretches of SettledPicture::PathStretch segments, each joined to the next at their common
// point, so that a stretch once complete stays as it is while the path grows. The chart widget
// shows such a plot on screen; Paint draws one onto any painter (an image, a printed page), so both
// show the same.
class ChartRenderer {
public:
    // Whatever the plot showed before is replaced. The caller replots.
    static void Render(const Chart& chart, QCustomPlot& plot);
    // The same for a live chart on screen: what the picture holds of the series that stayed as
    // they were is drawn from it, and only the rest gets plottables; the plot's next drawing
    // keeps a new picture when more of them stayed so since the last render (SettledPicture).
    // The plot then looks as after Render.
    static void Render(const Chart& chart, QCustomPlot& plot, SettledPicture& settled);

    // Paints the chart into the rectangle (in the painter's coordinates) as a chart widget of
    // the rectangle's size shows it, in vectors, so a page keeps the sharpness of its printer.
    // Needs the QApplication; the painter's state is as before afterwards.
    static void Paint(const Chart& chart, QPainter& painter, const QRect& rect);
};

} // namespace charting
