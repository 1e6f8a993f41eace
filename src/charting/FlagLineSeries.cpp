/*
 * Raises a width below 1 before comparing, so 0 on a width of 1 changes nothing.
 */
#include "charting/FlagLineSeries.h"

#include <algorithm>

namespace charting {

void FlagLineSeries::SetPenWidth(int width) {
    width = std::max(width, 1);
    if (width == penWidth_)
        return;
    penWidth_ = width;
    Changed();
}

} // namespace charting
