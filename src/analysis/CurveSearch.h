#pragma once

#include "classlib/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Searches over a force curve shared by the analysis kinds. Every index they return or read lies
// within the samples, whatever the bounds they are given.
//
// The threshold searches first skip whole blocks of samples by the block's lowest or highest
// force, in loops over eight lanes that the compiler turns into vector instructions; the block
// that holds the answer is then searched sample by sample, so the results are those of the plain
// loops. NaN samples never meet a threshold, as in the plain comparisons.
namespace CurveSearch {

using Curve = std::vector<float>;

inline int Clamp(int index, int n) {
    return std::clamp(index, 0, std::max(n - 1, 0));
}

// A force in whole newtons, truncated toward zero as a cast does, and held within the range of
// an int (whose ends no cast may reach or pass); 0 for no number.
inline int WholeNewtons(float force) {
    if (force >= 0x1p31f)
        return std::numeric_limits<int>::max();
    if (force < -0x1p31f)
        return std::numeric_limits<int>::min();
    return force == force ? static_cast<int>(force) : 0;
}

// F[index] with the index clamped to the recording (which must not be empty).
inline double At(const Curve& f, int index) {
    return f[Clamp(index, int(f.size()))];
}

namespace detail {

constexpr int Lanes = 8;
constexpr int Block = 8 * Lanes;

// Four samples in one vector register (the compiler's vector extensions), and the comparisons'
// lane masks (-1 where true).
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

// A vector's lanes read from or written to memory that need not be aligned.
template <class Lanes> Lanes LoadLanes(const void* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class Lanes> void StoreLanes(void* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

inline Float4 Load4(const float* p) {
    return LoadLanes<Float4>(p);
}

inline Float4 Splat4(float x) {
    return Float4{x, x, x, x};
}

// Whether some lane is not 0: one comparison of the register and one look at its bytes, rather
// than four lanes taken out one by one.
inline bool AnyLane(Mask4 m) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_cmpeq_epi32(__m128i(m), _mm_setzero_si128())) != 0xFFFF;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// Whether every lane of a comparison's mask is set (-1).
inline bool EveryLane(Mask4 m) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(__m128i(m))) == 0xF;
#else
    return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
}

// Per lane, v where it lies below (Lowest) or above the running value, else the running value:
// a NaN sample never replaces it.
template <bool Lowest> Float4 Better(Float4 v, Float4 running) {
    return (Lowest ? v < running : v > running) ? v : running;
}

// The lowest (Lowest) or highest of the lanes of a and b, which hold no NaN.
template <bool Lowest> float Reduce(Float4 a, Float4 b) {
    const Float4 v = Better<Lowest>(b, a);
    float value = v[0];
    for (int j = 1; j < 4; ++j)
        value = (Lowest ? v[j] < value : v[j] > value) ? v[j] : value;
    return value;
}

// The lowest (Lowest) or highest force of p[0 ... Block - 1], NaN samples left out.
template <bool Lowest> float BlockExtreme(const float* p) {
    Float4 a = Splat4(Lowest ? HUGE_VALF : -HUGE_VALF), b = a;
    for (int g = 0; g < Block; g += Lanes) {
        a = Better<Lowest>(Load4(p + g), a);
        b = Better<Lowest>(Load4(p + g + 4), b);
    }
    return Reduce<Lowest>(a, b);
}

// The lowest (Lowest) or highest of `start` (no NaN) and the forces p[first ... last], NaN
// samples left out.
template <bool Lowest> float RangeExtreme(const float* p, int first, int last, float start) {
    Float4 a = Splat4(start), b = a;
    int k = first;
    for (; k + Lanes <= last + 1; k += Lanes) {
        a = Better<Lowest>(Load4(p + k), a);
        b = Better<Lowest>(Load4(p + k + 4), b);
    }
    float value = Reduce<Lowest>(a, b);
    for (; k <= last; ++k)
        value = (Lowest ? p[k] < value : p[k] > value) ? p[k] : value;
    return value;
}

// Checks of a run of Lanes samples p[0 ... Lanes - 1]: whether the force two samples later rises
// by more than `rise` N somewhere, and whether every sample lies less than `margin` N above the
// next one; the run's highest force (NaN samples left out; -inf for none).
inline bool AnyRiseAhead(const float* p, float rise) {
    const Float4 r = Splat4(rise);
    return AnyLane((Load4(p) + r < Load4(p + 2)) | (Load4(p + 4) + r < Load4(p + 6)));
}

inline bool EveryBelowNextPlus(const float* p, float margin) {
    const Float4 m = Splat4(margin);
    return EveryLane((Load4(p) + m > Load4(p + 1)) & (Load4(p + 4) + m > Load4(p + 5)));
}

inline float RunHighest(const float* p) {
    const Float4 none = Splat4(-HUGE_VALF);
    return Reduce<false>(Better<false>(Load4(p), none), Better<false>(Load4(p + 4), none));
}

// Whether the sample two earlier lies more than `drop` N above some sample of the run (NaN
// samples count as such), in doubles.
inline bool AnyDropBehind(const float* p, double drop) {
    using Double2 = double __attribute__((vector_size(16)));
    using Mask2 = long long __attribute__((vector_size(16)));
    const Double2 d = {drop, drop};
    Mask2 every = {-1, -1}; // lanes where each sample lies no more than `drop` below
    for (int j = 0; j < Lanes; j += 2) {
        const Double2 before = {double(p[j - 2]), double(p[j - 1])};
        const Double2 at = {double(p[j]), double(p[j + 1])};
        every &= before - d <= at;
    }
#if defined(__SSE2__)
    return _mm_movemask_pd(_mm_castsi128_pd(__m128i(every))) != 3;
#else
    return (every[0] & every[1]) == 0;
#endif
}

// Whether no sample of p[0 ... Block - 1] lies more than `drop` N below the sample two earlier,
// and none of them nor those two earlier is NaN: so when the highest of p[-2 ... Block - 1] less
// `drop` lies at or below the lowest of p[0 ... Block - 1], in doubles (rounding keeps the order,
// so each pair then passes the check of AnyDropBehind; the last two samples, taken into the
// highest, only make the condition stricter).
inline bool NoDropInBlock(const float* p, double drop) {
    Float4 lowest = Splat4(HUGE_VALF), highest = Splat4(-HUGE_VALF);
    Mask4 nan = {0, 0, 0, 0};
    for (int g = 0; g < Block; g += 4) {
        const Float4 at = Load4(p + g);
        lowest = Better<true>(at, lowest);
        highest = Better<false>(at, highest);
        nan |= at != at;
    }
    if (AnyLane(nan) || std::isnan(p[-2]) || std::isnan(p[-1]))
        return false;
    const float before = std::max({Reduce<false>(highest, highest), p[-2], p[-1]});
    return double(before) - drop <= double(Reduce<true>(lowest, lowest));
}

// The valley before a push-off peak at `peak`: down while F[valley - 2] - 10 <= F[valley] (the
// index two earlier clamped to the first sample), whole blocks (`noDropInBlock`, as
// NoDropInBlock tells it) and runs of Lanes steps checked at once first.
template <class BlockCheck>
inline int ValleyBefore(const Curve& f, int peak, BlockCheck noDropInBlock) {
    const float* d = f.data();
    int valley = peak;
    // The block check only tells that no sample of a block drops (its highest force before less
    // 10 N at or below its lowest), which a rise longer than 10 N fails even where no sample
    // drops: once a block has failed it, the runs of a block's length are checked first.
    int runsFirst = 0;
    for (;;) {
        if (runsFirst == 0 && valley - (Block - 1) >= 2 &&
            noDropInBlock(d + valley - (Block - 1), 10)) {
            valley -= Block;
            continue;
        }
        if (runsFirst == 0)
            runsFirst = Block / Lanes;
        if (valley - (Lanes - 1) >= 2 && !AnyDropBehind(d + valley - (Lanes - 1), 10)) {
            valley -= Lanes;
            --runsFirst;
        } else {
            break;
        }
    }
    while (valley > 0 && At(f, valley - 2) - 10 <= f[valley])
        --valley;
    return valley;
}

// The first k in [from, n) with hit(f[k]), or -1. A block can hold a hit only when its lowest
// (Lowest) or highest force is a hit, which is true of every threshold below or above.
template <bool Lowest, class Hit> int FirstWhere(const float* f, int from, int n, Hit hit) {
    int k = std::max(from, 0);
    for (; k + Block <= n; k += Block)
        if (hit(BlockExtreme<Lowest>(f + k)))
            break;
    for (; k < n; ++k)
        if (hit(f[k]))
            return k;
    return -1;
}

// The last k in [0, from] with hit(f[k]), or -1; the blocks are skipped as in FirstWhere.
template <bool Lowest, class Hit> int LastWhere(const float* f, int from, Hit hit) {
    for (int k = from; k >= 0; --k) {
        if ((k + 1) % Block == 0)
            while (k + 1 >= Block && !hit(BlockExtreme<Lowest>(f + k + 1 - Block)))
                k -= Block;
        if (k < 0)
            break;
        if (hit(f[k]))
            return k;
    }
    return -1;
}

// A level that a float holds exactly is compared in floats: the same outcome, cheaper.
template <bool Lowest, class Compare>
int FirstAgainst(const Curve& f, int from, double level, int none, Compare compare) {
    const float exact = static_cast<float>(level);
    const int n = int(f.size());
    const int k =
        double(exact) == level
            ? FirstWhere<Lowest>(f.data(), from, n, [=](float v) { return compare(v, exact); })
            : FirstWhere<Lowest>(f.data(), from, n,
                                 [=](float v) { return compare(double(v), level); });
    return k < 0 ? none : k;
}

// The lowest and highest force of each whole block of samples 0 ... end - 1 (NaN samples left
// out: HUGE_VALF and -HUGE_VALF for a block of NaN samples only), as BlockExtreme gives them:
// the searches given it read a block's extreme from it instead of from the block's samples, so
// that several searches over one long stretch read its samples once.
struct BlockSummary {
    std::vector<float> lowest, highest; // by block
    int blocks = 0;                     // the blocks summarised, from sample 0

