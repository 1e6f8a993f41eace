// The block-skipping searches give what the plain sample-by-sample loops give, at every block
// edge, with NaN samples and with bounds outside the recording.

#include "analysis/CurveSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace CurveSearch;

namespace {

int PlainFirst(const Curve& f, int from, int none, auto hit) {
    for (int k = std::max(from, 0); k < int(f.size()); ++k)
        if (hit(f[k]))
            return k;
    return none;
}

int PlainExtreme(const Curve& f, int from, int to, auto better) {
    from = Clamp(from, int(f.size()));
    to = Clamp(to, int(f.size()));
    int best = from;
    for (int k = from + 1; k <= to; ++k)
        if (better(f[k], f[best]))
            best = k;
    return best;
}

// Curves of flat stretches (which blocks skip), steps and ramps, some samples NaN.
Curve RandomCurve(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> kind(0, 3), length(1, 150);
    std::uniform_real_distribution<float> level(-20, 2000);
    Curve f;
    while (int(f.size()) < n) {
        const int count = length(random);
        const float a = level(random), b = level(random);
        for (int i = 0; i < count && int(f.size()) < n; ++i)
            f.push_back(kind(random) == 0 ? a + (b - a) * i / count : a);
    }
    for (int i = 0; i < n / 97; ++i)
        f[random() % n] = NAN;
    return f;
}

// Whole newtons truncate toward zero as a cast does, and forces an int cannot hold come out as
// its ends.
TEST(CurveSearch, WholeNewtonsStayWithinAnInt) {
    struct Case {
        float force;
        int whole;
    };
    constexpr int Most = std::numeric_limits<int>::max(), Least = std::numeric_limits<int>::min();
    for (const Case& c :
         {Case{2.75f, 2}, Case{-2.75f, -2}, Case{0x1.fffffep30f, 2147483520}, Case{0x1p31f, Most},
          Case{3e9f, Most}, Case{HUGE_VALF, Most}, Case{-0x1p31f, Least}, Case{-1e10f, Least},
          Case{-HUGE_VALF, Least}, Case{std::nanf(""), 0}})
        EXPECT_EQ(WholeNewtons(c.force), c.whole) << c.force;
}

TEST(CurveSearch, AgreesWithThePlainLoops) {
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + int(random() % 700);
        const Curve f = RandomCurve(random, n);
        std::uniform_int_distribution<int> index(-70, n + 70);
        std::uniform_real_distribution<double> level(-20, 2000);
        for (int q = 0; q < 20; ++q) {
            const int from = index(random), to = index(random);
            // A level a float holds exactly, and one it does not.
            for (const double l : {std::round(level(random)), level(random) + 1e-9}) {
                ASSERT_EQ(FirstAtMost(f, from, l, -5),
                          PlainFirst(f, from, -5, [&](float v) { return v <= l; }));
                ASSERT_EQ(FirstBelow(f, from, l, -5),
                          PlainFirst(f, from, -5, [&](float v) { return v < l; }));
                ASSERT_EQ(FirstAtLeast(f, from, l, n),
                          PlainFirst(f, from, n, [&](float v) { return v >= l; }));
            }
            if (f.empty())
                continue;
            const int plainMaximum =
                PlainExtreme(f, from, to, [](float a, float b) { return a > b; });
            const int plainMinimum =
                PlainExtreme(f, from, to, [](float a, float b) { return a < b; });
            ASSERT_EQ(FirstMaximum(f, from, to), plainMaximum) << round << " " << from << " " << to;
            ASSERT_EQ(FirstMinimum(f, from, to), plainMinimum);
            // The same with the blocks of a stretch from the first sample summarised, ending
            // before, inside or past the searched one.
            detail::BlockSummary blocks;
            blocks.Summarise(f.data(), std::clamp(index(random), 0, n));
            ASSERT_EQ(FirstMaximum(f, from, to, &blocks), plainMaximum)
                << round << " " << from << " " << to << " " << blocks.blocks;
            ASSERT_EQ(FirstMinimum(f, from, to, &blocks), plainMinimum)
                << round << " " << from << " " << to << " " << blocks.blocks;

            // A backward scan of truncated running maxima, as the force extremes do it.
            int plainMax = 0, plainIndex = -1;
            for (int k = std::min(from, n - 1); k >= 0; --k)
                if (f[k] > plainMax)
                    plainMax = int(f[k]), plainIndex = k;
            int max = 0, maxIndex = -1;
            ScanDown<false>(
                f, from, [&](float v) { return v > max; },
                [&](int k) { max = int(f[k]), maxIndex = k; });
            ASSERT_EQ(maxIndex, plainIndex) << round << " " << from;
            int plainMin = 5000, plainMinIndex = -1;
            for (int k = std::min(from, n - 1); k >= 0; --k)
                if (f[k] < plainMin)
                    plainMin = int(f[k]), plainMinIndex = k;
            int min = 5000, minIndex = -1;
            ScanDown<true>(
                f, from, [&](float v) { return v < min; },
                [&](int k) { min = int(f[k]), minIndex = k; });
            ASSERT_EQ(minIndex, plainMinIndex) << round << " " << from;
        }
    }
}

