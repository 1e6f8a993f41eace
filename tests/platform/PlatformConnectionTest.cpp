/*
 * Drives the process-wide platform connection against a simulated platform, from opening and
 * identifying through sampling set-up to reading and writing the calibration record. Tests inject
 * faults into the platform, call the public functions, then look at the frames it received, its
 * counters, its memory and the sleeps asked for. The later tests put a tampering link between the
 * two to break a record write midway and check that the old contents return.
 */
#include "ConnectionFixture.h"

#include "platform/PlatformConnection.h"

#include "classlib/Exception.h"
#include "common/ProcessPlatform.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvParameterCtrl.h"

#include <QCursor>
#include <QGuiApplication>

#include <functional>

namespace {

using namespace platform_testing;
using classlib::MessageButton;

// The process-wide connection on a simulated platform.
class ProcessConnectionTest : public testing_support::ProcessPlatformTest {
protected:
    ProcessConnectionTest() : ProcessPlatformTest(3, SimulatedPlatformSetup::Speed) {}

    // Each failed open uses up one of the configured failures, so the difference from the starting
    // number is the count of attempts.
    int OpensLeft() const { return platform->CurrentFaults().openFails; }
};

TEST_F(ProcessConnectionTest, ConnectsAtOnceWhenThePlatformIsThere) {
    EXPECT_TRUE(ConnectPlatform());
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(platform->Counters().cycles, 0);
}

TEST_F(ProcessConnectionTest, ConnectRetriesOnceAfterACycle) {
    platform->ChangeFaults([](simulator::Faults& f) { f.openFails = 1; });
    EXPECT_TRUE(ConnectPlatform());
    // The first open fails, the device is cycled, five seconds are waited, and the second open
    // succeeds.
    EXPECT_EQ(sleeps, std::vector<int>{5000});
    EXPECT_EQ(platform->Counters().cycles, 1);
}

TEST_F(ProcessConnectionTest, NoDeviceTwoOpensWhenTheCycleIsAccepted) {
    platform->ChangeFaults([](simulator::Faults& f) { f.openFails = 10; });
    // The answer is queued before the call because the message box appears inside ConnectPlatform.
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(ConnectPlatform());
    // 10 - 8 = 2 opens: one before the cycle and one after it.
    EXPECT_EQ(OpensLeft(), 8);
    EXPECT_EQ(sleeps, std::vector<int>{5000});
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{"Platform not connected!"});
}

TEST_F(ProcessConnectionTest, NoDeviceOneOpenWhenTheCycleIsRefused) {
    platform->ChangeFaults([](simulator::Faults& f) {
        f.openFails = 10;
        f.cycleRefused = true;
    });
    testing_support::Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(ConnectPlatform());
    // A refused cycle ends the attempt at once, with neither the wait nor a second open.
    EXPECT_EQ(OpensLeft(), 9);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{"Platform not connected!"});
}

TEST_F(ProcessConnectionTest, InitializeReadsIdentityAndRecord) {
    ASSERT_TRUE(InitializePlatform());
    const TFtDevice& d = PlatformConnection().Data.Device;
    EXPECT_EQ(d.SerialNumber, "PXSIM0001");
    EXPECT_EQ(d.SoftwareVersion, "2.03f");
    EXPECT_EQ(d.HardwareKind, 1);
    // Sixteen pieces: 0x00, 0x08, … 0x70 of 8 bytes and 0x78 of 5.
    std::vector<Bytes> reads;
    for (const Bytes& f : Sent())
        if (f[1] == 0x09)
            reads.push_back(f);
    ASSERT_EQ(reads.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(reads[i][2], 8 * i);
        EXPECT_EQ(reads[i][3], i < 15 ? 8 : 5);
    }
    const auto memory = platform->Memory();
    EXPECT_TRUE(
        std::equal(memory.begin(), memory.begin() + 125, PlatformRecord().ToBytes().begin()));
    const CPlatformRecord& r = PlatformRecord();
    EXPECT_EQ(r.SensorCount, 4);
    EXPECT_EQ(r.CalibrationWeight, 20000);
    EXPECT_EQ(r.CalibratedByText(), "Simulator");
    for (int i = 0; i < 4; ++i) {
        const auto sensor = platform->SensorAt(i);
        EXPECT_NEAR(r.Sensors[i].Slope, sensor.sensitivity, 1e-6);
        EXPECT_EQ(r.Sensors[i].Zero, sensor.zero);
        EXPECT_FALSE(r.Sensors[i].X == 0 && r.Sensors[i].Y == 0);
    }
}

