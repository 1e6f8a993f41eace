/*
 * Keeps a plot in step with its chart model and turns mouse input on the plot into changes of the
 * model. Model changes, new sizes and switches of the live mode go through ScheduleRefresh, whose
 * timer leads by Refresh to Update; that sets the plot up and draws it or leaves the drawing owed
 * to the next paint. Size changes, paints and mouse events of the plot are caught in eventFilter.
 * Drags do not move the axes directly: they ask the model for a zoom, a pan or an undo.
 */
#include "charting/ChartWidget.h"

#include "charting/ChartRenderer.h"
#include "charting/SettledPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTimer>
#include <QVBoxLayout>

namespace charting {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    observer_ = chart_.AddObserver([this] { ScheduleRefresh(); });
    // Without tracking, moves would arrive only while a button is held, and a readout would stand
    // still.
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    connect(plot_, &QCustomPlot::afterReplot, this, [this] { ++draws_; });
    // The plot queues a drawing of itself when it is made: taken back, the chart is drawn when
    // it is painted, at the size it has then.
    QCoreApplication::removePostedEvents(plot_, QEvent::MetaCall);
    Refresh();
}

// The observer captures this, so it is taken out before the members go. The plot is a child
// widget, deleted by QWidget's destructor after the members, so it outlives settled_.
ChartWidget::~ChartWidget() {
    chart_.RemoveObserver(observer_);
}

void ChartWidget::SetLive(bool live) {
    if (live == Live())
        return;
    // The pointer itself is the live flag: Live() tests it, and switching off drops the kept
    // picture.
    settled_ = live ? std::make_unique<SettledPicture>(*plot_) : nullptr;
    ScheduleRefresh();
}

void ChartWidget::Refresh() {
    Update(isVisible());
}

void ChartWidget::Update(bool draw) {
    // Cleared first, so a timer still under way finds nothing pending and does not set the plot up
    // a second time.
    pending_ = false;
    // The plot fills the widget; a widget not shown yet has not laid it out, and the texts
    // that fit depend on the size the plot is drawn at.
    refreshing_ = true;
    if (plot_->geometry() != rect())
        plot_->setGeometry(rect());
    refreshing_ = false;
    if (settled_)
        ChartRenderer::Render(chart_, *plot_, *settled_);
    else
        ChartRenderer::Render(chart_, *plot_);
    // Paint and resize events compare against this size to tell whether the set-up still fits.
    renderedSize_ = plot_->size();
    owed_ = !draw;
    // Within a paint the plot is put on screen by the paint itself.
    if (draw)
        plot_->replot(QCustomPlot::rpQueuedRefresh);
    sinceRefresh_.start();
}

ChartWidget::Values ChartWidget::ValueAt(const QPoint& position) const {
    const QPoint at = plot_->mapFrom(this, position);
    return {plot_->xAxis->pixelToCoord(at.x()), plot_->yAxis->pixelToCoord(at.y()),
            plot_->yAxis2->pixelToCoord(at.y())};
}

QPoint ChartWidget::PositionOf(double x, double left) const {
    const QPoint at(int(std::lround(plot_->xAxis->coordToPixel(x))),
                    int(std::lround(plot_->yAxis->coordToPixel(left))));
    return plot_->mapTo(this, at);
}

// Compares in pixels, not axis values, so the hit area stays the same at any zoom. A PointerWidth
// of 4 accepts up to 5 pixels to either side. Both loops run backwards, so the first hit is the
// one drawn last.
ChartWidget::PointHit ChartWidget::PointAt(const QPoint& position) const {
    const auto& all = chart_.AllSeries();
    for (auto series = all.rbegin(); series != all.rend(); ++series) {
        if (!(*series)->Visible() || (*series)->GetKind() != Series::Kind::Point)
            continue;
        const auto& points = static_cast<const PointSeries&>(**series);
        const auto& list = points.Points();
        // The index is signed so that an empty list starts at -1 and the loop ends at once.
        for (int i = int(list.size()) - 1; i >= 0; --i) {
            const QPoint at = PositionOf(list[size_t(i)].x, list[size_t(i)].y);
            // The pointer's edge counts too.
            if (std::abs(at.x() - position.x()) <= points.PointerWidth() + 1 &&
                std::abs(at.y() - position.y()) <= points.PointerHeight() + 1)
                return {series->get(), i};
        }
    }
    return {};
}

QRect ChartWidget::PlotRect() const {
    const QRect inside = plot_->axisRect()->rect();
    return QRect(plot_->mapTo(this, inside.topLeft()), inside.size());
}

ChartWidget::MouseArgs ChartWidget::ArgsOf(const QMouseEvent& event, const QPoint& at) {
    MouseArgs args;
    args.button = event.type() == QEvent::MouseMove ? Qt::NoButton : event.button();
    args.buttons = event.buttons();
    args.position = at;
    return args;
}