    void Summarise(const float* f, int end) {
        blocks = std::max(end, 0) / Block;
        lowest.resize(std::size_t(blocks));
        highest.resize(std::size_t(blocks));
        for (int b = 0; b < blocks; ++b) {
            const float* p = f + b * Block;
            Float4 low0 = Splat4(HUGE_VALF), low1 = low0;
            Float4 high0 = Splat4(-HUGE_VALF), high1 = high0;
            for (int g = 0; g < Block; g += Lanes) {
                const Float4 x = Load4(p + g), y = Load4(p + g + 4);
                low0 = Better<true>(x, low0);
                low1 = Better<true>(y, low1);
                high0 = Better<false>(x, high0);
                high1 = Better<false>(y, high1);
            }
            lowest[std::size_t(b)] = Reduce<true>(low0, low1);
            highest[std::size_t(b)] = Reduce<false>(high0, high1);
        }
    }
    template <bool Lowest> float Extreme(int block) const {
        return Lowest ? lowest[std::size_t(block)] : highest[std::size_t(block)];
    }
};

// RangeExtreme with the blocks that `summary` holds, when given, read from it.
template <bool Lowest>
float RangeExtreme(const float* p, int first, int last, float start, const BlockSummary* summary) {
    if (!summary)
        return RangeExtreme<Lowest>(p, first, last, start);
    const int firstBlock = (std::max(first, 0) + Block - 1) / Block;
    const int endBlock = std::min(summary->blocks, (last + 1) / Block);
    if (firstBlock >= endBlock)
        return RangeExtreme<Lowest>(p, first, last, start);
    float value = RangeExtreme<Lowest>(p, first, firstBlock * Block - 1, start);
    for (int b = firstBlock; b < endBlock; ++b) {
        const float v = summary->Extreme<Lowest>(b);
        value = (Lowest ? v < value : v > value) ? v : value;
    }
    return RangeExtreme<Lowest>(p, endBlock * Block, last, value);
}

// FirstWhere with the blocks that `summary` holds, when given, checked by it.
template <bool Lowest, class Hit>
int FirstWhere(const float* f, int from, int n, Hit hit, const BlockSummary* summary) {
    if (!summary)
        return FirstWhere<Lowest>(f, from, n, hit);
    int k = std::max(from, 0);
    for (const int aligned = std::min(n, (k + Block - 1) / Block * Block); k < aligned; ++k)
        if (hit(f[k]))
            return k;
    for (int b = k / Block; b < std::min(summary->blocks, n / Block); ++b, k += Block)
        if (hit(summary->Extreme<Lowest>(b)))
            break;
    return FirstWhere<Lowest>(f, k, n, hit);
}

// LastWhere with the blocks that `summary` holds, when given, checked by it.
template <bool Lowest, class Hit>
int LastWhere(const float* f, int from, Hit hit, const BlockSummary* summary) {
    if (!summary)
        return LastWhere<Lowest>(f, from, hit);
    int k = from;
    while (k >= 0) {
        if ((k + 1) % Block == 0 && (k + 1) / Block <= summary->blocks) {
            // k ends a summarised block: down to the last block that can hold a hit.
            int b = (k + 1) / Block - 1;
            while (b >= 0 && !hit(summary->Extreme<Lowest>(b)))
                --b;
            if (b < 0)
                return -1;
            for (k = (b + 1) * Block - 1; k >= b * Block; --k)
                if (hit(f[k]))
                    return k;
            continue;
        }
        if (hit(f[k]))
            return k;
        --k;
    }
    return -1;
}

// The least float that every float F lies below exactly when it lies below `level` (NaN for a
// NaN level): the level of a comparison F < level taken in floats.
inline float FloatAbove(double level) {
    float bound = static_cast<float>(level);
    if (double(bound) < level)
        bound = std::nextafter(bound, HUGE_VALF);
    return bound;
}

// Where the walk `while (k >= 0 && f[k] < level) --k;` from `from` ends: the last sample at or
// before it that is not below the level (a NaN one is not), or -1. Runs of Lanes samples all
// below are passed at once.
inline int BackWhileBelow(const float* f, int from, double level) {
    const float bound = FloatAbove(level);
    const Float4 b = Splat4(bound);
    int k = from;
    while (k + 1 >= Lanes &&
           EveryLane((Load4(f + k + 1 - Lanes) < b) & (Load4(f + k + 5 - Lanes) < b)))
        k -= Lanes;
    while (k >= 0 && f[k] < bound)
        --k;
    return k;
}

// The first sample holding the smallest (Lowest) or largest force among from ... to; the blocks
// that `summary` holds, when given, are read from it.
template <bool Lowest>
int FirstExtreme(const Curve& f, int from, int to, const BlockSummary* summary) {
    from = Clamp(from, int(f.size()));
    to = Clamp(to, int(f.size()));
    if (std::isnan(f[from]))
        return from; // no sample compares better than the first one then
    const float value = RangeExtreme<Lowest>(f.data(), from + 1, to, f[from], summary);
    // The first sample reaching it: nothing lies beyond the extreme.
    const int first = FirstWhere<Lowest>(
        f.data(), from, to + 1, [=](float v) { return Lowest ? v <= value : v >= value; }, summary);
    return first < 0 ? from : first;
}

} // namespace detail