TEST_F(ProcessConnectionTest, AFailedInitializeKeepsTheRecord) {
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 0x40; });
    EXPECT_FALSE(InitializePlatform());
    // The pieces below 0x40 were read successfully, yet none of them shows in the record: it
    // changes as a whole or not at all.
    EXPECT_TRUE(PlatformRecord() == CPlatformRecord{});
    // A failed identification sets the busy cursor of the caller back.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Qt stacks override cursors, so two are pushed to show that a failure removes every level and
    // not just the top one.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    platform->ChangeFaults([](simulator::Faults& f) { f.eepromFails = true; });
    EXPECT_FALSE(InitializePlatform());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProcessConnectionTest, DebugComesFromTheCommandLine) {
    EXPECT_FALSE(PlatformConnection().Debug);
    CKyvParameterCtrl::Instance().DebugFlag = true;
    // The flag is read while the connection is created, so it has to be set before this call. It
    // can be cleared right after because the connection keeps its own value.
    CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
    CKyvParameterCtrl::Instance().DebugFlag = false;
    EXPECT_TRUE(PlatformConnection().Debug);
    DestroyPlatformConnection();
    EXPECT_FALSE(PlatformConnectionExists());
}

TEST_F(ProcessConnectionTest, EarlyComesFromTheCommandLine) {
    EXPECT_EQ(PlatformConnection().Early, 10);
    CKyvParameterCtrl::Instance().EarlyValue = 0;
    CreatePlatformConnection(std::make_unique<simulator::SimulatedLink>(platform));
    CKyvParameterCtrl::Instance().EarlyValue = 10;
    // Zero is taken as a real setting and does not fall back to 10.
    EXPECT_EQ(PlatformConnection().Early, 0);
}

TEST_F(ProcessConnectionTest, InitializeClearsTheCallbacksOfAnEarlierWindow) {
    ASSERT_TRUE(InitializePlatform());
    int calls = 0;
    ASSERT_TRUE(PlatformConnection().SetDoneCallback([&](HDConnectionData&) { ++calls; }));
    ASSERT_TRUE(PlatformConnection().SetBlockCallback([&](HDConnectionData&) { ++calls; }));
    ASSERT_TRUE(InitializePlatform());
    ASSERT_EQ(SetupJumpSampling(), 0);
    // A complete acquisition has to run here, otherwise a count of zero calls would prove nothing.
    ASSERT_NE(PlatformConnection().AcquireAndWait(100), nullptr);
    EXPECT_EQ(calls, 0);
}

