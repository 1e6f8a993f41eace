#pragma once

#include <QColor>

namespace charting {
class AreaSeries;
class BarSeries;
class Chart;
class FlagLineSeries;
class LineSeries;
class PointSeries;
class Series;
} // namespace charting

namespace reporting {

// The report's copy of a view's chart. CopyChartSettings takes over every setting of the source
// (title, legend, colours, all three axes, the zoom the user chose), none of its series.
void CopyChartSettings(const charting::Chart& source, charting::Chart& target);

// Copies the bar and line series of the source, in order, with their settings and points; the
// pens of copied lines are darkened for paper (DarkenForPaper). Shaded areas and flag lines are
// bars of moving base lines on a view's chart and are copied as bars are: as they are. Series
// of other kinds are left out. Returns the number of series copied.
int CopyBarAndLineSeries(const charting::Chart& source, charting::Chart& target);

// Adds to the target a copy of one bar, area or flag-line series with its settings and points.
charting::BarSeries* CopyBarSeries(const charting::BarSeries& source, charting::Chart& target);
charting::AreaSeries* CopyAreaSeries(const charting::AreaSeries& source, charting::Chart& target);
charting::FlagLineSeries* CopyFlagLineSeries(const charting::FlagLineSeries& source,
                                             charting::Chart& target);
// Adds to the target a copy of one point series with its pointers, settings and points.
charting::PointSeries* CopyPointSeries(const charting::PointSeries& source,
                                       charting::Chart& target);

// Adds to the target a copy of one line series with its settings and points, its pens
// darkened for paper when told; returns the copy.
charting::LineSeries* CopyLineSeries(const charting::LineSeries& source, charting::Chart& target,
                                     bool darken);

// Copies what every series shows of itself: title, colour, visibility, value axis, marks and
// points, the colours darkened for paper when told. The kind's own settings are the caller's.
void CopySeries(const charting::Series& source, charting::Series& target, bool darken = false);

// The pale curve colours of the screen in their strong shades: RGB(255, 168, 168) red, money
// green RGB(192, 220, 192) teal, silver RGB(192, 192, 192) grey; any other colour stays.
QColor DarkenForPaper(const QColor& colour);

} // namespace reporting