// The push-off peak of a rebound: backwards from `from` (a valid index) down to `lowest` + 1
// until the force two samples later rises by more than 5 N (the rise before the push-off); ties
// move to the earlier sample. Then the valley before it: where the force two samples earlier is
// more than 10 N higher.
struct PushOffPeak {
    double force;
    int index;
    int valley;
};

inline PushOffPeak FindPushOffPeak(const Curve& f, int from, int lowest) {
    using detail::Lanes;
    const int n = int(f.size());
    const float* d = f.data();
    // The running peak in a register, in floats: every value it takes is a sample.
    float force = d[from];
    int index = from;
    int k = from;
    // Near the end the sample two later is clamped to the last one.
    for (; k >= lowest + 1 && k + 2 > n - 1; --k) {
        if (d[k] + 5 < d[n - 1])
            break;
        if (d[k] >= force) {
            index = k;
            force = d[k];
        }
    }
    if (!(k + 2 > n - 1)) {
        // Whole runs k - Lanes + 1 ... k without the rise first: a run's highest force replaces
        // the running peak when at least as high, at the run's earliest sample holding it, which
        // is where the plain walk below leaves it.
        for (; k - (Lanes - 1) >= lowest + 1; k -= Lanes) {
            const float* run = d + k - (Lanes - 1);
            if (detail::AnyRiseAhead(run, 5))
                break;
            const float highest = detail::RunHighest(run);
            if (highest >= force) {
                int j = 0;
                while (j < Lanes && !(run[j] == highest))
                    ++j;
                if (j < Lanes) {
                    index = k - (Lanes - 1) + j;
                    force = highest;
                }
            }
        }
        for (; k >= lowest + 1; --k) {
            if (d[k] + 5 < d[k + 2])
                break;
            if (d[k] >= force) {
                index = k;
                force = d[k];
            }
        }
    }
    return {force, index, detail::ValleyBefore(f, index, [](const float* p, double drop) {
                return detail::NoDropInBlock(p, drop);
            })};
}

