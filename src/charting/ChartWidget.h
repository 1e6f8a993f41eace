#pragma once

#include "charting/Chart.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class QCustomPlot;
class QMouseEvent;
class QRubberBand;

namespace charting {

class SettledPicture;

// A chart on screen: owns its chart model and a QCustomPlot that draws it, set up by
// ChartRenderer::Render as ChartRenderer::Paint sets up the plot it paints onto a page, so
// screen and paper show the same pixels at the same size. Changes of the model are drawn at
// the next pass of the event loop, at most about 30 times a second, so that a curve of
// thousands of points added one by one is drawn once. Created by its window (the form layouts
// place it), which owns it through Qt's parent.
//
// With the left button the user drags a rubber band: towards the lower right it zooms into the
// band, any other way it undoes the last zoom. With the right button held the user drags the
// view itself (a scroll, kept as the current zoom). Every move of the mouse over the chart is
// reported with its position, which ValueAt turns into axis values for a readout, and handed
// with every press and release to the mouse handlers a window sets (one of each; setting one
// replaces the one before). The handlers run after the chart's own zoom and scroll.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    Chart& Model() { return chart_; }
    const Chart& Model() const { return chart_; }
    QCustomPlot* Plot() const { return plot_; }

    // Sets the plot up from the model now, and draws it now when the chart is on screen (else
    // when it is painted).
    void Refresh();
    // Whether a change of the model or of the size waits for its refresh.
    bool RefreshPending() const { return pending_; }
    // How often the plot has been drawn (its picture made, not merely put on screen again).
    int DrawCount() const { return draws_; }

    // A live chart shows a recording as it grows: its first series, and the stretches of a path
    // already drawn, stay as they are while the last ones change. Each refresh then draws only
    // what changed since the one before, onto a picture kept of the rest, so that a refresh
    // costs as much after ten minutes as after ten seconds; the chart looks exactly as when
    // drawn whole. Off by default: the plot then holds a plottable of every series.
    void SetLive(bool live);
    bool Live() const { return settled_ != nullptr; }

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

    // The point of a visible point series whose pointer covers a position of this widget, as
    // last drawn; the series drawn last wins, and within it the point added last. Series null
    // when no pointer is there.
    struct PointHit {
        const Series* series = nullptr;
        int index = -1;
    };
    PointHit PointAt(const QPoint& position) const;

    // The rectangle inside the axes, in this widget's coordinates, as last drawn.
    QRect PlotRect() const;

    // Rubber-band zoom on (the default) or off.
    void SetZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    // Right-drag scrolling on (the default) or off.
    void SetScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    // A mouse event over the chart: the button pressed or released (none for a move), the
    // buttons held and the position in this widget's coordinates.
    struct MouseArgs {
        Qt::MouseButton button = Qt::NoButton;
        Qt::MouseButtons buttons;
        QPoint position;
    };
    using MouseHandler = std::function<void(ChartWidget& chart, const MouseArgs& args)>;
    void SetMouseMoveHandler(MouseHandler handler) { onMove_ = std::move(handler); }
    void SetMouseDownHandler(MouseHandler handler) { onDown_ = std::move(handler); }
    void SetMouseUpHandler(MouseHandler handler) { onUp_ = std::move(handler); }

signals:
    // The mouse moved over the chart to this position of the widget.
    void MouseMoved(const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the plot up; draws it when `draw`, else owes the drawing to the next paint.
    void Update(bool draw);
    void ScheduleRefresh();
    // Ends a rubber band dragged from dragStart_ to the position: zoom or undo.
    void FinishDrag(const QPoint& end);
    // Shows the view dragged from scrollStart_ to the position.
    void ScrollTo(const QPoint& at);
    static MouseArgs ArgsOf(const QMouseEvent& event, const QPoint& at);

    static constexpr int MinimumDragPixels = 4;

    static constexpr int MinimumRefreshMs = 33;

    Chart chart_;
    QCustomPlot* plot_;
    // A live chart's picture of what stayed as it was.
    std::unique_ptr<SettledPicture> settled_;
    int observer_ = 0;
    bool pending_ = false;
    // Set up but not drawn yet (the chart was not on screen); the size it was set up at.
    bool owed_ = false;
    QSize renderedSize_;
    // Within Refresh, which gives the plot the widget's size itself.
    bool refreshing_ = false;
    int draws_ = 0;
    QElapsedTimer sinceRefresh_;
    bool zoomEnabled_ = true;
    bool dragging_ = false;
    QPoint dragStart_;
    QRubberBand* band_ = nullptr;
    bool scrollEnabled_ = true;
    bool scrolling_ = false;
    bool scrollPushed_ = false;
    QPoint scrollStart_;
    // The view and its values per pixel when the scroll began.
    Chart::ZoomWindow scrollFrom_;
    double xPerPixel_ = 0;
    double yPerPixel_ = 0;
    MouseHandler onMove_;
    MouseHandler onDown_;
    MouseHandler onUp_;
};

} // namespace charting
