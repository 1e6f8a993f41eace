#include "simulator/PersonModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace simulator {

namespace {

constexpr double Open = std::numeric_limits<double>::infinity();
constexpr double SwayAmplitude = 2.0; // N
constexpr double SwayPeriod = 2.5;    // s

// Counter movement: the dip, then the push-off, then the landing (seconds).
constexpr double DipDown = 0.15, DipUp = 0.15, DipDepth = 0.5; // depth as a share of weight
constexpr double Rise = 0.20, Hold = 0.10, Push = 0.15;
constexpr double Landing = 0.30; // touchdown to standing
// A rebound contact between its two edges: rise, hold and push-off as shares.
constexpr double ContactRise = 0.2, ContactHold = 0.4, ContactPush = 0.4;
// The steep straight edges where the force leaves or meets zero: a push-off falls smoothly to
// EdgeFrom of its plateau and then straight to 0; a rebound's touchdown rises straight to
// TouchdownTo of its plateau, a landing's straight to its peak. An edge of a chosen slope runs
// between 0 and EdgeLevel instead, every other segment keeping its place.
constexpr double Edge = 0.006; // s
constexpr double EdgeFrom = 0.3, TouchdownTo = 0.8;
// Behind an edge of a chosen slope a landing rises to its peak in this time (s).
constexpr double LandingRise = 0.04;

// The net impulse (above body weight w) of a chain of segments.
double NetImpulse(const std::vector<ForceSegment>& segments, double w) {
    double net = 0;
    for (const auto& s : segments)
        net += s.Impulse() - w * s.duration;
    return net;
}

// Appends phase(P), the segments of one phase for a plateau force P, with the P that gives
// them the net impulse `wanted`: every segment's impulse is linear in P, so two evaluations
// solve it exactly. Returns the largest force of the phase.
template <typename Phase>
double AppendSolved(Movement& m, const Phase& phase, double w, double wanted) {
    const double at0 = NetImpulse(phase(0.0), w);
    const double at1 = NetImpulse(phase(1.0), w);
    double peak = 0;
    for (const auto& s : phase((wanted - at0) / (at1 - at0))) {
        m.Append(s);
        peak = std::max(peak, s.Peak());
    }
    return peak;
}

} // namespace

double PersonModel::VelocityForHeight(double metres) {
    return std::sqrt(2 * Gravity * std::max(metres, 0.0));
}

void PersonModel::AppendStill(Movement& m, double duration) const {
    if (duration <= 0)
        return;
    // Whole sway cycles only, so standing adds no net impulse and the person stays at rest.
    const double cycles = std::max(1.0, std::round(duration / SwayPeriod));
    m.Append(ForceSegment::Sway(Weight(), SwayAmplitude, duration / cycles, duration));
}

Movement PersonModel::Unloaded() {
    Movement m(Movement::Kind::Unloaded);
    m.Append(ForceSegment::Constant(0, Open));
    return m;
}

Movement PersonModel::Standing() const {
    Movement m(Movement::Kind::Standing);
    m.Append(ForceSegment::Sway(Weight(), SwayAmplitude, SwayPeriod, Open));
    return m;
}

Movement PersonModel::SteppingOff(double at) const {
    Movement m(Movement::Kind::SteppingOff);
    AppendStill(m, at);
    m.Append(ForceSegment::Ramp(Weight(), 0, 0.4));
    m.Append(ForceSegment::Constant(0, Open));
    return m;
}

double PersonModel::AppendPushOff(Movement& m, double v, double netSoFar) const {
    // Rise, hold and push-off from body weight, ending at F = 0 with m v of net impulse since
    // the person was at rest.
    const double w = Weight();
    const double edge = EdgeTime();
    const bool chosen = edgeSlope_ > 0;
    const auto phase = [w, edge, chosen](double p) {
        const double bottom = chosen ? EdgeLevel : EdgeFrom * p;
        return std::vector<ForceSegment>{
            ForceSegment::Ramp(w, p, Rise), ForceSegment::Constant(p, Hold),
            ForceSegment::Ramp(p, bottom, Push - edge), ForceSegment::Linear(bottom, 0, edge)};
    };
    return AppendSolved(m, phase, w, mass_ * v - netSoFar);
}

