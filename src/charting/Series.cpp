#include "charting/Series.h"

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

void Series::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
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

void Series::Changed() const {
    if (changed_)
        changed_();
}

} // namespace charting
