/*
 * Drives a connection against the simulated platform and checks both ends: the exact bytes sent,
 * and the decoded data, status code and reply text left in the connection. Most tests start from a
 * fixture that has already opened the connection and cleared the record of sent frames. Failures
 * are produced by faults set on the platform, some of which last for one operation and others
 * until they are changed. Tests that need another identity or debug output build a second set-up
 * and open it themselves.
 */
#include "ConnectionFixture.h"

#include "platform/HDProtocol.h"

#include <algorithm>
#include <functional>

namespace {

using namespace platform_testing;
using simulator::ReplyFault;

TEST_F(ConnectionTest, OpenConfiguresThePort) {
    // These are the settings as they arrived at the simulated port, while the fields of
    // Data.Device below are the connection's own copy.
    const simulator::LinkSettings s = platform->Settings();
    EXPECT_EQ(s.baudRate, 921600u);
    EXPECT_EQ(s.wordLength, 8);
    EXPECT_EQ(s.stopBits, usb::Link::StopBits1);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.flowControl, usb::Link::FlowNone);
    EXPECT_FALSE(s.eventCharEnabled);
    EXPECT_FALSE(s.errorCharEnabled);
    EXPECT_TRUE(s.dtr);
    EXPECT_TRUE(s.rts);
    EXPECT_EQ(s.readTimeoutMs, 3000u);
    EXPECT_EQ(s.writeTimeoutMs, 300u);
    EXPECT_EQ(s.notificationMask, usb::Link::EventRxChar);
    const TFtDevice& d = connection->Data.Device;
    EXPECT_EQ(d.BaudIndex, 13);
    EXPECT_EQ(d.XonChar, 0x11);
    EXPECT_EQ(d.XoffChar, 0x13);
    EXPECT_EQ(d.Cts, 1);
    EXPECT_EQ(d.Dsr, 1);
    // A successful open starts the reader thread. Callbacks can be set only while it exists.
    EXPECT_NE(connection->Thread, nullptr);
    EXPECT_EQ(platform->Counters().resets, 1);
}

TEST_F(ConnectionTest, AFailedOpenLeavesNoReaderThread) {
    // The fixture has already opened the connection, so this is a second open, and its failure
    // must also end the thread of the first. The fault counts one attempt, which lets the open
    // further down succeed.
    platform->ChangeFaults([](simulator::Faults& f) { f.openFails = 1; });
    EXPECT_FALSE(connection->Open());
    EXPECT_EQ(connection->Thread, nullptr);
    EXPECT_FALSE(connection->SetBlockCallback([](HDConnectionData&) {}));
    EXPECT_FALSE(connection->SetFirstBlockCallback([] {}));
    EXPECT_FALSE(connection->SetDoneCallback([](HDConnectionData&) {}));
    EXPECT_TRUE(connection->Open());
    EXPECT_TRUE(connection->SetDoneCallback([](HDConnectionData&) {}));
}

TEST_F(ConnectionTest, CyclePortWaitsFiveSecondsOnlyWhenAccepted) {
    EXPECT_TRUE(connection->CyclePort());
    // The pause is recorded by the replaced sleep function and not waited for. A refused cycle
    // adds no entry, so the count stays at 1 below.
    EXPECT_EQ(sleeps, std::vector<int>{5000});
    EXPECT_EQ(platform->Counters().cycles, 1);
    platform->ChangeFaults([](simulator::Faults& f) { f.cycleRefused = true; });
    EXPECT_FALSE(connection->CyclePort());
    EXPECT_EQ(sleeps.size(), 1u);
}

TEST_F(ConnectionTest, DeviceInformationFromTheEeprom) {
    ASSERT_TRUE(connection->ReadDeviceInfo());
    const TFtDevice& d = connection->Data.Device;
    EXPECT_EQ(d.Manufacturer, "Kyv");
    EXPECT_EQ(d.ManufacturerId, "PX");
    EXPECT_EQ(d.Description, "Pexil Simulated Platform");
    EXPECT_EQ(d.SerialNumber, "PXSIM0001");
    // A failing EEPROM makes the read return false, though an earlier read succeeded.
    platform->ChangeFaults([](simulator::Faults& f) { f.eepromFails = true; });
    EXPECT_FALSE(connection->ReadDeviceInfo());
}

