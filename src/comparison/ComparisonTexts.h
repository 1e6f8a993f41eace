#pragma once

#include "comparison/CompareValues.h"
#include "views/ComparisonKind.h"

#include <string>
#include <vector>

namespace comparison {

// The texts of a test comparison: the cells of its four grids, the graph choices, the value tip,
// the left axis' range and the export text. Plain functions, so that each is checked with cells
// and values written by hand.

// The comparison kinds these texts are for: counter movement, squat, drop and elasticity.

using Row = std::vector<std::string>;
using Cells = std::vector<Row>;

// What the first four columns of every grid show of a test.
struct RowHeading {
    std::string name;
    std::string owner;   // first name, a blank, last name
    std::string created; // as the class library writes a date-time value
};
// The heading of a row: row number from 1, name, owner, creation time.
Row HeadingCells(int row, const RowHeading& heading);

// The cells of the grids write "NA" for a value the record lacks (ComparedValues::Has), as for
// a test none of whose jumps was analysed, and for a ratio of such a value.
//
// The result grid's row: 19 cells for counter movement and squat tests (columns 15 to 18 the
// contraction time and its ratios, "NA" where the contraction time or the baseline is 0), 15 for
// drop tests.
Row DataCells(ComparisonKind kind, int row, const RowHeading& heading, const ComparedValues& values,
              double baseline);
// The recruitment grid's row: 11 cells (the seven recruitment values in the general format), 4
// (the heading) for drop tests.
Row RecruitmentCells(ComparisonKind kind, int row, const RowHeading& heading,
                     const ComparedValues& values);
// The drop grid's row: the flight to contact ratio and the reactive strength index.
// A recruitment cell as the comparison report prints it in its narrow column: as the grid shows
// it, but a value with more than two decimals (an average of whole numbers) with two, as the
// result values stand; so every line prints at the column's size.
std::string ReportRecruitmentText(const std::string& cell);

Row DropCells(int row, const RowHeading& heading, const ComparedValues& values);
// The elasticity grid's row: the percentages by take-off velocity and by flight time.
Row ElasticityCells(int row, const RowHeading& heading, const ComparedValues& values);

// The column captions of the grids (the caption of recruitment column 10 is the label of the
// force recruitment interval). Squat tests show none for result columns 15 to 18.
Row DataCaptions(ComparisonKind kind);
Row RecruitmentCaptions(ComparisonKind kind, const std::string& maxCaption);
Row DropCaptions();
Row ElasticityCaptions();
// "Max (" the interval in whole milliseconds "ms)".
std::string MaxRateCaption(int frIntervalMs);

// One entry of the graph choice: its text, the value it charts, the left axis title and the unit
// of the value tip (empty for none).
struct GraphItem {
    std::string text;
    Value value;
    std::string axisTitle;
    std::string unit;
};
// 18 items; 9 for drop tests (the seventh and eighth the flight to contact ratio and the RSI);
// the two elasticity percentages for elasticity tests.
std::vector<GraphItem> GraphItems(ComparisonKind kind);

// The text under the mouse: y with no decimals when the left axis spans more than 10, else with
// one, the unit, " at Test " and x without decimals.
std::string TipText(double y, double x, double leftAxisSpan, const std::string& unit);

// The left axis range for the charted values. Elasticity: MinY − 5 to MaxY + 5. Other kinds:
// 0.9 × MinY to 1.1 × MaxY while that holds every point (no negative value, not all 0); else
// MinY − 10 % of |MinY| to MaxY + 10 % of |MaxY|, ±1 around equal ends, 0 to 1 without points.
struct AxisRange {
    double minimum = 0;
    double maximum = 1;
    bool operator==(const AxisRange&) const = default;
};
AxisRange LeftAxisRange(const std::vector<double>& values, bool elasticity);

// The tab-separated export: the title line, the header line of the kind and one line per row,
// every cell followed by a tab. `data` holds the rows of the result grid (the elasticity grid
// for elasticity tests), `second` those of the recruitment grid (columns 4 to 10 go out) or, for
// drop tests, of the drop grid (columns 4 and 5). Lines end with a bare line feed.
std::string ExportText(ComparisonKind kind, const Cells& data, const Cells& second,
                       const std::string& maxCaption);

} // namespace comparison
