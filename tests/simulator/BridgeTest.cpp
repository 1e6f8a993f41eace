/*
 * Checks the simulated USB link from the host's side: calls go in through `link`, and their effect
 * is read back from `platform` as settings, counters and recorded wire frames. Bytes written to
 * the device are answered into a receive queue, which the tests read, purge or watch through the
 * notification count. Simulated time moves when a test advances it, so streamed blocks fall due at
 * exact moments, while read time-outs run on the real clock. Opening, closing and recovery decide
 * which calls are accepted, and tests of a blocked read use a second thread to wake it.
 */
#include "SimulatorFixture.h"

#include <thread>

namespace {

using namespace simulator_testing;
using usb::Link;
using usb::Status;

class BridgeTest : public SimulatorFixture {};

TEST_F(BridgeTest, RecordsTheLinkSettingsTheHostGives) {
    ASSERT_EQ(link->ResetDevice(), Status::Ok);
    ASSERT_EQ(link->SetBaudRate(921600), Status::Ok);
    ASSERT_EQ(link->SetDataCharacteristics(8, Link::StopBits1, 0), Status::Ok);
    ASSERT_EQ(link->SetFlowControl(Link::FlowNone, 0, 0), Status::Ok);
    ASSERT_EQ(link->SetChars(0, false, 0, false), Status::Ok);
    ASSERT_EQ(link->SetDtr(), Status::Ok);
    ASSERT_EQ(link->SetRts(), Status::Ok);
    ASSERT_EQ(link->SetTimeouts(3000, 300), Status::Ok);
    ASSERT_EQ(link->Purge(Link::PurgeRx | Link::PurgeTx), Status::Ok);
    // This is a copy of the settings at this moment, so it has to be fetched again after the
    // second round of calls.
    auto s = platform->Settings();
    EXPECT_EQ(s.baudRate, 921600u);
    EXPECT_EQ(s.wordLength, 8);
    EXPECT_EQ(s.stopBits, 0);
    EXPECT_EQ(s.flowControl, 0);
    EXPECT_EQ(s.xon, 0);
    EXPECT_TRUE(s.dtr);
    EXPECT_TRUE(s.rts);
    EXPECT_EQ(s.readTimeoutMs, 3000u);
    EXPECT_EQ(s.writeTimeoutMs, 300u);
    // The test sets no notification itself, so this mask was in place before its body began.
    EXPECT_EQ(s.notificationMask, Link::EventRxChar);
    EXPECT_EQ(platform->Counters().resets, 1);
    // One call with both flags counts once for each queue.
    EXPECT_EQ(platform->Counters().rxPurges, 1);
    EXPECT_EQ(platform->Counters().txPurges, 1);

    ASSERT_EQ(link->SetFlowControl(Link::FlowXonXoff, 0x11, 0x13), Status::Ok);
    ASSERT_EQ(link->ClearDtr(), Status::Ok);
    ASSERT_EQ(link->ClearRts(), Status::Ok);
    ASSERT_EQ(link->SetChars('E', true, 'X', true), Status::Ok);
    s = platform->Settings();
    EXPECT_EQ(s.flowControl, Link::FlowXonXoff);
    EXPECT_EQ(s.xoff, 0x13);
    EXPECT_FALSE(s.dtr);
    EXPECT_FALSE(s.rts);
    EXPECT_TRUE(s.eventCharEnabled && s.errorCharEnabled);
    EXPECT_EQ(s.errorChar, 'X');
}

TEST_F(BridgeTest, RefusesSettingsNoChipHas) {
    EXPECT_EQ(link->SetBaudRate(0), Status::InvalidBaudRate);
    EXPECT_EQ(link->SetDataCharacteristics(9, 0, 0), Status::InvalidParameter);
    EXPECT_EQ(link->SetDataCharacteristics(8, 0, 5), Status::InvalidParameter);
    EXPECT_EQ(link->SetFlowControl(0x0300, 0, 0), Status::InvalidParameter);
    // A refused value leaves the earlier one in force; 9600 is also the rate a recovered link
    // starts with.
    EXPECT_EQ(platform->Settings().baudRate, 9600u); // unchanged
}

TEST_F(BridgeTest, ModemStatusHasCtsAndDsr) {
    uint32_t bits = 0;
    ASSERT_EQ(link->GetModemStatus(bits), Status::Ok);
    EXPECT_EQ(bits, Link::ModemCts | Link::ModemDsr);
}

TEST_F(BridgeTest, NotifiesWhenCharactersArriveAndReportsTheEvent) {
    Write({0x7F, 0x05, 0xFE});
    // The three bytes of the answer raise one notification together, not one each.
    EXPECT_EQ(notified, 1);
    uint32_t rx, tx, events;
    ASSERT_EQ(link->GetQueueStatus(rx, tx, events), Status::Ok);
    EXPECT_EQ(rx, 3u);
    EXPECT_EQ(tx, 0u);
    EXPECT_EQ(events, Link::EventRxChar);
    ASSERT_EQ(link->GetQueueStatus(rx, tx, events), Status::Ok);
    EXPECT_EQ(events, 0u); // cleared by the query

    // A mask of 0 turns notification off. The new function adds 100, so a count still at 1 shows
    // that neither it nor the former one was called.
    ASSERT_EQ(link->SetEventNotification(0, [this] { notified += 100; }), Status::Ok);
    Write({0x7F, 0x05, 0xFE});
    EXPECT_EQ(notified, 1);
}

TEST_F(BridgeTest, PurgeEmptiesTheReceiveQueue) {
    Write({0x7F, 0x05, 0xFE});
    // Purging the transmit side must leave received bytes alone, so the three are still there.
    ASSERT_EQ(link->Purge(Link::PurgeTx), Status::Ok);
    EXPECT_EQ(Queued(), 3u);
    ASSERT_EQ(link->Purge(Link::PurgeRx), Status::Ok);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(BridgeTest, ReadReturnsWhatItHasAfterTheTimeOut) {
    ASSERT_EQ(link->SetTimeouts(20, 300), Status::Ok);
    Write({0x7F, 0x05, 0xFE});
    Bytes buffer(10);
    uint32_t read = 0;
    const auto before = std::chrono::steady_clock::now();
    // Ten bytes are asked for and three are there: the read waits out its 20 ms and returns them
    // with Ok, so a caller has to look at `read` and not just at the status.
    EXPECT_EQ(link->Read(buffer.data(), 10, read), Status::Ok);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
    EXPECT_EQ(read, 3u);
    // A read waiting for a block is served as soon as the block is due.
    ASSERT_EQ(link->SetTimeouts(10000, 300), Status::Ok);
    StartStreaming(1200, 15);
    // The main thread is blocked in Read, so time has to be advanced from another one. The first
    // block is due after about 8.333 ms, and 9 ms make it available long before the 10 s time-out.
    std::thread tester([this] {
        std::this_thread::sleep_for(20ms);
        Advance(9ms);
    });
    Bytes block(85);
    EXPECT_EQ(link->Read(block.data(), 85, read), Status::Ok);
    tester.join();
    EXPECT_EQ(read, 85u);
    EXPECT_EQ(block[1], 0x06);
}

TEST_F(BridgeTest, ClosedLinkRefusesEverythingAndClosesOnce) {
    ASSERT_EQ(link->Close(), Status::Ok);
    EXPECT_EQ(link->Close(), Status::InvalidHandle);
    uint32_t n = 0, rx, tx, ev;
    Bytes b(3);
    usb::EepromStrings strings;
    EXPECT_EQ(link->Write(b.data(), 3, n), Status::InvalidHandle);
    EXPECT_EQ(link->Read(b.data(), 3, n), Status::InvalidHandle);
    EXPECT_EQ(link->GetQueueStatus(rx, tx, ev), Status::InvalidHandle);
    EXPECT_EQ(link->SetBaudRate(921600), Status::InvalidHandle);
    EXPECT_EQ(link->Purge(Link::PurgeRx), Status::InvalidHandle);
    EXPECT_EQ(link->ReadEeprom(strings), Status::InvalidHandle);
    // Recovery needs an open link, whereas cycling the port is also accepted on a closed one.
    EXPECT_EQ(link->Recover(), Status::InvalidHandle);
    EXPECT_EQ(link->Open(1), Status::DeviceNotFound); // there is one platform
    EXPECT_EQ(link->Open(0), Status::Ok);
}

TEST_F(BridgeTest, CloseWakesABlockedRead) {
    // With a time-out of a minute, a read that Close failed to wake would show as a long hang.
    ASSERT_EQ(link->SetTimeouts(60000, 300), Status::Ok);
    std::thread closer([this] {
        std::this_thread::sleep_for(20ms);
        link->Close();
    });
    Bytes b(10);
    // Starts at 9 so that the 0 expected below must have been written by Read.
    uint32_t n = 9;
    link->Read(b.data(), 10, n);
    closer.join();
    EXPECT_EQ(n, 0u);
}

TEST_F(BridgeTest, OnlyOneLinkHoldsTheDevice) {
    simulator::SimulatedLink other(platform);
    EXPECT_EQ(other.Open(0), Status::DeviceNotOpened);
    // The device is held until its link is closed; the roles then swap, and the first link is
    // refused in turn.
    ASSERT_EQ(link->Close(), Status::Ok);
    EXPECT_EQ(other.Open(0), Status::Ok);
    EXPECT_EQ(link->Open(0), Status::DeviceNotOpened);
}

TEST_F(BridgeTest, CyclingWorksOnAClosedLinkToo) {
    ASSERT_EQ(link->Close(), Status::Ok);
    EXPECT_EQ(link->CyclePort(), Status::Ok);
    EXPECT_EQ(platform->Counters().cycles, 1);
}

TEST_F(BridgeTest, RecoveryOpensAfreshWithDefaultSettings) {
    ASSERT_EQ(link->SetBaudRate(921600), Status::Ok);
    Write({0x7F, 0x05, 0xFE});
    ASSERT_EQ(link->Recover(), Status::Ok);
    // Bytes received before the recovery are dropped together with the settings, yet the device
    // still answers afterwards.
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(platform->Settings().baudRate, 9600u);
    EXPECT_EQ(Ask({0x7F, 0x05, 0xFE}), (Bytes{0x7F, 0x05, 0xFE}));
}

TEST_F(BridgeTest, WireRecorderKeepsTimeStampedFramesBothWays) {
    Write({0x7F, 0x01, 0xFE});
    Advance(5ms);
    StartStreaming(1200, 15);
    Advance(9ms);
    using Direction = simulator::WireFrame::Direction;
    const auto frames = platform->Recorder().Frames();
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0].direction, Direction::ToDevice);
    EXPECT_EQ(frames[0].bytes, (Bytes{0x7F, 0x01, 0xFE}));
    EXPECT_EQ(frames[1].direction, Direction::ToHost);
    EXPECT_EQ(frames[1].bytes.size(), 9u);
    // The answer bears the same time as the command, since simulated time stands still until
    // Advance is called.
    EXPECT_EQ(frames[1].time, frames[0].time);
    EXPECT_EQ(frames[2].direction, Direction::ToDevice); // set-up
    EXPECT_EQ(frames[2].time - frames[0].time, 5ms);
    EXPECT_EQ(frames[5].bytes, (Bytes{0x7F, 0x04, 0xFE}));
    EXPECT_EQ(frames[6].bytes.size(), 85u);
    // The block comes ten sample periods after the frame before it: 10 / 1200 s is 8,333,333.3 ns,
    // rounded up to a whole nanosecond so that it is not sent early.
    EXPECT_EQ(frames[6].time - frames[5].time, std::chrono::nanoseconds(8'333'334));
    EXPECT_EQ(platform->Recorder().Frames(Direction::ToDevice).size(), 3u);
}

} // namespace