// Back from p while F[p - 1] + margin > F[p], as the plain loop
// `while (p > 0 && f[p - 1] + margin > f[p]) --p;` does (in floats); whole runs of Lanes steps
// are checked at once first.
inline int BackWhileRisingBelow(const Curve& f, int p, float margin) {
    using detail::Lanes;
    const float* d = f.data();
    while (p >= Lanes && detail::EveryBelowNextPlus(d + p - Lanes, margin))
        p -= Lanes;
    while (p > 0 && d[p - 1] + margin > d[p])
        --p;
    return p;
}

// The first sample holding the largest force among from ... to (a later sample replaces it only
// when strictly larger).
// The searches read the blocks that `summary` holds from it, when given.
inline int FirstMaximum(const Curve& f, int from, int to,
                        const detail::BlockSummary* summary = nullptr) {
    return detail::FirstExtreme<false>(f, from, to, summary);
}

// The first sample holding the smallest force among from ... to.
inline int FirstMinimum(const Curve& f, int from, int to,
                        const detail::BlockSummary* summary = nullptr) {
    return detail::FirstExtreme<true>(f, from, to, summary);
}

// The first sample from `from` on with F <= level, or `none` when there is none.
inline int FirstAtMost(const Curve& f, int from, double level, int none) {
    return detail::FirstAgainst<true>(f, from, level, none, [](auto v, auto l) { return v <= l; });
}

