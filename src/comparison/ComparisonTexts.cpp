/*
 * Turns the compared values of jump and elasticity tests into grid cells, captions, graph choices,
 * axis ranges and the tab-separated export. Cells and captions are tied together by column
 * position alone: a cell function fills its row in the order in which the matching caption
 * function lists its texts, and ExportText joins rows by the same positions. The first four cells
 * are the same heading in all grids, so the export skips them in the second grid. No function
 * keeps state between calls.
 */
#include "comparison/ComparisonTexts.h"

#include "classlib/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace comparison {

namespace {

using classlib::FloatFormat;

const char* const NA = "NA";

std::string Fixed(double value, int decimals, const std::string& separator) {
    return classlib::FloatToStrF(value, FloatFormat::Fixed, 10, decimals, separator);
}

std::string Fixed(double value, int decimals) {
    return Fixed(value, decimals, classlib::DecimalSeparator());
}

// The value with the decimals; "NA" where the record has none (no jump of the test had it).
std::string Shown(const ComparedValues& v, Value value, int decimals,
                  const std::string& separator) {
    return v.Has(value) ? Fixed(v[value], decimals, separator) : NA;
}

// The heading cells of a row of `columns` cells (at least the four), the others empty.
Row Heading(int row, const RowHeading& heading, size_t columns) {
    // Never fewer than four cells, because the heading is written to indexes 0 to 3 whatever count
    // is asked for.
    Row cells(std::max<size_t>(columns, 4));
    cells[0] = classlib::IntToStr(row + 1);
    cells[1] = heading.name;
    cells[2] = heading.owner;
    cells[3] = heading.created;
    return cells;
}

} // namespace

Row HeadingCells(int row, const RowHeading& heading) {
    return {classlib::IntToStr(row + 1), heading.name, heading.owner, heading.created};
}

Row DataCells(ComparisonKind kind, int row, const RowHeading& heading, const ComparedValues& v,
              double baseline) {
    const bool drop = kind == ComparisonKind::Drop;
    Row cells = Heading(row, heading, drop ? 15 : 19);
    // Read once for the row's numbers.
    const std::string separator = classlib::DecimalSeparator();
    // The position here decides the column: entry i goes into cell 4 + i, so the order must stay
    // that of DataCaptions. The eleven entries end at cell 14, the last one of a drop row; one
    // more would need a longer row and a caption at the same place.
    const Value shown[] = {Value::HeightByTakeoffVelocity,
                           Value::HeightByFlightTime,
                           Value::TakeoffVelocity,
                           Value::MaxPower,
                           Value::MaxImpulse,
                           Value::MaxForce,
                           Value::RelativeMaxForce,
                           Value::StartingStrength,
                           Value::FlightTime,
                           Value::MeanForce,
                           Value::MeanPower};
    for (size_t i = 0; i < std::size(shown); ++i)
        cells[4 + i] = Shown(v, shown[i], 2, separator);
    if (drop)
        return cells;
    const double contraction = v[Value::ContractionTime];
    cells[15] = Shown(v, Value::ContractionTime, 3, separator);
    if (contraction == 0) {
        // No ratio to a contraction time that was not found.
        cells[16] = cells[17] = cells[18] = NA;
        return cells;
    }
    // A ratio of a value the record lacks has none either.
    const bool flight = v.Has(Value::FlightTime);
    // Flight time over contraction time, both in ms: 500 / 800 gives 0.625. It is computed even
    // when the flight time is missing, but `flight` then keeps it out of the cells.
    const double ratio = v[Value::FlightTime] / contraction;
    cells[16] = flight ? Fixed(ratio, 3, separator) : NA;
    cells[17] = v.Has(Value::HeightByTakeoffVelocity)
                    ? Fixed(v[Value::HeightByTakeoffVelocity] / contraction, 3, separator)
                    : NA;
    // The baseline is a ratio of the same sort, not a percentage: 0.625 against a baseline of 0.5
    // gives 125.00. A baseline of 0 would divide by zero, so it is tested first.
    cells[18] = baseline == 0 || !flight ? NA : Fixed(ratio / baseline * 100, 2, separator);
    return cells;
}

Row RecruitmentCells(ComparisonKind kind, int row, const RowHeading& heading,
                     const ComparedValues& v) {
    if (kind == ComparisonKind::Drop)
        return HeadingCells(row, heading);
    Row cells = Heading(row, heading, 11);
    const std::string separator = classlib::DecimalSeparator();
    for (int i = 0; i < 7; ++i) {
        // Steps through the enumerators by number, so the seven values from Time0To30 on must stay
        // consecutive in Value and in the order of RecruitmentCaptions: three times, three rates,
        // the maximum rate. For example, i = 3 lands in cell 7, the rate for 0 - 30 %.
        const Value value = Value(int(Value::Time0To30) + i);
        cells[size_t(4 + i)] = v.Has(value) ? classlib::FloatToStr(v[value], separator) : NA;
    }
    return cells;
}

