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

private:
    double baseLine_ = 0;
};

} // namespace charting
