// The cut of a fatigue recording into the recordings of its jumps.

#include "analysis/FatigueSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The split: 20 N, a landing only more than 60 samples after the previous one.
TEST(FatigueSplit, LandingsAt20NewtonsAndMoreThan60SamplesApart) {
    std::vector<float> totals(400, 700.0f);
    auto fill = [&totals](size_t from, size_t to, float value) {
        std::fill(totals.begin() + long(from), totals.begin() + long(to), value);
    };
    fill(30, 61, 0.0f);    // in the air; landed at 61, 61 samples after index 0
    fill(70, 100, 19.9f);  // in the air again, below 20 N
    fill(100, 122, 20.0f); // exactly 20 N is no landing
    // 700 N again from 122: 122 − 61 = 61 > 60, a landing.
    fill(200, 260, 0.0f);
    fill(260, 400, 20.5f); // lands at once: 260 − 122 > 60
    EXPECT_EQ(FatigueSplit::Landings(totals), (std::vector<size_t>{61, 122, 260}));

    std::vector<float> early(200, 700.0f);
    std::fill(early.begin(), early.begin() + 10, 0.0f); // in the air from the start
    // Back on the ground at 10, but only 61 samples after the start counts.
    EXPECT_EQ(FatigueSplit::Landings(early), std::vector<size_t>{61});
    EXPECT_TRUE(FatigueSplit::Landings(std::vector<float>(100, 700.0f)).empty());
}

// Each jump from one landing (the first from sample 0) up to the next; what follows the last
// landing belongs to no jump.
TEST(FatigueSplit, JumpsRunFromLandingToLanding) {
    std::vector<float> totals(500, 700.0f);
    std::fill(totals.begin() + 50, totals.begin() + 100, 0.0f);  // lands at 100
    std::fill(totals.begin() + 250, totals.begin() + 320, 0.0f); // lands at 320
    std::fill(totals.begin() + 450, totals.end(), 0.0f);         // never lands again
    const std::vector<FatigueSplit::Span> jumps = FatigueSplit::Jumps(totals);
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0].begin, 0u);
    EXPECT_EQ(jumps[0].end, 100u);
    EXPECT_EQ(jumps[1].begin, 100u);
    EXPECT_EQ(jumps[1].end, 320u);
    EXPECT_TRUE(FatigueSplit::Jumps({}).empty());
}

} // namespace