// The first sample from `from` on with F < level, or `none`.
inline int FirstBelow(const Curve& f, int from, double level, int none) {
    return detail::FirstAgainst<true>(f, from, level, none, [](auto v, auto l) { return v < l; });
}

// The first sample from `from` on with F >= level, or `none`.
inline int FirstAtLeast(const Curve& f, int from, double level, int none) {
    return detail::FirstAgainst<false>(f, from, level, none, [](auto v, auto l) { return v >= l; });
}

// Scans f[from] down to f[0], calling visit(k) only for samples that can beat the running value:
// a block is skipped when its highest (Lowest: lowest) force cannot, as told by beats(force).
template <bool Lowest, class Beats, class Visit>
void ScanDown(const Curve& f, int from, Beats beats, Visit visit) {
    int k = std::min(from, int(f.size()) - 1);
    for (; k >= 0; --k) {
        if (k + 1 >= detail::Block && (k + 1) % detail::Block == 0) {
            // k is the last sample of a whole block: skip every block that cannot beat.
            while (k + 1 >= detail::Block &&
                   !beats(detail::BlockExtreme<Lowest>(f.data() + k + 1 - detail::Block)))
                k -= detail::Block;
            if (k < 0)
                break;
        }
        if (beats(f[k]))
            visit(k);
    }
}

