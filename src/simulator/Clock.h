#pragma once

#include <chrono>
#include <functional>
#include <mutex>

namespace simulator {

// The simulated platform's time: a monotonic real-time source scaled by a speed factor (1 for
// the interactive program, larger in tests so that a 60 s recording takes a fraction of that).
// Tests inject their own source (ManualTime) to check pacing without waiting. Changing the
// speed never makes simulated time jump. Thread-safe.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    // Monotonic real time; any origin.
    using Source = std::function<Duration()>;

    // Without a source the clock runs on std::chrono::steady_clock.
    explicit Clock(double speed = 1, Source source = {});

    // Simulated time since the clock was made.
    Duration Now() const;
    double Speed() const;
    void SetSpeed(double speed);

    // True when the clock runs on the steady clock, so a thread can sleep until a simulated
    // moment (SteadyTimeOf); an injected source moves only when its owner moves it.
    bool IsSteady() const { return steady_; }
    std::chrono::steady_clock::time_point SteadyTimeOf(Duration simulated) const;

private:
    Duration Real() const;

    mutable std::mutex mutex_;
    Source source_;
    bool steady_;
    double speed_;
    Duration realBase_{};
    Duration simulatedBase_{};
};

} // namespace simulator