// The force extremes' backward scans on whole newtons, from the searches: curves with negative
// forces or without, in whole newtons (ties, a largest force that is a whole number) or not,
// with NaN samples.
TEST(CurveSearch, TheWholeNewtonExtremesAgreeWithTheBackwardScans) {
    std::mt19937 random(777);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(random() % 700);
        Curve f = RandomCurve(random, n);
        for (float& v : f) {
            if (round % 2 == 0)
                v = std::round(v);
            if (round % 3 != 0)
                v = std::abs(v);
        }
        std::uniform_int_distribution<int> index(-5, n + 5);
        for (int q = 0; q < 20; ++q) {
            const int end = index(random);
            int plainMax = 0, plainIndex = 0;
            for (int k = std::min(end - 1, n - 1); k >= 0; --k)
                if (f[k] > plainMax)
                    plainMax = int(f[k]), plainIndex = k;
            detail::BlockSummary blocks;
            blocks.Summarise(f.data(), std::clamp(index(random), 0, n));
            for (const detail::BlockSummary* summary :
                 {static_cast<detail::BlockSummary*>(nullptr), &blocks}) {
                const ForceAt peak = PeakOnWholeNewtons(f, end, summary);
                ASSERT_EQ(peak.index, plainIndex) << round << " " << end << " " << blocks.blocks;
                if (plainMax > 0) {
                    ASSERT_EQ(peak.force, plainMax) << round << " " << end;
                }
            }

            const int at = Clamp(end, n);
            if (std::isnan(f[at]))
                continue;
            ForceAt plainMin{int(f[at]), at};
            for (int k = at - 1; k >= 0; --k)
                if (f[k] < plainMin.force)
                    plainMin = {int(f[k]), k};
            for (const detail::BlockSummary* summary :
                 {static_cast<detail::BlockSummary*>(nullptr), &blocks}) {
                const ForceAt minimum = MinimumBefore(f, at, summary);
                ASSERT_EQ(minimum.index, plainMin.index)
                    << round << " " << at << " " << blocks.blocks;
                ASSERT_EQ(minimum.force, plainMin.force) << round << " " << at;
            }
        }
    }
}

// The push-off peak walk sample by sample.
PushOffPeak PlainPushOffPeak(const Curve& f, int from, int lowest) {
    double force = f[from];
    int index = from;
    for (int k = from; k >= lowest + 1; --k) {
        if (f[k] + 5 < At(f, k + 2))
            break;
        if (f[k] >= force) {
            index = k;
            force = f[k];
        }
    }
    PushOffPeak p{force, index, index};
    while (p.valley > 0 && At(f, p.valley - 2) - 10 <= f[p.valley])
        --p.valley;
    return p;
}