// Each command writes exactly the frames of the protocol, and succeeds on the platform.
TEST_F(ConnectionTest, CommandFramesByteForByte) {
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    uint8_t out[8] = {};
    struct Case {
        const char* command;
        std::function<bool(HDConnectionCtrl&)> run;
        // Parameters are followed by a check byte, the XOR of the bytes after the command byte. In
        // a set-up frame the sensor mask and the top four bits of the rate share a byte: 1200 is
        // 0x4B0, so mask 15 gives F4 B0 and a check of 0x44, and mask 7 gives 74 B0 and 0xC4.
        // Commands without parameters carry no check byte.
        std::vector<Bytes> frames;
    } cases[] = {
        {"identify", [](HDConnectionCtrl& c) { return c.Identify(); }, {{0x7F, 0x01, 0xFE}}},
        {"set-up 1200/s, 4 sensors",
         [](HDConnectionCtrl& c) { return c.SetupSampling(1200, 15, 0, 0); },
         {{0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE}}},
        {"set-up 1200/s, 3 sensors",
         [](HDConnectionCtrl& c) { return c.SetupSampling(1200, 7, 0, 0); },
         {{0x7F, 0x03, 0x74, 0xB0, 0x00, 0x00, 0xC4, 0xFE}}},
        {"calibration set-up",
         [](HDConnectionCtrl& c) { return c.SetupSampling(100, 7, 0, 8); },
         {{0x7F, 0x03, 0x70, 0x64, 0x80, 0x00, 0x94, 0xFE}}},
        {"read memory",
         [&](HDConnectionCtrl& c) { return c.ReadMemory(8, 8, out); },
         {{0x7F, 0x09, 0x08, 0x08, 0x00, 0xFE}}},
        {"write memory",
         [&](HDConnectionCtrl& c) { return c.WriteMemory(120, 5, data); },
         {{0x7F, 0x08, 0x78, 0x05, 1, 2, 3, 4, 5, 0x78 ^ 0x05 ^ 1 ^ 2 ^ 3 ^ 4 ^ 5, 0xFE}}},
        {"ADC status",
         [](HDConnectionCtrl& c) { return c.ReadAdcStatus(); },
         {{0x7F, 0x07, 0x00, 0x00, 0xFE},
          {0x7F, 0x07, 0x01, 0x01, 0xFE},
          {0x7F, 0x07, 0x02, 0x02, 0xFE},
          {0x7F, 0x07, 0x03, 0x03, 0xFE}}},
        {"zero pre-calibration",
         [](HDConnectionCtrl& c) { return c.PrecalibrateZero(); },
         {{0x7F, 0x0A, 0xFE}}},
        {"start", [](HDConnectionCtrl& c) { return c.StartAcquisition(); }, {{0x7F, 0x04, 0xFE}}},
        {"stop", [](HDConnectionCtrl& c) { return c.StopAcquisition(); }, {{0x7F, 0x05, 0xFE}}},
        {"firmware mode",
         [](HDConnectionCtrl& c) { return c.EnterFirmwareMode(); },
         {{0x7F, 0x02, 0xFE}}},
    };
    // The cases run on one connection, so their order counts: stop follows start, and firmware
    // mode comes last because the platform stays in it.
    for (const Case& c : cases) {
        platform->Recorder().Clear();
        EXPECT_TRUE(c.run(*connection)) << c.command;
        EXPECT_EQ(Sent(), c.frames) << c.command;
        EXPECT_EQ(connection->Status, 0) << c.command;
    }
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Firmware);
}

TEST_F(ConnectionTest, IdentifyDecodesVersionsAndKind) {
    // The identity is fixed when a platform is created, so this test needs a second one beside the
    // fixture's.
    SimulatedPlatformSetup other(SimulatedPlatformSetup::Setup().Identity({0xC3, 0x0110, 0x2035}));
    ASSERT_TRUE(other.connection->Open());
    ASSERT_TRUE(other.connection->Identify());
    const TFtDevice& d = other.connection->Data.Device;
    EXPECT_EQ(d.HardwareKind, 1);
    // A version is four hex digits: the first before the point, two behind it, and the last as a
    // letter counted from a. 0x0110 becomes 0.11a, and 0x2035 becomes 2.03f.
    EXPECT_EQ(d.HardwareVersion, "0.11a");
    EXPECT_EQ(d.SoftwareVersion, "2.03f");
    // The reply carries the versions with the high byte first. Its check byte is the XOR of the
    // five bytes before it, 0xC7, and the text keeps a blank after each byte.
    EXPECT_EQ(other.connection->ReplyText, "7F 01 C3 01 10 20 35 C7 FE ");
}

