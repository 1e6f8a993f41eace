#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace classlib {

// A waitable event, manual-reset or auto-reset.
//
// Any thread may set, reset, pulse or wait. A manual-reset event stays signalled until Reset and
// releases every waiter; an auto-reset event releases one waiter and is reset by that release.
// The event must outlive its waiters.
class Event {
public:
    static constexpr int Infinite = -1;

    enum class WaitResult { Signalled, Timeout };

    explicit Event(bool manualReset, bool initiallySignalled = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event. Auto-reset: releases one waiter, or, when none waits, stays signalled
    // until the next wait.
    void Set();
    void Reset();
    // Releases the threads waiting now (auto-reset: one of them) and leaves the event reset.
    void Pulse();

    // Waits until the event is signalled or the time (ms; Infinite for no limit) has passed.
    // A wait that must keep windows going waits in classlib::Synchronizer instead.
    WaitResult Wait(int timeoutMs);

    // The number of threads waiting now.
    std::size_t Waiting() const;

private:
    struct Waiter {
        bool released = false;
    };

    // With the lock held: takes the signal if there is one for this waiter.
    bool TakeLocked(const Waiter* waiter);
    // With the lock held: releases the waiter, or the first waiter not yet released.
    void ReleaseLocked(Waiter& waiter);
    Waiter* FirstWaitingLocked();

    const bool manualReset_;
    bool signalled_;
    std::list<Waiter*> waiters_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};

// Sleeps through the sleep function: the real one unless tests replaced it.
void Sleep(int ms);
// Replaces the sleep function (tests run time virtually); an empty function restores the real
// one.
void SetSleepFunction(std::function<void(int ms)> function);

} // namespace classlib
