#pragma once

#include "simulator/Movement.h"

#include <vector>

namespace analysis_testing {

// Jumps with known truth for the ground-truth tables, built like the simulator's person model
// from force segments with closed-form impulse. Unlike the person model, whose push-off and
// landing are raised cosines that meet zero force flat, take-off, touchdown and landing here are
// steep straight edges (as in real jumps), so the analysis' 5 N and 50 N thresholds lie within a
// fraction of a sample of the true instants and the tolerances measure the analysis itself.
//
// Each movement's Truth() holds one entry per take-off with velocity, flight, heights, contact
// time (drop and hops: touchdown to take-off) and peak force, all from the closed-form impulses.
class JumpCurves {
public:
    static constexpr double Gravity = 9.81;

    // A person whose body weight is exactly `weight` newtons.
    explicit JumpCurves(double weight) : weight_(weight), mass_(weight / Gravity) {}

    double Weight() const { return weight_; }
    double Mass() const { return mass_; }

    // Stands until onset, unloads, pushes off with take-off velocity v, flies, lands, stands.
    simulator::Movement CounterMovement(double v, double onset) const;
    // The same push-off from a still squat.
    simulator::Movement Squat(double v, double onset) const;
    // Empty plate until touchdown after a fall from boxHeight m, contact, rebound with v.
    simulator::Movement Drop(double boxHeight, double v, double contactTime,
                             double touchdown) const;
    // A counter movement with take-off velocity v into hops for `duration` seconds; over the
    // series the take-off velocity goes linearly to finalV and the contacts from contactTime to
    // finalContactTime.
    simulator::Movement Hops(double v, double finalV, double contactTime, double finalContactTime,
                             double duration, double onset) const;

    // The first time after `from` at which the force crosses `level` (either way).
    static double Crossing(const simulator::Movement& movement, double from, double level);
    // count samples of the force at `rate` per second, from t = 0.
    static std::vector<float> Sample(const simulator::Movement& movement, double rate, int count);

private:
    void AppendStanding(simulator::Movement& m, double duration) const;
    // Push-off from body weight ending at F = 0 with velocity v, given the net impulse since
    // rest; returns the plateau force.
    double AppendPushOff(simulator::Movement& m, double v, double netSoFar) const;
    // A ground contact that turns landing velocity vIn into take-off velocity vOut.
    double AppendContact(simulator::Movement& m, double vIn, double vOut, double tc) const;
    void AppendLanding(simulator::Movement& m, double v) const;
    simulator::JumpTruth Truth(const simulator::Movement& m, double v, double contactStart,
                               double takeoff, double peak) const;

    double weight_;
    double mass_;
};

} // namespace analysis_testing
