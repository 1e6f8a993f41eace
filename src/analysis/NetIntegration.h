#pragma once

#include <algorithm>

// The running sums of one pass over a record that integrates the net force to the net impulse
// (written to a) and the net impulse to the displacement (written to b), step k = 1, 2, ... in
// turn. Each step's trapezoid (F[k - 1] + F[k]) / 2 * dt is taken as (F[k - 1] + F[k]) * (dt / 2),
// the same value to the last bit (halving is exact), with F[k - 1] kept from the step before and
// k counted in a double (exact): fewer instructions per sample. The net impulse of step k is the
// impulse less weightOffset + k W dt. Made as a local of the pass, so that its values stay in
// registers.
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
    double maxNet = 0;
    double maxDisplacement = 0;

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
        maxNet = std::max(maxNet, net);
        maxDisplacement = std::max(maxDisplacement, displacement);
        return net;
    }
};