// Returning true keeps an event from the plot; other events go on to it after the work here.
bool ChartWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // Labels and marks are fitted to the size: a new size sets the plot up anew, once, at
        // the refresh or the paint that comes first. The plot's own drawing of its old set-up
        // at the new size is left out.
        if (!refreshing_ && plot_->size() != renderedSize_) {
            owed_ = true;
            ScheduleRefresh();
        }
        return true;
    case QEvent::Paint:
        if (plot_->size() != renderedSize_) {
            // The paint cannot wait for the timer, so the set-up runs now; it also clears
            // pending_, which leaves the timer nothing to do.
            Update(true);
        } else if (owed_) {
            // Cleared before drawing: replot queues another paint, which then finds nothing owed
            // and does not draw again.
            owed_ = false;
            plot_->replot(QCustomPlot::rpQueuedRefresh);
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = plot_->mapTo(this, mouse->position().toPoint());
        bool taken = false;
        if (zoomEnabled_ && mouse->button() == Qt::LeftButton) {
            dragging_ = true;
            dragStart_ = at;
            taken = true;
        } else if (scrollEnabled_ && mouse->button() == Qt::RightButton) {
            const QRect inside = plot_->axisRect()->rect();
            const QCPRange x = plot_->xAxis->range();
            const QCPRange y = plot_->yAxis->range();
            scrolling_ = true;
            scrollPushed_ = false;
            scrollStart_ = at;
            // The view at the press is kept, and each move is reckoned from it rather than from
            // the step before, so rounding does not add up.
            scrollFrom_ = {x.lower, x.upper, y.lower, y.upper};
            // At least 1 pixel, so that a collapsed plot does not divide by zero. A range of 30
            // over 600 pixels gives 0.05 per pixel.
            xPerPixel_ = x.size() / std::max(inside.width(), 1);
            yPerPixel_ = y.size() / std::max(inside.height(), 1);
            taken = true;
        }
        if (onDown_)
            onDown_(*this, ArgsOf(*mouse, at));
        if (taken)
            return true;
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = plot_->mapTo(this, mouse->position().toPoint());
        if (dragging_) {
            // Made at the first move of a drag, so a click alone leaves it null; the release
            // therefore checks it.
            if (!band_)
                band_ = new QRubberBand(QRubberBand::Rectangle, this);
            band_->setGeometry(QRect(dragStart_, at).normalized());
            band_->show();
        }
        if (scrolling_)
            ScrollTo(at);
        emit MouseMoved(at);
        if (onMove_)
            onMove_(*this, ArgsOf(*mouse, at));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = plot_->mapTo(this, mouse->position().toPoint());
        bool taken = false;
        // Asks for the drag, not for zoomEnabled_, so a drag begun before zooming was switched off
        // still ends properly.
        if (dragging_ && mouse->button() == Qt::LeftButton) {
            dragging_ = false;
            if (band_)
                band_->hide();
            FinishDrag(at);
            taken = true;
        } else if (scrolling_ && mouse->button() == Qt::RightButton) {
            scrolling_ = false;
            ScrollTo(at);
            taken = true;
        }
        if (onUp_)
            onUp_(*this, ArgsOf(*mouse, at));
        if (taken)
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ChartWidget::ScrollTo(const QPoint& at) {
    const QPoint moved = at - scrollStart_;
    // A right click without a move adds no zoom step.
    if (moved.isNull())
        return;
    // Dragging to the right brings earlier values into view; pixels grow downwards.
    const double dx = -moved.x() * xPerPixel_;
    // With 0.05 per pixel, a drag of 100 pixels to the right turns a view of 0 to 30 into -5 to
    // 25. Dragging down raises both vertical bounds.
    const double dy = moved.y() * yPerPixel_;
    const Chart::ZoomWindow view{scrollFrom_.left + dx, scrollFrom_.right + dx,
                                 scrollFrom_.bottom + dy, scrollFrom_.top + dy};
    // One zoom per drag, so UndoZoom returns to the view the drag began with.
    if (scrollPushed_) {
        chart_.Pan(view);
    } else {
        chart_.Zoom(view);
        scrollPushed_ = true;
    }
}

void ChartWidget::FinishDrag(const QPoint& end) {
    const QPoint moved = end - dragStart_;
    // Both directions must stay under the limit to count as a click: 3 by 3 pixels does nothing,
    // while 10 by 0 goes on and undoes a zoom.
    if (std::abs(moved.x()) < MinimumDragPixels && std::abs(moved.y()) < MinimumDragPixels)
        return;
    if (moved.x() > 0 && moved.y() > 0) {
        const Values from = ValueAt(dragStart_);
        const Values to = ValueAt(end);
        // The drag ended lower on screen, so its end gives the bottom value and its start the top.
        chart_.Zoom({from.x, to.x, to.left, from.left});
    } else {
        chart_.UndoZoom();
    }
}

// Calls made while a refresh is pending fall into that one. Refreshes keep 33 ms apart: 10 ms
// after the last one the wait is 23 ms, after 50 ms it is 0, which still runs from the event loop
// and not within the call.
void ChartWidget::ScheduleRefresh() {
    if (pending_)
        return;
    pending_ = true;
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : MinimumRefreshMs;
    const int wait = since >= MinimumRefreshMs ? 0 : int(MinimumRefreshMs - since);
    // With this as context, Qt drops the call if the widget is destroyed first.
    QTimer::singleShot(wait, this, [this] {
        if (pending_)
            Refresh();
    });
}

} // namespace charting
