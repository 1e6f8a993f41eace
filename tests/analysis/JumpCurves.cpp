/*
 * Builds vertical force curves of jumps by chaining segments whose impulse is known in closed
 * form, and records the true values beside them. The public builders append standing, push-off,
 * flight, contact and landing in time order, and each force plateau is solved so that the phase
 * gives a wanted velocity change. Truth then integrates the finished contact, and its flight time
 * and take-off velocity shape the flight and landing that follow. So a contact must be appended
 * before its Truth is taken, and Truth before the flight.
 */
#include "JumpCurves.h"

#include <cmath>
#include <functional>
#include <limits>

using simulator::ForceSegment;
using simulator::JumpTruth;
using simulator::Movement;

namespace analysis_testing {

namespace {

constexpr double Open = std::numeric_limits<double>::infinity();
constexpr double Edge = 0.006; // s, the straight edges at take-off, touchdown and landing

// The segments of one phase for a given plateau force P, and the P that gives the net impulse
// wanted: every segment's impulse is linear in P.
using Phase = std::function<std::vector<ForceSegment>(double)>;

// Body weight is taken off over each segment's duration, so the result is mass times the change of
// velocity.
double NetImpulse(const std::vector<ForceSegment>& segments, double weight) {
    double net = 0;
    for (const auto& s : segments)
        net += s.Impulse() - weight * s.duration;
    return net;
}

// Two probes fix the straight line: P = 0 gives its offset and P = 1 its slope. At least one
// segment must depend on P, or the division is by zero.
double SolvePlateau(const Phase& phase, double weight, double wanted) {
    const double at0 = NetImpulse(phase(0), weight);
    const double at1 = NetImpulse(phase(1), weight);
    return (wanted - at0) / (at1 - at0);
}

void AppendAll(Movement& m, const std::vector<ForceSegment>& segments) {
    for (const auto& s : segments)
        m.Append(s);
}

} // namespace

// An onset of 4 s gives round(1.6) = 2 cycles of 2 s. The lower bound of 1 keeps a short onset,
// such as 1 s, from dividing by zero cycles.
void JumpCurves::AppendStanding(Movement& m, double duration) const {
    // Whole sway cycles, so the person is at rest when the movement starts.
    const double cycles = std::max(1.0, std::round(duration / 2.5));
    m.Append(ForceSegment::Sway(weight_, 2.0, duration / cycles, duration));
}

// Callers pass the net impulse of what they appended since rest, so only the remainder is solved
// for. With w = 981 N, v = 2 m/s and nothing before, 200 N s are wanted and P comes to about 1881
// N.
double JumpCurves::AppendPushOff(Movement& m, double v, double netSoFar) const {
    const double w = weight_;
    const Phase phase = [w](double p) {
        return std::vector<ForceSegment>{
            ForceSegment::Ramp(w, p, 0.20), ForceSegment::Constant(p, 0.10),
            ForceSegment::Ramp(p, 0.3 * p, 0.10), ForceSegment::Linear(0.3 * p, 0, Edge)};
    };
    const double p = SolvePlateau(phase, w, mass_ * v - netSoFar);
    AppendAll(m, phase(p));
    return p;
}

double JumpCurves::AppendContact(Movement& m, double vIn, double vOut, double tc) const {
    // The shares 0.25, 0.35 and 0.4 fill what the two edges leave, so the contact lasts exactly
    // tc; tc must exceed 0.012 s.
    const double inner = tc - 2 * Edge;
    const Phase phase = [inner](double p) {
        return std::vector<ForceSegment>{
            ForceSegment::Linear(0, 0.8 * p, Edge), ForceSegment::Ramp(0.8 * p, p, 0.25 * inner),
            ForceSegment::Constant(p, 0.35 * inner), ForceSegment::Ramp(p, 0.3 * p, 0.4 * inner),
            ForceSegment::Linear(0.3 * p, 0, Edge)};
    };
    // The impulse must first stop the fall at vIn and then give vOut upwards, hence the sum.
    const double p = SolvePlateau(phase, weight_, mass_ * (vIn + vOut));
    AppendAll(m, phase(p));
    return p;
}

void JumpCurves::AppendLanding(Movement& m, double v) const {
    const double w = weight_;
    const Phase phase = [w](double l) {
        return std::vector<ForceSegment>{ForceSegment::Linear(0, l, Edge),
                                         ForceSegment::Ramp(l, w, 0.35)};
    };
    // Here the unknown is the landing peak l, chosen so that the downward velocity v is used up
    // just as the force reaches body weight.
    AppendAll(m, phase(SolvePlateau(phase, w, mass_ * v)));
    // Must come before the sway is appended, while the last segment is still the 0.35 s ramp.
    m.SetSettledAt(m.LastSegmentStart() + 0.35);
    // The unlimited duration lets the force be read at any time after the landing.
    m.Append(ForceSegment::Sway(w, 2.0, 2.5, Open));
}

JumpTruth JumpCurves::Truth(const Movement& m, double vIn, double contactStart, double takeoff,
                            double peak) const {
    JumpTruth t;
    // From the closed-form impulse of the contact (or from rest at 0 for a standing start).
    const double from = vIn == 0 ? 0.0 : contactStart;
    // The body enters a contact moving down at vIn, so that is subtracted. A vIn of exactly 0
    // marks a standing start, which is integrated from time 0.
    t.takeOffVelocity = (m.Impulse(from, takeoff) - weight_ * (takeoff - from)) / mass_ - vIn;
    t.flightTime = 2 * t.takeOffVelocity / Gravity;
    t.heightByTakeOffVelocity = t.takeOffVelocity * t.takeOffVelocity / (2 * Gravity);
    // With flight time 2v/g this equals v²/(2g): 2 m/s gives 0.408 s and 0.204 m both ways.
    t.heightByFlightTime = Gravity * t.flightTime * t.flightTime / 8;
    t.contactStart = contactStart;
    t.takeOffTime = takeoff;
    t.contactTime = takeoff - contactStart;
    t.landingTime = takeoff + t.flightTime;
    t.peakForce = peak;
    return t;
}

Movement JumpCurves::CounterMovement(double v, double onset) const {
    Movement m(Movement::Kind::CounterMovementJump);
    AppendStanding(m, onset);
    m.Append(ForceSegment::Ramp(weight_, 0.5 * weight_, 0.15));
    m.Append(ForceSegment::Ramp(0.5 * weight_, weight_, 0.15));
    // Both ramps lie on average a quarter of body weight below it, for 0.3 s together: -0.075 s
    // times the weight.
    const double dip = -0.5 * weight_ * 0.3 / 2;
    const double peak = AppendPushOff(m, v, dip);
    // The last segment is still the closing edge of the push-off, so its start plus Edge is the
    // instant of zero force. Appending the flight first would shift it.
    const double takeoff = m.LastSegmentStart() + Edge;
    const JumpTruth truth = Truth(m, 0, onset, takeoff, peak);
    m.Append(ForceSegment::Constant(0, truth.flightTime));
    AppendLanding(m, truth.takeOffVelocity);
    m.AddTruth(truth);
    return m;
}

Movement JumpCurves::Squat(double v, double onset) const {
    Movement m(Movement::Kind::SquatJump);
    AppendStanding(m, onset);
    const double peak = AppendPushOff(m, v, 0);
    const double takeoff = m.LastSegmentStart() + Edge;
    const JumpTruth truth = Truth(m, 0, onset, takeoff, peak);
    m.Append(ForceSegment::Constant(0, truth.flightTime));
    AppendLanding(m, truth.takeOffVelocity);
    m.AddTruth(truth);
    return m;
}

Movement JumpCurves::Drop(double boxHeight, double v, double tc, double touchdown) const {
    Movement m(Movement::Kind::DropJump);
    m.Append(ForceSegment::Constant(0, touchdown)); // on the box, then falling
    // Free fall from the box: 0.40 m gives 2.80 m/s. The height must be above 0, since Truth reads
    // a zero vIn as a standing start.
    const double vIn = std::sqrt(2 * Gravity * boxHeight);
    const double peak = AppendContact(m, vIn, v, tc);
    const JumpTruth truth = Truth(m, vIn, touchdown, touchdown + tc, peak);
    m.Append(ForceSegment::Constant(0, truth.flightTime));
    AppendLanding(m, truth.takeOffVelocity);
    m.AddTruth(truth);
    return m;
}

Movement JumpCurves::Hops(double v, double finalV, double tc, double finalTc, double duration,
                          double onset) const {
    Movement m(Movement::Kind::Hops);
    AppendStanding(m, onset);
    m.Append(ForceSegment::Ramp(weight_, 0.5 * weight_, 0.15));
    m.Append(ForceSegment::Ramp(0.5 * weight_, weight_, 0.15));
    const double firstPeak = AppendPushOff(m, v, -0.5 * weight_ * 0.3 / 2);
    JumpTruth truth = Truth(m, 0, onset, m.LastSegmentStart() + Edge, firstPeak);
    m.AddTruth(truth);
    // The flight is appended before the test, so the last one also ends in a landing. The number
    // of hops follows from the times.
    for (;;) {
        m.Append(ForceSegment::Constant(0, truth.flightTime));
        const double landing = truth.landingTime;
        const double elapsed = (landing - onset) / duration;
        if (elapsed >= 1)
            break;
        // Halfway through the duration, a series from 2 m/s to 1 m/s rebounds with 1.5 m/s.
        const double vOut = v + (finalV - v) * elapsed;
        const double contact = tc + (finalTc - tc) * elapsed;
        const double peak = AppendContact(m, truth.takeOffVelocity, vOut, contact);
        truth = Truth(m, truth.takeOffVelocity, landing, landing + contact, peak);
        m.AddTruth(truth);
    }
    AppendLanding(m, truth.takeOffVelocity);
    return m;
}

double JumpCurves::Crossing(const Movement& movement, double from, double level) {
    // Step to the first sign change, then bisect.
    const double step = 1e-4;
    const bool above = movement.Force(from) > level;
    double a = from, b = from + step;
    while ((movement.Force(b) > level) == above)
        a = b, b += step;
    // Sixty halvings of 0.1 ms go below the resolution of a double.
    for (int i = 0; i < 60; ++i) {
        const double mid = (a + b) / 2;
        ((movement.Force(mid) > level) == above ? a : b) = mid;
    }
    return (a + b) / 2;
}

std::vector<float> JumpCurves::Sample(const Movement& movement, double rate, int count) {
    std::vector<float> f(count);
    // Time comes from the index, so no rounding error builds up over a long recording.
    for (int k = 0; k < count; ++k)
        f[k] = static_cast<float>(movement.Force(k / rate));
    return f;
}

} // namespace analysis_testing
