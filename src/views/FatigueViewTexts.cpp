/*
 * Turns jump results into table cells, means and the export text. FatigueValues fixes one column
 * order, and titles, parameter names, cells, means and summary rows are all matched to it by index
 * alone. Jumps pass through it either singly or summed into a mean, and a missing result becomes
 * "NA" at the cell stage. The export works on finished cell texts and calculates nothing itself.
 */
#include "views/FatigueViewTexts.h"

#include "analysis/TestResults.h"
#include "classlib/NumberText.h"
#include "views/JumpViewTexts.h"

namespace views {

namespace {

const std::string NA = "NA";

FatigueCells AllNa() {
    FatigueCells cells;
    cells.fill(NA);
    return cells;
}

} // namespace

// The position in this list is the sole link between a value and its caption. A value moved or
// added here needs the same change in both title arrays below and in the two export heading
// strings.
std::array<double, FatigueValueCount> FatigueValues(const TestResults& r) {
    return {r.HeightByTakeoffVelocity,
            r.HeightByFlightTime,
            r.TakeoffVelocity,
            r.MaxPower,
            r.MeanPower,
            r.RelativeMaxPower,
            r.MaxImpulse,
            r.MaxForce,
            r.RelativeMaxForce,
            double(r.PhaseTime),
            r.FlightTime,
            r.FlightTimeRatio};
}

// The array is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::array<std::string, FatigueValueCount>& FatigueColumnTitles() {
    static const std::array<std::string, FatigueValueCount> titles = {
        "JH Takeoff Velocity (cm)", "JH Jump-Time (cm)",     "Takeoff Velocity (m/s)",
        "Maximum Power (Watts)",    "Average Power (Watts)", "Power / BW (W/kg)",
        "Maximum Impulse (kg*m/s)", "Maximum Vudud (N)",     "Vudud / Bodyweight (N/kg)",
        "Contact Time   (ms)",      "Flight Time (ms)",      "Flight to Contact Ratio"};
    return titles;
}

const std::array<std::string, FatigueValueCount>& FatigueParameterNames() {
    static const std::array<std::string, FatigueValueCount> names = {"JH by Takeoff Velocity",
                                                                     "JH by Jump-Time",
                                                                     "Takeoff Velocity",
                                                                     "Max Power",
                                                                     "Average Power",
                                                                     "Power / BW",
                                                                     "Max Impulse",
                                                                     "Max Vudud",
                                                                     "Vudud / BW",
                                                                     "Contact Time",
                                                                     "Flight Time",
                                                                     "Flight-Contact Ratio"};
    return names;
}

// Results that were not analysed are turned away before their numbers are read, so whatever they
// hold never reaches a cell.
FatigueCells FatigueJumpCells(const TestResults& results) {
    if (!results.Analysed)
        return AllNa();
    FatigueCells cells;
    const auto values = FatigueValues(results);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = ResultText(values[i], 2);
    return cells;
}

namespace {

// The means over the analysed jumps first ... first + count - 1; none when no jump has any.
std::optional<std::array<double, FatigueValueCount>>
MeanOf(const std::vector<const TestResults*>& jumps, size_t first, size_t count) {
    // The empty braces set the sums to zero; without them the additions would start from
    // indeterminate values.
    std::array<double, FatigueValueCount> sums{};
    int counted = 0;
    // The second condition stops a range that reaches past the last jump, which then averages just
    // the jumps that exist.
    for (size_t j = first; j < first + count && j < jumps.size(); ++j) {
        // A null entry counts as a jump without results. Skipped jumps do not enter the divisor
        // either: heights of 30, none and 34 give 32.
        if (!jumps[j] || !jumps[j]->Analysed)
            continue;
        const auto values = FatigueValues(*jumps[j]);
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] += values[i];
        ++counted;
    }
    // Leaves before the division by zero, and lets callers tell "no mean" from a mean of 0.
    if (counted == 0)
        return std::nullopt;
    for (double& s : sums)
        s /= counted;
    return sums;
}

FatigueCells CellsOf(const std::optional<std::array<double, FatigueValueCount>>& mean) {
    if (!mean)
        return AllNa();
    FatigueCells cells;
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = Fixed((*mean)[i], 2);
    return cells;
}

} // namespace

// Treats the whole series as a single range, so the average row and the summary rows follow the
// same rule for skipped jumps.
FatigueCells FatigueAverageCells(const std::vector<const TestResults*>& jumps) {
    return CellsOf(MeanOf(jumps, 0, jumps.size()));
}