// Decides by the text, not the number: the characters after the separator are counted. With a
// point as separator, 250 and 12.5 come back as they are, while 12.346 has three decimals and
// becomes 12.35. Text that does not parse is returned as it came.
std::string ReportRecruitmentText(const std::string& cell) {
    const std::string separator = classlib::DecimalSeparator();
    const size_t at = cell.find(separator);
    // An exponent has to be looked for separately, since a text such as 1E-5 has no separator and
    // would pass as a whole number.
    const bool exponent = cell.find_first_of("eE") != std::string::npos;
    if (!exponent && (at == std::string::npos || cell.size() - at - separator.size() <= 2))
        return cell;
    const std::optional<double> value = classlib::StrToFloat(cell);
    return value ? Fixed(*value, 2) : cell;
}

Row DropCells(int row, const RowHeading& heading, const ComparedValues& v) {
    Row cells = Heading(row, heading, 6);
    const std::string separator = classlib::DecimalSeparator();
    cells[4] = Shown(v, Value::FlightTimeRatio, 2, separator);
    cells[5] = Shown(v, Value::ReactiveStrengthIndex, 2, separator);
    return cells;
}

// For elasticity tests the two height values hold percentages, as ElasticityCaptions and
// GraphItems label them.
Row ElasticityCells(int row, const RowHeading& heading, const ComparedValues& v) {
    Row cells = Heading(row, heading, 6);
    const std::string separator = classlib::DecimalSeparator();
    cells[4] = Shown(v, Value::HeightByTakeoffVelocity, 2, separator);
    cells[5] = Shown(v, Value::HeightByFlightTime, 2, separator);
    return cells;
}

Row DataCaptions(ComparisonKind kind) {
    Row captions = {"#",
                    "Test Name",
                    "Owner",
                    "Created",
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
                    "Average Power (Watts)",
                    "Contraction Time (ms)",
                    "Flight Time / Contraction Time",
                    "Jump Height by Takeoff Velocity / Contraction Time",
                    "Flight Time / Contraction Time % of Baseline"};
    // Cuts the four contraction captions, so the count matches the 15 cells DataCells makes for a
    // drop test.
    if (kind == ComparisonKind::Drop)
        captions.resize(15);
    return captions;
}

Row RecruitmentCaptions(ComparisonKind kind, const std::string& maxCaption) {
    Row captions = {"#",
                    "Test Name",
                    "Owner",
                    "Created",
                    "0 - 30 % (ms)",
                    "30 - 60 % (ms)",
                    "60 - 90 % (ms)",
                    "0 - 30 % (N/s)",
                    "30 - 60 % (N/s)",
                    "60 - 90 % (N/s)",
                    maxCaption};
    if (kind == ComparisonKind::Drop)
        captions.resize(4);
    return captions;
}

Row DropCaptions() {
    return {"#",
            "Test Name",
            "Owner",
            "Created",
            "Flight to Contact Ratio",
            "Reactive Strength Index (RSI) (mm/ms)"};
}

Row ElasticityCaptions() {
    return {"#",
            "Test Name",
            "Owner",
            "Created",
            "Elasticity % by Takeoff Velocity (%)",
            "Elasticity % by Jump-Time (%)"};
}

std::string MaxRateCaption(int frIntervalMs) {
    return std::string("Max (") + classlib::IntToStr(frIntervalMs) + "ms)";
}

std::vector<GraphItem> GraphItems(ComparisonKind kind) {
    if (kind == ComparisonKind::Elasticity)
        return {{"% by Takeoff Velocity", Value::HeightByTakeoffVelocity,
                 "Elasticity Percent by Takeoff Velocity (%)", "%"},
                {"% by Jump Time", Value::HeightByFlightTime,
                 "Elasticity Percent by Flight Time (%)", "%"}};
    std::vector<GraphItem> items = {
        {"JH by Takeoff Velocity", Value::HeightByTakeoffVelocity, "Jump Height (cm)", "cm"},
        {"JH by Jump Time", Value::HeightByFlightTime, "Jump Height (cm)", "cm"},
        {"Takeoff Velocity", Value::TakeoffVelocity, "Takeoff Velocity (m/s)", "m/s"},
        {"Max Power", Value::MaxPower, "Max Power (Watts)", "Watts"},
        {"Max Impulse", Value::MaxImpulse, "Max Impulse (kg*m/s)", "kg*ms/s"},
        {"Max Vudud", Value::MaxForce, "Max Vudud (N)", "N"},
        {"Vudud/Bodyweight", Value::RelativeMaxForce, "Vudud / Bodyweight (N/kg)", "N/kg"},
        {"Starting Strength", Value::StartingStrength, "Starting Strength (N)", "N"},
        {"Flight Time", Value::FlightTime, "Flight Time (ms)", "ms"},
        {"Average Vudud", Value::MeanForce, "Average Vudud (N)", "N"},
        {"Average Power", Value::MeanPower, "Average Power (Watts)", "Watts"},
        {"0 - 30 % ms", Value::Time0To30, "0 - 30 % (ms)", "ms"},
        {"30 - 60 % ms", Value::Time30To60, "30 - 60 % (ms)", "ms"},
        {"60 - 90 % ms", Value::Time60To90, "60 - 90 % (ms)", "ms"},
        {"0 - 30 % N/s", Value::Rate0To30, "0 - 30 % (N/s)", "N/s"},
        {"30 - 60 % N/s", Value::Rate30To60, "30 - 60 % (N/s)", "N/s"},
        {"60 - 90 % N/s", Value::Rate60To90, "60 - 90 % (N/s)", "N/s"},
        {"Max Recruitement", Value::MaxRate, "Max (N/s)", ""}};
    if (kind == ComparisonKind::Drop) {
        // Keeps the entries up to Vudud/Bodyweight by position, so an entry inserted among the
        // first seven changes what drop tests offer.
        items.resize(7);
        items.push_back(
            {"Flight to Contact Ratio", Value::FlightTimeRatio, "Flight To Contact Ratio", ""});
        items.push_back({"RSI", Value::ReactiveStrengthIndex, "RSI (mm/ms)", "mm/ms"});
    }
    return items;
}

