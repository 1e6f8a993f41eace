#pragma once

namespace simulator {

// One piece of a force curve, F(t) for 0 <= t <= duration, whose impulse is known in closed
// form. Movements are chains of these, so the truth of every jump is exact.
struct ForceSegment {
    enum class Shape {
        Constant, // F = from
        Ramp,     // raised cosine from `from` to `to`: flat at both ends, so chains stay smooth
        Linear,   // straight line from `from` to `to`
        Sway,     // from + to * sin(2 pi t / period): a mean force with a little sway
    };

    Shape shape = Shape::Constant;
    double duration = 0; // seconds; may be infinite for the last segment of a movement
    double from = 0;     // N
    double to = 0;       // N (the amplitude for Sway)
    double period = 1;   // s, Sway only

    static ForceSegment Constant(double force, double duration);
    static ForceSegment Ramp(double from, double to, double duration);
    static ForceSegment Linear(double from, double to, double duration);
    static ForceSegment Sway(double mean, double amplitude, double period, double duration);

    // Force t seconds into the segment (t is clamped to [0, duration]).
    double ForceAt(double t) const;
    // The integral of F from 0 to t, in closed form.
    double ImpulseUntil(double t) const;
    // The integral over the whole (finite) segment.
    double Impulse() const { return ImpulseUntil(duration); }
    // The largest force anywhere in the segment.
    double Peak() const;
};

} // namespace simulator
