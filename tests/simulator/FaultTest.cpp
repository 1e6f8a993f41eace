/*
 * Switches on one fault of the simulated platform at a time and checks what the host then sees
 * through the link: a status, missing or altered bytes, or a changed device mode. Faults of the
 * link, the stream, the memory and the ADCs are set through Inject, those of a single command's
 * reply through InjectReply. Many tests go on to a normal exchange, to show that a counted fault
 * is used up or that the device still works. Streaming tests rely on 1200 samples a second in
 * blocks of 10 samples and 85 bytes, one block about every 8.3 ms.
 */
#include "SimulatorFixture.h"

#include "simulator/PersonModel.h"

namespace {

using namespace simulator_testing;
using simulator::DeviceMode;
using simulator::Faults;
using simulator::ReplyFault;
using usb::Status;

// Identify is the usual probe: its undisturbed reply is 9 bytes long, so a size of 9 means that
// the exchange went normally.
class FaultTest : public SimulatorFixture {
protected:
    void Inject(const std::function<void(Faults&)>& change) { platform->ChangeFaults(change); }
    // The delay is set for every kind, but the late reply is what the tests time by it. The count
    // in bytes says how much CutShort removes or Trailing adds.
    void InjectReply(ReplyFault::Kind kind, uint8_t code, int times = 1, int bytes = 1) {
        ReplyFault r;
        r.kind = kind;
        r.code = code;
        r.times = times;
        r.bytes = bytes;
        r.delayMs = 1500;
        AddReplyFault(r);
    }
    const Bytes identify = {0x7F, 0x01, 0xFE};
};

// The fixture hands over an open link, so it is closed first. The count of 2 makes exactly two
// attempts fail.
TEST_F(FaultTest, OpenFails) {
    Inject([](Faults& f) { f.openFails = 2; });
    ASSERT_EQ(link->Close(), Status::Ok);
    EXPECT_EQ(link->Open(0), Status::DeviceNotFound);
    EXPECT_EQ(link->Open(0), Status::DeviceNotFound);
    EXPECT_EQ(link->Open(0), Status::Ok);
}

TEST_F(FaultTest, PortCycleRefused) {
    Inject([](Faults& f) { f.cycleRefused = true; });
    EXPECT_NE(link->CyclePort(), Status::Ok);
    EXPECT_EQ(Ask(identify).size(), 9u); // still open, nothing happened
}

TEST_F(FaultTest, WriteFails) {
    Inject([](Faults& f) { f.writeFails = 1; });
    // Starts at a value other than 0 to show that the failing call itself resets the count.
    uint32_t written = 7;
    EXPECT_EQ(link->Write(identify.data(), 3, written), Status::IoError);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(Ask(identify).size(), 9u);
}

TEST_F(FaultTest, WriteIsShort) {
    Inject([](Faults& f) {
        f.shortWrites = 1;
        f.shortWriteBytes = 2;
    });
    uint32_t written = 0;
    // A short write still reports Ok, so the count is the sole sign that a byte is missing.
    EXPECT_EQ(link->Write(identify.data(), 3, written), Status::Ok);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(Queued(), 0u); // the device waits for the rest of the frame
}

TEST_F(FaultTest, NoReply) {
    InjectReply(ReplyFault::Kind::NoReply, 0x01);
    EXPECT_EQ(Ask(identify), Bytes{});
    Advance(5s);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(Ask(identify).size(), 9u); // once only
}

TEST_F(FaultTest, LateReply) {
    InjectReply(ReplyFault::Kind::Late, 0x01);
    EXPECT_EQ(Ask(identify), Bytes{});
    // Together with the next step this makes the 1500 ms set in InjectReply: nothing one
    // millisecond early, the whole reply on time.
    Advance(1499ms);
    EXPECT_EQ(Queued(), 0u);
    Advance(1ms);
    EXPECT_EQ(ReadAll().size(), 9u);
}

// The refusal is 0x04 plus 0x80 = 0x84, and it repeats because the fault is set to Always.
TEST_F(FaultTest, Nak) {
    InjectReply(ReplyFault::Kind::Nak, 0x04, ReplyFault::Always);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask({0x7F, 0x04, 0xFE}), (Bytes{0x7F, 0x84, 0xFE}));
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle); // refused: nothing was started
}

// Of the 9 bytes the last two are lost, here the check byte 0xC5 and the end byte.
TEST_F(FaultTest, ReplyCutShort) {
    InjectReply(ReplyFault::Kind::CutShort, 0x01, 1, 2);
    EXPECT_EQ(Ask(identify), (Bytes{0x7F, 0x01, 0xC1, 0x01, 0x10, 0x20, 0x35}));
}

