/*
 * Maps real to simulated time along a straight line: the simulated base plus the real time since
 * the real base, times the speed. A speed change moves both bases to the current moment, so only
 * the slope changes.
 */
#include "simulator/Clock.h"

#include <algorithm>
#include <cmath>

namespace simulator {

Clock::Clock(double speed, Source source)
    : source_(std::move(source)), steady_(!source_), speed_(std::max(speed, 1e-6)) {
    realBase_ = Real();
}

Clock::Duration Clock::Real() const {
    if (source_)
        return source_();
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
}

Clock::Duration Clock::Now() const {
    std::lock_guard lock(mutex_);
    const double elapsed = double((Real() - realBase_).count()) * speed_;
    return simulatedBase_ + Duration(int64_t(std::floor(elapsed)));
}

double Clock::Speed() const {
    std::lock_guard lock(mutex_);
    return speed_;
}

void Clock::SetSpeed(double speed) {
    // Read before locking: Now takes the same mutex, which is not recursive.
    const Duration now = Now();
    std::lock_guard lock(mutex_);
    simulatedBase_ = now;
    realBase_ = Real();
    speed_ = std::max(speed, 1e-6);
}

std::chrono::steady_clock::time_point Clock::SteadyTimeOf(Duration simulated) const {
    std::lock_guard lock(mutex_);
    // The inverse of Now, rounded up where Now rounds down. At speed 3, simulated 10 ns is 3.33
    // real ns: at 4 Now gives 12, at 3 only 9.
    const double real = double((simulated - simulatedBase_).count()) / speed_;
    const Duration at = realBase_ + Duration(int64_t(std::ceil(real)));
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(at));
}

} // namespace simulator
