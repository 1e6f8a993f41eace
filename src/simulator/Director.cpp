#include "simulator/Director.h"

namespace simulator {

namespace {
constexpr uint8_t CalibrationMode = 8;
constexpr uint32_t JumpRate = 1200;
} // namespace

Movement Director::Jump(const PersonModel& person) {
    last_ = Last::Jump;
    const double v = PersonModel::VelocityForHeight(chosen_.height);
    const bool first = courseJumps_++ == 0;
    if (course_.elasticity)
        return first ? person.CounterMovementJump(v) : person.SquatJump(v);
    if (testDropHeight_ > 0)
        return person.DropJump(testDropHeight_, v);
    switch (chosen_.kind) {
    case Movement::Kind::SquatJump:
        return person.SquatJump(v);
    case Movement::Kind::DropJump:
        return person.DropJump(chosen_.boxHeight, v);
    default:
        return person.CounterMovementJump(v);
    }
}

Movement Director::Weighing(const PersonModel& person) {
    last_ = Last::Weighing;
    weighed_ = true;
    return person.Standing();
}

Movement Director::OnStart(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                           uint8_t mode) {
    // A queued movement replaces what the program asked for; the sequence goes on as if the
    // program had got it.
    steppedOff_ = false;
    Movement m = Default(person, sensorCount, effectiveRate, mode);
    if (!queued_.empty()) {
        m = queued_.front();
        queued_.pop_front();
    }
    return m;
}

Movement Director::Default(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                           uint8_t mode) {
    if (mode == CalibrationMode) {
        last_ = Last::Other;
        if (afterZero_) {
            afterZero_ = false;
            calibrationStep_ = 0;
            return PersonModel::Unloaded();
        }
        if (calibrationStep_ < sensorCount)
            return PersonModel::CalibrationWeight(calibrationGrams_, calibrationStep_++);
        return PersonModel::Unloaded();
    }
    const Last last = last_;
    if (afterZero_) {
        // A new course, whose first recording is the zero window's, on an empty plate, unless
        // the program says otherwise.
        afterZero_ = false;
        last_ = Last::Zero;
        courseJumps_ = 0;
        if (!announced_)
            return PersonModel::Unloaded();
    }
    if (announced_) {
        const Purpose purpose = *announced_;
        announced_.reset();
        switch (purpose) {
        case Purpose::Empty:
            // Not a step of the course: what comes after it follows what came before it.
            steppedOff_ = true;
            return PersonModel::Unloaded();
        case Purpose::Weighing:
            return Weighing(person);
        case Purpose::Jump:
            return Jump(person);
        }
    }
    if (effectiveRate != JumpRate) {
        last_ = Last::Other;
        return person.Standing();
    }
    if (course_.acquisition)
        return Jump(person);
    if (course_.fatigue && last == Last::Weighing && lastSeconds_ > LongWeighing * speed_) {
        last_ = Last::Hops;
        return person.Hops(hops_, 1.0);
    }
    switch (last) {
    case Last::Nothing:
    case Last::Zero:
    case Last::Other:
        // The course's first recording: the weighing, unless the weight is remembered.
        if (course_.rememberWeight && weighed_)
            return Jump(person);
        return Weighing(person);
    case Last::Weighing:
        return Jump(person);
    case Last::Jump:
        return course_.weightCheck ? Weighing(person) : Jump(person);
    case Last::Hops:
        break;
    }
    last_ = Last::Other;
    return person.Standing();
}

} // namespace simulator
