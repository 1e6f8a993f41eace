#include "charting/ChartWidget.h"

#include "charting/ChartRenderer.h"

#include <qcustomplot.h>

#include <QTimer>
#include <QVBoxLayout>

namespace charting {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    observer_ = chart_.AddObserver([this] { ScheduleRefresh(); });
    Refresh();
}

ChartWidget::~ChartWidget() {
    chart_.RemoveObserver(observer_);
}

void ChartWidget::Refresh() {
    pending_ = false;
    ChartRenderer::Render(chart_, *plot_);
    plot_->replot();
    sinceRefresh_.start();
}

void ChartWidget::ScheduleRefresh() {
    if (pending_)
        return;
    pending_ = true;
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : MinimumRefreshMs;
    const int wait = since >= MinimumRefreshMs ? 0 : int(MinimumRefreshMs - since);
    QTimer::singleShot(wait, this, [this] {
        if (pending_)
            Refresh();
    });
}

} // namespace charting
