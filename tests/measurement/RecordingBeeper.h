#pragma once

#include "measurement/Beeper.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace measurement_testing {

// A beeper that records its tones instead of sounding them. A held beeper keeps each tone
// going until the beep thread tells it to stop.
class RecordingBeeper : public Beeper {
public:
    struct Tone {
        int frequency = 0;
        int duration = 0;
        std::chrono::steady_clock::time_point at;
        bool operator==(const Tone& other) const {
            return frequency == other.frequency && duration == other.duration;
        }
    };

    explicit RecordingBeeper(bool hold = false) : hold_(hold) {}

    void Beep(int frequencyHz, int durationMs, const std::atomic<bool>& stop) override {
        {
            std::lock_guard lock(mutex_);
            tones_.push_back(Tone{frequencyHz, durationMs, std::chrono::steady_clock::now()});
        }
        changed_.notify_all();
        while (hold_ && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (hold_) {
            std::lock_guard lock(mutex_);
            ++stopped_;
        }
    }

    // Waits (at most 20 s) until count tones have been sounded; the tones so far.
    std::vector<Tone> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return tones_.size() >= count; });
        return tones_;
    }
    std::vector<Tone> Tones() {
        std::lock_guard lock(mutex_);
        return tones_;
    }
    int Stopped() {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

private:
    const bool hold_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Tone> tones_;
    int stopped_ = 0;
};

} // namespace measurement_testing
