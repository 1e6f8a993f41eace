/*
 * Thins a long line in one pass: neighbouring points that fall into the same pixel column form a
 * group, of which the lowest and highest are kept. EnvelopeOf works on indexes and reads
 * coordinates through two functions, so one algorithm serves both point records and samples.
 */
#include "charting/Envelope.h"

#include <algorithm>
#include <cmath>

namespace charting {

namespace {

// The indexes of the kept points of count points, read through x(i) and y(i).
template <class X, class Y>
std::vector<size_t> EnvelopeOf(size_t count, X x, Y y, double lower, double upper, int columns) {
    std::vector<size_t> kept;
    if (count == 0)
        return kept;
    // With 100 columns, 400 points come back whole and 401 are thinned. Written as !(upper >
    // lower), the test also catches NaN bounds, and it keeps the division below from dividing by
    // zero.
    if (columns <= 0 || count <= size_t(columns) * 4 || !(upper > lower)) {
        kept.resize(count);
        for (size_t i = 0; i < count; ++i)
            kept[i] = i;
        return kept;
    }
    kept.reserve(size_t(columns) * 2 + 2);
    const double perColumn = columns / (upper - lower);
    auto columnOf = [&](double at) {
        const double c = std::floor((at - lower) * perColumn);
        // For a range of 0 to 10 in 5 columns, x = 3 gives column 1, and x = 10 gives 5, clamped
        // to 4. Clamping comes before the conversion, as a far point's column may not fit an int.
        return int(std::clamp(c, 0.0, double(columns - 1)));
    };
    kept.push_back(0);
    size_t i = 1;
    while (i + 1 < count) {
        const int column = columnOf(x(i));
        size_t low = i;
        size_t high = i;
        double lowY = y(i);
        double highY = lowY;
        size_t j = i + 1;
        for (; j + 1 < count && columnOf(x(j)) == column; ++j) {
            const double v = y(j);
            if (v < lowY) {
                low = j;
                lowY = v;
            }
            if (v > highY) {
                high = j;
                highY = v;
            }
        }
        // Equal for a single point or a flat group, which is then kept once.
        if (low == high) {
            kept.push_back(low);
        } else {
            kept.push_back(std::min(low, high));
            kept.push_back(std::max(low, high));
        }
        i = j;
    }
    kept.push_back(count - 1);
    return kept;
}

} // namespace

std::vector<const ChartPoint*> Envelope(const ChartPoint* points, size_t count, double lower,
                                        double upper, int columns) {
    const std::vector<size_t> indexes = EnvelopeOf(
        count, [points](size_t i) { return points[i].x; },
        [points](size_t i) { return points[i].y; }, lower, upper, columns);
    std::vector<const ChartPoint*> kept(indexes.size());
    for (size_t k = 0; k < indexes.size(); ++k)
        kept[k] = points + indexes[k];
    return kept;
}

std::vector<size_t> Envelope(const SampledPoints& curve, double lower, double upper, int columns) {
    return EnvelopeOf(
        curve.Count(), [&curve](size_t i) { return curve.CurveX(i); },
        [&curve](size_t i) { return curve.Value(i); }, lower, upper, columns);
}

} // namespace charting
