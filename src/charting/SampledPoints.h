#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace charting {

// The points of a long line series read straight from the samples their owner keeps, in place
// of a point record per sample: a curve (sample i at x = first + i * step, its value times a
// scale) or a path (the pairs of two coordinate arrays, through runs of sample indexes). The
// samples are not copied: they must outlive every series that shows them, and its copies.
class SampledPoints {
public:
    SampledPoints() = default;

    static SampledPoints Curve(std::span<const float> values, double first, double step,
                               double scale = 1);
    static SampledPoints Curve(std::span<const double> values, double first, double step,
                               double scale = 1);
    // The points (xs[i], ys[i]) for i in each run [begin, end), in order.
    using Run = std::pair<size_t, size_t>;
    static SampledPoints Path(std::span<const float> xs, std::span<const float> ys,
                              std::vector<Run> runs);

    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // A curve of positive step only: a path may turn back in x.
    bool InXOrder() const { return path_.empty() ? step_ > 0 : false; }

    // Calls visit(x, y) for every point in order.
    template <class Visit> void ForEach(Visit visit) const {
        if (!path_.empty() || count_ == 0) {
            for (const Run& run : runs_)
                for (size_t i = run.first; i < run.second; ++i)
                    visit(double(path_[i]), double(ys_[i]));
            return;
        }
        for (size_t i = 0; i < count_; ++i)
            visit(first_ + double(i) * step_, Value(i));
    }

    // The lowest and highest x and y of the points, as taken point by point in their order: a
    // NaN changes neither end; without points (or only NaN) the lower ends are +infinity and the
    // upper ones -infinity.
    struct Bounds {
        double xLower, xUpper, yLower, yUpper;
    };
    Bounds GetBounds() const;

    // A curve's point i (its x, its value); for a path, use ForEach.
    double CurveX(size_t i) const { return first_ + double(i) * step_; }
    double Value(size_t i) const {
        return (floats_.empty() ? doubles_[i] : double(floats_[i])) * scale_;
    }

private:
    // A curve of `count` samples, evenly spaced, without its values yet.
    static SampledPoints Evenly(size_t count, double first, double step, double scale);

    std::span<const float> floats_;
    std::span<const double> doubles_;
    double first_ = 0;
    double step_ = 0;
    double scale_ = 1;
    std::span<const float> path_;
    std::span<const float> ys_;
    std::vector<Run> runs_;
    size_t count_ = 0;
};

} // namespace charting
