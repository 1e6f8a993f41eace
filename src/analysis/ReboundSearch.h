#pragma once

#include "analysis/CurveSearch.h"

#include <algorithm>
#include <cmath>

// Searches of the rebound analyses (the drop jump and the jumps of a fatigue series) over a force
// curve, in the manner of CurveSearch: whole blocks or runs of samples are checked at once first,
// and the answers are those of the plain loops. Every index they return or read lies within the
// samples.
namespace ReboundSearch {

using CurveSearch::At;
using CurveSearch::Curve;
using CurveSearch::PushOffPeak;
namespace detail = CurveSearch::detail;

// The last sample at or before `from` with F >= level, or -1: whole blocks down from `from`
// whose highest force is below the level are skipped, then runs of eight samples, then single
// samples.
inline int LastAtLeast(const Curve& f, int from, double level) {
    const float* d = f.data();
    int k = std::min(from, int(f.size()) - 1);
    const float exact = static_cast<float>(level);
    const bool inFloats = double(exact) == level;
    auto hit = [&](float v) { return inFloats ? v >= exact : double(v) >= level; };
    while (k + 1 >= detail::Block && !hit(detail::BlockExtreme<false>(d + k + 1 - detail::Block)))
        k -= detail::Block;
    while (k + 1 >= detail::Lanes && !hit(detail::RunHighest(d + k + 1 - detail::Lanes)))
        k -= detail::Lanes;
    for (; k >= 0; --k)
        if (hit(d[k]))
            return k;
    return -1;
}

// CurveSearch::BackWhileRisingBelow, four runs of Lanes steps tested at once while they last.
inline int BackWhileRisingBelow(const Curve& f, int p, float margin) {
    using namespace detail;
    constexpr int Steps = 4 * Lanes;
    const float* d = f.data();
    const Float4 m = Splat4(margin);
    for (; p >= Steps; p -= Steps) {
        Mask4 every = {-1, -1, -1, -1};
        for (int g = p - Steps; g < p; g += 4)
            every &= Load4(d + g) + m > Load4(d + g + 1);
        if (!EveryLane(every))
            break;
    }
    return CurveSearch::BackWhileRisingBelow(f, p, margin);
}

// Whether no sample of p[0 ... Block - 1] lies more than `drop` N below the sample two earlier,
// as NoDropInBlock tells it, for samples that are all numbers: the highest of p[-2 ... Block - 1]
// less `drop` at or below the lowest of p[0 ... Block - 1], in doubles. Two comparisons per four
// samples, without NoDropInBlock's test for NaN.
inline bool NoDropInFiniteBlock(const float* p, double drop) {
    using namespace detail;
    Float4 lowest = Load4(p), highest = lowest;
    for (int g = 4; g < Block; g += 4) {
        const Float4 at = Load4(p + g);
        lowest = Better<true>(at, lowest);
        highest = Better<false>(at, highest);
    }
    const float before = std::max({Reduce<false>(highest, highest), p[-2], p[-1]});
    return double(before) - drop <= double(Reduce<true>(lowest, lowest));
}

// Whether the force two samples later rises by more than `rise` N somewhere in the runs
// p[0 ... 4 Lanes - 1], as AnyRiseAhead tells it of each: one test of the lanes for four runs.
inline bool AnyRiseAheadInFourRuns(const float* p, float rise) {
    using namespace detail;
    const Float4 r = Splat4(rise);
    Mask4 rises = {0, 0, 0, 0};
    for (int g = 0; g < 4 * Lanes; g += 4)
        rises |= Load4(p + g) + r < Load4(p + g + 2);
    return AnyLane(rises);
}

// FindPushOffPeak for a curve whose samples are all numbers: the same peak and valley. The walk
// back from `from` only looks for the rise that ends it; the peak it walked over is then the
// largest force of the samples it passed, at the earliest of them holding it (a later sample
// holding it gives way to an earlier one), found by the block searches. The valley's blocks are
// checked by NoDropInFiniteBlock.
inline PushOffPeak FindFinitePushOffPeak(const Curve& f, int from, int lowest) {
    using detail::Lanes;
    const int n = int(f.size());
    const float* d = f.data();
    int k = from;
    // Near the end the sample two later is clamped to the last one.
    while (k >= lowest + 1 && k + 2 > n - 1 && !(d[k] + 5 < d[n - 1]))
        --k;
    if (k >= lowest + 1 && !(k + 2 > n - 1)) {
        // Whole runs k - Lanes + 1 ... k without the rise first, four at a time while they last.
        while (k - (4 * Lanes - 1) >= lowest + 1 &&
               !AnyRiseAheadInFourRuns(d + k - (4 * Lanes - 1), 5))
            k -= 4 * Lanes;
        while (k - (Lanes - 1) >= lowest + 1 && !detail::AnyRiseAhead(d + k - (Lanes - 1), 5))
            k -= Lanes;
        while (k >= lowest + 1 && !(d[k] + 5 < d[k + 2]))
            --k;
    }
    // The walk passed k + 1 ... from (at least `from` itself, where the running peak starts).
    const int first = std::min(k + 1, from);
    const float highest = detail::RangeExtreme<false>(d, first, from, d[from]);
    const int index =
        detail::FirstWhere<false>(d, first, from + 1, [=](float v) { return v >= highest; });
    return {d[index], index, detail::ValleyBefore(f, index, [](const float* p, double drop) {
                return NoDropInFiniteBlock(p, drop);
            })};
}

} // namespace ReboundSearch
