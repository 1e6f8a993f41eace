#pragma once

#include "comparison/ComparisonTexts.h"
#include "views/FatiguePartWalk.h"

#include <optional>
#include <string>
#include <vector>

struct TestResults;

namespace comparison {

// The fatigue comparison's parts, table cells and axes: pure functions of the jumps' results,
// so the view, its export and its tests see the same.

struct FatigueFilter {
    views::FatiguePartMode mode = views::FatiguePartMode::BySeconds;
    int value = 5; // jumps or seconds per part; no part for a value that is not positive
};

// The part columns a test asks for: J div n + 1 by count n, (D div 1000) div s + 1 by seconds
// s, D being the test's length in whole ms; 0 for a value that is not positive.
int FatiguePartColumns(int jumps, long long totalSamples, int rate, FatigueFilter filter);

// One closed part of a test: its table column (from 2), label and the chosen parameter's mean
// over the part's jumps; without a mean (no jump of the part has results) the cell stays empty.
struct FatigueComparedPart {
    int column = 2;
    std::string label;
    std::optional<double> mean;
    std::string cell; // two decimals, empty without a mean
    bool operator==(const FatigueComparedPart&) const = default;
};

// The parts of a test by the filter, walked as the fatigue view's summary: by count part q goes
// into column q + 2, by seconds into w div s + 2, w the start of its s-second window, so windows
// without a closing part leave their columns empty. `parameter` picks one of the twelve values.
std::vector<FatigueComparedPart> FatigueComparedParts(const std::vector<const TestResults*>& jumps,
                                                      const std::vector<int>& sampleCounts,
                                                      int rate, FatigueFilter filter,
                                                      int parameter);

// The labels of the part columns 2 … P + 1: "n·j + 1 - n·(j + 1)" by count, "s·j - s·(j + 1)" by
// seconds.
std::vector<std::string> FatiguePartLabels(int partColumns, FatigueFilter filter);

// The left axis for the charted means: from smallest − a tenth of the largest to 1.1 × the
// largest; where that misses a point (no points, a largest value not above 0) the test
// comparison's rule.
AxisRange FatigueLeftAxisRange(const std::vector<double>& values);

// The value under the mouse: no decimals when the left axis spans more than 10, else one, with
// the locale's decimal separator as in the table; then " " and the unit.
std::string FatigueTipText(double y, double leftAxisSpan, const std::string& unit);

// The left-axis titles and the readout units of the twelve parameters.
const std::string& FatigueAxisTitleOf(int parameter);
const std::string& FatigueUnitOf(int parameter);

// The export: the heading lines, an empty line, then every table row from its heading row,
// each cell followed by a tab; lines end in a line feed.
std::string FatigueComparisonExportText(const std::string& testType, const std::string& from,
                                        const std::string& items, const Cells& table);

} // namespace comparison
