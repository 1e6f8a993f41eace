/*
 * Checks the thread that plays queued tones, with a recorder in place of the sound device. Play
 * only queues a tone; WaitFor lets a test wait for the thread to reach it. The inner blocks end
 * the thread's life before the final checks, so that these see what its destructor left.
 */
#include "measurement/BeepThread.h"

#include "RecordingBeeper.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using measurement_testing::RecordingBeeper;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(BeepThreadTest, TonesComeInOrderEachAfterItsDelay) {
    auto beeper = std::make_shared<RecordingBeeper>();
    const auto start = Clock::now();
    {
        BeepThread thread(beeper);
        thread.Play(800, 100, 30);
        thread.Play(1000, 600, 40);
        const auto tones = beeper->WaitFor(2);
        ASSERT_EQ(tones.size(), 2u);
        // The time differs from run to run, so it is left empty here and checked as a distance
        // below.
        EXPECT_EQ(tones[0], (RecordingBeeper::Tone{800, 100, {}}));
        EXPECT_EQ(tones[1], (RecordingBeeper::Tone{1000, 600, {}}));
        // Each delay runs when its turn comes, after the tone before it.
        EXPECT_GE(tones[0].at - start, milliseconds(30));
        // Lower bounds only: a busy machine may play later.
        EXPECT_GE(tones[1].at - tones[0].at, milliseconds(40));
    }
}

TEST(BeepThreadTest, EndingDropsTonesNotYetPlayedWithoutWaitingForTheirDelays) {
    auto beeper = std::make_shared<RecordingBeeper>();
    const auto start = Clock::now();
    {
        BeepThread thread(beeper);
        // The delay is twice the 30 seconds allowed below, so an ending that waited for it would
        // fail.
        thread.Play(800, 100, 60000);
        thread.Play(900, 100, 0);
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(beeper->Tones().empty());
}

TEST(BeepThreadTest, EndingStopsTheToneBeingPlayed) {
    auto beeper = std::make_shared<RecordingBeeper>(true);
    {
        BeepThread thread(beeper);
        thread.Play(1000, 600, 0);
        thread.Play(800, 100, 0);
        // Makes sure that the first tone has begun; otherwise the ending could drop it unplayed.
        ASSERT_EQ(beeper->WaitFor(1).size(), 1u);
    }
    EXPECT_EQ(beeper->Stopped(), 1);
    EXPECT_EQ(beeper->Tones().size(), 1u);
}

TEST(BeepThreadTest, TheDefaultBeeperCanBeReplacedAndRestored) {
    auto beeper = std::make_shared<RecordingBeeper>();
    Beeper::SetDefault(beeper);
    EXPECT_EQ(Beeper::Default(), beeper);
    {
        BeepThread thread;
        thread.Play(800, 100, 0);
        EXPECT_EQ(beeper->WaitFor(1).size(), 1u);
    }
    // The default is shared by the whole process, so later tests would otherwise get this
    // recorder.
    Beeper::SetDefault(nullptr);
    EXPECT_NE(Beeper::Default(), beeper);
}

} // namespace
