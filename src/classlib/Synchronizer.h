#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QEventLoop;
class QSocketNotifier;

namespace classlib {

// The program's synchronised calls: a worker thread's Call runs a function on the
// user-interface thread while the worker waits. The user-interface thread runs it from its event
// loop, or at once while it waits in ServeUntil, WaitProcessingMessages or WaitForThreadEnd, so
// the two threads never wait for each other.
//
// The hand-over is an eventfd watched by a socket notifier of the user-interface thread: no Qt
// object crosses threads, and the thread sanitizer sees each hand-over. One per worker: created
// and destroyed on the user-interface thread by whoever owns the worker, which destroys it only
// after the worker has ended. Call and ThreadEnded are the worker's, the rest the user-interface
// thread's.
class Synchronizer {
public:
    using Clock = std::chrono::steady_clock;

    Synchronizer();
    Synchronizer(const Synchronizer&) = delete;
    Synchronizer& operator=(const Synchronizer&) = delete;
    ~Synchronizer();

    // Worker: runs the function on the user-interface thread and waits for it; its exception is
    // thrown again here. Without an application object, or called on the user-interface thread
    // itself, it runs here at once.
    void Call(const std::function<void()>& function);
    // Worker: the thread is about to end.
    void ThreadEnded();

    // Runs the calls that come until the condition holds (true) or the deadline passes (false),
    // processing no window messages. The condition is checked after every call and when the
    // worker ends; it must not call back into this object.
    bool ServeUntil(const std::function<bool()>& condition,
                    Clock::time_point deadline = Clock::time_point::max());
    // The same in a nested event loop, so that windows, timers and queued calls go on. The
    // condition is checked after every call and when the worker ends, so only the worker's
    // calls may change it. Ends early (false unless the condition holds) when the application
    // quits. Without an application object it is ServeUntil.
    bool WaitProcessingMessages(const std::function<bool()>& condition,
                                Clock::time_point deadline = Clock::time_point::max());
    // Serves calls until the worker has ended.
    void WaitForThreadEnd();

private:
    // Runs the waiting call, if any; called with the lock held, returns with it held.
    bool ServeLocked(std::unique_lock<std::mutex>& lock);
    void ServeFromEventLoop();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* pending_ = nullptr;
    bool served_ = false;
    std::exception_ptr failure_;
    bool ended_ = false;
    std::thread::id owner_; // the user-interface thread
    int eventFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QEventLoop* waitLoop_ = nullptr; // the innermost WaitProcessingMessages
};

} // namespace classlib
