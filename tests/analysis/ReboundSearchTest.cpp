// The rebound analyses' searches against the curve searches and plain loops they stand for, on
// random curves: long smooth rises and falls that the backward walks cross a block or four runs
// at a time, with wiggles, ties, flat stretches and (where a search allows it) NaN samples.

#include "analysis/ReboundSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using CurveSearch::Curve;
using CurveSearch::PushOffPeak;

namespace {

Curve ReboundCurve(std::mt19937& random, int n, bool withNaN) {
    std::uniform_real_distribution<float> wiggle(-1.5f, 1.5f), slope(-9, 9);
    Curve f(static_cast<size_t>(n));
    float level = 800, step = slope(random);
    for (int k = 0; k < n; ++k) {
        const unsigned pick = random() % 60;
        if (pick == 0)
            step = slope(random);
        else if (pick == 1)
            step = 0; // a flat stretch, as before a landing
        level += step;
        f[size_t(k)] = step == 0 || random() % 7 == 0 ? std::round(level) : level + wiggle(random);
    }
    if (withNaN)
        for (int i = 0; i < n / 211; ++i)
            f[random() % n] = NAN;
    return f;
}

TEST(ReboundSearch, ThePushOffPeakOfFiniteSamplesIsTheCurveSearchOne) {
    std::mt19937 random(4242);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(random() % 1500);
        const Curve f = ReboundCurve(random, n, false);
        std::uniform_int_distribution<int> index(0, n - 1);
        for (int q = 0; q < 20; ++q) {
            const int from = index(random);
            const int lowest = std::min(from, index(random)) - 1;
            const PushOffPeak expected = CurveSearch::FindPushOffPeak(f, from, lowest);
            const PushOffPeak found = ReboundSearch::FindFinitePushOffPeak(f, from, lowest);
            ASSERT_EQ(found.index, expected.index) << round << " " << from << " " << lowest;
            ASSERT_EQ(found.valley, expected.valley) << round << " " << from << " " << lowest;
            ASSERT_EQ(found.force, expected.force) << round << " " << from << " " << lowest;
        }
    }
}

TEST(ReboundSearch, TheBackwardWalksAgreeWithThePlainLoops) {
    std::mt19937 random(99);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(random() % 1500);
        const Curve f = ReboundCurve(random, n, round % 2 == 1);
        std::uniform_int_distribution<int> index(0, n - 1);
        for (int q = 0; q < 20; ++q) {
            const int from = index(random);
            for (const float margin : {1.0f, 0.25f}) {
                int p = from;
                while (p > 0 && f[p - 1] + margin > f[p])
                    --p;
                ASSERT_EQ(ReboundSearch::BackWhileRisingBelow(f, from, margin), p)
                    << round << " " << from;
            }
            // A level a float holds and one it does not, and one above every force.
            const double levels[] = {double(f[size_t(index(random))]), f[size_t(from)] + 0.1, 1e9};
            for (const double level : levels) {
                int last = from;
                while (last >= 0 && !(double(f[size_t(last)]) >= level))
                    --last;
                ASSERT_EQ(ReboundSearch::LastAtLeast(f, from, level), last)
                    << round << " " << from << " " << level;
            }
        }
    }
}

// One sample lower than its neighbours two earlier by more or less than 10 N, anywhere in a
// long flat stretch that the valley's walk crosses a block at a time: the walk stops where
// FindPushOffPeak's does (also for the dip as one of the two samples before a block).
TEST(ReboundSearch, ADipInAFlatStretchStopsTheValleyWhereTheCurveSearchDoes) {
    for (const float depth : {10.5f, 9.5f, 30.0f})
        for (int dip = 0; dip < 400; ++dip) {
            Curve f(400, 500.0f);
            f[size_t(dip)] -= depth;
            for (int k = 390; k < 400; ++k)
                f[size_t(k)] = 500.0f + float(k - 389); // the push-off's last rise
            for (const int from : {399, 395}) {
                const PushOffPeak expected = CurveSearch::FindPushOffPeak(f, from, 380);
                const PushOffPeak found = ReboundSearch::FindFinitePushOffPeak(f, from, 380);
                ASSERT_EQ(found.index, expected.index) << depth << " " << dip << " " << from;
                ASSERT_EQ(found.valley, expected.valley) << depth << " " << dip << " " << from;
            }
        }
}

} // namespace
