#pragma once

#include "charting/SampledPoints.h"
#include "charting/Series.h"

#include <cstddef>
#include <vector>

namespace charting {

// The points that draw a long curve as it looks at `columns` pixel columns over the x range
// from `lower` to `upper`: per column the lowest and the highest point in their x order, plus
// the first and last point of the curve, so no peak or valley of the curve is lost. Points
// outside the range fall into the first or last column. A curve of at most 4 points a column
// is returned whole. Points must be in increasing x.
std::vector<const ChartPoint*> Envelope(const ChartPoint* points, size_t count, double lower,
                                        double upper, int columns);

// The same for a curve of samples (SampledPoints::Curve): the indexes of the points kept.
std::vector<size_t> Envelope(const SampledPoints& curve, double lower, double upper, int columns);

} // namespace charting
