#include "charting/SampledPoints.h"

#include <algorithm>

namespace charting {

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
    std::erase_if(runs, [size](Run& run) {
        run.second = std::min(run.second, size);
        return run.first >= run.second;
    });
    for (const Run& run : runs)
        points.count_ += run.second - run.first;
    if (points.count_ == 0)
        return points;
    points.path_ = xs;
    points.ys_ = ys;
    points.runs_ = std::move(runs);
    return points;
}

} // namespace charting
