#pragma once

#include <atomic>
#include <memory>

// Sounds one tone and returns when it has ended, or soon after `stop` turns true. Called on a
// beep thread only, one tone at a time.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep(int frequencyHz, int durationMs, const std::atomic<bool>& stop) = 0;

    // The beeper that new beep threads use: sine tones on the default audio output unless
    // replaced (tests record the tones instead). Thread-safe.
    static std::shared_ptr<Beeper> Default();
    // Replaces it; nullptr restores the sine tones.
    static void SetDefault(std::shared_ptr<Beeper> beeper);
};
