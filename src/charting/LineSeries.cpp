/*
 * Each setter stores a differing value and calls Changed, and returns early otherwise, so that
 * setting the same value again does not give the series a new revision.
 */
#include "charting/LineSeries.h"

#include <algorithm>

namespace charting {

void LineSeries::SetPointerVisible(bool visible) {
    if (visible == pointerVisible_)
        return;
    pointerVisible_ = visible;
    Changed();
}

void LineSeries::SetEnvelopeDrawn(bool drawn) {
    if (drawn == envelope_)
        return;
    envelope_ = drawn;
    Changed();
}

void LineSeries::SetPenWidth(int width) {
    width = std::max(width, 1);
    if (width == penWidth_)
        return;
    penWidth_ = width;
    Changed();
}

} // namespace charting