void PersonModel::AppendContact(Movement& m, double vIn, double vOut, double tc,
                                double& peak) const {
    // A rebound turns the landing velocity vIn round into the take-off velocity vOut: a net
    // impulse of m (vIn + vOut) from touchdown to take-off.
    const double edge = EdgeTime();
    const bool chosen = edgeSlope_ > 0;
    const double inner = tc - 2 * edge;
    const auto phase = [inner, edge, chosen](double p) {
        const double top = chosen ? EdgeLevel : TouchdownTo * p;
        const double bottom = chosen ? EdgeLevel : EdgeFrom * p;
        return std::vector<ForceSegment>{ForceSegment::Linear(0, top, edge),
                                         ForceSegment::Ramp(top, p, ContactRise * inner),
                                         ForceSegment::Constant(p, ContactHold * inner),
                                         ForceSegment::Ramp(p, bottom, ContactPush * inner),
                                         ForceSegment::Linear(bottom, 0, edge)};
    };
    peak = AppendSolved(m, phase, Weight(), mass_ * (vIn + vOut));
}

void PersonModel::AppendLandingAndStand(Movement& m, double v) const {
    // Touches down with velocity v and comes to rest: a net impulse of m v.
    const double w = Weight();
    const double edge = EdgeTime();
    const auto phase = [w, edge, chosen = edgeSlope_ > 0](double l) {
        if (!chosen)
            return std::vector<ForceSegment>{ForceSegment::Linear(0, l, edge),
                                             ForceSegment::Ramp(l, w, Landing - edge)};
        // The chosen edge, then up to the landing peak l and down to standing.
        return std::vector<ForceSegment>{ForceSegment::Linear(0, EdgeLevel, edge),
                                         ForceSegment::Ramp(EdgeLevel, l, LandingRise),
                                         ForceSegment::Ramp(l, w, Landing - edge - LandingRise)};
    };
    AppendSolved(m, phase, w, mass_ * v);
    m.SetSettledAt(m.LastSegmentStart() + m.Segments().back().duration);
    m.Append(ForceSegment::Sway(w, SwayAmplitude, SwayPeriod, Open));
}

double PersonModel::EdgeTime() const {
    return edgeSlope_ > 0 ? EdgeLevel / edgeSlope_ : Edge;
}

JumpTruth PersonModel::Truth(double v, double contactStart, double takeOff, double peak) const {
    JumpTruth t;
    t.takeOffVelocity = v;
    t.flightTime = 2 * v / Gravity;
    t.heightByTakeOffVelocity = v * v / (2 * Gravity);
    t.heightByFlightTime = Gravity * t.flightTime * t.flightTime / 8;
    t.contactStart = contactStart;
    t.takeOffTime = takeOff;
    t.contactTime = takeOff - contactStart;
    t.landingTime = takeOff + t.flightTime;
    t.peakForce = peak;
    return t;
}

JumpTruth PersonModel::AppendCounterMovement(Movement& m, double v, double onset) const {
    onset = std::max(onset, 0.0);
    AppendStill(m, onset);
    const double w = Weight();
    m.Append(ForceSegment::Ramp(w, w * (1 - DipDepth), DipDown));
    m.Append(ForceSegment::Ramp(w * (1 - DipDepth), w, DipUp));
    const double dip = -w * DipDepth * (DipDown + DipUp) / 2;
    const double peak = AppendPushOff(m, v, dip);
    return Truth(v, onset, onset + DipDown + DipUp + Rise + Hold + Push, peak);
}

Movement PersonModel::CounterMovementJump(double v, double onset) const {
    Movement m(Movement::Kind::CounterMovementJump);
    const JumpTruth truth = AppendCounterMovement(m, v, onset);
    m.Append(ForceSegment::Constant(0, truth.flightTime));
    AppendLandingAndStand(m, v);
    m.AddTruth(truth);
    return m;
}

