#include "charting/Series.h"

#include <algorithm>
#include <cmath>

namespace charting {

void Series::SetTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    Changed();
}

void Series::SetColour(const QColor& colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    Changed();
}

void Series::Recolour(const QColor& colour) {
    colour_ = colour;
    for (ChartPoint& p : points_)
        p.colour = colour;
    if (sampled_)
        for (ChartPoint& p : sampled_->listed)
            p.colour = colour;
    Changed();
}

void Series::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

void Series::SetValueAxis(ValueAxis axis) {
    if (axis == valueAxis_)
        return;
    valueAxis_ = axis;
    Changed();
}

void Series::SetMarksFormat(const std::string& format) {
    if (format == marksFormat_)
        return;
    marksFormat_ = format;
    Changed();
}

void Series::SetMarksFontSize(double points) {
    if (points == marksFontSize_)
        return;
    marksFontSize_ = points;
    Changed();
}

void Series::SetMarksVisible(bool visible) {
    if (visible == marksVisible_)
        return;
    marksVisible_ = visible;
    Changed();
}

const std::vector<ChartPoint>& Series::Points() const {
    if (!sampled_)
        return points_;
    Sampled& sampled = *sampled_;
    if (!sampled.isListed) {
        sampled.listed.reserve(sampled.points.Count());
        sampled.points.ForEach([this, &sampled](double x, double y) {
            sampled.listed.push_back(ChartPoint{x, y, {}, colour_});
        });
        sampled.isListed = true;
    }
    return sampled.listed;
}

namespace {

bool Sorted(const std::vector<ChartPoint>& points) {
    return std::none_of(points.begin(), points.end(),
                        [](const ChartPoint& p) { return std::isnan(p.x); }) &&
           std::is_sorted(points.begin(), points.end(),
                          [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
}

} // namespace

bool Series::InXOrder() const {
    return sampled_ ? Sorted(Points()) : inXOrder_;
}

void Series::DropSamples() {
    sampled_.reset();
}

void Series::Clear() {
    if (Count() == 0) {
        DropSamples();
        return;
    }
    points_.clear();
    inXOrder_ = true;
    DropSamples();
    Changed();
}

void Series::SetSamples(SampledPoints samples) {
    const bool unchanged = Count() == 0 && samples.Empty();
    points_.clear();
    inXOrder_ = true;
    sampled_ = std::make_unique<Sampled>();
    sampled_->points = std::move(samples);
    if (!unchanged)
        Changed();
}

int Series::AddXY(double x, double y, const std::string& label, const QColor& colour) {
    if (sampled_) {
        points_ = Points();
        inXOrder_ = Sorted(points_);
        DropSamples();
    }
    if (std::isnan(x) || (!points_.empty() && x < points_.back().x))
        inXOrder_ = false;
    points_.push_back(ChartPoint{x, y, label, colour.isValid() ? colour : colour_});
    Changed();
    return int(points_.size()) - 1;
}

void Series::SetXY(const std::vector<double>& xs, const std::vector<double>& ys) {
    const size_t count = std::min(xs.size(), ys.size());
    if (count == 0 && Count() == 0) {
        DropSamples();
        return;
    }
    DropSamples();
    points_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ChartPoint& p = points_[i];
        p.x = xs[i];
        p.y = ys[i];
        p.label.clear();
        p.colour = colour_;
    }
    inXOrder_ = Sorted(points_);
    Changed();
}

void Series::Changed() const {
    if (changed_)
        changed_();
}

} // namespace charting