std::string TipText(double y, double x, double leftAxisSpan, const std::string& unit) {
    // With an axis spanning 20, a y of 34.56 cm at test 3 reads "35 cm at Test 3"; with one
    // spanning 8 it reads "34.6 cm at Test 3".
    return Fixed(y, leftAxisSpan > 10 ? 0 : 1) + " " + unit + " at Test " + Fixed(x, 0);
}

AxisRange LeftAxisRange(const std::vector<double>& values, bool elasticity) {
    // minmax_element returns the end iterator for an empty range, which must not be dereferenced
    // below.
    if (values.empty())
        return {0, 1};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double minY = *low;
    const double maxY = *high;
    if (elasticity)
        return {minY - 5, maxY + 5};
    // Plain scaling works only from 0 upwards: 20 to 40 gives 18 to 44, but a smallest value of
    // -10 would put the lower end at -9, above its own point.
    if (minY >= 0 && maxY > 0)
        return {minY * 0.9, maxY * 1.1};
    // Negative or all-zero values: a margin of a tenth on each side keeps every point inside.
    AxisRange range{minY - 0.1 * std::fabs(minY), maxY + 0.1 * std::fabs(maxY)};
    // The ends meet when all values are 0, where a tenth adds no margin; the axis then runs from
    // -1 to 1 instead of having no height.
    if (range.minimum == range.maximum)
        range = {range.minimum - 1, range.maximum + 1};
    return range;
}

std::string ExportText(ComparisonKind kind, const Cells& data, const Cells& second,
                       const std::string& maxCaption) {
    std::string text = "Comparison Export\n";
    const auto append = [&text](const Row& row, size_t from, size_t to) {
        for (size_t c = from; c < to && c < row.size(); ++c)
            text += row[c] + "\t";
    };
    if (kind == ComparisonKind::Elasticity) {
        text += "#\tTest Name\tOwner\tCreated\tElasticity % by Takeoff Velocity\tElasticity % by "
                "Jump Time\n";
        for (const Row& row : data) {
            append(row, 0, 6);
            text += "\n";
        }
        return text;
    }
    // These 15 captions stand for cells 0 to 14 of a data row, and the branches below continue the
    // same line. They are kept apart from DataCaptions, so a changed column has to be changed in
    // both.
    text += "#\tTest Name\tOwner\tCreated\tJump Height by Takeoff Velocity (cm)\tJump Height by "
            "Jump Time (cm)\tTakeoff Velocity (m/S)\tMaximum Power (watts)\tMaximum Impulse "
            "(kg*m/s)\tMaximum Vudud (N)\tForce / Bodyweight (N/Kg)\tStarting Strength "
            "(N)\tFlight Time (ms)\tAverage Vudud (N)\tAverage Power (Watts)\t";
    if (kind == ComparisonKind::Drop)
        text += "Flight to Contact Ratio\tRSI (mm/ms)\n";
    else {
        // Four contraction captions and seven recruitment ones, the last being `maxCaption`, make
        // 26 in all, matching 19 data cells plus cells 4 to 10 of the recruitment row. A drop line
        // has 15 + 2 = 17.
        text += "Contraction Time\tFlight Time / Contraction Time\tJump Height by Takeoff "
                "Velocity / Contraction Time\tFlight Time / Contraction Time % of "
                "Baseline\t0-30 (ms)\t30-60 (ms)\t60-90 (ms)\t0-30 (N/s)\t30-60 (N/s)\t60-90\t";
        text += maxCaption;
        text += "\n";
    }
    for (size_t r = 0; r < data.size(); ++r) {
        append(data[r], 0, data[r].size());
        // The grids are joined by index, so both must list the tests in the same order. A missing
        // second row leaves its line short, without placeholders.
        if (r < second.size()) {
            if (kind == ComparisonKind::Drop)
                append(second[r], 4, 6);
            else
                append(second[r], 4, 11);
        }
        text += "\n";
    }
    return text;
}

} // namespace comparison
