#pragma once

#include "simulator/Movement.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace simulator {

// The person on the platform: body mass and the movements the person can perform. Every
// movement is a chain of force segments whose impulse is known in closed form, built so that
// it meets its truth exactly (each contact's net impulse gives the take-off velocity asked
// for, each flight lasts 2 v / g). Where the force leaves or meets zero (take-off, touchdown,
// landing) the curve is a straight edge; dip and rise are smooth. By default the edges are
// steep, so an analysis finding those instants by a small force threshold lands within a
// fraction of a sample of the truth; a chosen edge slope makes every edge a straight line of
// that steepness up to EdgeLevel, as softer real landings and take-offs are. Plain value type;
// not thread-safe by itself.
class PersonModel {
public:
    // m/s^2, as the analysis uses it (classlib::Gravity; the simulator links no class library).
    static constexpr double Gravity = 9.81;
    // m/s^2 of a calibration weight's load, as the platform's calibration computes it
    // (classlib::CalibrationGravity, in double precision here).
    static constexpr double CalibrationGravity = 9.8;
    // The force up to which an edge of a chosen slope runs straight (above every threshold an
    // analysis or a recording's split finds the edges by).
    static constexpr double EdgeLevel = 100; // N

    struct HopSeries {
        double takeOffVelocity = 1.7; // m/s of every hop (the first when fatiguing): ~15 cm
        double contactTime = 0.25;    // s of every contact (the first when fatiguing)
        double duration = 60;         // s of hopping from the first movement on
        bool fatiguing = false;       // take-off velocity falls, contacts grow, linearly in time
        double velocityLoss = 0.3;    // fatiguing: share of the take-off velocity lost by the end
        double contactGain = 0.6;     // fatiguing: share by which the contacts grow by the end
    };

    struct TablePoint {
        double time;  // s
        double force; // N
    };

    explicit PersonModel(double massKg = 75) : mass_(massKg) {}

    double Mass() const { return mass_; }
    void SetMass(double massKg) { mass_ = massKg; }
    double Weight() const { return mass_ * Gravity; }
    // The slope of every edge, N/s, for movements built from now on; 0 (the default) keeps the
    // steep edges.
    void SetEdgeSlope(double newtonsPerSecond) { edgeSlope_ = std::max(newtonsPerSecond, 0.0); }
    double EdgeSlope() const { return edgeSlope_; }

    static double VelocityForHeight(double metres);

    // Nothing on the plate.
    static Movement Unloaded();
    // Standing still: the body weight with a little sway.
    Movement Standing() const;
    // Standing, then stepping off the plate at time `at`.
    Movement SteppingOff(double at) const;
    // Stands, starts the counter movement at `onset`, takes off with v, lands and stands.
    Movement CounterMovementJump(double takeOffVelocity, double onset = 1.2) const;
    // The same push-off from a still squat, without the dip.
    Movement SquatJump(double takeOffVelocity, double onset = 1.2) const;
    // Falls from a box of boxHeight metres (0 N until touchdown), rebounds with v, lands.
    Movement DropJump(double boxHeight, double takeOffVelocity, double contactTime = 0.25,
                      double touchdown = 1.5) const;
    // A counter movement into continuous hops for series.duration seconds, then a landing.
    Movement Hops(const HopSeries& series, double onset = 1.2) const;
    // grams of calibration weight on one sensor alone (F = grams * 0.001 * CalibrationGravity).
    static Movement CalibrationWeight(double grams, int sensor);
    // A recorded force table played back, linear between its points.
    static Movement ForceTable(const std::vector<TablePoint>& points);
    // Reads a table of time (s) and force (N), one pair per line separated by a comma,
    // semicolon, tab or blanks; lines that are not two numbers (a header) are skipped. Nothing
    // when no point was found or the times do not increase.
    static std::optional<std::vector<TablePoint>> ParseForceTable(const std::string& text);

private:
    void AppendStill(Movement& m, double duration) const;
    // Stands until onset, dips and pushes off; returns the jump's truth (up to the take-off).
    JumpTruth AppendCounterMovement(Movement& m, double takeOffVelocity, double onset) const;
    // Rise, hold and push-off ending at F = 0; returns its peak force. netSoFar is the net
    // impulse since the person was last at rest.
    double AppendPushOff(Movement& m, double takeOffVelocity, double netSoFar) const;
    void AppendContact(Movement& m, double landingVelocity, double takeOffVelocity,
                       double contactTime, double& peak) const;
    void AppendLandingAndStand(Movement& m, double landingVelocity) const;
    JumpTruth Truth(double v, double contactStart, double takeOff, double peak) const;
    // Seconds of one straight edge.
    double EdgeTime() const;

    double mass_;
    double edgeSlope_ = 0;
};

} // namespace simulator
