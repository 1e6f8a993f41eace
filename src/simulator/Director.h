#pragma once

#include "simulator/Movement.h"
#include "simulator/PersonModel.h"

#include <deque>

namespace simulator {

// Decides what the person does in each recording, following what the program asks for, so
// that the program works against the simulator without any scripting:
// - the recording after a hardware zero command gets an unloaded plate;
// - in calibration sampling (mode nibble 8) the recordings after that get the calibration
//   weight on sensors 1, 2, 3 (and 4) in turn, and then the unloaded plate again;
// - otherwise the recording after the zero recording is a weighing (the person stands);
// - a recording after a long weighing gets hops (the fatigue test weighs until the user has
//   pressed Begin and a 7 s countdown has run; the jump tests weigh for 4 s);
// - any other recording at 1200 samples per second gets the chosen jump; other rates get the
//   person standing.
// Movements queued by a test or the tool window take the place of these, in order. Owned by the
// simulated platform; not thread-safe by itself.
class Director {
public:
    // A weighing longer than this much real time is a long one.
    static constexpr double LongWeighing = 6.0; // s

    struct ChosenJump {
        Movement::Kind kind = Movement::Kind::CounterMovementJump;
        double height = 0.30;    // m
        double boxHeight = 0.30; // m, drop jumps
    };

    void SetChosenJump(const ChosenJump& jump) { chosen_ = jump; }
    const ChosenJump& Chosen() const { return chosen_; }
    void SetHopSeries(const PersonModel::HopSeries& series) { hops_ = series; }
    const PersonModel::HopSeries& HopSeries() const { return hops_; }
    void SetCalibrationGrams(double grams) { calibrationGrams_ = grams; }
    // The simulated clock's speed factor: the long weighing is long in the user's time, and a
    // jump test's 4 s weighing with the program's delay stays short at any speed.
    void SetSpeed(double speed) { speed_ = speed; }

    // The next recording(s) get these movements, whatever the program asks for.
    void Queue(const Movement& movement) { queued_.push_back(movement); }
    size_t Queued() const { return queued_.size(); }

    void OnZeroCommand() { afterZero_ = true; }
    // A stream starts: its movement.
    Movement OnStart(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                     uint8_t mode);
    // A stream ended after `seconds` of streaming.
    void OnStop(double seconds) { lastSeconds_ = seconds; }

private:
    enum class Last { Nothing, Zero, Weighing, Jump, Hops, Other };

    Movement Default(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                     uint8_t mode);
    Movement Jump(const PersonModel& person) const;

    ChosenJump chosen_;
    PersonModel::HopSeries hops_;
    double calibrationGrams_ = 20000;
    std::deque<Movement> queued_;
    bool afterZero_ = false;
    int calibrationStep_ = 0;
    Last last_ = Last::Nothing;
    double lastSeconds_ = 0;
    double speed_ = 1;
};

} // namespace simulator
