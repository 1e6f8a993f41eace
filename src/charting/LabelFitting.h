#pragma once

#include <QRectF>

#include <vector>

namespace charting {

// The rules that keep the texts of a chart readable when there are more of them than room:
// labels along an axis and marks beside points are drawn where they fit and left out where they
// would run into one another. Pure functions of pixel geometry, shared by every view of a chart.

// The free pixels kept between two texts drawn side by side.
constexpr double LabelGap = 6;

// The smallest step n for texts centred at the given pixels (in ascending order) with the given
// widths such that every n-th text, from the first, keeps LabelGap from the next one drawn. 1
// when all fit; never more than the number of texts.
int LabelStep(const std::vector<double>& centres, const std::vector<double>& widths);

// Whether a box comes closer than one pixel to any of the boxes already drawn.
bool CoversAny(const QRectF& box, const std::vector<QRectF>& drawn);

} // namespace charting
