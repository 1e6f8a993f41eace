#include "simulator/Director.h"

namespace simulator {

namespace {
constexpr uint8_t CalibrationMode = 8;
constexpr uint32_t JumpRate = 1200;
} // namespace

Movement Director::Jump(const PersonModel& person) const {
    const double v = PersonModel::VelocityForHeight(chosen_.height);
    switch (chosen_.kind) {
    case Movement::Kind::SquatJump:
        return person.SquatJump(v);
    case Movement::Kind::DropJump:
        return person.DropJump(chosen_.boxHeight, v);
    default:
        return person.CounterMovementJump(v);
    }
}

Movement Director::OnStart(const PersonModel& person, int sensorCount, uint32_t effectiveRate,
                           uint8_t mode) {
    // A queued movement replaces what the program asked for; the sequence goes on as if the
    // program had got it.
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
        afterZero_ = false;
        last_ = Last::Zero;
        return PersonModel::Unloaded();
    }
    if (last == Last::Zero) {
        last_ = Last::Weighing;
        return person.Standing();
    }
    if (last == Last::Weighing && lastSeconds_ > LongWeighing * speed_) {
        last_ = Last::Hops;
        return person.Hops(hops_, 1.0);
    }
    if (effectiveRate == JumpRate && last != Last::Hops) {
        last_ = Last::Jump;
        return Jump(person);
    }
    last_ = Last::Other;
    return person.Standing();
}

} // namespace simulator
