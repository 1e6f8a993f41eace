/*
 * Evaluates force, impulse and peak of one curve piece from closed formulas, without numeric
 * integration. The factories fill the same five fields for each shape, and the three queries
 * switch on the shape to read them. ForceAt and ImpulseUntil must stay matched: each impulse
 * formula is the integral of its force formula from 0 to t.
 */
#include "simulator/ForceSegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simulator {

namespace {
constexpr double Pi = std::numbers::pi;
}

ForceSegment ForceSegment::Constant(double force, double duration) {
    return {Shape::Constant, duration, force, force, 1};
}

ForceSegment ForceSegment::Ramp(double from, double to, double duration) {
    return {Shape::Ramp, duration, from, to, 1};
}

ForceSegment ForceSegment::Linear(double from, double to, double duration) {
    return {Shape::Linear, duration, from, to, 1};
}

ForceSegment ForceSegment::Sway(double mean, double amplitude, double period, double duration) {
    return {Shape::Sway, duration, mean, amplitude, period};
}

double ForceSegment::ForceAt(double t) const {
    t = std::clamp(t, 0.0, duration);
    switch (shape) {
    case Shape::Constant:
        return from;
    case Shape::Ramp:
        // The cosine weight runs from 0 to 1, passing one half at mid-duration. Ramp and Linear
        // divide by duration, so it must be above zero.
        return from + (to - from) * (1 - std::cos(Pi * t / duration)) / 2;
    case Shape::Linear:
        return from + (to - from) * t / duration;
    case Shape::Sway:
        return from + to * std::sin(2 * Pi * t / period);
    }
    return 0;
}

double ForceSegment::ImpulseUntil(double t) const {
    t = std::clamp(t, 0.0, duration);
    switch (shape) {
    case Shape::Constant:
        return from * t;
    case Shape::Ramp:
        // At t = duration the sine vanishes, leaving the mean of both forces times the duration.
        return from * t + (to - from) / 2 * (t - duration / Pi * std::sin(Pi * t / duration));
    case Shape::Linear:
        // From 0 to 100 N over 2 s, the impulse at 1 s is 100 * 1 / 4 = 25 N s.
        return from * t + (to - from) * t * t / (2 * duration);
    case Shape::Sway:
        return from * t + to * period / (2 * Pi) * (1 - std::cos(2 * Pi * t / period));
    }
    return 0;
}

double ForceSegment::Peak() const {
    switch (shape) {
    case Shape::Constant:
        return from;
    case Shape::Ramp:
    case Shape::Linear:
        return std::max(from, to);
    case Shape::Sway: {
        // The sine reaches its crest at a quarter period (a negative amplitude: three quarters).
        const double crest = to >= 0 ? period / 4 : 3 * period / 4;
        if (crest <= duration)
            return from + std::abs(to);
        // Before the crest the curve has no inner maximum, so the larger end value is the peak.
        return std::max(ForceAt(0), ForceAt(duration));
    }
    }
    return 0;
}

} // namespace simulator