TEST_F(FaultTest, ReplyWithTrailingBytes) {
    InjectReply(ReplyFault::Kind::Trailing, 0x05, 1, 2);
    EXPECT_EQ(Ask({0x7F, 0x05, 0xFE}), (Bytes{0x7F, 0x05, 0xFE, 0x00, 0x00}));
}

TEST_F(FaultTest, BlockOfTheWrongType) {
    // Blocks are counted from 0, so 2 means the third.
    Inject([](Faults& f) { f.wrongTypeBlock = simulator::BlockFault{2, 0x86, 0}; });
    StartStreaming(1200, 15);
    // Three blocks take 25 ms and a fourth would need 33.3 ms, so exactly three have arrived.
    Advance(30ms);
    const Bytes b = ReadAll();
    ASSERT_EQ(b.size(), 3 * 85u);
    EXPECT_EQ(b[1], 0x06);
    EXPECT_EQ(b[85 + 1], 0x06);
    EXPECT_EQ(b[170 + 1], 0x86);
}

TEST_F(FaultTest, ShortBlock) {
    Inject([](Faults& f) { f.shortBlock = simulator::BlockFault{1, 0, 20}; });
    StartStreaming(1200, 15);
    Advance(30ms);
    // The missing 20 bytes close up in the stream: 255 - 20 = 235, with the third block following
    // directly on the shortened second.
    EXPECT_EQ(ReadAll().size(), 3 * 85u - 20);
}

TEST_F(FaultTest, StallInTheMiddleOfAnAcquisition) {
    Inject([](Faults& f) { f.stallAfterBlocks = 5; });
    StartStreaming(1200, 15);
    // Without the stall two seconds would bring 240 blocks, not 5.
    Advance(2s);
    EXPECT_EQ(ReadAll().size(), 5 * 85u);
    EXPECT_EQ(platform->Mode(), DeviceMode::Streaming);
    // A stalled stream still hears the stop command and answers it at once.
    EXPECT_EQ(Ask({0x7F, 0x05, 0xFE}), (Bytes{0x7F, 0x05, 0xFE}));
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
}

TEST_F(FaultTest, APurgeWhileStreamingLeavesTheTailOfTheLastBlock) {
    Inject([](Faults& f) { f.blockTailAfterPurge = 5u; });
    StartStreaming(1200, 15);
    Advance(10ms);
    const Bytes block = ReadAll();
    ASSERT_EQ(block.size(), 85u);
    ASSERT_EQ(link->Purge(usb::Link::PurgeRx), Status::Ok);
    // The purge empties the queue, but the end of the block sent last still arrives, so a reader
    // may not assume that the next byte starts a frame.
    EXPECT_EQ(ReadAll(), Bytes(block.end() - 5, block.end()));
    // An idle platform has no block on its way.
    const Bytes stop = {0x7F, 0x05, 0xFE};
    uint32_t written = 0;
    ASSERT_EQ(link->Write(stop.data(), 3, written), Status::Ok);
    // The block in progress is finished before the device stops; 10 ms covers its 8.3 ms.
    Advance(10ms);
    ReadAll();
    ASSERT_EQ(platform->Mode(), DeviceMode::Idle);
    ASSERT_EQ(link->Purge(usb::Link::PurgeRx), Status::Ok);
    EXPECT_EQ(Queued(), 0u);
}

// A host that does not read for long loses bytes to the full receive queue: its next read
// fails, as a driver's does on overrun, instead of handing over a stream with a gap in it.
TEST_F(FaultTest, AnOverrunOfTheHostQueueFailsTheNextRead) {
    StartStreaming(1200, 15);
    // 40 s bring 4800 blocks, or 408000 bytes, more than the queue holds.
    Advance(40s);
    EXPECT_EQ(Queued(), usb::HostQueue::Capacity);
    uint8_t buffer[85] = {};
    uint32_t read = 7;
    EXPECT_EQ(link->Read(buffer, 85, read), Status::IoError);
    EXPECT_EQ(read, 0u);
    // The error is reported once; after it reading goes on.
    EXPECT_EQ(link->Read(buffer, 85, read), Status::Ok);
    EXPECT_EQ(read, 85u);
    // A purge starts the stream afresh.
    Advance(40s);
    // Without the purge this second overrun would make the next read fail like the first.
    ASSERT_EQ(link->Purge(usb::Link::PurgeRx), Status::Ok);
    Advance(10ms);
    EXPECT_EQ(link->Read(buffer, 85, read), Status::Ok);
    EXPECT_EQ(read, 85u);
}

TEST_F(FaultTest, UnpluggedAfterSomeWrites) {
    // The write inside Ask is the first of the two.
    Inject([](Faults& f) { f.unplugAfterWrites = 2u; });
    EXPECT_EQ(Ask(identify).size(), 9u);
    uint32_t written = 0;
    // The second write reaches the device; its reply is lost with the device.
    EXPECT_EQ(link->Write(identify.data(), 3, written), Status::Ok);
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(platform->CurrentFaults().unplugged);
    EXPECT_EQ(link->Write(identify.data(), 3, written), Status::IoError);
}

