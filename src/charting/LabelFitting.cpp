/*
 * Tests in pixels whether texts keep clear of one another, for a row of labels and for boxes
 * placed freely. LabelStep tries growing steps and takes the first that FitsWithStep accepts.
 */
#include "charting/LabelFitting.h"

#include <algorithm>

namespace charting {

namespace {

bool FitsWithStep(const std::vector<double>& centres, const std::vector<double>& widths,
                  size_t step) {
    for (size_t i = 0; i + step < centres.size(); i += step) {
        const size_t j = i + step;
        // Widths 20 and 30 need centres at least 31 apart: 25 for the halves and 6 for the gap.
        if (centres[j] - centres[i] < (widths[i] + widths[j]) / 2 + LabelGap)
            return false;
    }
    return true;
}

} // namespace

int LabelStep(const std::vector<double>& centres, const std::vector<double>& widths) {
    const size_t count = std::min(centres.size(), widths.size());
    size_t step = 1;
    while (step < count && !FitsWithStep(centres, widths, step))
        ++step;
    return int(std::max<size_t>(step, 1));
}

bool CoversAny(const QRectF& box, const std::vector<QRectF>& drawn) {
    const QRectF near = box.adjusted(-1, -1, 1, 1);
    return std::any_of(drawn.begin(), drawn.end(),
                       [&near](const QRectF& other) { return near.intersects(other); });
}

} // namespace charting
