#pragma once

#include "charting/Series.h"

namespace charting {

// Vertical lines across the whole height of the plot, one at the x of each point (its y is not
// used), each in its point's colour: flags that mark instants of a curve.
class FlagLineSeries : public Series {
public:
    FlagLineSeries() : Series(Kind::FlagLine) {}

    // Pixels, at least 1.
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width);

private:
    int penWidth_ = 1;
};

} // namespace charting
