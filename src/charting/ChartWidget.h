#pragma once

#include "charting/Chart.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

class QCustomPlot;
class QRubberBand;

namespace charting {

// A chart on screen: owns its chart model and a QCustomPlot that draws it, set up by
// ChartRenderer::Render as ChartRenderer::Paint sets up the plot it paints onto a page, so
// screen and paper show the same pixels at the same size. Changes of the model are drawn at
// the next pass of the event loop, at most about 30 times a second, so that a curve of
// thousands of points added one by one is drawn once. Created by its window (the form layouts
// place it), which owns it through Qt's parent.
//
// With the left button the user drags a rubber band: towards the lower right it zooms into the
// band, any other way it undoes the last zoom. Every move of the mouse over the chart is
// reported with its position, which ValueAt turns into axis values for a readout.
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

    // The axis values at a position of this widget as last drawn: the bottom axis' value and
    // both value axes' (the right one's also while it is hidden).
    struct Values {
        double x = 0;
        double left = 0;
        double right = 0;
    };
    Values ValueAt(const QPoint& position) const;
    // The position of a value of the bottom and the left axis, as last drawn.
    QPoint PositionOf(double x, double left) const;

    // Rubber-band zoom on (the default) or off.
    void SetZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }

signals:
    // The mouse moved over the chart to this position of the widget.
    void MouseMoved(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleRefresh();
    // Ends a rubber band dragged from dragStart_ to the position: zoom or undo.
    void FinishDrag(const QPoint& end);

    static constexpr int MinimumDragPixels = 4;

    static constexpr int MinimumRefreshMs = 33;

    Chart chart_;
    QCustomPlot* plot_;
    int observer_ = 0;
    bool pending_ = false;
    QElapsedTimer sinceRefresh_;
    bool zoomEnabled_ = true;
    bool dragging_ = false;
    QPoint dragStart_;
    QRubberBand* band_ = nullptr;
};

} // namespace charting
