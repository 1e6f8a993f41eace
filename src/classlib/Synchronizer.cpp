/*
 * Lets a worker thread run a function on the user-interface thread and wait for its result. Call
 * leaves a pointer in pending_ and signals both the condition variable and the eventfd, so the
 * other thread wakes whether it is blocked in ServeUntil or running an event loop. Either way
 * ServeLocked runs the function and reports back through served_ and failure_. The mutex guards
 * this exchange but is released while the function runs.
 */
#include "classlib/Synchronizer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace classlib {

Synchronizer::Synchronizer() {
    QCoreApplication* app = QCoreApplication::instance();
    // eventFd_ stays -1 on this path, which is what Call tests.
    if (!app || QThread::currentThread() != app->thread())
        return; // no event loop to serve calls from: Call runs functions on the worker
    owner_ = std::this_thread::get_id();
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (eventFd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(eventFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { ServeFromEventLoop(); });
}

Synchronizer::~Synchronizer() {
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (eventFd_ >= 0)
        close(eventFd_);
}

void Synchronizer::Call(const std::function<void()>& function) {
    if (eventFd_ < 0 || std::this_thread::get_id() == owner_) {
        function();
        return;
    }
    std::unique_lock lock(mutex_);
    // Storing the caller's address is enough, because Call does not return before the function has
    // been served. There is one slot, hence one call at a time.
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

void Synchronizer::ThreadEnded() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
    if (eventFd_ >= 0)
        eventfd_write(eventFd_, 1); // a nested wait looks at its condition again
}

bool Synchronizer::ServeLocked(std::unique_lock<std::mutex>& lock) {
    if (!pending_)
        return false;
    // Emptied before unlocking, so that a nested wait started by the function does not run it a
    // second time.
    const std::function<void()>* function = std::exchange(pending_, nullptr);
    lock.unlock();
    std::exception_ptr failure;
    try {
        (*function)();
    } catch (...) {
        // Kept for the worker; it must not escape into the event loop here.
        failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    served_ = true;
    changed_.notify_all();
    return true;
}

void Synchronizer::ServeFromEventLoop() {
    eventfd_t count = 0;
    // Resets the counter to zero; otherwise the notifier would fire again at once. The call may
    // already have been served by ServeUntil, and then ServeLocked finds nothing.
    eventfd_read(eventFd_, &count);
    {
        std::unique_lock lock(mutex_);
        ServeLocked(lock);
    }
    // The call or the worker's end may have made the condition of a nested wait hold.
    if (waitLoop_)
        waitLoop_->quit();
}

bool Synchronizer::ServeUntil(const std::function<bool()>& condition, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (ServeLocked(lock))
            continue;
        // Runs with the mutex held, so a condition that called back into this object would
        // deadlock.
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

bool Synchronizer::WaitProcessingMessages(const std::function<bool()>& condition,
                                          Clock::time_point deadline) {
    if (!QCoreApplication::instance())
        return ServeUntil(condition, deadline);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Remembers the enclosing wait's loop, so that it becomes the one to quit again when this wait
    // ends.
    QEventLoop* outer = std::exchange(waitLoop_, &loop);
    while (!condition()) {
        if (deadline != Clock::time_point::max()) {
            // Rounded up: with 0.4 ms left the timer gets 1 ms instead of ending the wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            timer.start(int(std::min<int64_t>(left.count(), INT32_MAX)));
        }
        // A non-zero code: the application is quitting, and a new loop would return at once.
        if (loop.exec() != 0)
            break;
    }
    waitLoop_ = outer;
    return condition();
}

void Synchronizer::WaitForThreadEnd() {
    // ServeUntil evaluates this under the mutex that ThreadEnded holds when it sets ended_.
    ServeUntil([this] { return ended_; });
}

} // namespace classlib