TEST_F(ConnectionTest, SetupTakesSamplesPerBlockAndEnabledChannels) {
    platform->SetSamplesPerBlock(25);
    // Mask 10 is binary 1010, so sensors 1 and 3 are enabled. With 1 as the third argument the
    // rate of 1000 comes out as 500.
    ASSERT_TRUE(connection->SetupSampling(1000, 10, 1, 0));
    const HDConnectionData& d = connection->Data;
    EXPECT_EQ(d.SamplesPerBlock, 25);
    EXPECT_EQ(d.SampleRate, 500u);
    ASSERT_EQ(d.ChannelCount, 2);
    EXPECT_EQ(d.EnabledChannels[0].Sensor, 1);
    // The list of enabled channels is packed, but each entry points to the buffer of its own
    // sensor: place 0 uses Channels[1], not Channels[0]. Code that walks the list must not take
    // its index for the sensor number.
    EXPECT_EQ(d.EnabledChannels[0].Buffer, &d.Channels[1]);
    EXPECT_EQ(d.EnabledChannels[1].Sensor, 3);
    EXPECT_EQ(d.EnabledChannels[1].Buffer, &d.Channels[3]);
}

TEST_F(ConnectionTest, AdcStatusAndMemory) {
    // Each sensor gets a different flag so that mixed-up replies show. The expression below yields
    // the same values: 8, 4, 2, and for the last sensor 1 masked to 0.
    platform->ChangeFaults([](simulator::Faults& f) { f.adcFlags = {0x08, 0x04, 0x02, 0x00}; });
    ASSERT_TRUE(connection->ReadAdcStatus());
    for (int i = 0; i < 4; ++i) {
        const auto adc = connection->GetAdcStatus(i);
        ASSERT_TRUE(adc.has_value());
        EXPECT_EQ(adc->Flags, (0x08 >> i) & 0x0E);
        EXPECT_EQ(adc->Gain, 0x5A0000 + 0x1111 * i);
        // The reply holds an offset of 24 bits, so the platform's value is cut to that width
        // before the comparison.
        EXPECT_EQ(adc->Offset, platform->HardwareOffset(i) & 0xFFFFFF);
    }
    // An index outside the four sensors gives no value, on either side of the range.
    EXPECT_FALSE(connection->GetAdcStatus(4).has_value());
    EXPECT_FALSE(connection->GetAdcStatus(-1).has_value());

    const uint8_t data[5] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(connection->WriteMemory(120, 5, data));
    // The fifth byte written from address 120 lands at 124.
    EXPECT_EQ(platform->Memory()[124], 5);
    uint8_t out[5] = {};
    ASSERT_TRUE(connection->ReadMemory(120, 5, out));
    EXPECT_EQ(Bytes(out, out + 5), Bytes(data, data + 5));
    // Reading 8 bytes expects 12, four of them framing. The short refusal therefore counts as
    // incomplete, not as malformed, which is the status a refused write gets.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 16; });
    // The 3-byte refusal falls short of the 12 bytes expected.
    EXPECT_FALSE(connection->ReadMemory(16, 8, out));
    EXPECT_EQ(connection->Status, HDProtocol::ReplyIncomplete);
}

// A record read that fails half-way changes nothing of the record object: the pieces read
// before the failure do not land over its old values.
TEST_F(ConnectionTest, ARecordReadThatFailsHalfWayLeavesTheRecordAsItWas) {
    CPlatformRecord::Bytes pattern{};
    // The pattern changes from byte to byte, so pieces of platform memory that reach the record
    // show in the comparison.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(0xA5 ^ i);
    const CPlatformRecord before = CPlatformRecord::FromBytes(pattern);
    CPlatformRecord record = before;
    // The fault lies behind the start of the record, so some pieces have been read before it
    // strikes. Reading straight into the record would leave it half old and half new.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 0x40; });
    EXPECT_FALSE(connection->ReadPlatformRecord(record));
    EXPECT_EQ(record.ToBytes(), before.ToBytes());

    // With the fault lifted, the same object takes the whole record, which begins at address 0 of
    // the memory.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress.reset(); });
    ASSERT_TRUE(connection->ReadPlatformRecord(record));
    const auto memory = platform->Memory();
    const CPlatformRecord::Bytes read = record.ToBytes();
    EXPECT_TRUE(std::equal(read.begin(), read.end(), memory.begin()));
}

