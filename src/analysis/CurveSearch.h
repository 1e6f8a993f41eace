#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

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

// F[index] with the index clamped to the recording (which must not be empty).
inline double At(const Curve& f, int index) {
    return f[Clamp(index, int(f.size()))];
}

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
    const int n = int(f.size());
    // The running peak in a register, in floats: every value it takes is a sample.
    float force = f[from];
    int index = from;
    int k = from;
    // Near the end the sample two later is clamped to the last one.
    for (; k >= lowest + 1 && k + 2 > n - 1; --k) {
        if (f[k] + 5 < f[n - 1])
            break;
        if (f[k] >= force) {
            index = k;
            force = f[k];
        }
    }
    if (!(k + 2 > n - 1)) {
        for (; k >= lowest + 1; --k) {
            if (f[k] + 5 < f[k + 2])
                break;
            if (f[k] >= force) {
                index = k;
                force = f[k];
            }
        }
    }
    PushOffPeak p{force, index, index};
    while (p.valley > 0 && At(f, p.valley - 2) - 10 <= f[p.valley])
        --p.valley;
    return p;
}

namespace detail {

constexpr int Lanes = 8;
constexpr int Block = 8 * Lanes;

// The lowest (Lowest) or highest force of p[0 ... Block - 1], NaN samples left out.
template <bool Lowest> float BlockExtreme(const float* p) {
    float lanes[Lanes];
    for (int j = 0; j < Lanes; ++j)
        lanes[j] = Lowest ? HUGE_VALF : -HUGE_VALF;
    for (int g = 0; g < Block; g += Lanes)
        for (int j = 0; j < Lanes; ++j)
            lanes[j] = (Lowest ? p[g + j] < lanes[j] : p[g + j] > lanes[j]) ? p[g + j] : lanes[j];
    float value = lanes[0];
    for (int j = 1; j < Lanes; ++j)
        value = (Lowest ? lanes[j] < value : lanes[j] > value) ? lanes[j] : value;
    return value;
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

// The first sample holding the smallest (Lowest) or largest force among from ... to.
template <bool Lowest> int FirstExtreme(const Curve& f, int from, int to) {
    from = Clamp(from, int(f.size()));
    to = Clamp(to, int(f.size()));
    if (std::isnan(f[from]))
        return from; // no sample compares better than the first one then
    float lanes[Lanes];
    std::fill(lanes, lanes + Lanes, f[from]);
    int k = from + 1;
    for (; k + Lanes <= to + 1; k += Lanes)
        for (int j = 0; j < Lanes; ++j)
            lanes[j] = (Lowest ? f[k + j] < lanes[j] : f[k + j] > lanes[j]) ? f[k + j] : lanes[j];
    float value = lanes[0];
    for (int j = 1; j < Lanes; ++j)
        value = (Lowest ? lanes[j] < value : lanes[j] > value) ? lanes[j] : value;
    for (; k <= to; ++k)
        value = (Lowest ? f[k] < value : f[k] > value) ? f[k] : value;
    // The first sample reaching it: nothing lies beyond the extreme.
    const int first =
        Lowest ? FirstWhere<true>(f.data(), from, to + 1, [=](float v) { return v <= value; })
               : FirstWhere<false>(f.data(), from, to + 1, [=](float v) { return v >= value; });
    return first < 0 ? from : first;
}

} // namespace detail

// The first sample holding the largest force among from ... to (a later sample replaces it only
// when strictly larger).
inline int FirstMaximum(const Curve& f, int from, int to) {
    return detail::FirstExtreme<false>(f, from, to);
}

// The first sample holding the smallest force among from ... to.
inline int FirstMinimum(const Curve& f, int from, int to) {
    return detail::FirstExtreme<true>(f, from, to);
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

inline ForceAt MinimumBefore(const Curve& f, int peak) {
    ForceAt minimum{static_cast<int>(f[peak]), peak};
    ScanDown<true>(
        f, peak - 1, [&](float v) { return v < minimum.force; },
        [&](int k) {
            minimum = {static_cast<int>(f[k]), k};
        });
    return minimum;
}

// Height in cm reached with a take-off velocity (v^2 / (2 * 9.81)).
inline double HeightByVelocity(double v) {
    return v * v * 100 * 0.0509683995922528;
}

// Height in cm of a flight of `samples` sample times (g t^2 / 8 with g = 9.81).
inline double HeightByFlight(int samples, double dt) {
    const double t = samples * dt;
    return t * t * 9.81 * 100 * 0.125;
}

} // namespace CurveSearch
