#pragma once

#include "charting/Series.h"

namespace charting {

// Points drawn as pointers alone, without lines: diamonds of a width and height in pixels,
// filled in each point's colour.
class PointSeries : public Series {
public:
    PointSeries() : Series(Kind::Point) {}

    int PointerWidth() const { return width_; }
    int PointerHeight() const { return height_; }
    void SetPointerSize(int width, int height);

private:
    int width_ = 5;
    int height_ = 5;
};

} // namespace charting