// A reply that goes wrong gives its status code; a 3-byte reply is expected here.
TEST_F(ConnectionTest, ReplyChecks) {
    const uint8_t data[1] = {0x42};
    // The refusal is the command byte with its top bit set, 0x88 for 0x08. A reply with too few
    // bytes leaves the text empty, while one with a byte too many is kept whole and counts as
    // malformed.
    struct Case {
        const char* what;
        ReplyFault::Kind kind;
        int bytes;
        uint8_t status;
        const char* replyText;
    } cases[] = {
        {"NAK", ReplyFault::Kind::Nak, 1, HDProtocol::ReplyMalformed, "7F 88 FE "},
        {"silence", ReplyFault::Kind::NoReply, 1, HDProtocol::ReplyNoCharacter, ""},
        {"two of three bytes", ReplyFault::Kind::CutShort, 1, HDProtocol::ReplyIncomplete, ""},
        {"four bytes for three", ReplyFault::Kind::Trailing, 1, HDProtocol::ReplyMalformed,
         "7F 08 FE 00 "},
        {"late but in time", ReplyFault::Kind::Late, 1, HDProtocol::ReplyOk, "7F 08 FE "},
    };
    for (const Case& c : cases) {
        AddReplyFault(c.kind, HDProtocol::WriteMemory, c.bytes);
        // The return value and the status must agree: true exactly when the status is 0.
        EXPECT_EQ(connection->WriteMemory(200, 1, data), c.status == 0) << c.what;
        EXPECT_EQ(connection->Status, c.status) << c.what;
        EXPECT_EQ(connection->ReplyText, c.replyText) << c.what;
        // Whatever was left over does not spoil the next command.
        connection->StopAcquisition();
    }
}

TEST_F(ConnectionTest, AFailedWriteKeepsTheLastStatus) {
    const uint8_t data[1] = {1};
    // A refused write first sets a known status other than 0, against which the failures below can
    // be told apart.
    AddReplyFault(ReplyFault::Kind::Nak, HDProtocol::WriteMemory);
    EXPECT_FALSE(connection->WriteMemory(200, 1, data));
    ASSERT_EQ(connection->Status, HDProtocol::ReplyMalformed);
    // The fault covers a single write, so it is set again before each command.
    auto failWrite = [&] {
        platform->ChangeFaults([](simulator::Faults& f) { f.writeFails = 1; });
    };
    failWrite();
    EXPECT_FALSE(connection->Identify());
    // The three commands treat a failed write differently: Identify leaves the old status,
    // PrecalibrateZero sets a code of its own, and StartAcquisition ends with ReplyOk although it
    // returns false. The return value, not the status, tells whether a command went out.
    EXPECT_EQ(connection->Status, HDProtocol::ReplyMalformed);
    failWrite();
    EXPECT_FALSE(connection->PrecalibrateZero());
    EXPECT_EQ(connection->Status, HDProtocol::ReplyZeroWriteFailed);
    failWrite();
    EXPECT_FALSE(connection->StartAcquisition());
    EXPECT_EQ(connection->Status, HDProtocol::ReplyOk);
    platform->ChangeFaults([](simulator::Faults& f) {
        // Only two of the three bytes of the command are accepted, and a write that falls short
        // counts as failed.
        f.shortWrites = 1;
        f.shortWriteBytes = 2;
    });
    EXPECT_FALSE(connection->Identify());
}

TEST(ConnectionDebugLog, DumpsCommandsAndRepliesButNoSampleBlocks) {
    SimulatedPlatformSetup setup(SimulatedPlatformSetup::Setup().Debug());
    HDConnectionCtrl& c = *setup.connection;
    ASSERT_TRUE(c.Open());
    ASSERT_TRUE(c.Identify());
    // A dump line has 16 fields of three characters, so 3 bytes leave 13 blank fields and 9 bytes
    // leave 7. Behind the semicolon printable bytes appear as characters, here 0x20 as a blank and
    // 0x35 as 5, and the others as dots. The whole log is compared, so opening the port may add no
    // dump.
    const std::string expected = "Vudud Platform - Debugger\n"
                                 "[PC -> Platform]\n"
                                 "7F 01 FE " +
                                 std::string(13 * 3, ' ') +
                                 " ; ...\n\n"
                                 "[Platform -> PC]\n"
                                 "7F 01 C1 01 10 20 35 C5 FE " +
                                 std::string(7 * 3, ' ') + " ; ..... 5..\n\n";
    EXPECT_EQ(setup.log.str(), expected);
    ASSERT_TRUE(c.SetupSampling(1200, 15, 0, 0));
    ASSERT_NE(c.AcquireAndWait(200), nullptr);
    // Blocks arrive many times a second and are kept out of the log. The start command must still
    // be found, which shows that logging stayed on during the acquisition.
    EXPECT_EQ(setup.log.str().find("7F 06"), std::string::npos);
    EXPECT_NE(setup.log.str().find("7F 04 FE"), std::string::npos);
}

TEST(ConnectionDebugLog, NothingIsWrittenWithoutDebug) {
    SimulatedPlatformSetup setup;
    ASSERT_TRUE(setup.connection->Open());
    ASSERT_TRUE(setup.connection->Identify());
    // A direct call must stay silent as well, so callers need not ask for the debug setting first.
    setup.connection->DebugWrite("text");
    EXPECT_EQ(setup.log.str(), "");
}

} // namespace
