#pragma once

#include "simulator/Clock.h"

#include <atomic>
#include <memory>

namespace simulator {

// A real-time source that moves only when told: tests give it to a Clock to check pacing
// without waiting. Copies share the same time. Thread-safe.
class ManualTime {
public:
    ManualTime() : ns_(std::make_shared<std::atomic<int64_t>>(0)) {}

    Clock::Source Source() const {
        auto ns = ns_;
        return [ns] { return Clock::Duration(ns->load()); };
    }
    void Advance(Clock::Duration d) { ns_->fetch_add(d.count()); }
    Clock::Duration Now() const { return Clock::Duration(ns_->load()); }

private:
    std::shared_ptr<std::atomic<int64_t>> ns_;
};

} // namespace simulator
