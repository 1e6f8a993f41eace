/*
 * Stores the shape and size of the pointers, calling Changed only when a new value differs from
 * the old.
 */
#include "charting/PointSeries.h"

namespace charting {

void PointSeries::SetPointerSize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    Changed();
}

void PointSeries::SetPointer(Pointer pointer) {
    if (pointer == pointer_)
        return;
    pointer_ = pointer;
    Changed();
}

} // namespace charting
