#include "charting/PointSeries.h"

namespace charting {

void PointSeries::SetPointerSize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    Changed();
}

void PointSeries::SetPointerStyle(Pointer style) {
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

} // namespace charting
