/*
 * Stores a new base line or stacking flag and then calls Changed(), skipping both when nothing
 * differs.
 */
#include "charting/AreaSeries.h"

namespace charting {

void AreaSeries::SetBaseLine(double value) {
    if (value == baseLine_)
        return;
    baseLine_ = value;
    Changed();
}

void AreaSeries::SetStacked(bool stacked) {
    if (stacked == stacked_)
        return;
    stacked_ = stacked;
    Changed();
}

} // namespace charting
