#pragma once

#include "simulator/ForceSegment.h"
#include "simulator/JumpTruth.h"

#include <string>
#include <vector>

namespace simulator {

// What the sensors carry during one recording: a total vertical force F(t) built from
// segments, t in seconds since the recording (the stream) started, and the truth of every
// jump in it. The force is spread over the sensors by the person's centre of pressure, unless
// the movement loads a single sensor (the calibration weight).
class Movement {
public:
    enum class Kind {
        Unloaded,
        Standing,
        SteppingOff,
        CounterMovementJump,
        SquatJump,
        DropJump,
        Hops,
        CalibrationWeight,
        ForceTable,
    };

    Movement() = default;
    explicit Movement(Kind kind) : kind_(kind) {}

    Kind GetKind() const { return kind_; }
    static std::string KindName(Kind kind);

    // Appends a segment after the last one; the last segment carries on beyond its end.
    void Append(const ForceSegment& segment);
    const std::vector<ForceSegment>& Segments() const { return segments_; }

    // The force at time t (before 0: the force at 0; after the end: the last segment's end).
    double Force(double t) const;
    // The integral of F from `from` to `to`, in closed form; times before 0 count for nothing.
    double Impulse(double from, double to) const;
    // Time at which the last segment begins.
    double LastSegmentStart() const;

    // The jumps, in order.
    const std::vector<JumpTruth>& Truth() const { return truth_; }
    void AddTruth(const JumpTruth& truth) { truth_.push_back(truth); }

    // From this time on the person is back at rest (velocity 0); 0 for movements at rest.
    double SettledAt() const { return settledAt_; }
    void SetSettledAt(double t) { settledAt_ = t; }

    // The sensor that carries the whole force, or -1 when the centre of pressure spreads it.
    int LoadedSensor() const { return loadedSensor_; }
    void SetLoadedSensor(int sensor) { loadedSensor_ = sensor; }

private:
    size_t SegmentAt(double t) const;

    Kind kind_ = Kind::Unloaded;
    std::vector<ForceSegment> segments_;
    std::vector<double> starts_; // start time of each segment
    std::vector<JumpTruth> truth_;
    double settledAt_ = 0;
    int loadedSensor_ = -1;
};

} // namespace simulator
