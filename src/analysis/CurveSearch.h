#pragma once

#include <algorithm>
#include <vector>

// Searches over a force curve shared by the analysis kinds. Every index they return or read lies
// within the samples, whatever the bounds they are given.
namespace CurveSearch {

using Curve = std::vector<float>;

inline int Clamp(int index, int n) {
    return std::clamp(index, 0, std::max(n - 1, 0));
}

// F[index] with the index clamped to the recording (which must not be empty).
inline double At(const Curve& f, int index) {
    return f[Clamp(index, int(f.size()))];
}

// The first sample holding the largest force among from ... to (a later sample replaces it only
// when strictly larger).
inline int FirstMaximum(const Curve& f, int from, int to) {
    from = Clamp(from, int(f.size()));
    to = Clamp(to, int(f.size()));
    int best = from;
    for (int k = from + 1; k <= to; ++k)
        if (f[k] > f[best])
            best = k;
    return best;
}

// The first sample holding the smallest force among from ... to.
inline int FirstMinimum(const Curve& f, int from, int to) {
    from = Clamp(from, int(f.size()));
    to = Clamp(to, int(f.size()));
    int best = from;
    for (int k = from + 1; k <= to; ++k)
        if (f[k] < f[best])
            best = k;
    return best;
}

// The first sample from `from` on with F <= level, or `none` when there is none.
inline int FirstAtMost(const Curve& f, int from, double level, int none) {
    for (int k = std::max(from, 0); k < int(f.size()); ++k)
        if (f[k] <= level)
            return k;
    return none;
}

// The first sample from `from` on with F < level, or `none`.
inline int FirstBelow(const Curve& f, int from, double level, int none) {
    for (int k = std::max(from, 0); k < int(f.size()); ++k)
        if (f[k] < level)
            return k;
    return none;
}

// The first sample from `from` on with F >= level, or `none`.
inline int FirstAtLeast(const Curve& f, int from, double level, int none) {
    for (int k = std::max(from, 0); k < int(f.size()); ++k)
        if (f[k] >= level)
            return k;
    return none;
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
