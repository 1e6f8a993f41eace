#include "charting/AreaSeries.h"

namespace charting {

void AreaSeries::SetBaseLine(double value) {
    if (value == baseLine_)
        return;
    baseLine_ = value;
    Changed();
}

} // namespace charting
