/*
 * Each setter stores its value and calls Changed only when something differs from what is stored.
 */
#include "charting/BarSeries.h"

#include <algorithm>

namespace charting {

void BarSeries::SetBarWidthPercent(int percent) {
    // Clamped before the comparison, so 150 given to a width already at 100 changes nothing.
    percent = std::clamp(percent, 1, 100);
    if (percent == barWidthPercent_)
        return;
    barWidthPercent_ = percent;
    Changed();
}

void BarSeries::SetOrigin(double origin) {
    if (useOrigin_ && origin == origin_)
        return;
    origin_ = origin;
    useOrigin_ = true;
    Changed();
}

void BarSeries::SetUseOrigin(bool use) {
    if (use == useOrigin_)
        return;
    useOrigin_ = use;
    Changed();
}

} // namespace charting
