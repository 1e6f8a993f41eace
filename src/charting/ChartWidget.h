#pragma once

#include "charting/Chart.h"

#include <QElapsedTimer>
#include <QWidget>

class QCustomPlot;

namespace charting {

// A chart on screen: owns its chart model and a QCustomPlot that draws it, set up by
// ChartRenderer::Render as ChartRenderer::Paint sets up the plot it paints onto a page, so
// screen and paper show the same pixels at the same size. Changes of the model are drawn at
// the next pass of the event loop, at most about 30 times a second, so that a curve of
// thousands of points added one by one is drawn once. Created by its window (the form layouts
// place it), which owns it through Qt's parent.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    Chart& Model() { return chart_; }
    const Chart& Model() const { return chart_; }
    QCustomPlot* Plot() const { return plot_; }

    // Draws the model now.
    void Refresh();

private:
    void ScheduleRefresh();

    static constexpr int MinimumRefreshMs = 33;

    Chart chart_;
    QCustomPlot* plot_;
    int observer_ = 0;
    bool pending_ = false;
    QElapsedTimer sinceRefresh_;
};

} // namespace charting