// The mask rule: 3 sensors → 7, 4 → 15, any other count fails without a word to the platform.
TEST_F(ProcessConnectionTest, SamplingSetUpsFollowTheSensorCount) {
    ASSERT_TRUE(ConnectPlatform());
    struct Case {
        int8_t sensors;
        // Jump set-up returns 0 on success, calibration set-up returns the sensor count, and both
        // return -1 on failure. An empty frame in a row means that nothing may be sent.
        int jump;
        Bytes jumpFrame;
        int calibration;
        Bytes calibrationFrame;
    } cases[] = {
        {4,
         0,
         {0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE},
         4,
         {0x7F, 0x03, 0xF0, 0x64, 0x80, 0x00, 0x14, 0xFE}},
        {3,
         0,
         {0x7F, 0x03, 0x74, 0xB0, 0x00, 0x00, 0xC4, 0xFE},
         3,
         {0x7F, 0x03, 0x70, 0x64, 0x80, 0x00, 0x94, 0xFE}},
        {5, -1, {}, -1, {}},
        {0, -1, {}, -1, {}},
        {-4, -1, {}, -1, {}},
    };
    auto Only = [](const Bytes& frame) {
        return frame.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{frame};
    };
    for (const Case& c : cases) {
        PlatformRecord().SensorCount = c.sensors;
        platform->Recorder().Clear();
        EXPECT_EQ(SetupJumpSampling(), c.jump) << int(c.sensors);
        EXPECT_EQ(Sent(), Only(c.jumpFrame));
        platform->Recorder().Clear();
        EXPECT_EQ(SetupCalibrationSampling(), c.calibration) << int(c.sensors);
        EXPECT_EQ(Sent(), Only(c.calibrationFrame));
    }
    // The last set-up that succeeded was calibration with three sensors at rate 100. The refused
    // counts after it left the rate alone.
    EXPECT_EQ(PlatformConnection().Data.SampleRate, 100u);
}

TEST_F(ProcessConnectionTest, ResetCyclesConnectsAndIdentifies) {
    ASSERT_TRUE(ConnectPlatform());
    platform->Recorder().Clear();
    EXPECT_TRUE(ResetPlatform());
    EXPECT_EQ(platform->Counters().cycles, 1);
    EXPECT_EQ(sleeps, std::vector<int>{5000});
    // A reset sends just the identification request; the record is not read again.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x7F, 0x01, 0xFE}}));
    platform->ChangeFaults([](simulator::Faults& f) { f.cycleRefused = true; });
    EXPECT_FALSE(ResetPlatform());
}

TEST_F(ProcessConnectionTest, RecordRoundTripThroughThePlatform) {
    ASSERT_TRUE(InitializePlatform());
    CPlatformRecord changed = PlatformRecord();
    changed.CalibrationTime = 45000.5;
    changed.CalibrationWeight = 12345;
    changed.SetCalibratedBy("Tester");
    for (auto& sensor : changed.Sensors) {
        sensor.Slope *= 1.01f;
        // The intercept is derived from slope and zero so that Slope × Zero + Intercept stays at
        // zero for the changed sensor.
        sensor.Intercept = -sensor.Slope * 31000;
        sensor.Zero = 31000;
    }
    ASSERT_TRUE(PlatformConnection().WritePlatformRecord(changed));
    const auto memory = platform->Memory();
    const auto bytes = changed.ToBytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.begin()));
    CPlatformRecord back;
    ASSERT_TRUE(PlatformConnection().ReadPlatformRecord(back));
    EXPECT_TRUE(back == changed);
}

TEST_F(ProcessConnectionTest, WithoutThePreviousRecordNothingIsWritten) {
    ASSERT_TRUE(InitializePlatform());
    const auto before = platform->Memory();
    CPlatformRecord changed = PlatformRecord();
    changed.CalibrationWeight = 777;
    // Reads of that piece fail too: the record could not be put back, so it is left alone.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 0x58; });
    EXPECT_FALSE(PlatformConnection().WritePlatformRecord(changed));
    EXPECT_EQ(platform->Memory(), before);
    for (const Bytes& f : Sent())
        EXPECT_NE(f[1], 0x08);
}

// A link that spoils one memory write: it fails it, or changes a data byte on the way (with a
// matching check byte, so the platform stores it).
class TamperingLink : public simulator::SimulatedLink {
public:
    using SimulatedLink::SimulatedLink;
    int failAt = -1;    // address of the write that fails
    int failTimes = 0;  // how often (-1 always)
    int corruptAt = -1; // address of the write stored wrong, once

