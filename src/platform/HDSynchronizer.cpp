/*
 * Passes one function at a time from the reader to the user-interface thread through a pointer
 * guarded by the mutex, with one condition variable signalling in both directions. Call publishes
 * the pointer, wakes the event loop and sleeps until served_ is set. The serving side takes the
 * pointer, runs the function unlocked and hands back any exception. Whichever of the event loop
 * and ServeUntil gets there first takes the call; the other finds nothing pending.
 */
#include "platform/HDSynchronizer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <exception>

HDSynchronizer::HDSynchronizer() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return; // no event loop to serve calls from: Call runs functions on the reader
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // A failed eventfd leaves the descriptor negative, which selects the same direct path in Call
    // as a missing application object.
    if (eventFd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(eventFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { ServeFromEventLoop(); });
}

HDSynchronizer::~HDSynchronizer() {
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (eventFd_ >= 0)
        close(eventFd_);
}

void HDSynchronizer::Call(const std::function<void()>& function) {
    if (eventFd_ < 0) {
        function();
        return;
    }
    std::unique_lock lock(mutex_);
    // Only the address is stored. The function outlives its use because this call does not return
    // before served_ is set.
    pending_ = &function;
    served_ = false;
    failure_ = nullptr;
    changed_.notify_all();
    // Wakes the user-interface thread's event loop; a full counter is awake already.
    eventfd_write(eventFd_, 1);
    changed_.wait(lock, [this] { return served_; });
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void HDSynchronizer::ThreadEnded() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool HDSynchronizer::ServeLocked(std::unique_lock<std::mutex>& lock) {
    if (!pending_)
        return false;
    // Taken out before it runs, so that a second wake-up during the function cannot run it again.
    const std::function<void()>* function = std::exchange(pending_, nullptr);
    lock.unlock();
    std::exception_ptr failure;
    try {
        (*function)();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    served_ = true;
    changed_.notify_all();
    return true;
}

void HDSynchronizer::ServeFromEventLoop() {
    eventfd_t count = 0;
    // Reading resets the counter; otherwise the notifier would fire again at once. ServeUntil may
    // already have run the call, and then ServeLocked does nothing.
    eventfd_read(eventFd_, &count);
    std::unique_lock lock(mutex_);
    ServeLocked(lock);
}

bool HDSynchronizer::ServeUntil(const std::function<bool()>& condition,
                                Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (ServeLocked(lock))
            continue;
        // Evaluated with the lock held, and before the deadline, so a condition that holds at the
        // last moment still gives true.
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        if (deadline == Clock::time_point::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, deadline);
    }
}

void HDSynchronizer::WaitForThreadEnd() {
    ServeUntil([this] { return ended_; });
}
