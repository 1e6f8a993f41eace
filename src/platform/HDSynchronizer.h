#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

// The synchronised calls of the reader thread: Call runs a function on the user-interface
// thread while the reader waits. The user-interface thread runs it from its event loop, or at
// once while it waits in ServeUntil (joining the reader, waiting for an acquisition), so the
// two threads never wait for each other.
//
// The hand-over is an eventfd watched by a socket notifier of the user-interface thread: no Qt
// object crosses threads, and the thread sanitizer sees each hand-over. Created and destroyed
// on the user-interface thread by HDConnectionThread; Call and ThreadEnded are the reader's.
class HDSynchronizer {
public:
    using Clock = std::chrono::steady_clock;

    HDSynchronizer();
    HDSynchronizer(const HDSynchronizer&) = delete;
    HDSynchronizer& operator=(const HDSynchronizer&) = delete;
    ~HDSynchronizer();

    // Reader thread: runs the function on the user-interface thread and waits for it; its
    // exception is thrown again here. Without an application object it runs here at once.
    void Call(const std::function<void()>& function);
    // Reader thread: the thread is about to end.
    void ThreadEnded();

    // User-interface thread: runs the calls that come until the condition holds (true) or the
    // deadline passes (false). The condition is checked after every call and when the reader
    // ends; it must not call back into this object.
    bool ServeUntil(const std::function<bool()>& condition,
                    Clock::time_point deadline = Clock::time_point::max());
    // User-interface thread: serves calls until the reader has ended.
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
    int eventFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
