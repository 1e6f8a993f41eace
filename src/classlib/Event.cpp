#include "classlib/Event.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>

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
    if (waiter.wake)
        waiter.wake();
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
    Waiter waiter;
    auto place = waiters_.insert(waiters_.end(), &waiter);
    auto ready = [&] { return TakeLocked(&waiter); };
    bool signalled = true;
    if (timeoutMs < 0)
        changed_.wait(lock, ready);
    else
        signalled = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    waiters_.erase(place);
    return signalled ? WaitResult::Signalled : WaitResult::Timeout;
}

Event::WaitResult Event::WaitProcessingMessages(int timeoutMs) {
    if (!QCoreApplication::instance())
        return Wait(timeoutMs);
    QEventLoop loop;
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    Waiter waiter;
    // Called with the lock held, from any thread: only posts the loop's end.
    waiter.wake = [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    std::list<Waiter*>::iterator place;
    {
        std::lock_guard lock(mutex_);
        if (TakeLocked(nullptr))
            return WaitResult::Signalled;
        if (timeoutMs == 0)
            return WaitResult::Timeout;
        place = waiters_.insert(waiters_.end(), &waiter);
    }
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    WaitResult result = WaitResult::Timeout;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (TakeLocked(&waiter)) {
                result = WaitResult::Signalled;
                break;
            }
        }
        if (deadline.hasExpired())
            break;
        if (!deadline.isForever())
            timer.start(std::max<qint64>(1, deadline.remainingTime()));
        // A non-zero code: the application is quitting, and a new loop would return at once.
        if (loop.exec() != 0)
            break;
    }
    std::lock_guard lock(mutex_);
    waiters_.erase(place);
    // A release that came after the last look is not lost.
    if (waiter.released)
        result = WaitResult::Signalled;
    return result;
}

std::size_t Event::Waiting() const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(waiters_.begin(), waiters_.end(),
                                     [](const Waiter* w) { return !w->released; }));
}

void Synchronize(const std::function<void()>& function) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        function();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            // An exception must not cross the event loop.
            try {
                function();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void JoinKeepingEventsFlowing(std::thread& thread) {
    if (!thread.joinable())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        thread.join();
        return;
    }
    // A helper joins, the user-interface thread processes events until it has.
    Event joined(true);
    std::thread joiner([&] {
        thread.join();
        joined.Set();
    });
    joined.WaitProcessingMessages(Event::Infinite);
    joiner.join();
}

namespace {

std::mutex sleepMutex;
std::function<void(int)> sleepFunction;

} // namespace

void Sleep(int ms) {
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
