#include "charting/Envelope.h"

#include <algorithm>
#include <cmath>

namespace charting {

std::vector<const ChartPoint*> Envelope(const ChartPoint* points, size_t count, double lower,
                                        double upper, int columns) {
    std::vector<const ChartPoint*> kept;
    if (count == 0)
        return kept;
    if (columns <= 0 || count <= size_t(columns) * 4 || !(upper > lower)) {
        kept.reserve(count);
        for (size_t i = 0; i < count; ++i)
            kept.push_back(points + i);
        return kept;
    }
    kept.reserve(size_t(columns) * 2 + 2);
    const double perColumn = columns / (upper - lower);
    auto columnOf = [&](double x) {
        const double c = std::floor((x - lower) * perColumn);
        return int(std::clamp(c, 0.0, double(columns - 1)));
    };
    kept.push_back(points);
    size_t i = 1;
    while (i + 1 < count) {
        const int column = columnOf(points[i].x);
        const ChartPoint* low = points + i;
        const ChartPoint* high = points + i;
        size_t j = i + 1;
        for (; j + 1 < count && columnOf(points[j].x) == column; ++j) {
            if (points[j].y < low->y)
                low = points + j;
            if (points[j].y > high->y)
                high = points + j;
        }
        if (low == high) {
            kept.push_back(low);
        } else {
            kept.push_back(std::min(low, high));
            kept.push_back(std::max(low, high));
        }
        i = j;
    }
    kept.push_back(points + count - 1);
    return kept;
}

} // namespace charting
