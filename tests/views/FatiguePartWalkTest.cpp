// The division of a fatigue series into parts: end times from sample counts in whole
// milliseconds, the "By Seconds" maximum, and the parts by count and by seconds.

#include "views/FatiguePartWalk.h"

#include <gtest/gtest.h>

namespace {

using views::FatigueEndTimes;
using views::FatiguePart;
using views::FatiguePartMode;
using views::FatiguePartWalk;

struct EndTimesCase {
    std::vector<int> samples;
    int rate;
    std::vector<long long> expected;
};

class FatigueEndTimesTest : public testing::TestWithParam<EndTimesCase> {};

TEST_P(FatigueEndTimesTest, WholeMillisecondsPerJump) {
    EXPECT_EQ(FatigueEndTimes(GetParam().samples, GetParam().rate), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FatigueEndTimesTest,
    testing::Values(
        EndTimesCase{{1206}, 1200, {1005}}, // a floating quotient gave 1004
                                            // each jump is truncated on its own before it is added
        EndTimesCase{{1206, 1206, 601}, 1200, {1005, 2010, 2510}},
        EndTimesCase{{600, 600, 600}, 1200, {500, 1000, 1500}}, EndTimesCase{{3000}, 0, {0}},
        EndTimesCase{{}, 1200, {}}));

TEST(FatigueSecondsMaximumTest, TheTestsWholeSecondsPlusOne) {
    EXPECT_EQ(views::FatigueSecondsMaximum(3 * 1200, 1200), 4); // a 3-second test
    EXPECT_EQ(views::FatigueSecondsMaximum(3 * 1200 - 1, 1200), 3);
    EXPECT_EQ(views::FatigueSecondsMaximum(60 * 1200, 1200), 61);
    EXPECT_EQ(views::FatigueSecondsMaximum(5000, 0), 1);
}

struct WalkCase {
    const char* name;
    std::vector<long long> endTimes;
    FatiguePartMode mode;
    int value;
    std::vector<FatiguePart> expected;
};

class FatiguePartWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(FatiguePartWalkTest, Parts) {
    const WalkCase& c = GetParam();
    EXPECT_EQ(FatiguePartWalk(c.endTimes, c.mode, c.value), c.expected);
}

std::vector<long long> Every600Ms(int jumps) {
    std::vector<long long> times;
    for (int j = 1; j <= jumps; ++j)
        times.push_back(600LL * j);
    return times;
}

INSTANTIATE_TEST_SUITE_P(
    Series, FatiguePartWalkTest,
    testing::Values(
        // The last part keeps the full span although it holds fewer jumps.
        WalkCase{"TenJumpsByFour",
                 Every600Ms(10),
                 FatiguePartMode::ByCount,
                 4,
                 {{0, 4, "1 - 4"}, {4, 4, "5 - 8"}, {8, 2, "9 - 12"}}},
        WalkCase{"EightJumpsByFour",
                 Every600Ms(8),
                 FatiguePartMode::ByCount,
                 4,
                 {{0, 4, "1 - 4"}, {4, 4, "5 - 8"}}},
        WalkCase{"ByOne",
                 Every600Ms(3),
                 FatiguePartMode::ByCount,
                 1,
                 {{0, 1, "1 - 1"}, {1, 1, "2 - 2"}, {2, 1, "3 - 3"}}},
        WalkCase{"ByFiveSeconds",
                 {3000, 4200, 5500, 12100},
                 FatiguePartMode::BySeconds,
                 5,
                 {{0, 2, "0 - 5"}, {2, 1, "5 - 10"}, {3, 1, "10 - 15"}}},
        // The window 5 - 10 s holds no jump's end and gets no part.
        WalkCase{"AnEmptyWindowHasNoPart",
                 {1000, 4999, 12000},
                 FatiguePartMode::BySeconds,
                 5,
                 {{0, 2, "0 - 5"}, {2, 1, "10 - 15"}}},
        // A jump ending at exactly 5000 ms lies in the window that starts at 5 s.
        WalkCase{"AWindowStartsAtItsFirstMillisecond",
                 {4999, 5000},
                 FatiguePartMode::BySeconds,
                 5,
                 {{0, 1, "0 - 5"}, {1, 1, "5 - 10"}}},
        WalkCase{"OneJump", {2500}, FatiguePartMode::BySeconds, 5, {{0, 1, "0 - 5"}}},
        WalkCase{"OneJumpByCount", {2500}, FatiguePartMode::ByCount, 4, {{0, 1, "1 - 4"}}},
        WalkCase{"ZeroGivesNoParts", Every600Ms(4), FatiguePartMode::BySeconds, 0, {}},
        WalkCase{"NoJumps", {}, FatiguePartMode::ByCount, 4, {}}),
    [](const testing::TestParamInfo<WalkCase>& tested) { return std::string(tested.param.name); });

} // namespace
