#pragma once

#include "charting/Series.h"

namespace charting {

// Vertical bars from the origin (or 0 without one) to each point's y, centred on its x. The
// width is a percentage of the room each bar has: the bottom axis' range shared by the bars.
class BarSeries : public Series {
public:
    BarSeries() : Series(Kind::Bar) {}

    int BarWidthPercent() const { return barWidthPercent_; }
    void SetBarWidthPercent(int percent);
    bool UseOrigin() const { return useOrigin_; }
    double Origin() const { return origin_; }
    // Bars then start at the origin instead of 0.
    void SetOrigin(double origin);
    void SetUseOrigin(bool use);

private:
    int barWidthPercent_ = 70;
    bool useOrigin_ = false;
    double origin_ = 0;
};

} // namespace charting
