/*
 * Checks the jump window's static rule functions directly, with no window, platform or database.
 * Three of the tests walk a table of inputs and expected results, and the last compares two
 * formatted times. The loops use EXPECT, so a failing row prints its inputs and the remaining rows
 * still run.
 */
#include "measurement/TTestForm.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

struct ProperCase {
    float byTakeoffVelocity;
    float byFlightTime;
    bool proper;
};

// The quotient of the two heights must lie between 0.8 and 1.25: 12.5 / 10 still passes, 12.51 /
// 10 does not. A zero on either side is refused.
TEST(TTestFormRules, ProperJumps) {
    const ProperCase cases[] = {
        {10.0f, 8.0f, true},    // quotient 1.25 exactly
        {8.0f, 10.0f, false},   // 0.8 in extended precision lies below the double nearest 0.8
        {8.01f, 10.0f, true},   //
        {12.5f, 10.0f, true},   //
        {12.51f, 10.0f, false}, //
        {7.99f, 10.0f, false},  //
        {30.0f, 30.5f, true},   //
        {0.0f, 30.0f, false},   // a height of 0 is never a jump
        {30.0f, 0.0f, false},   //
        {0.0f, 0.0f, false},    //
    };
    for (const ProperCase& c : cases)
        EXPECT_EQ(TTestForm::IsProperJump(c.byTakeoffVelocity, c.byFlightTime), c.proper)
            << c.byTakeoffVelocity << " / " << c.byFlightTime;
}

struct ToleranceCase {
    float current;
    float reference;
    // In grams, while the weights are in newtons; each full 100 g allows 1 N and the remainder is
    // dropped.
    int checkGrams;
    bool changed;
};

// The tolerance applies in both directions, and a difference equal to it is no change: at 500 g,
// 745.00 against 750 passes and 744.99 does not.
TEST(TTestFormRules, WeightTolerance) {
    const ToleranceCase cases[] = {
        {755.00f, 750.0f, 500, false}, // exactly 5 N more asks nothing
        {755.01f, 750.0f, 500, true},  //
        {745.00f, 750.0f, 500, false}, //
        {744.99f, 750.0f, 500, true},  //
        {750.0f, 750.0f, 99, false},   // below 100 g the tolerance is 0 ...
        {750.5f, 750.0f, 99, true},    // ... and any change asks
        {-1.0f, 750.0f, 500, true},    // a weight check that could not be read
        {761.0f, 750.0f, 1150, false}, // whole newtons: 1150 g gives 11 N
        {761.5f, 750.0f, 1150, true},
    };
    for (const ToleranceCase& c : cases)
        EXPECT_EQ(TTestForm::WeightChanged(c.current, c.reference, c.checkGrams), c.changed)
            << c.current << " against " << c.reference << " at " << c.checkGrams << " g";
}

TEST(TTestFormRules, DropHeightEntries) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"300", 300},
        {"1", 1},
        {"00300", 300},
        {"0009999", 9999},
        {"000", std::nullopt},
        {"3o0", std::nullopt},
        {"000010000", std::nullopt},
        {"9999", 9999},
        {" 42 ", 42},
        {"0", std::nullopt},
        {"10000", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"65636", std::nullopt}, // never wrapped to 16 bits (100)
        {"3.5", std::nullopt},
        {"$10", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999", std::nullopt},
    };
    // An empty optional equals no number, so a refused entry cannot pass as a height of 0.
    for (const auto& [text, height] : cases)
        EXPECT_EQ(TTestForm::ParseDropHeight(text), height) << "'" << text << "'";
}

TEST(TTestFormRules, AutomaticNames) {
    // Single-digit day, month and time fields show the zero padding and the day-first order.
    EXPECT_EQ(TTestForm::AutomaticName(QDateTime(QDate(2024, 3, 5), QTime(7, 4, 9))),
              "05.03.2024 07.04.09");
    // An hour of 23 shows the 24-hour clock.
    EXPECT_EQ(TTestForm::AutomaticName(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))),
              "31.12.1999 23.59.58");
}

} // namespace