Movement PersonModel::SquatJump(double v, double onset) const {
    Movement m(Movement::Kind::SquatJump);
    onset = std::max(onset, 0.0);
    AppendStill(m, onset);
    const double peak = AppendPushOff(m, v, 0);
    const JumpTruth truth = Truth(v, onset, onset + Rise + Hold + Push, peak);
    m.Append(ForceSegment::Constant(0, truth.flightTime));
    AppendLandingAndStand(m, v);
    m.AddTruth(truth);
    return m;
}

Movement PersonModel::DropJump(double boxHeight, double v, double tc, double touchdown) const {
    Movement m(Movement::Kind::DropJump);
    touchdown = std::max(touchdown, 0.0);
    if (touchdown > 0)
        m.Append(ForceSegment::Constant(0, touchdown)); // on the box, then falling
    double peak = 0;
    AppendContact(m, VelocityForHeight(boxHeight), v, tc, peak);
    const JumpTruth truth = Truth(v, touchdown, touchdown + tc, peak);
    m.Append(ForceSegment::Constant(0, truth.flightTime));
    AppendLandingAndStand(m, v);
    m.AddTruth(truth);
    return m;
}

Movement PersonModel::Hops(const HopSeries& series, double onset) const {
    Movement hops(Movement::Kind::Hops);
    const JumpTruth first = AppendCounterMovement(hops, series.takeOffVelocity, onset);
    hops.AddTruth(first);
    onset = first.contactStart;

    double vIn = first.takeOffVelocity;
    double t = first.takeOffTime;
    for (;;) {
        const double flight = 2 * vIn / Gravity;
        hops.Append(ForceSegment::Constant(0, flight));
        const double landing = t + flight;
        const double elapsed = (landing - onset) / series.duration;
        if (landing - onset >= series.duration)
            break;
        const double vOut = series.fatiguing
                                ? series.takeOffVelocity * (1 - series.velocityLoss * elapsed)
                                : series.takeOffVelocity;
        const double tc = series.fatiguing ? series.contactTime * (1 + series.contactGain * elapsed)
                                           : series.contactTime;
        double peak = 0;
        AppendContact(hops, vIn, vOut, tc, peak);
        hops.AddTruth(Truth(vOut, landing, landing + tc, peak));
        vIn = vOut;
        t = landing + tc;
    }
    AppendLandingAndStand(hops, vIn);
    return hops;
}

Movement PersonModel::CalibrationWeight(double grams, int sensor) {
    Movement m(Movement::Kind::CalibrationWeight);
    m.Append(ForceSegment::Constant(grams * 0.001 * CalibrationGravity, Open));
    m.SetLoadedSensor(sensor);
    return m;
}

Movement PersonModel::ForceTable(const std::vector<TablePoint>& points) {
    Movement m(Movement::Kind::ForceTable);
    if (points.empty()) {
        m.Append(ForceSegment::Constant(0, Open));
        return m;
    }
    if (points.front().time > 0)
        m.Append(ForceSegment::Constant(points.front().force, points.front().time));
    for (size_t i = 1; i < points.size(); ++i)
        m.Append(ForceSegment::Linear(points[i - 1].force, points[i].force,
                                      points[i].time - points[i - 1].time));
    m.Append(ForceSegment::Constant(points.back().force, Open));
    return m;
}

std::optional<std::vector<PersonModel::TablePoint>>
PersonModel::ParseForceTable(const std::string& text) {
    std::vector<TablePoint> points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (char& c : line)
            if (c == ',' || c == ';' || c == '\t' || c == '\r')
                c = ' ';
        double values[2];
        const char* p = line.data();
        const char* end = line.data() + line.size();
        int found = 0;
        bool ok = true;
        while (ok && p < end) {
            while (p < end && *p == ' ')
                ++p;
            if (p == end)
                break;
            if (found == 2) {
                ok = false;
                break;
            }
            auto [next, ec] = std::from_chars(p, end, values[found]);
            if (ec != std::errc() || (next < end && *next != ' '))
                ok = false;
            else
                ++found, p = next;
        }
        if (!ok || found != 2)
            continue;
        if (!points.empty() && values[0] <= points.back().time)
            return std::nullopt;
        points.push_back({values[0], values[1]});
    }
    if (points.empty())
        return std::nullopt;
    return points;
}

} // namespace simulator
