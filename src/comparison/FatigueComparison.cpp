/*
 * Sorts a fatigue test's jumps into parts by jump count or by seconds and gives each part's mean
 * of one parameter a table column, with labels, axis, tip and export text to go with it.
 * FatiguePartColumns and FatiguePartLabels size and caption the columns, and FatigueComparedParts
 * places the means in them; the three need the same filter, or the columns no longer line up.
 */
#include "comparison/FatigueComparison.h"

#include "classlib/NumberText.h"
#include "views/FatigueViewTexts.h"

#include <algorithm>
#include <array>

namespace comparison {

using views::FatiguePartMode;

int FatiguePartColumns(int jumps, long long totalSamples, int rate, FatigueFilter filter) {
    if (filter.value <= 0)
        return 0;
    // The 1 is added even when the jumps divide evenly: 12 jumps by 5 give 3 columns, and so do
    // 10.
    if (filter.mode == FatiguePartMode::ByCount)
        return jumps / filter.value + 1;
    // 12500 samples at a rate of 1000 are 12500 ms, so 12 whole seconds, and by 5 seconds 3
    // columns. Without a positive rate the length counts as 0, which gives one column.
    const long long ms = rate > 0 ? totalSamples * 1000 / rate : 0;
    return int(ms / 1000 / filter.value + 1);
}

std::vector<FatigueComparedPart> FatigueComparedParts(const std::vector<const TestResults*>& jumps,
                                                      const std::vector<int>& sampleCounts,
                                                      int rate, FatigueFilter filter,
                                                      int parameter) {
    const std::vector<long long> ends = views::FatigueEndTimes(sampleCounts, rate);
    const std::vector<views::FatiguePart> parts =
        views::FatiguePartWalk(ends, filter.mode, filter.value);
    const std::vector<views::FatigueSummaryRow> rows = views::FatigueSummaryRows(jumps, parts);
    const size_t chosen = size_t(std::clamp(parameter, 0, views::FatigueValueCount - 1));
    std::vector<FatigueComparedPart> compared;
    compared.reserve(parts.size());
    for (size_t q = 0; q < parts.size(); ++q) {
        FatigueComparedPart part;
        part.label = parts[q].label;
        if (filter.mode == FatiguePartMode::ByCount) {
            part.column = int(q) + 2;
        } else {
            const size_t closing = size_t(parts[q].first + parts[q].count - 1);
            // The end of the part's last jump picks the window: 12400 ms by 5 seconds gives 12 / 5
            // = 2 and so column 4, which FatiguePartLabels calls "10 - 15". The division relies on
            // the walk giving no part for a filter value that is not positive.
            part.column = int(ends[closing] / 1000 / filter.value) + 2;
        }
        if (rows[q].mean) {
            part.mean = (*rows[q].mean)[chosen];
            // A summary row's cells begin with two that are not parameters, so parameter 0 stands
            // in cell 2.
            part.cell = rows[q].cells[chosen + 2];
        }
        compared.push_back(std::move(part));
    }
    return compared;
}

std::vector<std::string> FatiguePartLabels(int partColumns, FatigueFilter filter) {
    std::vector<std::string> labels;
    const long long v = filter.value;
    for (long long j = 0; j < partColumns; ++j) {
        // By 5, counts read "1 - 5", "6 - 10", as jumps are numbered from 1; seconds read "0 - 5",
        // "5 - 10".
        if (filter.mode == FatiguePartMode::ByCount)
            labels.push_back(classlib::IntToStr(v * j + 1) + " - " +
                             classlib::IntToStr(v * (j + 1)));
        else
            labels.push_back(classlib::IntToStr(v * j) + " - " + classlib::IntToStr(v * (j + 1)));
    }
    return labels;
}

AxisRange FatigueLeftAxisRange(const std::vector<double>& values) {
    if (values.empty())
        return LeftAxisRange(values, false);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The margin is a tenth of the largest value at both ends: 20 to 40 gives 16 to 44, and 2 to
    // 40 gives -2 to 44, below zero although no value is.
    const AxisRange range{*low - 0.1 * *high, 1.1 * *high};
    // A largest value not above 0 puts the maximum at or below the points.
    if (*high <= 0 || range.minimum >= *low || range.maximum <= *high)
        return LeftAxisRange(values, false);
    return range;
}

std::string FatigueTipText(double y, double leftAxisSpan, const std::string& unit) {
    return classlib::FloatToStrF(y, classlib::FloatFormat::Fixed, 10, leftAxisSpan > 10 ? 0 : 1) +
           " " + unit;
}

namespace {

struct ParameterText {
    std::string title, unit;
};

// Indexed by parameter number, so the order must be that of the values in a summary row. The table
// is static, so the references handed out by the functions below stay valid after the call.
const std::array<ParameterText, views::FatigueValueCount>& ParameterTexts() {
    static const std::array<ParameterText, views::FatigueValueCount> texts = {{
        {"Jump Height (cm)", "cm"},
        {"Jump Height (cm)", "cm"},
        {"Takeoff Velocity (m/s)", "m/s"},
        {"Max Power (Watts)", "Watts"},
        {"Average Power (Watts)", "Watts"},
        {"Power / Bodyweight (W/kg)", "W/kg"},
        {"Max Impulse (kg*m/s)", "kg*ms/s"},
        {"Max Vudud (N)", "N"},
        {"Vudud / Bodyweight (N/kg)", "N/kg"},
        {"Contact Time (ms)", "ms"},
        {"Flight Time (ms)", "ms"},
        {"Flight to Contact Ratio", ""},
    }};
    return texts;
}

const ParameterText& TextOf(int parameter) {
    return ParameterTexts()[size_t(std::clamp(parameter, 0, views::FatigueValueCount - 1))];
}

} // namespace

const std::string& FatigueAxisTitleOf(int parameter) {
    return TextOf(parameter).title;
}

const std::string& FatigueUnitOf(int parameter) {
    return TextOf(parameter).unit;
}

std::string FatigueComparisonExportText(const std::string& testType, const std::string& from,
                                        const std::string& items, const Cells& table) {
    std::string text = "Comparison Export\n";
    text += std::string("Test Type\t") + testType + "\n";
    text += std::string("Tests Taken From\t") + from + "\n";
    text += std::string("Number of Items\t") + items + "\n\n";
    // The table brings its own heading row, so no captions are written here.
    for (const Row& row : table) {
        for (const std::string& cell : row)
            text += cell + "\t";
        text += "\n";
    }
    return text;
}

} // namespace comparison
