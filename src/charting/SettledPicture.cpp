#include "charting/SettledPicture.h"

#include "charting/Chart.h"

#include <qcustomplot.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace charting {

// Draws the picture, or takes it, at its place among the plot's plottables.
class SettledPicture::Helper : public QCPLayerable {
public:
    Helper(QCustomPlot& plot, SettledPicture& owner, bool taking)
        : QCPLayerable(&plot), owner_(owner), taking_(taking) {
        setLayer(nullptr);
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    QRect clipRect() const override { return mParentPlot->viewport(); }
    void draw(QCPPainter* painter) override {
        if (taking_)
            owner_.Take(*painter);
        else
            owner_.Draw(*painter);
    }

private:
    SettledPicture& owner_;
    bool taking_;
};

namespace {

bool Cacheable(const Series& series) {
    // Lines of samples join their neighbours in one plottable, marks reach beyond the axes and
    // a stacked area stands on the areas before it: none of them is kept in a picture.
    if (series.Samples() || series.MarksVisible())
        return false;
    return series.GetKind() != Series::Kind::Area ||
           !static_cast<const AreaSeries&>(series).Stacked();
}

// A visible line drawn as a path in its own order, in stretches.
bool DrawnInStretches(const Series& series) {
    if (series.GetKind() != Series::Kind::Line || !series.Visible() || series.InXOrder())
        return false;
    const auto& points = series.Points();
    return !std::is_sorted(points.begin(), points.end(),
                           [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
}

} // namespace

SettledPicture::SettledPicture(QCustomPlot& plot)
    : plot_(plot), drawing_(new Helper(plot, *this, false)),
      taking_(new Helper(plot, *this, true)) {}

SettledPicture::~SettledPicture() {
    delete drawing_;
    delete taking_;
}

void SettledPicture::Drop() {
    valid_ = false;
    toTake_ = false;
    picture_ = QPixmap();
}

SettledPicture::Look SettledPicture::LookNow(const QColor& wall) const {
    Look look;
    look.viewport = plot_.viewport().size();
    look.inside = plot_.axisRect()->rect();
    look.wall = wall;
    for (QCPAxis* axis : plot_.axisRect()->axes()) {
        look.ranges.emplace_back(axis->range().lower, axis->range().upper);
        look.ticks.push_back(axis->tickVector());
        look.shown.push_back(axis->visible());
        look.shown.push_back(axis->grid()->visible());
    }
    return look;
}

bool SettledPicture::Holds(const Chart& chart, const Look& look) const {
    if (!valid_ || !(held_.look == look))
        return false;
    const auto& all = chart.AllSeries();
    if (held_.whole.size() + (held_.points > 0 ? 1 : 0) > all.size())
        return false;
    for (size_t i = 0; i < held_.whole.size(); ++i)
        if (all[i].get() != held_.whole[i].series || all[i]->Revision() != held_.whole[i].revision)
            return false;
    if (held_.points == 0)
        return true;
    const Series& partial = *all[held_.whole.size()];
    return &partial == held_.partial.series && partial.Generation() == held_.partial.generation &&
           size_t(partial.Count()) > held_.points;
}

DrawnUpTo SettledPicture::Settled(const Chart& chart) const {
    const auto& all = chart.AllSeries();
    auto sameAsBefore = [&](size_t i) {
        return i < seen_.size() && seen_[i].series == all[i].get() && Cacheable(*all[i]);
    };
    // A path drawn in stretches is kept whole by none: it rests only for a while (a hop's
    // flight) and goes on growing, and a picture holding its last stretch, which then changes,
    // would be of no use, so the chart would be drawn whole at every landing. Its completed
    // stretches are kept, whether it grew or rested.
    DrawnUpTo settled;
    while (settled.series < all.size() && sameAsBefore(settled.series) &&
           seen_[settled.series].revision == all[settled.series]->Revision() &&
           !DrawnInStretches(*all[settled.series]))
        ++settled.series;
    // Of a path that only grew, the stretches it has completed: a stretch ends at a multiple
    // of PathStretch, and the next begins there, whatever comes after.
    const size_t i = settled.series;
    if (i < all.size() && sameAsBefore(i) && seen_[i].generation == all[i]->Generation() &&
        DrawnInStretches(*all[i])) {
        const size_t last = size_t(all[i]->Count()) - 1;
        settled.points = last / PathStretch * PathStretch;
    }
    return settled;
}

SettledPicture::Plan SettledPicture::Begin(const Chart& chart) {
    drawing_->setLayer(nullptr);
    taking_->setLayer(nullptr);
    toTake_ = false;
    used_ = false;
    Plan plan;
    // A legend lists every series' plottable: a chart with one is drawn whole.
    if (chart.LegendVisible()) {
        Drop();
        return plan;
    }
    const Look look = LookNow(chart.BackWallColor());
    if (Holds(chart, look))
        plan.from = {held_.whole.size(), held_.points};
    else
        Drop();
    const DrawnUpTo settled = Settled(chart);
    plan.keep = std::max(settled, plan.from);
    if (plan.keep > plan.from) {
        const auto& all = chart.AllSeries();
        next_ = Held{};
        for (size_t i = 0; i < plan.keep.series; ++i)
            next_.whole.push_back({all[i].get(), all[i]->Revision(), all[i]->Generation()});
        if (plan.keep.points > 0) {
            const Series& partial = *all[plan.keep.series];
            next_.partial = {&partial, partial.Revision(), partial.Generation()};
            next_.points = plan.keep.points;
        }
        next_.look = look;
        toTake_ = true;
    }
    used_ = plan.from > DrawnUpTo{};
    return plan;
}

void SettledPicture::PlaceDrawing() {
    drawing_->setLayer(plot_.layer("main"));
}

void SettledPicture::PlaceTaking() {
    taking_->setLayer(plot_.layer("main"));
}

void SettledPicture::End(const Chart& chart) {
    const auto& all = chart.AllSeries();
    seen_.clear();
    seen_.reserve(all.size());
    for (const auto& series : all)
        seen_.push_back({series.get(), series->Revision(), series->Generation()});
}

QRect SettledPicture::Region() const {
    // Everything a plottable draws lies inside the axes, or the row above them: the plot clips
    // each to the inside moved up a pixel.
    return plot_.axisRect()->rect().adjusted(-1, -2, 1, 1) & plot_.viewport();
}

namespace {

// The device pixels of a region of the plot's paint buffer; empty unless the painter draws
// onto a pixmap, untransformed, at a whole number of device pixels per pixel.
QRect InDevice(QCPPainter& painter, const QRect& region, qreal& ratio) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Pixmap || !painter.transform().isIdentity())
        return {};
    ratio = device->devicePixelRatioF();
    if (ratio <= 0 || std::abs(ratio - std::round(ratio)) > 1e-9)
        return {};
    const int r = int(std::round(ratio));
    return QRect(region.topLeft() * r, region.size() * r);
}

} // namespace

void SettledPicture::Draw(QCPPainter& painter) {
    qreal ratio = 1;
    if (!valid_ || InDevice(painter, region_, ratio).isEmpty() ||
        ratio != picture_.devicePixelRatio())
        return;
    // Every pixel as it was: the wall, the grid and the series under the picture alike.
    painter.save();
    painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(region_.topLeft(), picture_);
    painter.restore();
}

void SettledPicture::Take(QCPPainter& painter) {
    if (!toTake_ || !(LookNow(next_.look.wall) == next_.look))
        return;
    const QRect region = Region();
    qreal ratio = 1;
    const QRect pixels = InDevice(painter, region, ratio);
    if (pixels.isEmpty())
        return;
    picture_ = static_cast<QPixmap*>(painter.device())->copy(pixels);
    picture_.setDevicePixelRatio(ratio);
    region_ = region;
    held_ = std::move(next_);
    valid_ = true;
    toTake_ = false;
}

} // namespace charting
