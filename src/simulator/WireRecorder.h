#pragma once

#include "simulator/Clock.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace simulator {

// One stretch of bytes on the wire: what one write delivered to the device, or one reply or
// sample block the device queued for the host.
struct WireFrame {
    enum class Direction { ToDevice, ToHost };
    Direction direction = Direction::ToDevice;
    Clock::Duration time{}; // simulated time
    std::vector<uint8_t> bytes;
};

// Time-stamped frames both ways, for tests. Off until enabled, so the interactive program
// keeps nothing. Thread-safe; owned by the simulated platform.
class WireRecorder {
public:
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void Record(WireFrame::Direction direction, Clock::Duration time, const uint8_t* bytes,
                size_t count);
    std::vector<WireFrame> Frames() const;
    // Only the frames of one direction.
    std::vector<WireFrame> Frames(WireFrame::Direction direction) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    bool enabled_ = false;
    std::vector<WireFrame> frames_;
};

} // namespace simulator
