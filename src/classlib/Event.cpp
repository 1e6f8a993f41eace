/*
 * Threads wait through Waiter records on their own stacks; Set and Pulse mark particular records
 * as released under the mutex and then wake everyone. Each woken thread checks its own record
 * through TakeLocked, so a later Reset cannot take back a release and a newcomer cannot steal it.
 * Sleep goes through a replaceable function kept under a separate mutex.
 */
#include "classlib/Event.h"

#include <algorithm>
#include <chrono>

namespace classlib {

Event::Event(bool manualReset, bool initiallySignalled)
    : manualReset_(manualReset), signalled_(initiallySignalled) {}

Event::Waiter* Event::FirstWaitingLocked() {
    auto it = std::find_if(waiters_.begin(), waiters_.end(),
                           [](const Waiter* w) { return !w->released; });
    return it == waiters_.end() ? nullptr : *it;
}

void Event::ReleaseLocked(Waiter& waiter) {
    waiter.released = true;
}

void Event::Set() {
    std::lock_guard lock(mutex_);
    if (manualReset_) {
        signalled_ = true;
        // Released at once: a Reset that follows cannot hold them back.
        for (Waiter* w : waiters_)
            if (!w->released)
                ReleaseLocked(*w);
    } else if (Waiter* first = FirstWaitingLocked()) {
        ReleaseLocked(*first);
    } else {
        // Reached only when no unreleased waiter is queued: with one thread waiting, two Sets
        // release it and leave one signal stored.
        signalled_ = true;
    }
    changed_.notify_all();
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

void Event::Pulse() {
    std::lock_guard lock(mutex_);
    if (manualReset_) {
        for (Waiter* w : waiters_)
            if (!w->released)
                ReleaseLocked(*w);
    } else if (Waiter* first = FirstWaitingLocked()) {
        ReleaseLocked(*first);
    }
    signalled_ = false;
    changed_.notify_all();
}

bool Event::TakeLocked(const Waiter* waiter) {
    // A released waiter leaves signalled_ alone, since that may hold a separate signal for the
    // next wait.
    if (waiter && waiter->released)
        return true;
    if (!signalled_)
        return false;
    if (!manualReset_)
        signalled_ = false;
    return true;
}

Event::WaitResult Event::Wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (TakeLocked(nullptr))
        return WaitResult::Signalled;
    if (timeoutMs == 0)
        return WaitResult::Timeout;
    // The list points into this stack frame, so the record must be erased before Wait returns,
    // also after a timeout.
    Waiter waiter;
    auto place = waiters_.insert(waiters_.end(), &waiter);
    auto ready = [&] { return TakeLocked(&waiter); };
    bool signalled = true;
    // Any negative time waits without limit. wait_for tests ready once more at the deadline, so a
    // release that came just in time still counts.
    if (timeoutMs < 0)
        changed_.wait(lock, ready);
    else
        signalled = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    waiters_.erase(place);
    return signalled ? WaitResult::Signalled : WaitResult::Timeout;
}

std::size_t Event::Waiting() const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(waiters_.begin(), waiters_.end(),
                                     [](const Waiter* w) { return !w->released; }));
}

namespace {

std::mutex sleepMutex;
std::function<void(int)> sleepFunction;

} // namespace

void Sleep(int ms) {
    // Copied under the lock but called outside it, so a long sleep holds up neither other sleepers
    // nor SetSleepFunction.
    std::function<void(int)> function;
    {
        std::lock_guard lock(sleepMutex);
        function = sleepFunction;
    }
    if (function)
        function(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, ms)));
}

void SetSleepFunction(std::function<void(int ms)> function) {
    std::lock_guard lock(sleepMutex);
    sleepFunction = std::move(function);
}

} // namespace classlib
