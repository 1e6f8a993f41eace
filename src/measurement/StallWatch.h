#pragma once

#include <cstdint>

// Whether a running acquisition's stream has stopped: the connection never tells the end of an
// acquisition whose link was lost or stalled, so the window's ticks watch for new samples. A
// stream counts as stalled after Ticks ticks without a new one.
class StallWatch {
public:
    static constexpr int Ticks = 100;

    // For a new acquisition: no sample seen yet.
    void Reset() {
        sampleSeen_ = false;
        idleTicks_ = 0;
    }
    // One tick: `sample` whether the connection has a sample, `elapsedMs` its time. True once
    // the stream has brought nothing new for Ticks ticks.
    bool Stalled(bool sample, int32_t elapsedMs) {
        if (sample && (!sampleSeen_ || elapsedMs != lastSampleMs_)) {
            sampleSeen_ = true;
            lastSampleMs_ = elapsedMs;
            idleTicks_ = 0;
            return false;
        }
        return ++idleTicks_ >= Ticks;
    }

private:
    bool sampleSeen_ = false;
    int32_t lastSampleMs_ = 0;
    int idleTicks_ = 0;
};
