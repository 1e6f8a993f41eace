/*
 * Checks how a fatigue test is divided into parts and how the average of each part is placed,
 * labelled and charted. A filter divides either by a number of jumps or by seconds; from it come
 * the number of columns, their labels and the parts with column, average and cell text. The tests
 * use made jumps with heights 1, 2, 3 and so on, so an average tells which jumps went into it.
 * Axis ranges, titles, units and tips are checked apart from the parts.
 */
#include "comparison/FatigueComparison.h"
#include "analysis/TestResults.h"
#include "classlib/NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using comparison::AxisRange;
using comparison::FatigueComparedPart;
using comparison::FatigueFilter;
using views::FatiguePartMode;

constexpr FatiguePartMode Count = FatiguePartMode::ByCount;
constexpr FatiguePartMode Seconds = FatiguePartMode::BySeconds;

// Analysed jumps whose height by take-off velocity is 1, 2, 3 … m/100.
std::vector<TestResults> Jumps(int n) {
    // Fields that are not set keep their initial values, so choosing another parameter gives an
    // average of zero.
    std::vector<TestResults> jumps(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        jumps[size_t(j)].Analysed = true;
        jumps[size_t(j)].HeightByTakeoffVelocity = j + 1;
    }
    return jumps;
}

// The pointers lead into the vector passed in, which has to outlive them and must not grow in the
// meantime.
std::vector<const TestResults*> Pointers(const std::vector<TestResults>& jumps) {
    std::vector<const TestResults*> pointers;
    for (const TestResults& r : jumps)
        pointers.push_back(&r);
    return pointers;
}

TEST(FatigueComparisonTest, PartColumnsFollowTheCheckedFilter) {
    struct Case {
        int jumps;
        long long samples;
        int rate;
        FatigueFilter filter;
        int columns;
    };
    // The number of columns is the whole number of full parts plus one: 8 jumps by 4 give 2 + 1 =
    // 3. By seconds the length is cut to whole seconds first, so 47999 samples at 1200 Hz count as
    // 39 s and give 39 / 5 + 1 = 8, one less than 40 s. A filter value of 0 gives no columns,
    // while a rate of 0 only makes the length 0 and leaves one column.
    const Case cases[] = {
        {8, 48000, 1200, {Count, 4}, 3},  // the third column stays empty
        {12, 72000, 1200, {Count, 4}, 4}, // a full last part still opens a column
        {120, 720000, 1200, {Count, 1}, 121}, {8, 48000, 1200, {Seconds, 5}, 9}, // 40 s
        {8, 47999, 1200, {Seconds, 5}, 8}, // 39.999 s counts in whole seconds
        {8, 48000, 1200, {Count, 0}, 0},   // a value being typed
        {8, 48000, 1200, {Seconds, 0}, 0},    {8, 48000, 0, {Seconds, 5}, 1}, // no rate: no length
    };
    for (const Case& c : cases)
        EXPECT_EQ(comparison::FatiguePartColumns(c.jumps, c.samples, c.rate, c.filter), c.columns)
            << c.jumps << " jumps, " << c.samples << " samples, value " << c.filter.value;
}

TEST(FatigueComparisonTest, PartsByCountFillTheirColumnsInOrder) {
    const std::vector<TestResults> jumps = Jumps(8);
    const std::vector<int> samples(8, 6000);
    // Parts start at column 2. Heights 1 to 4 average 2.5 and heights 5 to 8 average 6.5. No part
    // is made for the third column, although it has the label 9 - 12.
    const std::vector<FatigueComparedPart> parts =
        comparison::FatigueComparedParts(Pointers(jumps), samples, 1200, {Count, 4}, 0);
    const std::vector<FatigueComparedPart> expected = {{2, "1 - 4", 2.5, "2.50"},
                                                       {3, "5 - 8", 6.5, "6.50"}};
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(comparison::FatiguePartLabels(3, {Count, 4}),
              (std::vector<std::string>{"1 - 4", "5 - 8", "9 - 12"}));
    // The chosen parameter alone goes into the cells.
    const auto flight =
        comparison::FatigueComparedParts(Pointers(jumps), samples, 1200, {Count, 4}, 10);
    // Parameter 10 was left unset in the made jumps, so zeros show that the heights of parameter 0
    // are not used for it.
    ASSERT_EQ(flight.size(), 2u);
    EXPECT_EQ(flight[0].cell, "0.00");
    // A filter value of 0 must give no parts instead of a division by zero.
    EXPECT_TRUE(
        comparison::FatigueComparedParts(Pointers(jumps), samples, 1200, {Count, 0}, 0).empty());
}