std::vector<FatigueSummaryRow> FatigueSummaryRows(const std::vector<const TestResults*>& jumps,
                                                  const std::vector<FatiguePart>& parts) {
    std::vector<FatigueSummaryRow> rows;
    rows.reserve(parts.size());
    for (const FatiguePart& part : parts) {
        FatigueSummaryRow row;
        // The casts need a first index and count that are not negative, as FatiguePartWalk
        // delivers them. The parts must also have been cut from the same series, because they
        // refer to jumps by index.
        row.mean = MeanOf(jumps, size_t(part.first), size_t(part.count));
        row.cells[0] = part.label;
        row.cells[1] = classlib::IntToStr(part.count);
        const FatigueCells cells = CellsOf(row.mean);
        // The label and the number of jumps take cells 0 and 1, so value i belongs in cell i + 2.
        for (size_t i = 0; i < cells.size(); ++i)
            row.cells[i + 2] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string FatigueAxisTitle(FatiguePartMode mode) {
    return mode == FatiguePartMode::ByCount ? "Part (jump number)" : "Part (seconds)";
}

std::string FatiguePartTypeText(FatiguePartMode mode) {
    return mode == FatiguePartMode::ByCount ? "(jumps)" : "(seconds)";
}

namespace {

// Starts with a tab because the caller writes "Part " and the part type in front of it as the
// first column's title. The line feed at its end closes the heading line.
const char* const NormalTitles =
    "\tReps\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
    "Velocity (m/s)\tMaximum Power (watts)\tAverage Power (watts)\tPower/Body Weight "
    "(W/kg)\tMaximum impulse (kg*m/s)\tMaximum Vudud (N)\tForce/Body Weight (N/kg)\tContact "
    "Time (ms)\tFlight Time (ms)\tFlight to Contact Ratio\n";
// Ends in a tab instead of a line feed, since this block is repeated along one heading line, once
// for each part.
const char* const SpssTitles =
    "\tReps\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
    "Velocity (m/s)\tMaximum Power (watts)\tAverage Power (Watts)\tPower/Body Weight "
    "(W/kg)\tMaximum impulse (kg*m/s)\tMaximum Vudud (N)\tForce/Body Weight (N/kg)\tContact "
    "Time (ms)\tFlight Time (ms)\tFlight to Contact Ratio\t";

} // namespace

std::string FatigueExportText(const FatigueExportSource& s, const std::string& style,
                              bool subjectName) {
    // Just the value is blanked; its caption and tab are still written, so the columns stay in
    // place.
    const std::string person = subjectName ? s.personName : std::string();
    std::string text;
    if (style == "Normal") {
        std::string info;
        // The blank depends on the text gathered so far, so empty lines at the start of the memo
        // add none, while an empty line between two others leaves two blanks.
        for (const std::string& line : s.info)
            info += (info.empty() ? std::string() : std::string(" ")) + line;
        text = std::string("Test Name:\t") + s.testName + "\nTest Type:\t" + s.testType +
               "\nPerson Name:\t" + person + "\nGroup Name:\t" + s.groupName + "\nTest Date:\t" +
               s.testDate + "\nSupervisor:\t" + s.supervisor + "\n" +
               WeightInTestTitle(s.testWeight) + ":\t" + s.testWeight + "\nJumps:\t" + s.jumpCount +
               "\nAdditional Info:\t" + info + "\n";
        text += "Part " + s.partType + NormalTitles;
        // Each cell is followed by a tab, the last one too, so a row ends in a tab and a line
        // feed.
        for (const auto& row : s.rows) {
            for (const std::string& cell : row)
                text += cell + "\t";
            text += "\n";
        }
        return text;
    }
    // Puts the whole test on one data line under one heading line, with the parts side by side.
    // Eight test fields are followed by 14 columns for each part, so three parts give 50 columns.
    // The memo is left out of this layout.
    if (style == "SPSS") {
        text = "Test Name\tTest Type\tPerson Name\tGroup Name\tTest Date\tSupervisor\t" +
               WeightInTestTitle(s.testWeight) + "\tJumps\t";
        for (size_t r = 0; r < s.rows.size(); ++r)
            text += "Part " + s.partType + SpssTitles;
        text += "\n";
        // The order must match the headings written above, as nothing else ties a field to its
        // title. The pointer to `person` makes the name choice made at the top hold here too.
        for (const std::string* field : {&s.testName, &s.testType, &person, &s.groupName,
                                         &s.testDate, &s.supervisor, &s.testWeight, &s.jumpCount})
            text += *field + "\t";
        for (const auto& row : s.rows)
            for (const std::string& cell : row)
                text += cell + "\t";
        text += "\n";
        return text;
    }
    return text;
}

} // namespace views