// Long smooth rises and falls, in which the backward walks run far, with small wiggles, ties
// and now and then a NaN sample.
Curve SmoothCurve(std::mt19937& random, int n) {
    std::uniform_real_distribution<float> wiggle(-1.5f, 1.5f), slope(-9, 9);
    Curve f(static_cast<size_t>(n));
    float level = 800, step = slope(random);
    for (int k = 0; k < n; ++k) {
        if (random() % 60 == 0)
            step = slope(random);
        level += step;
        f[size_t(k)] = random() % 7 == 0 ? std::round(level) : level + wiggle(random);
    }
    for (int i = 0; i < n / 211; ++i)
        f[random() % n] = NAN;
    return f;
}

TEST(CurveSearch, TheBackwardWalksAgreeWithThePlainLoops) {
    std::mt19937 random(777);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(random() % 900);
        const Curve f = round % 2 ? SmoothCurve(random, n) : RandomCurve(random, n);
        std::uniform_int_distribution<int> index(0, n - 1);
        for (int q = 0; q < 20; ++q) {
            const int from = index(random);
            const int lowest = std::min(from, index(random)) - 1;
            const PushOffPeak plain = PlainPushOffPeak(f, from, lowest);
            const PushOffPeak fast = FindPushOffPeak(f, from, lowest);
            ASSERT_EQ(fast.index, plain.index) << round << " " << from << " " << lowest;
            ASSERT_EQ(fast.valley, plain.valley) << round << " " << from << " " << lowest;
            if (!std::isnan(plain.force)) {
                ASSERT_EQ(fast.force, plain.force);
            }
            for (const float margin : {1.0f, 0.25f}) {
                int p = from;
                while (p > 0 && f[p - 1] + margin > f[p])
                    --p;
                ASSERT_EQ(BackWhileRisingBelow(f, from, margin), p) << round << " " << from;
            }
            // Back while below a level: a sample's, a quarter of a float's step above and below
            // it (where a level rounded to a float would meet the sample), 95 % of it, none.
            const float at = std::isnan(f[size_t(from)]) ? 700.3f : f[size_t(from)];
            const double step = double(std::nextafter(at, HUGE_VALF)) - double(at);
            for (const double level : {double(at), double(at) + step / 4, double(at) - step / 4,
                                       double(at) * 0.95, -HUGE_VAL, HUGE_VAL, 0.0}) {
                int k = from;
                while (k >= 0 && f[k] < level)
                    --k;
                ASSERT_EQ(detail::BackWhileBelow(f.data(), from, level), k)
                    << round << " " << from << " " << level;
            }
        }
    }
}

// A NaN sample anywhere before a long flat stretch, which the valley's walk crosses a block at a
// time, stops the walk where the plain loop stops, also as the sample two before a block's first.
TEST(CurveSearch, ANaNSampleStopsTheValleyOfAFlatStretch) {
    for (int nan = 0; nan < 300; ++nan) {
        Curve f(300, 500.0f);
        f[size_t(nan)] = NAN;
        for (const int from : {299, 260}) {
            const PushOffPeak plain = PlainPushOffPeak(f, from, 250);
            const PushOffPeak fast = FindPushOffPeak(f, from, 250);
            ASSERT_EQ(fast.index, plain.index) << nan << " " << from;
            ASSERT_EQ(fast.valley, plain.valley) << nan << " " << from;
        }
    }
}

TEST(CurveSearch, AFirstSampleThatIsNaNStaysTheExtreme) {
    const Curve f{NAN, 3, 900, -4};
    EXPECT_EQ(FirstMaximum(f, 0, 3), 0);
    EXPECT_EQ(FirstMinimum(f, 0, 3), 0);
    EXPECT_EQ(FirstMaximum(f, 1, 3), 2);
    EXPECT_EQ(FirstMinimum(f, 1, 3), 3);
}

} // namespace
