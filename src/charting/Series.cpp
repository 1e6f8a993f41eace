#include "charting/Series.h"

#include <algorithm>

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

void Series::Clear() {
    if (points_.empty())
        return;
    points_.clear();
    Changed();
}

int Series::AddXY(double x, double y, const std::string& label, const QColor& colour) {
    points_.push_back(ChartPoint{x, y, label, colour.isValid() ? colour : colour_});
    Changed();
    return int(points_.size()) - 1;
}

void Series::SetXY(const std::vector<double>& xs, const std::vector<double>& ys) {
    const size_t count = std::min(xs.size(), ys.size());
    if (count == 0 && points_.empty())
        return;
    points_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ChartPoint& p = points_[i];
        p.x = xs[i];
        p.y = ys[i];
        p.label.clear();
        p.colour = colour_;
    }
    Changed();
}

void Series::Changed() const {
    if (changed_)
        changed_();
}

} // namespace charting
