/*
 * Keeps a time-stamped copy of the bytes passed to it while enabled, with one mutex guarding both
 * the flag and the list.
 */
#include "simulator/WireRecorder.h"

namespace simulator {

void WireRecorder::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool WireRecorder::Enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

// Copies the bytes, so the caller's buffer may be reused at once. While disabled, the call does
// nothing.
void WireRecorder::Record(WireFrame::Direction direction, Clock::Duration time,
                          const uint8_t* bytes, size_t count) {
    std::lock_guard lock(mutex_);
    if (enabled_)
        frames_.push_back({direction, time, std::vector<uint8_t>(bytes, bytes + count)});
}

// Returns a copy, which later recording or Clear does not change.
std::vector<WireFrame> WireRecorder::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<WireFrame> WireRecorder::Frames(WireFrame::Direction direction) const {
    std::lock_guard lock(mutex_);
    std::vector<WireFrame> some;
    for (const auto& f : frames_)
        if (f.direction == direction)
            some.push_back(f);
    return some;
}

// Leaves the enabled flag alone, so recording goes on.
void WireRecorder::Clear() {
    std::lock_guard lock(mutex_);
    frames_.clear();
}

} // namespace simulator
