/*
 * Sends raw command frames to the simulated platform, compares the answers byte for byte and
 * checks the state they leave behind. A frame runs from 0x7F to 0xFE; where it carries data, the
 * byte before 0xFE is the XOR of the bytes between it and the command code. A refused command is
 * answered with its code plus 0x80. The fixture's Ask does a command and its reply in one step,
 * while delayed answers need Write, then Advance, then ReadAll. The record file test builds its
 * own platforms, because it needs two of them in turn on one file.
 */
#include "SimulatorFixture.h"

#include "common/TempDir.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace simulator_testing;
using simulator::DeviceMode;

// An empty reply is an expectation too: nothing may be queued right after the command.
struct Exchange {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and free of
    // spaces and punctuation.
    const char* name;
    Bytes command;
    Bytes reply;
};

// Rows that test a range carry a correct check byte, so that the range is what gets them refused.
// In ReadPastTheEnd 0xFC ^ 0x08 = 0xF4 passes the check, but 252 + 8 = 260 runs past the 256 bytes
// of memory.
class CommandTest : public SimulatorFixture, public testing::WithParamInterface<Exchange> {};

// Every command of the frame table with the exact reply of an idle, freshly made platform.
// ADC 2's offset is 0 before any zero pre-calibration; its gain is 5A2222.
const Exchange Exchanges[] = {
    {"Identify", {0x7F, 0x01, 0xFE}, {0x7F, 0x01, 0xC1, 0x01, 0x10, 0x20, 0x35, 0xC5, 0xFE}},
    {"FirmwareMode", {0x7F, 0x02, 0xFE}, {0x7F, 0x02, 0xFE}},
    {"SetupJumps", {0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE}, {0x7F, 0x03, 10, 10, 0xFE}},
    {"SetupCalibration",
     {0x7F, 0x03, 0x70, 0x64, 0x80, 0x00, 0x94, 0xFE},
     {0x7F, 0x03, 10, 10, 0xFE}},
    {"Start", {0x7F, 0x04, 0xFE}, {0x7F, 0x04, 0xFE}},
    {"StopWhenIdle", {0x7F, 0x05, 0xFE}, {0x7F, 0x05, 0xFE}},
    {"AdcStatus",
     {0x7F, 0x07, 0x02, 0x02, 0xFE},
     {0x7F, 0x07, 0x00, 0x00, 0x00, 0x00, 0x5A, 0x22, 0x22, 0x5A, 0xFE}},
    {"WriteMemory",
     {0x7F, 0x08, 0x80, 0x02, 0x12, 0x34, 0x80 ^ 0x02 ^ 0x12 ^ 0x34, 0xFE},
     {0x7F, 0x08, 0xFE}},
    {"ReadMemoryBeyondRecord",
     {0x7F, 0x09, 0x80, 0x03, 0x83, 0xFE},
     {0x7F, 0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
    {"ZeroCalibrationAnswersLater", {0x7F, 0x0A, 0xFE}, {}},
    {"UnknownCode", {0x7F, 0x0B, 0xFE}, {0x7F, 0x8B, 0xFE}},
    {"BlockCodeIsNoCommand", {0x7F, 0x06, 0xFE}, {0x7F, 0x86, 0xFE}},
    {"BadEndByte", {0x7F, 0x01, 0x00, 0xFE}, {0x7F, 0x81, 0xFE}},
    {"BadCheckByte", {0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x45, 0xFE}, {0x7F, 0x83, 0xFE}},
    {"TooShortForItsCode", {0x7F, 0x07, 0x02, 0xFE, 0xFE}, {0x7F, 0x87, 0xFE}},
    {"NoSuchAdc", {0x7F, 0x07, 0x04, 0x04, 0xFE}, {0x7F, 0x87, 0xFE}},
    {"WriteNothing", {0x7F, 0x08, 0x10, 0x00, 0x10, 0xFE}, {0x7F, 0x88, 0xFE}},
    {"WritePastTheEnd",
     {0x7F, 0x08, 0xFF, 0x02, 0x11, 0x22, 0xFF ^ 0x02 ^ 0x11 ^ 0x22, 0xFE},
     {0x7F, 0x88, 0xFE}},
    {"ReadPastTheEnd", {0x7F, 0x09, 0xFC, 0x08, 0xF4, 0xFE}, {0x7F, 0x89, 0xFE}},
    {"SetupWithoutSensors", {0x7F, 0x03, 0x04, 0xB0, 0x00, 0x00, 0xB4, 0xFE}, {0x7F, 0x83, 0xFE}},
    {"SetupWithoutRate", {0x7F, 0x03, 0xF0, 0x00, 0x00, 0x00, 0xF0, 0xFE}, {0x7F, 0x83, 0xFE}},
    {"NoiseBeforeTheFrame", {0x00, 0x12, 0xFE, 0x7F, 0x05, 0xFE}, {0x7F, 0x05, 0xFE}},
    {"TwoCommandsInOneWrite",
     {0x7F, 0x05, 0xFE, 0x7F, 0x03, 0xF4, 0xB0, 0x00, 0x00, 0x44, 0xFE},
     {0x7F, 0x05, 0xFE, 0x7F, 0x03, 10, 10, 0xFE}},
};

TEST_P(CommandTest, AnswersWithTheExactReply) {
    EXPECT_EQ(Ask(GetParam().command), GetParam().reply);
    EXPECT_EQ(notified > 0, !GetParam().reply.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CommandTest, testing::ValuesIn(Exchanges),
                         [](const auto& tested) { return std::string(tested.param.name); });

class DeviceTest : public SimulatorFixture {};

// The first two data bytes hold a 4-bit sensor mask and a 12-bit rate: 0x70 0x64 gives mask 7 and
// rate 0x064 = 100. The third holds the mode in its high half and the divisor in its low bits:
// 0x80 gives mode 8 and divisor 0.
TEST_F(DeviceTest, SetupDecodesRateMaskDivisorAndMode) {
    Ask({0x7F, 0x03, 0x70, 0x64, 0x80, 0x00, 0x94, 0xFE});
    EXPECT_EQ(platform->Setup().rate, 100);
    EXPECT_EQ(platform->Setup().mask, 7);
    EXPECT_EQ(platform->Setup().divisor, 0);
    EXPECT_EQ(platform->Setup().mode, 8);
    // rate 2400 divided by (1 + 1), sensors 1 and 3
    Ask({0x7F, 0x03, 0xA9, 0x60, 0x01, 0x00, 0xA9 ^ 0x60 ^ 0x01, 0xFE});
    // The rate is kept as sent; the division shows in EffectiveRate().
    EXPECT_EQ(platform->Setup().rate, 2400);
    EXPECT_EQ(platform->Setup().mask, 10);
    EXPECT_EQ(platform->Setup().EffectiveRate(), 1200u);
}

// The two steps of 999 ms and 1 ms pin the reply and the new offset to the same moment, 1000 ms
// after the command.
TEST_F(DeviceTest, ZeroCalibrationSetsTheOffsetsAfterAboutASecond) {
    const auto sensor = platform->SensorAt(1);
    Write({0x7F, 0x0A, 0xFE});
    Advance(999ms);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(platform->HardwareOffset(1), 0);
    Advance(1ms);
    EXPECT_EQ(ReadAll(), (Bytes{0x7F, 0x0A, 0xFE}));
    EXPECT_EQ(platform->HardwareOffset(1), sensor.drift);
    // The ADC status now reports the offset as a 24-bit two's complement number.
    const auto reply = Ask({0x7F, 0x07, 0x01, 0x01, 0xFE});
    // The bytes are indexed below, so a reply of another length has to end the test here.
    ASSERT_EQ(reply.size(), 11u);
    // The offset follows the flags byte, highest byte first. A negative drift is compared by its
    // low 24 bits: -5 would arrive as 0xFFFFFB.
    const uint32_t offset = uint32_t(reply[3]) << 16 | uint32_t(reply[4]) << 8 | reply[5];
    EXPECT_EQ(offset, uint32_t(sensor.drift) & 0xFFFFFF);
}

// The split falls inside the data, so the device has to keep the bytes of the first write until
// the second one arrives.
TEST_F(DeviceTest, PartialFrameIsCompletedByTheNextWrite) {
    EXPECT_EQ(Ask({0x7F, 0x03, 0xF4}), Bytes{});
    EXPECT_EQ(Ask({0xB0, 0x00, 0x00, 0x44, 0xFE}), (Bytes{0x7F, 0x03, 10, 10, 0xFE}));
}

TEST_F(DeviceTest, StalePartialFrameIsGivenUp) {
    EXPECT_EQ(Ask({0x7F, 0x03, 0xF4, 0xB0}), Bytes{});
    Advance(100ms);
    // Without giving up, these bytes would complete the set-up frame above.
    EXPECT_EQ(Ask({0x00, 0x00, 0x44, 0xFE}), Bytes{});
    // The leftovers of both broken writes must not swallow or spoil the next complete frame.
    EXPECT_EQ(Ask({0x7F, 0x05, 0xFE}), (Bytes{0x7F, 0x05, 0xFE}));
}

// Copies the bytes out because a field may lie at an address that is not aligned for T. The caller
// must keep at + sizeof(T) within 125.
template <typename T> T Get(const std::array<uint8_t, 125>& r, size_t at) {
    std::array<uint8_t, sizeof(T)> b{};
    std::memcpy(b.data(), &r[at], sizeof(T));
    return std::bit_cast<T>(b); // little-endian host, as the record
}

class RecordTest : public SimulatorFixture, public testing::WithParamInterface<int> {
protected:
    // GetParam() is static and set before the test object is built, so it can already choose the
    // number of sensors here.
    RecordTest() : SimulatorFixture(GetParam()) {}

    // The record as the platform connection will find it: 16 pieces of at most 8 bytes.
    std::array<uint8_t, 125> ReadRecord() {
        std::array<uint8_t, 125> record{};
        // The last round starts at 120, and 128 still fits in uint8_t, so the counter ends the
        // loop without wrapping.
        for (uint8_t a = 0; a < 125; a += 8) {
            // 125 is 15 * 8 + 5, so the last piece is 5 bytes long.
            const uint8_t n = uint8_t(std::min(8, 125 - a));
            const Bytes reply = Ask({0x7F, 0x09, a, n, uint8_t(a ^ n), 0xFE});
            EXPECT_EQ(reply.size(), size_t(n + 4));
            // A reply is the data plus start, code, check and end byte. With any other size the
            // accesses below could run past its end, so the rest of the record stays zero.
            if (reply.size() != size_t(n + 4))
                break;
            uint8_t x = 0;
            for (int i = 0; i < n; ++i)
                x ^= reply[2 + i];
            EXPECT_EQ(reply[n + 2], x);
            std::memcpy(&record[a], &reply[2], n);
        }
        return record;
    }
};

// The offsets are the record's layout: sensor entries of 14 bytes start at 69, so the fourth one
// ends at 69 + 4 * 14 = 125, the record's full length.
TEST_P(RecordTest, SeededRecordHoldsTheTrueCalibration) {
    const auto r = ReadRecord();
    EXPECT_STREQ(reinterpret_cast<const char*>(&r[1]), "Simulated Platform");
    EXPECT_EQ(int(int8_t(r[41])), GetParam());
    EXPECT_EQ(Get<int32_t>(r, 50), 20000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[54]), 9), "Simulator");
    EXPECT_GT(Get<double>(r, 42), 40000.0); // a calibration date
    for (int i = 0; i < GetParam(); ++i) {
        const size_t e = 69 + 14 * size_t(i);
        const auto sensor = platform->SensorAt(i);
        const int16_t x = Get<int16_t>(r, e), y = Get<int16_t>(r, e + 2);
        EXPECT_FALSE(x == 0 && y == 0) << "sensor " << i;
        EXPECT_EQ(Get<float>(r, e + 4), float(sensor.sensitivity));
        // The intercept makes the force zero at the sensor's zero value: with 0.02 and 2000 it is
        // -40, and 0.02 * 2000 - 40 = 0.
        EXPECT_FLOAT_EQ(Get<float>(r, e + 8), float(-sensor.sensitivity * sensor.zero));
        EXPECT_EQ(Get<uint16_t>(r, e + 12), sensor.zero);
        // The sensors of three carry twice the load of the sensors of four.
        const double nominal = GetParam() == 3 ? 0.04 : 0.02;
        EXPECT_NEAR(sensor.sensitivity, nominal, nominal / 20);
        EXPECT_NEAR(sensor.zero, 2000, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Sensors, RecordTest, testing::Values(3, 4));

// Address 0x78 plus 5 bytes ends at 0x7C = 124, the last byte of the record.
TEST_F(DeviceTest, MemoryWritesAreReadBack) {
    Ask({0x7F, 0x08, 0x78, 0x05, 1, 2, 3, 4, 5, 0x78 ^ 0x05 ^ 1 ^ 2 ^ 3 ^ 4 ^ 5, 0xFE});
    EXPECT_EQ(Ask({0x7F, 0x09, 0x78, 0x05, 0x78 ^ 0x05, 0xFE}),
              (Bytes{0x7F, 0x09, 1, 2, 3, 4, 5, 1 ^ 2 ^ 3 ^ 4 ^ 5, 0xFE}));
    EXPECT_EQ(platform->Memory()[0x7C], 5);
}

TEST(RecordFileTest, MemoryIsKeptInItsFileBetweenRuns) {
    testing_support::TempDir dir;
    simulator::SimulatedPlatform::Options options;
    // The test does not create "sub" itself; the platform has to do so before it can write the
    // file.
    options.recordFile = dir / "sub" / "SimulatedPlatform.bin";
    options.timeSource = simulator::ManualTime().Source();
    // Declared outside the block because the first platform must be gone before the second one
    // reads the file, while its image is still needed for comparison.
    std::array<uint8_t, 256> seeded{};
    {
        auto platform = std::make_shared<simulator::SimulatedPlatform>(options);
        seeded = platform->Memory();
        ASSERT_EQ(std::filesystem::file_size(options.recordFile), 256u);
        simulator::SimulatedLink link(platform);
        ASSERT_EQ(link.Open(0), usb::Status::Ok);
        const Bytes write = {0x7F, 0x08, 0x36, 0x03, 'A', 'n', 'n', 0x36 ^ 0x03 ^ 'A' ^ 'n' ^ 'n',
                             0xFE};
        uint32_t written = 0;
        ASSERT_EQ(link.Write(write.data(), uint32_t(write.size()), written), usb::Status::Ok);
    }
    auto again = std::make_shared<simulator::SimulatedPlatform>(options);
    auto memory = again->Memory();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memory[0x36]), 3), "Ann");
    // Puts the three changed bytes back in the local copy, so that one comparison shows that no
    // other byte differs from the seeded image.
    memory[0x36] = seeded[0x36], memory[0x37] = seeded[0x37], memory[0x38] = seeded[0x38];
    EXPECT_EQ(memory, seeded);

    // A file that is not a memory image is replaced by the seeded one.
    std::ofstream(options.recordFile, std::ios::trunc) << "garbage";
    auto fresh = std::make_shared<simulator::SimulatedPlatform>(options);
    // The same options must seed the same image again, or this comparison would fail.
    EXPECT_EQ(fresh->Memory(), seeded);
    EXPECT_EQ(std::filesystem::file_size(options.recordFile), 256u);
}

TEST_F(DeviceTest, FirmwareModeHearsNoCommandsUntilCycled) {
    Ask({0x7F, 0x02, 0xFE});
    EXPECT_EQ(platform->Mode(), DeviceMode::Firmware);
    EXPECT_EQ(Ask({0x7F, 0x01, 0xFE}), Bytes{});
    ASSERT_EQ(link->CyclePort(), usb::Status::Ok);
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
    // Cycling the port leaves the link to be opened again before commands can pass.
    ASSERT_EQ(link->Open(0), usb::Status::Ok);
    EXPECT_EQ(Ask({0x7F, 0x01, 0xFE}).size(), 9u);
}

} // namespace
