#pragma once

#include "charting/Series.h"

namespace charting {

// A curve whose area down (or up) to a horizontal base line is shaded in the series' colour:
// the points in x order are the curve, the base line is one value of the series' value axis.
class AreaSeries : public Series {
public:
    AreaSeries() : Series(Kind::Area) {}

    double BaseLine() const { return baseLine_; }
    void SetBaseLine(double value);
    // A stacked area stands on the stacked areas drawn before it against the same value axis:
    // point i of its curve is raised by their curve at point i, which is its base; the first
    // stands on its base line.
    bool Stacked() const { return stacked_; }
    void SetStacked(bool stacked);

private:
    double baseLine_ = 0;
    bool stacked_ = false;
};

} // namespace charting
