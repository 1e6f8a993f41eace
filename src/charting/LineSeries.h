#pragma once

#include "charting/Series.h"

namespace charting {

// Points joined by straight lines in x order of adding; each segment takes the colour of the
// point it leads to. Point markers are off unless switched on.
class LineSeries : public Series {
public:
    LineSeries() : Series(Kind::Line) {}

    bool PointerVisible() const { return pointerVisible_; }
    void SetPointerVisible(bool visible);

private:
    bool pointerVisible_ = false;
};

} // namespace charting