// A window in which no part closes leaves its column empty; a part without analysed jumps
// leaves its cell empty and has no point.
TEST(FatigueComparisonTest, PartsBySecondsGoIntoTheirWindowsColumn) {
    std::vector<TestResults> jumps = Jumps(4);
    jumps[3].Analysed = false;
    // Ends at 1 s, 13 s, 14 s and 21 s.
    const std::vector<int> samples = {1000, 12000, 1000, 7000};
    const std::vector<FatigueComparedPart> parts =
        comparison::FatigueComparedParts(Pointers(jumps), samples, 1000, {Seconds, 5}, 0);
    const std::vector<FatigueComparedPart> expected = {
        {2, "0 - 5", 1.0, "1.00"}, {4, "10 - 15", 2.5, "2.50"}, {6, "20 - 25", std::nullopt, ""}};
    EXPECT_EQ(parts, expected);
    // The four jumps add up to 21000 samples, which is 21 s and gives 21 / 5 + 1 = 5 columns.
    EXPECT_EQ(comparison::FatiguePartColumns(4, 21000, 1000, {Seconds, 5}), 5);
    EXPECT_EQ(comparison::FatiguePartLabels(5, {Seconds, 5}),
              (std::vector<std::string>{"0 - 5", "5 - 10", "10 - 15", "15 - 20", "20 - 25"}));
}

TEST(FatigueComparisonTest, LeftAxisHoldsEveryPoint) {
    struct Case {
        std::vector<double> values;
        AxisRange range;
    };
    // The upper end lies a tenth above 200, at 220, while the lower end falls below zero although
    // each point is positive. For values below zero the ends are -4 x 1.1 and -2 x 0.9.
    const Case cases[] = {
        {{10, 55, 200}, {-10, 220}},
        {{}, {0, 1}},             // no points
        {{-4, -2}, {-4.4, -1.8}}, // the largest below 0
        {{0, 0}, {-1, 1}},
    };
    for (const Case& c : cases) {
        const AxisRange range = comparison::FatigueLeftAxisRange(c.values);
        EXPECT_NEAR(range.minimum, c.range.minimum, 1e-9) << c.values.size();
        EXPECT_NEAR(range.maximum, c.range.maximum, 1e-9) << c.values.size();
    }
}

TEST(FatigueComparisonTest, ParametersShareTitlesButKeepTheirUnits) {
    EXPECT_EQ(comparison::FatigueAxisTitleOf(0), "Jump Height (cm)");
    EXPECT_EQ(comparison::FatigueAxisTitleOf(1), "Jump Height (cm)");
    EXPECT_EQ(comparison::FatigueAxisTitleOf(7), "Max Vudud (N)");
    EXPECT_EQ(comparison::FatigueUnitOf(6), "kg*ms/s");
    EXPECT_EQ(comparison::FatigueUnitOf(11), "");
}

TEST(FatigueComparisonTest, TipTextUsesTheLocalesSeparator) {
    // The separator is shared by the whole process and no fixture resets it here, so the last line
    // does. The EXPECT checks between do not leave the test early.
    classlib::SetDecimalSeparator(",");
    EXPECT_EQ(comparison::FatigueTipText(3.74, 8, "cm"), "3,7 cm");
    EXPECT_EQ(comparison::FatigueTipText(123.4, 330, "N"), "123 N");
    // The blank before the unit is written even when the unit is empty.
    EXPECT_EQ(comparison::FatigueTipText(1.26, 2, ""), "1,3 ");
    classlib::SetDecimalSeparator(std::nullopt);
}

} // namespace
