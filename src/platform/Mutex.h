#pragma once

#include <mutex>

// The base of the connection state: the one critical section that guards it.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    virtual ~Mutex() = default;

    std::mutex& CriticalSection() const { return criticalSection_; }

private:
    mutable std::mutex criticalSection_;
};
