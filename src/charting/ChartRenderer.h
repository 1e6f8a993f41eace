#pragma once

class QCustomPlot;

namespace charting {

class Chart;

// Puts a chart model onto a QCustomPlot: colours, title, legend, axes and one plottable per
// series (a line series per run of equal colour, a bar series per colour), and marks as text
// items. Whatever the plot showed before is replaced. The caller replots.
class ChartRenderer {
public:
    static void Render(const Chart& chart, QCustomPlot& plot);
};

} // namespace charting
