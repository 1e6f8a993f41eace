/*
 * Keeps the results of a jump test as ready-made text cells. The constructor lays out empty rows,
 * FillJumpRow recomputes one analysis and writes its row, and FillAverageRows then parses the jump
 * rows back into numbers for row 0. The averages are therefore means of the rounded texts, and
 * they must be filled again after a jump row changes. Cell positions are plain column numbers
 * shared with the title lists and the export, so the column order has to stay the same in all of
 * them.
 */
#include "views/JumpResultTables.h"

#include "analysis/Analysis.h"
#include "analysis/PowerFormulas.h"
#include "classlib/NumberText.h"
#include "data/Settings.h"
#include "views/JumpViewTexts.h"

#include <cmath>

namespace views {

namespace {

const std::string NA = "NA";

} // namespace

// Three jumps give rows 0 to 3. With no jumps only row 0 exists, and FillAverages then leaves it
// empty.
JumpResultTables::JumpResultTables(TestKind kind, int jumps)
    : kind_(kind), data_(size_t(jumps + 1), std::vector<std::string>(DataColumns)),
      recruitment_(size_t(jumps + 1), std::vector<std::string>(RecruitmentColumns)) {}

void JumpResultTables::FillJumpRow(Analysis& analysis, int index, double baseline,
                                   int frIntervalMs) {
    // The analysis is brought up to date even when the index turns out to have no row. The results
    // are read further down, after both calls have run.
    analysis.ComputeResults();
    analysis.FindForceExtremes();
    const int row = index + 1;
    // An index of -1 would hit the average row and is refused; the highest index with a row is
    // RowCount() - 2.
    if (row < 1 || row >= RowCount())
        return;
    auto& cells = data_[size_t(row)];
    auto& rates = recruitment_[size_t(row)];
    const std::string name = "Jump " + classlib::IntToStr(row);
    cells[0] = name;
    rates[0] = name;
    const TestResults& r = analysis.Results();
    // Decides the column layout: these two kinds fill columns 12 to 15 and the recruitment row,
    // while any other kind fills only 12 and 13.
    const bool standing = kind_ == TestKind::CounterMovement || kind_ == TestKind::Squat;
    if (!r.Analysed) {
        // Every value column of the kind, so no number of an earlier analysis stays behind.
        const int last = standing ? 15 : 13;
        for (int c = 1; c <= last; ++c)
            cells[size_t(c)] = NA;
        if (standing)
            for (int c = 1; c < RecruitmentColumns; ++c)
                rates[size_t(c)] = NA;
        return;
    }
    // Listed in the order of columns 1 to 11, as the loop below copies them by position.
    const double values[] = {r.HeightByTakeoffVelocity,
                             r.HeightByFlightTime,
                             r.TakeoffVelocity,
                             r.MaxPower,
                             r.MaxImpulse,
                             r.MaxForce,
                             r.RelativeMaxForce,
                             r.StartingStrength,
                             r.FlightTime,
                             r.MeanForce,
                             r.MeanPower};
    for (int c = 1; c <= 11; ++c)
        cells[size_t(c)] = ResultText(values[c - 1], 2);
    if (!standing) {
        cells[12] = ResultText(r.FlightTimeRatio, 2);
        cells[13] = ResultText(r.ReactiveStrengthIndex, 2);
    } else {
        // A flight of 500 ms after a contraction of 800 ms gives 0.625; against a baseline of 0.5
        // column 15 reads 125.000.
        const double flightByContraction = r.FlightTime / r.ContractionTime;
        cells[12] = ResultText(r.ContractionTime, 2);
        cells[13] = ResultText(flightByContraction, 3);
        cells[14] = ResultText(r.HeightByTakeoffVelocity / r.ContractionTime, 3);
        cells[15] = baseline == 0 ? NA : ResultText(flightByContraction / baseline * 100, 3);
    }
    // This has to follow the writes above, because it replaces numbers already in the cells.
    if (r.EndsInFlight) {
        // No landing: the flight time and every value taken from it have no value.
        const Settings& settings = Settings::Instance();
        // 0 fills the place of column 15 for kinds without one; the loop skips it, as column 0
        // holds the jump's name.
        for (int c : {2, 9, standing ? 13 : 12, standing ? 15 : 0})
            if (c > 0)
                cells[size_t(c)] = NA;
        // The two powers have separate formula settings, so one can lose its value while the other
        // keeps it.
        if (PowerFormulas::UsesJumpHeight(settings.GetMaxPowerFormula()))
            cells[4] = NA;
        if (PowerFormulas::UsesJumpHeight(settings.GetAveragePowerFormula()))
            cells[11] = NA;
    }
    if (!standing)
        return;
    const int times[] = {
        analysis.GetTimeBetweenPercents(0, 30),  analysis.GetTimeBetweenPercents(30, 60),
        analysis.GetTimeBetweenPercents(60, 90), analysis.GetRateBetweenPercents(0, 30),
        analysis.GetRateBetweenPercents(30, 60), analysis.GetRateBetweenPercents(60, 90),
        analysis.GetMaxRateOfForce(frIntervalMs)};
    // Only the last of these columns depends on frIntervalMs.
    for (int c = 1; c < RecruitmentColumns; ++c)
        rates[size_t(c)] = classlib::IntToStr(times[c - 1]);
}

// Cells that do not parse as a number are left out of both sum and count: "10.00", "NA" and
// "20.00" average to 15.00, not 10.00. Column 0 gets the row's label instead of a mean. The text
// flag tells a column of "NA" from one the kind does not use.
void JumpResultTables::FillAverages(std::vector<std::vector<std::string>>& table, int decimals) {
    if (table.size() < 2)
        return;
    table[0][0] = "Average";
    for (size_t c = 1; c < table[0].size(); ++c) {
        float sum = 0;
        int counted = 0;
        bool anyText = false;
        for (size_t r = 1; r < table.size(); ++r) {
            const std::string& cell = table[r][c];
            anyText = anyText || !cell.empty();
            if (const auto value = classlib::StrToFloat(cell)) {
                sum += float(*value);
                ++counted;
            }
        }
        if (counted > 0)
            table[0][c] = Fixed(sum / counted, decimals);
        else
            table[0][c] = anyText ? NA : std::string();
    }
}

void JumpResultTables::FillAverageRows() {
    FillAverages(data_, 2);
    // For other kinds the recruitment table holds only jump names, so its row 0 stays empty, label
    // included.
    if (kind_ == TestKind::CounterMovement || kind_ == TestKind::Squat)
        FillAverages(recruitment_, 0);
}

std::vector<std::string> JumpResultTables::DataTitles(TestKind kind) {
    std::vector<std::string> titles = {"",
                                       "Jump Height by Takeoff Velocity (cm)",
                                       "Jump Height by Jump-Time (cm)",
                                       "Takeoff Velocity (m/s)",
                                       "Maximum Power (Watts)",
                                       "Maximum Impulse (kg*m/s)",
                                       "Maximum Vudud (N)",
                                       "Vudud / Bodyweight (N/kg)",
                                       "Starting Strength (N)",
                                       "Flight Time (ms)",
                                       "Average Vudud (N)",
                                       "Average Power (Watts)"};
    if (kind == TestKind::Drop) {
        // The two empty titles keep the list at 16 entries, one for each data column, as in the
        // other branch.
        titles.insert(titles.end(),
                      {"Flight to Contact Ratio", "Reactive Strength Index (RSI) (mm/ms)", "", ""});
    } else {
        titles.insert(titles.end(), {"Contraction Time (ms)", "Flight Time / Contraction Time",
                                     "Jump Height by Takeoff Velocity / Contraction Time",
                                     "Flight Time / Contration Time % of Baseline"});
    }
    return titles;
}

std::string JumpResultTables::MaxRateTitle(int frIntervalMs) {
    return "Max (" + classlib::IntToStr(frIntervalMs) + "ms)";
}

std::vector<std::string> JumpResultTables::RecruitmentTitles(int frIntervalMs) {
    return {"",
            "0 - 30 % (ms)",
            "30 - 60 % (ms)",
            "60 - 90 % (ms)",
            "0 - 30 % (N/s)",
            "30 - 60 % (N/s)",
            "60 - 90 % (N/s)",
            MaxRateTitle(frIntervalMs)};
}

} // namespace views
