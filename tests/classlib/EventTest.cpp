/*
 * Checks with real threads how an event wakes its waiters, in its manual-reset and auto-reset
 * kinds, and that Sleep can be redirected. Waiters first brings its threads to a blocked wait,
 * then the test signals the event and polls the count of released threads through Eventually. A
 * closing Wait(0) asks for the event's state without blocking; on an auto-reset event that
 * question itself takes the signal.
 */
#include "classlib/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

using classlib::Event;
using Result = classlib::Event::WaitResult;

namespace {

// Waits (really) until the condition holds; a generous bound turns a hang into a failure.
template <typename Condition> bool Eventually(Condition condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Threads that each wait on the event with no time limit and count their release.
class Waiters {
public:
    // Returns only once the event counts every thread as waiting. Without this a Pulse could come
    // before the threads wait and be lost, as it leaves no signal behind. The threads use
    // released_, which is initialised before this body starts them.
    Waiters(Event& event, int count) : event_(event) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                if (event_.Wait(Event::Infinite) == Result::Signalled)
                    ++released_;
            });
        EXPECT_TRUE(Eventually([&] { return event_.Waiting() == std::size_t(count); }));
    }
    // One Set is not enough for an auto-reset event, which lets one thread go each time: after a
    // pulse that freed one of three, two more have to be freed here.
    ~Waiters() {
        // Let every thread go so that the joins below cannot hang.
        while (released_ < int(threads_.size())) {
            event_.Set();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (auto& t : threads_)
            t.join();
    }
    int Released() const { return released_; }

private:
    // Only a reference: the event must be declared before the Waiters, so that it is destroyed
    // after the threads are joined.
    Event& event_;
    std::vector<std::thread> threads_;
    std::atomic<int> released_{0};
};

TEST(Event, ManualResetStaysSignalledUntilReset) {
    Event event(true);
    EXPECT_EQ(event.Wait(0), Result::Timeout);
    event.Set();
    EXPECT_EQ(event.Wait(0), Result::Signalled);
    EXPECT_EQ(event.Wait(Event::Infinite), Result::Signalled);
    event.Reset();
    EXPECT_EQ(event.Wait(0), Result::Timeout);
    EXPECT_EQ(event.Wait(10), Result::Timeout);
    EXPECT_EQ(Event(true, true).Wait(0), Result::Signalled);
}

TEST(Event, AutoResetIsTakenByOneWait) {
    Event event(false);
    event.Set();
    EXPECT_EQ(event.Wait(0), Result::Signalled);
    EXPECT_EQ(event.Wait(0), Result::Timeout);
    Event initially(false, true);
    EXPECT_EQ(initially.Wait(0), Result::Signalled);
    EXPECT_EQ(initially.Wait(0), Result::Timeout);
}

// The threads may not have run yet when Reset comes, so Set must release those waiting at that
// moment rather than leave them to find the state still signalled.
TEST(Event, ManualResetSetReleasesEveryWaiterEvenWhenResetAtOnce) {
    Event event(true);
    Waiters waiters(event, 3);
    event.Set();
    event.Reset();
    EXPECT_TRUE(Eventually([&] { return waiters.Released() == 3; }));
    EXPECT_EQ(event.Wait(0), Result::Timeout);
}

TEST(Event, AutoResetSetReleasesOneWaiterAtATime) {
    Event event(false);
    Waiters waiters(event, 2);
    event.Set();
    ASSERT_TRUE(Eventually([&] { return waiters.Released() == 1; }));
    // The release used the signal up.
    EXPECT_EQ(event.Waiting(), 1u);
    EXPECT_EQ(event.Wait(0), Result::Timeout);
    event.Set();
    EXPECT_TRUE(Eventually([&] { return waiters.Released() == 2; }));
}

// The waiting - released threads that stay blocked are let go by the destructor of Waiters.
struct PulseCase {
    bool manualReset;
    int waiting;
    int released;
};

class PulseTest : public testing::TestWithParam<PulseCase> {};

TEST_P(PulseTest, ReleasesTheWaitersOfTheMomentAndLeavesTheEventReset) {
    const PulseCase& c = GetParam();
    Event event(c.manualReset);
    Waiters waiters(event, c.waiting);
    event.Pulse();
    ASSERT_TRUE(Eventually([&] { return waiters.Released() == c.released; }));
    EXPECT_TRUE(Eventually([&] { return event.Waiting() == std::size_t(c.waiting - c.released); }));
    // Asked again after the waiting count has settled, because the first check could pass at 1
    // while further threads were still on their way out.
    EXPECT_EQ(waiters.Released(), c.released);
    // Nothing is left for a later wait.
    EXPECT_EQ(event.Wait(0), Result::Timeout);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PulseTest,
                         testing::Values(PulseCase{true, 3, 3}, PulseCase{false, 3, 1},
                                         PulseCase{true, 0, 0}, PulseCase{false, 0, 0}));

TEST(Event, PulseEndsASignalledState) {
    Event event(true);
    event.Set();
    event.Pulse();
    EXPECT_EQ(event.Wait(0), Result::Timeout);
}

TEST(Event, WaitTimesOutAfterTheTime) {
    Event event(false);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(event.Wait(50), Result::Timeout);
    // Only the lower bound is checked, as a busy machine may wake the thread later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(event.Waiting(), 0u);
}

TEST(Event, ASetFromAnotherThreadEndsAWait) {
    Event event(false);
    std::thread setter([&] {
        // Holds the signal back until the main thread is counted as waiting, so that the Set ends
        // a wait in progress instead of being found by a later one.
        Eventually([&] { return event.Waiting() == 1; });
        event.Set();
    });
    EXPECT_EQ(event.Wait(Event::Infinite), Result::Signalled);
    setter.join();
}

class SleepTest : public testing::Test {
protected:
    // The replacement functions refer to locals of the test body, so they must be gone before
    // anything else sleeps.
    void TearDown() override { classlib::SetSleepFunction({}); }
};

TEST_F(SleepTest, GoesThroughTheReplacedFunction) {
    std::vector<int> slept;
    classlib::SetSleepFunction([&](int ms) { slept.push_back(ms); });
    auto start = std::chrono::steady_clock::now();
    classlib::Sleep(5000);
    classlib::Sleep(100);
    // Really sleeping would take 5.1 seconds; staying under 4 shows that only the replacement ran.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(slept, (std::vector<int>{5000, 100}));
}

TEST_F(SleepTest, TheRealSleepComesBack) {
    int calls = 0;
    classlib::SetSleepFunction([&](int) { ++calls; });
    classlib::SetSleepFunction({});
    auto start = std::chrono::steady_clock::now();
    classlib::Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 0);
}

} // namespace
