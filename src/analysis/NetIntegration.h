#pragma once

#include <algorithm>
#include <cstring>

// The running sums of one pass over a record that integrates the net force to the net impulse
// (written to a) and the net impulse to the displacement (written to b), step k = 1, 2, ... in
// turn. Each step's trapezoid (F[k - 1] + F[k]) / 2 * dt is taken as (F[k - 1] + F[k]) * (dt / 2),
// the same value to the last bit (halving is exact), with F[k - 1] kept from the step before and
// k counted in a double (exact): fewer instructions per sample. The net impulse of step k is the
// impulse less weightOffset + k W dt. Made as a local of the pass, so that its values stay in
// registers. The largest values of the curves are found after the pass (LargestFromZero), in
// vector instructions, rather than in each step.
struct NetIntegration {
    const float* f;
    double* a;
    double* b;
    double halfStep;     // dt / 2
    double weightStep;   // W dt
    double step;         // dt / m (0 without a mass)
    double weightOffset; // the weight's impulse before step 1 that the net impulse leaves out
    double impulse;      // the force's impulse so far
    double displacement; // b of the step before
    double previous;     // F[k - 1]; F[k] after the step
    double index = 0;    // k
    double trap = 0;     // the last step's trapezoid

    // Step k; returns its net impulse. Offset false leaves weightOffset out, for a pass that
    // starts it at 0: 0 + k W dt is k W dt (a positive number), the same net impulse without an
    // addition per step.
    template <bool Offset = true> double Step(int k) {
        const double force = f[k];
        trap = (previous + force) * halfStep;
        previous = force;
        index += 1;
        impulse += trap;
        const double net =
            impulse - (Offset ? weightOffset + index * weightStep : index * weightStep);
        a[k] = net;
        displacement += net * step;
        b[k] = displacement;
        return net;
    }
};

// The largest of 0 and p[first ... end - 1], finite numbers, as a running std::max from 0 over
// them in turn gives it to the last bit: only a value above +0 replaces the start, and equal
// values are the same number. Four lanes at a time.
inline double LargestFromZero(const double* p, int first, int end) {
    using Double2 = double __attribute__((vector_size(16)));
    Double2 x = {0, 0}, y = x;
    int k = first;
    for (; k + 4 <= end; k += 4) {
        Double2 u, v;
        std::memcpy(&u, p + k, sizeof u);
        std::memcpy(&v, p + k + 2, sizeof v);
        x = u > x ? u : x;
        y = v > y ? v : y;
    }
    x = y > x ? y : x;
    double largest = x[1] > x[0] ? x[1] : x[0];
    for (; k < end; ++k)
        largest = std::max(largest, p[k]);
    return largest;
}
