/*
 * Checks a bounded byte queue that one thread fills with Append while another empties it with
 * Take, which waits until the wanted count is there or a deadline passes. The tests of order pass
 * the present moment as the deadline, so Take returns with what is already queued. The last two
 * start a second thread that appends or interrupts during the wait. Bytes that find no room raise
 * a flag that TakeOverrun reads and lowers, and add to a total that Clear leaves alone.
 */
#include "usb/HostQueue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using usb::HostQueue;

TEST(HostQueueTest, TakesBytesInTheOrderTheyCame) {
    HostQueue q;
    const uint8_t a[] = {1, 2, 3}, b[] = {4, 5};
    q.Append(a, 3);
    q.Append(b, 2);
    EXPECT_EQ(q.Size(), 5u);
    uint8_t out[4] = {};
    EXPECT_EQ(q.Take(out, 4, Clock::now()), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(q.Take(out, 4, Clock::now()), 1u);
    EXPECT_EQ(out[0], 5);
}

TEST(HostQueueTest, KeepsOrderAcrossTheEndOfItsRing) {
    HostQueue q;
    // Filling and emptying all but ten places first moves the next write close to the ring's end,
    // so the 100 bytes that follow have to cross it.
    std::vector<uint8_t> data(HostQueue::Capacity - 10), out(data.size());
    std::iota(data.begin(), data.end(), 0);
    q.Append(data.data(), data.size());
    ASSERT_EQ(q.Take(out.data(), out.size(), Clock::now()), data.size());
    q.Append(data.data(), 100); // wraps
    ASSERT_EQ(q.Take(out.data(), 100, Clock::now()), 100u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100),
              std::vector<uint8_t>(data.begin(), data.begin() + 100));
}

TEST(HostQueueTest, DropsWhatDoesNotFit) {
    HostQueue q;
    std::vector<uint8_t> data(HostQueue::Capacity + 100, 7);
    EXPECT_EQ(q.Append(data.data(), data.size()), HostQueue::Capacity);
    EXPECT_EQ(q.Dropped(), 100u);
    q.Clear();
    EXPECT_EQ(q.Size(), 0u);
}

// A gap in the stream is told once, to the reader that comes next; a purge forgets it.
TEST(HostQueueTest, AnOverrunIsToldOnceUntilThePurge) {
    HostQueue q;
    std::vector<uint8_t> data(HostQueue::Capacity, 7);
    EXPECT_FALSE(q.TakeOverrun());
    q.Append(data.data(), data.size());
    EXPECT_FALSE(q.TakeOverrun());
    EXPECT_EQ(q.Append(data.data(), 1), 0u);
    EXPECT_TRUE(q.TakeOverrun());
    EXPECT_FALSE(q.TakeOverrun());
    EXPECT_EQ(q.Append(data.data(), 1), 0u);
    q.Clear();
    EXPECT_FALSE(q.TakeOverrun());
    // Both refused bytes still count: Clear forgets the gap, not the total.
    EXPECT_EQ(q.Dropped(), 2u);
}

TEST(HostQueueTest, WaitsForTheCountUntilTheDeadline) {
    HostQueue q;
    const uint8_t one = 9;
    q.Append(&one, 1);
    uint8_t out[3];
    const auto before = Clock::now();
    // One byte of three is there, so Take waits out the whole 30 ms and then hands over the part
    // it has.
    EXPECT_EQ(q.Take(out, 3, before + 30ms), 1u);
    EXPECT_GE(Clock::now() - before, 30ms);

    std::thread writer([&q] {
        std::this_thread::sleep_for(10ms);
        const uint8_t bytes[] = {1, 2, 3};
        q.Append(bytes, 3);
    });
    // The far deadline is only an upper bound; Take returns once the third byte arrives.
    EXPECT_EQ(q.Take(out, 3, Clock::now() + 10s), 3u);
    writer.join();
}

TEST(HostQueueTest, InterruptWakesAWaitingTake) {
    HostQueue q;
    std::thread closer([&q] {
        std::this_thread::sleep_for(10ms);
        q.Interrupt();
    });
    uint8_t out[3];
    EXPECT_EQ(q.Take(out, 3, Clock::now() + 60s), 0u);
    closer.join();
}

} // namespace