    usb::Status Write(const uint8_t* buffer, uint32_t count, uint32_t& written) override {
        // In a memory write byte 2 is the address, byte 4 the first data byte, and the check byte
        // stands just before the end byte. The length test keeps these accesses within the frame.
        if (count > 5 && buffer[1] == 0x08) {
            if (buffer[2] == failAt && failTimes != 0) {
                if (failTimes > 0)
                    --failTimes;
                written = 0;
                return usb::Status::IoError;
            }
            if (buffer[2] == corruptAt) {
                // Cleared before the write, so a later write to the same address, such as the
                // undo, passes unchanged.
                corruptAt = -1;
                Bytes frame(buffer, buffer + count);
                frame[4] ^= 0xFF;
                // Flipping all bits of one parameter flips all bits of the XOR over them, so the
                // check byte still matches and the platform cannot notice the change.
                frame[count - 2] ^= 0xFF;
                return SimulatedLink::Write(frame.data(), count, written);
            }
        }
        return SimulatedLink::Write(buffer, count, written);
    }
};

class TornWriteTest : public ProcessConnectionTest {
protected:
    void SetUp() override {
        ProcessConnectionTest::SetUp();
        auto tampering = std::make_unique<TamperingLink>(platform);
        // The connection owns the link and this pointer only borrows it, so it is valid just as
        // long as that connection exists.
        link = tampering.get();
        CreatePlatformConnection(std::move(tampering));
        ASSERT_TRUE(InitializePlatform());
        // Taken after initialising and before any write, this is the state that each undo has to
        // bring back byte for byte.
        before = platform->Memory();
        changed = PlatformRecord();
        changed.CalibrationWeight = 777;
        changed.SetCalibratedBy("Torn");
        for (auto& sensor : changed.Sensors) {
            sensor.Slope = 1.5f;
            sensor.Zero = 1;
        }
    }
    TamperingLink* link = nullptr;
    std::array<uint8_t, 256> before{};
    CPlatformRecord changed;
};

TEST_F(TornWriteTest, AFailedPieceIsUndone) {
    link->failAt = 0x40;
    // Failing once lets the undo through, even if it writes address 0x40 again.
    link->failTimes = 1;
    EXPECT_FALSE(PlatformConnection().WritePlatformRecord(changed));
    EXPECT_EQ(platform->Memory(), before);
}

TEST_F(TornWriteTest, ARecordReadBackWrongIsUndone) {
    // Every write reports success here, so only reading the record back reveals the wrong byte.
    link->corruptAt = 0x50;
    EXPECT_FALSE(PlatformConnection().WritePlatformRecord(changed));
    EXPECT_EQ(platform->Memory(), before);
}

TEST_F(TornWriteTest, TheUndoIsTriedOnce) {
    link->failAt = 0x40;
    link->failTimes = -1;
    platform->Recorder().Clear();
    EXPECT_FALSE(PlatformConnection().WritePlatformRecord(changed));
    // Pieces 0x00 … 0x38 written, then put back; the piece at 0x40 never reached the platform.
    EXPECT_EQ(platform->Memory(), before);
    int writes = 0;
    for (const Bytes& f : Sent())
        writes += f[1] == 0x08;
    // Eight pieces lie below 0x40, written once and put back once. Failed writes never reach the
    // recorder, and a second undo would raise the count above 16.
    EXPECT_EQ(writes, 16);
}

TEST_F(TornWriteTest, AWholeWriteSucceeds) {
    EXPECT_TRUE(PlatformConnection().WritePlatformRecord(changed));
    const auto bytes = changed.ToBytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), platform->Memory().begin()));
}

TEST(ProcessConnection, NotCreatedThrows) {
    // The connection is shared by the whole process, so one left by an earlier test has to go
    // first. Asking for it afterwards throws and does not create a new one.
    DestroyPlatformConnection();
    EXPECT_FALSE(PlatformConnectionExists());
    EXPECT_THROW(PlatformConnection(), classlib::Exception);
    EXPECT_THROW(ConnectPlatform(), classlib::Exception);
}

} // namespace
