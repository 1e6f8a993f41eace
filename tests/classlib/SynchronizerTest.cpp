/*
 * Checks how a worker thread has functions run on the user-interface thread. Call hands a function
 * over and blocks the worker until it has run, so the user-interface thread, here the one running
 * the tests, must be serving meanwhile. It does so in Worker::Join, in ServeUntil, or in
 * WaitProcessingMessages, which also lets Qt's events through. The tests need a running
 * application object and must themselves run on its thread.
 */
#include "classlib/Synchronizer.h"

#include "classlib/Exception.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using classlib::Synchronizer;
using namespace std::chrono_literals;

// A worker thread with its synchroniser, ended as a reader is: it says so, then is joined while
// the user-interface thread serves its calls.
class Worker {
public:
    explicit Worker(std::function<void(Synchronizer&)> work)
        : thread_([this, work = std::move(work)] {
              work(synchronizer);
              // Must come last in the thread: it announces the end that WaitForThreadEnd and
              // nested waits look for.
              synchronizer.ThreadEnded();
          }) {}
    ~Worker() { Join(); }
    // May be called more than once: after the first join the thread is no longer joinable, so the
    // destructor then does nothing.
    void Join() {
        if (!thread_.joinable())
            return;
        // Joining straight away could deadlock, with the worker blocked in a Call that only this
        // thread can serve.
        synchronizer.WaitForThreadEnd();
        thread_.join();
    }

    Synchronizer synchronizer; // constructed first: the thread uses it at once

private:
    std::thread thread_;
};

bool OnUserInterfaceThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(Synchronizer, RunsOnTheUserInterfaceThreadWhileTheWorkerWaits) {
    std::vector<std::string> steps;
    // The steps are added from both threads, so the list needs a lock.
    std::mutex stepsMutex;
    auto step = [&](const std::string& s) {
        std::lock_guard lock(stepsMutex);
        steps.push_back(s);
    };
    bool onUiThread = false;
    Worker worker([&](Synchronizer& s) {
        step("worker before");
        s.Call([&] {
            onUiThread = OnUserInterfaceThread();
            step("synchronised");
        });
        step("worker after");
        s.Call([&] { step("again"); });
    });
    worker.Join();
    EXPECT_TRUE(onUiThread);
    // "worker after" may only follow "synchronised"; a Call that returned before its function had
    // run could swap them.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"worker before", "synchronised", "worker after", "again"}));
}

// No one else could serve this call, so it must run directly; waiting for itself would block the
// thread for good.
TEST(Synchronizer, OnTheUserInterfaceThreadACallRunsAtOnce) {
    Synchronizer synchronizer;
    int calls = 0;
    synchronizer.Call([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

// The function throws on the user-interface thread, but the exception comes out of Call on the
// worker, where it can be handled.
TEST(Synchronizer, AnExceptionReachesTheCaller) {
    std::string caught;
    Worker worker([&](Synchronizer& s) {
        try {
            s.Call([] { throw classlib::Exception("Platform not connected!"); });
        } catch (const classlib::Exception& e) {
            caught = e.Message();
        }
    });
    worker.Join();
    EXPECT_EQ(caught, "Platform not connected!");
}

TEST(Synchronizer, ServeUntilEndsWithTheConditionOrTheDeadline) {
    std::atomic<int> calls{0};
    std::atomic<bool> more{true};
    Worker worker([&](Synchronizer& s) {
        while (more)
            s.Call([&] { ++calls; });
    });
    EXPECT_TRUE(worker.synchronizer.ServeUntil([&] { return calls >= 3; }));
    EXPECT_FALSE(
        worker.synchronizer.ServeUntil([] { return false; }, Synchronizer::Clock::now() + 20ms));
    // Without this the worker would go on calling, and the Join in its destructor would never
    // finish.
    more = false;
}

// The worker makes its call only after the timer has set go. A wait that served calls but no Qt
// events would never see the timer run, and having no deadline it would not return. Only go is
// atomic, since the other flags are written on the user-interface thread.
TEST(Synchronizer, WindowMessagesGoOnWhileTheWaitServesTheWorker) {
    bool timerRan = false;
    bool timerRanBeforeTheCall = false;
    std::atomic<bool> go{false};
    bool done = false;
    // Posted to this thread: it can only run inside the wait.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        go = true;
    });
    Worker worker([&](Synchronizer& s) {
        while (!go)
            std::this_thread::sleep_for(1ms);
        s.Call([&] {
            timerRanBeforeTheCall = timerRan;
            done = true;
        });
    });
    EXPECT_TRUE(worker.synchronizer.WaitProcessingMessages([&] { return done; }));
    EXPECT_TRUE(timerRanBeforeTheCall);
}

// The worker has already ended and the condition stays false, so only the deadline can end this
// wait. The ticks show that it handled events instead of sleeping through the 60 ms.
TEST(Synchronizer, WaitProcessingMessagesTimesOutWhileMessagesGoOn) {
    Worker worker([](Synchronizer&) {});
    worker.Join();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    const auto start = Synchronizer::Clock::now();
    EXPECT_FALSE(worker.synchronizer.WaitProcessingMessages([] { return false; }, start + 60ms));
    EXPECT_GE(Synchronizer::Clock::now() - start, 60ms);
    EXPECT_GT(ticks, 0);
}

// The worker makes no Call, so nothing but its ThreadEnded can wake the wait. It ends after about
// 10 ms; the 10 s limit leaves room for a slow machine yet stays well below the 20 s deadline.
TEST(Synchronizer, TheWorkersEndEndsANestedWaitForIt) {
    std::atomic<bool> ended{false};
    Worker worker([&](Synchronizer&) {
        std::this_thread::sleep_for(10ms);
        ended = true;
    });
    // Woken by the end itself, long before the deadline.
    const auto start = Synchronizer::Clock::now();
    EXPECT_TRUE(
        worker.synchronizer.WaitProcessingMessages([&] { return ended.load(); }, start + 20s));
    EXPECT_LT(Synchronizer::Clock::now() - start, 10s);
}

} // namespace
