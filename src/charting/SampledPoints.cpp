/*
 * Builds views of samples as a curve or a path and finds their bounds. A curve gets its spacing
 * from Evenly and then one span of values, float or double; a path sets the coordinate arrays and
 * runs instead. Readers tell the forms apart by which spans are empty: a filled path_ means a
 * path, an empty floats_ means the values are in doubles_.
 */
#include "charting/SampledPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace charting {

// The count is set before there are values to read, so the caller must add a span of just that
// size.
SampledPoints SampledPoints::Evenly(size_t count, double first, double step, double scale) {
    SampledPoints points;
    points.first_ = first;
    points.step_ = step;
    points.scale_ = scale;
    points.count_ = count;
    return points;
}

SampledPoints SampledPoints::Curve(std::span<const float> values, double first, double step,
                                   double scale) {
    SampledPoints points = Evenly(values.size(), first, step, scale);
    points.floats_ = values;
    return points;
}

SampledPoints SampledPoints::Curve(std::span<const double> values, double first, double step,
                                   double scale) {
    SampledPoints points = Evenly(values.size(), first, step, scale);
    points.doubles_ = values;
    return points;
}

SampledPoints SampledPoints::Path(std::span<const float> xs, std::span<const float> ys,
                                  std::vector<Run> runs) {
    SampledPoints points;
    const size_t size = std::min(xs.size(), ys.size());
    // With 10 samples, a run {8, 15} is cut to {8, 10} and {12, 20} becomes {12, 10} and is
    // dropped. The runs left have begin below end, so the subtraction below cannot wrap.
    std::erase_if(runs, [size](Run& run) {
        run.second = std::min(run.second, size);
        return run.first >= run.second;
    });
    for (const Run& run : runs)
        points.count_ += run.second - run.first;
    // path_ stays empty here, so a path without points equals a default object.
    if (points.count_ == 0)
        return points;
    points.path_ = xs;
    points.ys_ = ys;
    points.runs_ = std::move(runs);
    return points;
}

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// Widens lower and upper to the value: std::min and std::max leave a NaN out.
inline void Widen(double& lower, double& upper, double value) {
    lower = std::min(lower, value);
    upper = std::max(upper, value);
}

// The ends of values[i] * scale over the values.
template <class T>
void WidenBy(std::span<const T> values, double scale, double& lower, double& upper) {
    // Scaled before comparing, since a negative scale turns the lowest value into the highest.
    for (const T v : values)
        Widen(lower, upper, double(v) * scale);
}

} // namespace

SampledPoints::Bounds SampledPoints::GetBounds() const {
    Bounds b{Inf, -Inf, Inf, -Inf};
    if (count_ == 0)
        return b;
    if (!path_.empty()) {
        for (const Run& run : runs_)
            for (size_t i = run.first; i < run.second; ++i) {
                Widen(b.xLower, b.xUpper, double(path_[i]));
                Widen(b.yLower, b.yUpper, double(ys_[i]));
            }
        return b;
    }
    // first + i * step grows with i for a finite first and a finite positive step: its ends are
    // the first point's and the last one's.
    if (std::isfinite(first_) && std::isfinite(step_) && step_ > 0) {
        Widen(b.xLower, b.xUpper, CurveX(0));
        Widen(b.xLower, b.xUpper, CurveX(count_ - 1));
    } else {
        // With a zero, negative or non-finite step, or a non-finite first, each x is looked at.
        for (size_t i = 0; i < count_; ++i)
            Widen(b.xLower, b.xUpper, CurveX(i));
    }
    // The same choice as in Value, made once for the whole span.
    if (floats_.empty())
        WidenBy(doubles_, scale_, b.yLower, b.yUpper);
    else
        WidenBy(floats_, scale_, b.yLower, b.yUpper);
    return b;
}

} // namespace charting