TEST_F(FaultTest, FailedMemoryPieceAtAnAddress) {
    Inject([](Faults& f) { f.failedMemoryAddress = 0x40; });
    // This piece covers 0x38 to 0x3F and ends just below the failing address, so it must still
    // succeed with 8 + 4 bytes.
    EXPECT_EQ(Ask({0x7F, 0x09, 0x38, 0x08, 0x30, 0xFE}).size(), 12u);
    EXPECT_EQ(Ask({0x7F, 0x09, 0x40, 0x08, 0x48, 0xFE}), (Bytes{0x7F, 0x89, 0xFE}));
    EXPECT_EQ(Ask({0x7F, 0x08, 0x40, 0x01, 0x55, 0x14, 0xFE}), (Bytes{0x7F, 0x88, 0xFE}));
    // A refused write must leave the memory as it was.
    EXPECT_NE(platform->Memory()[0x40], 0x55);
}

TEST_F(FaultTest, EepromReadFails) {
    usb::EepromStrings strings;
    ASSERT_EQ(link->ReadEeprom(strings), Status::Ok);
    EXPECT_EQ(strings.description, "Pexil Simulated Platform");
    Inject([](Faults& f) { f.eepromFails = true; });
    EXPECT_EQ(link->ReadEeprom(strings), Status::EepromReadFailed);
}

TEST_F(FaultTest, AdcFlagsSet) {
    Inject([](Faults& f) { f.adcFlags[3] = 0x0A; }); // NOREF and SOPEN
    const Bytes reply = Ask({0x7F, 0x07, 0x03, 0x03, 0xFE});
    ASSERT_EQ(reply.size(), 11u);
    EXPECT_EQ(reply[2], 0x0A);
    uint8_t x = 0;
    // The check byte covers the flags as well as offset and gain, so it has to be worked out after
    // the fault has set them.
    for (int i = 2; i < 9; ++i)
        x ^= reply[i];
    EXPECT_EQ(reply[9], x);
    EXPECT_EQ(Ask({0x7F, 0x07, 0x00, 0x00, 0xFE})[2], 0x00);
}

TEST_F(FaultTest, ZeroPreCalibrationRefusedOnce) {
    InjectReply(ReplyFault::Kind::Nak, 0x0A);
    EXPECT_EQ(Ask({0x7F, 0x0A, 0xFE}), (Bytes{0x7F, 0x8A, 0xFE}));
    Advance(2s);
    EXPECT_EQ(Queued(), 0u);
    // Read after 2 s, when an accepted calibration would long have stored its offset.
    EXPECT_EQ(platform->HardwareOffset(0), 0); // refused: nothing was calibrated
    Write({0x7F, 0x0A, 0xFE});
    Advance(1s);
    EXPECT_EQ(ReadAll(), (Bytes{0x7F, 0x0A, 0xFE}));
    EXPECT_EQ(platform->HardwareOffset(0), platform->SensorAt(0).drift);
}

TEST_F(FaultTest, FirmwareModeRefused) {
    InjectReply(ReplyFault::Kind::Nak, 0x02, ReplyFault::Always);
    EXPECT_EQ(Ask({0x7F, 0x02, 0xFE}), (Bytes{0x7F, 0x82, 0xFE}));
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
}

TEST_F(FaultTest, UnpluggedDeviceFailsEveryTransfer) {
    StartStreaming(1200, 15);
    platform->SetUnplugged(true);
    uint32_t n = 0, rx, tx, events;
    Bytes buffer(4);
    EXPECT_EQ(link->Write(identify.data(), 3, n), Status::IoError);
    EXPECT_EQ(link->Read(buffer.data(), 4, n), Status::IoError);
    EXPECT_EQ(link->GetQueueStatus(rx, tx, events), Status::IoError);
    EXPECT_EQ(link->CyclePort(), Status::DeviceNotFound);
    // Closing has to work without the device, so that the host can open it again once it is back.
    EXPECT_EQ(link->Close(), Status::Ok);
    EXPECT_EQ(link->Open(0), Status::DeviceNotFound);
    platform->SetUnplugged(false);
    EXPECT_EQ(link->Open(0), Status::Ok);
    // The stream that ran before the unplugging is not resumed.
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle); // powered up afresh
}

TEST_F(FaultTest, SilentDeviceSendsNothing) {
    platform->SetSilent(true);
    EXPECT_EQ(Ask(identify), Bytes{});
    StartStreaming(1200, 15);
    Advance(1s);
    EXPECT_EQ(Queued(), 0u);
    platform->SetSilent(false);
    // Exactly 9 bytes also means that nothing held back during the silence is delivered now.
    EXPECT_EQ(Ask(identify).size(), 9u);
}

} // namespace