// The lowest force on whole newtons before sample `peak` (the start of the force rise that ends
// there), and its index; ties move to the later sample. Without an earlier sample: the peak.
struct ForceAt {
    int force;
    int index;
};

// The searches read the blocks that `summary` holds from it, when given.
inline ForceAt MinimumBefore(const Curve& f, int peak,
                             const detail::BlockSummary* summary = nullptr) {
    // With no force below 0 (nor one too large for a float to tell the next newton) whole
    // newtons are the forces rounded down: the scan ends at the last sample among 0 ... peak
    // whose force rounds down to that of the lowest one, found by the searches.
    if (peak >= 1 && f[peak] >= 0) {
        const float lowest = std::min(
            detail::RangeExtreme<true>(f.data(), 0, peak - 1, HUGE_VALF, summary), f[peak]);
        if (lowest >= 0 && lowest < 0x1p23f) {
            const float next = std::floor(lowest) + 1;
            const int k = detail::LastWhere<true>(
                f.data(), peak, [=](float v) { return v < next; }, summary);
            return {static_cast<int>(f[k]), k};
        }
    }
    ForceAt minimum{WholeNewtons(f[peak]), peak};
    ScanDown<true>(
        f, peak - 1, [&](float v) { return v < minimum.force; },
        [&](int k) {
            minimum = {WholeNewtons(f[k]), k};
        });
    return minimum;
}

// The peak of f[0 ... end - 1] as a scan down from end - 1 on whole newtons finds it: from 0 N
// on, a sample whose force exceeds the running whole newtons moves the index there. That is the
// first sample above the largest force's whole newtons, or, when the largest force is a whole
// number, the last sample holding it; index 0 when no force exceeds 0 N.
// The searches read the blocks that `summary` holds from it, when given.
inline ForceAt PeakOnWholeNewtons(const Curve& f, int end,
                                  const detail::BlockSummary* summary = nullptr) {
    end = std::min(end, int(f.size()));
    if (end <= 0)
        return {0, 0};
    const float highest = detail::RangeExtreme<false>(f.data(), 0, end - 1, -HUGE_VALF, summary);
    if (!(highest > 0))
        return {0, 0};
    const float whole = std::trunc(highest);
    const int k = highest > whole
                      ? detail::FirstWhere<false>(
                            f.data(), 0, end, [=](float v) { return v > whole; }, summary)
                      : detail::LastWhere<false>(
                            f.data(), end - 1, [=](float v) { return v >= whole; }, summary);
    return {WholeNewtons(f[k]), k};
}

// Height in cm reached with a take-off velocity (v^2 / 2g).
inline double HeightByVelocity(double v) {
    return v * v * 100 * (1 / (2 * classlib::Gravity));
}

// Height in cm of a flight of `samples` sample times (g t^2 / 8).
inline double HeightByFlight(int samples, double dt) {
    const double t = samples * dt;
    return t * t * classlib::Gravity * 100 * 0.125;
}

} // namespace CurveSearch
