#pragma once

#include "views/FatiguePartWalk.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct TestResults;

namespace views {

// The fatigue view's texts: pure functions of the jumps' results and the view's captions, so
// the view, its export and its report show the same.

inline constexpr int FatigueValueCount = 12;

// The twelve values of a jump, in column order: heights by take-off velocity and by flight
// time, take-off velocity, peak and mean power, power per kg, peak impulse, peak force, force
// per kg, contact time (whole ms), flight time and the flight to contact ratio.
std::array<double, FatigueValueCount> FatigueValues(const TestResults& results);

// The column titles of the jump table (the summary table's after "Part" and "Reps"), and the
// items of the summary's parameter choice.
const std::array<std::string, FatigueValueCount>& FatigueColumnTitles();
const std::array<std::string, FatigueValueCount>& FatigueParameterNames();

using FatigueCells = std::array<std::string, FatigueValueCount>;
// Two decimals each; "NA" for a jump without results.
FatigueCells FatigueJumpCells(const TestResults& results);
// The means over the jumps with results; "NA" when none has any.
FatigueCells FatigueAverageCells(const std::vector<const TestResults*>& jumps);

// One summary row: the part's label, its number of jumps ("Reps", all of them) and the means
// of its jumps with results ("NA" when none has any); mean holds the numbers charted.
struct FatigueSummaryRow {
    std::array<std::string, FatigueValueCount + 2> cells;
    std::optional<std::array<double, FatigueValueCount>> mean;
};
std::vector<FatigueSummaryRow> FatigueSummaryRows(const std::vector<const TestResults*>& jumps,
                                                  const std::vector<FatiguePart>& parts);

// "Part (jump number)" / "(jumps)" and "Part (seconds)" / "(seconds)" by the checked filter.
std::string FatigueAxisTitle(FatiguePartMode mode);
std::string FatiguePartTypeText(FatiguePartMode mode);

// What the export reads of the view.
struct FatigueExportSource {
    std::string testName, testType, personName, groupName, testDate, supervisor, testWeight,
        jumpCount;
    std::vector<std::string> info; // the memo's lines
    std::string partType;          // "(jumps)" or "(seconds)"
    std::vector<std::array<std::string, FatigueValueCount + 2>> rows;
};
// "Normal" or "SPSS"; any other style gives an empty text. The person's name is left empty
// unless subjectName. Lines end in a line feed; the memo's lines are joined by a blank.
std::string FatigueExportText(const FatigueExportSource& source, const std::string& style,
                              bool subjectName);

} // namespace views
