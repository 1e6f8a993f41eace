#pragma once

#include "simulator/Movement.h"
#include "simulator/PersonModel.h"

#include <deque>
#include <optional>

namespace simulator {

// Decides what the person does in each recording, following what the program asks for, so
// that the program works against the simulator without any scripting.
//
// What the device can tell from the wire: the set-ups (rate, mode), the hardware zero command,
// each start, and each stream's length once it has been stopped. A recording's own length is not
// known when it starts, and the weighing, the weight check, the zero points and every jump of a
// test window are the same start command at the same 1200 samples per second. So the person
// follows the course of a test instead, the way the test windows run it:
// - the recording after a hardware zero command gets an unloaded plate (the zero window, which
//   the program shows before every test); it begins a new test course;
// - in calibration sampling (mode nibble 8) the recordings after that get the calibration
//   weight on sensors 1, 2, 3 (and 4) in turn, and then the unloaded plate again;
// - at 1200 samples per second a course runs: first the weighing (the person stands), unless
//   the course remembers a weight and the person was weighed in an earlier course; then a jump
//   after every weighing, and after every jump either a weight check (the person stands) or the
//   next jump, as the course says;
// - in a fatigue course a recording after a weighing that ran long gets hops (the fatigue test
//   weighs until the user has pressed Begin and a 7 s countdown has run); elsewhere a long
//   recording is no weighing of a fatigue test, whatever came before it;
// - in a course of free acquisitions (the general data acquisition) every recording at 1200
//   samples per second gets the chosen jump;
// - a jump is the chosen jump; in an elasticity course the first jump is a counter movement
//   jump and the ones after it squat jumps;
// - other rates get the person standing.
// What the wire cannot show, the program's own settings ("Use Weight Check", "Remember Weight")
// and which test window runs, is the Course, set to match the program (tests, the tool window).
// Where the program says what its next recording is for (the jump and elasticity windows do),
// that takes the place of the course's guess, so that repeats, steps back and new zero points
// leave the course in step: a weighing, a jump, or an empty platform, for which the person steps
// off and back on after it (that recording is no step of the course, which goes on as before).
// Movements queued by a test or the tool window take the place of these, in order; the course
// goes on as if the program had got what it asked for. Owned by the simulated platform; not
// thread-safe by itself.
class Director {
public:
    // A weighing longer than this much real time is a long one.
    static constexpr double LongWeighing = 6.0; // s

    struct ChosenJump {
        Movement::Kind kind = Movement::Kind::CounterMovementJump;
        double height = 0.30;    // m
        double boxHeight = 0.30; // m, drop jumps
    };

    // The test course the program runs, as far as the wire cannot show it.
    struct Course {
        bool weightCheck = false;    // a weight check before every jump after the first
        bool rememberWeight = false; // a person weighed once in the run is not weighed again
        bool elasticity = false;     // a counter movement jump, then squat jumps
        bool fatigue = false;        // hops after the long weighing
        bool acquisition = false;    // free acquisitions: each one the chosen jump
    };

    void SetChosenJump(const ChosenJump& jump) { chosen_ = jump; }
    // A new course forgets the drop height of the last drop test.
    void SetCourse(const Course& course) {
        course_ = course;
        testDropHeight_ = 0;
    }
    const Course& GetCourse() const { return course_; }
    const ChosenJump& Chosen() const { return chosen_; }
    // The drop height the program's drop test was given (m; 0: no drop test). While it is set
    // every jump is a drop from it, whatever jump and box height were chosen: the program
    // judges the jump by its own drop height, which the wire does not carry.
    void SetTestDropHeight(double metres) { testDropHeight_ = metres > 0 ? metres : 0; }
    double TestDropHeight() const { return testDropHeight_; }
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
    // What the program's next recording is for, where it says so (see above).
    enum class Purpose { Empty, Weighing, Jump };
    void Announce(Purpose purpose) { announced_ = purpose; }
    // A stream starts: its movement.
    Movement OnStart(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                     uint8_t mode);
    // A stream ended after `seconds` of streaming.
    void OnStop(double seconds) {
        if (!steppedOff_)
            lastSeconds_ = seconds;
    }

private:
    enum class Last { Nothing, Zero, Weighing, Jump, Hops, Other };

    Movement Default(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                     uint8_t mode);
    Movement Jump(const PersonModel& person);
    Movement Weighing(const PersonModel& person);

    ChosenJump chosen_;
    Course course_;
    double testDropHeight_ = 0;
    int courseJumps_ = 0;  // jumps of the current course
    bool weighed_ = false; // a weighing has been recorded in this run
    PersonModel::HopSeries hops_;
    double calibrationGrams_ = 20000;
    std::deque<Movement> queued_;
    bool afterZero_ = false;
    std::optional<Purpose> announced_;
    bool steppedOff_ = false; // the current recording is the one the person stepped off for
    int calibrationStep_ = 0;
    Last last_ = Last::Nothing;
    double lastSeconds_ = 0;
    double speed_ = 1;
};

} // namespace simulator
