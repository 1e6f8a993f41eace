#pragma once

#include "charting/Series.h"

namespace charting {

// Points drawn as pointers alone, without lines: diamonds (or squares) reaching a width and
// height in pixels to each side of the point, filled in each point's colour with a black edge.
class PointSeries : public Series {
public:
    enum class Pointer { Diamond, Square };

    PointSeries() : Series(Kind::Point) {}

    int PointerWidth() const { return width_; }
    int PointerHeight() const { return height_; }
    void SetPointerSize(int width, int height);
    Pointer PointerStyle() const { return style_; }
    void SetPointerStyle(Pointer style);

private:
    int width_ = 5;
    int height_ = 5;
    Pointer style_ = Pointer::Diamond;
};

} // namespace charting
