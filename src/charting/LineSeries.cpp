#include "charting/LineSeries.h"

namespace charting {

void LineSeries::SetPointerVisible(bool visible) {
    if (visible == pointerVisible_)
        return;
    pointerVisible_ = visible;
    Changed();
}

} // namespace charting
