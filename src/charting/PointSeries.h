#pragma once

#include "charting/Series.h"

namespace charting {

// Points drawn as pointers alone, without lines: shapes reaching a width and height in pixels
// to each side of the point (diamonds unless chosen otherwise), filled in each point's colour.
class PointSeries : public Series {
public:
    enum class Pointer { Diamond, Triangle, DownTriangle, Circle, Rectangle };

    PointSeries() : Series(Kind::Point) {}

    Pointer GetPointer() const { return pointer_; }
    void SetPointer(Pointer pointer);

    int PointerWidth() const { return width_; }
    int PointerHeight() const { return height_; }
    void SetPointerSize(int width, int height);

private:
    Pointer pointer_ = Pointer::Diamond;
    int width_ = 5;
    int height_ = 5;
};

} // namespace charting
