/*
 * Checks the path of a firmware file to the platform's loader: reading and padding the file,
 * building the marker and data frames, sending them one by one, and the command that reports the
 * outcome to the user. The frame tests work on bytes alone. The upload tests run a connection on
 * the simulated platform and compare both what was sent and what its loader received. The command
 * tests use the process-wide connection, with the answers to message boxes queued beforehand.
 */
#include "ConnectionFixture.h"

#include "common/ProcessPlatform.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "platform/FirmwareFrames.h"
#include "platform/FirmwareUpgrade.h"
#include "platform/HDProtocol.h"

#include <QGuiApplication>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace platform_testing;
using classlib::MessageButton;
using simulator::ReplyFault;
using testing_support::Responder;

// The fourth byte is the frame's size less six, here 12 - 6 = 6. The last byte is the XOR of all
// bytes before it, 0x55.
const Bytes CodeMarker = {0x7F, 0x00, 0x00, 0x06, 0x00, 0x01, 0x43, 0x6F, 0x64, 0x65, 0x00, 0x55};

// An image whose every frame differs from its neighbours.
std::vector<uint8_t> PatternImage() {
    std::vector<uint8_t> image(FirmwareFrames::ImageSize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 13 + i / 128);
    return image;
}

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps a byte of 0x0A from being expanded on Windows, which would change the
    // size. The stream closes on return, so the file is complete before it is read.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(FirmwareFramesTest, MarkerAndDataFramesCarryTheirLengthAndCheckByte) {
    EXPECT_EQ(FirmwareFrames::Marker("Code"), CodeMarker);
    EXPECT_EQ(FirmwareFrames::Marker("Ab").size(), 10u);
    EXPECT_EQ(FirmwareFrames::Marker("Ab")[3], 0x04);

    const std::vector<uint8_t> image = PatternImage();
    const Bytes frame5 = FirmwareFrames::Data(5, image);
    // A data frame is 14 bytes of header, 128 of image and one check byte. Its length byte follows
    // the marker's rule: 143 - 6 = 137 = 0x89.
    ASSERT_EQ(frame5.size(), 143u);
    EXPECT_EQ(Bytes(frame5.begin(), frame5.begin() + 14),
              (Bytes{0x7F, 0x05, 0x00, 0x89, 0x00, 0x02, 0x35, 0x00, 0x00, 0x00, 0x06, 0x80, 0x00,
                     0x02}));
    EXPECT_TRUE(std::equal(frame5.begin() + 14, frame5.begin() + 142, image.begin() + 5 * 128));
    uint8_t check = 0;
    for (size_t i = 0; i < 142; ++i)
        check ^= frame5[i];
    EXPECT_EQ(frame5[142], check);

    const Bytes frame111 = FirmwareFrames::Data(111, image);
    EXPECT_EQ(frame111[1], 111);
    // The frame number stands in the frame twice: in binary in the second byte, and as decimal
    // digits in a four-byte field filled up with zeros.
    EXPECT_EQ(Bytes(frame111.begin() + 6, frame111.begin() + 10), (Bytes{0x31, 0x31, 0x31, 0x00}));
    const Bytes frame47 = FirmwareFrames::Data(47, image);
    EXPECT_EQ(Bytes(frame47.begin() + 6, frame47.begin() + 10), (Bytes{0x34, 0x37, 0x00, 0x00}));
}

TEST(FirmwareFramesTest, SetChecksumXorsEveryByteBeforeTheLast) {
    // The last byte starts with a stale value that must be overwritten and not enter the XOR: the
    // result is 0xF1.
    uint8_t frame[] = {0x7F, 0x01, 0x80, 0x0F, 0xAA};
    HDConnectionCtrl::SetChecksum(frame, sizeof frame);
    EXPECT_EQ(frame[4], 0x7F ^ 0x01 ^ 0x80 ^ 0x0F);
    EXPECT_EQ(frame[0], 0x7F);
}

TEST(FirmwareFramesTest, AFileBecomesItsBytesPaddedWith0xFF) {
    testing_support::TempDir dir;
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    WriteFile(dir / "short.bin", bytes);
    const auto image = FirmwareFrames::ReadImage(dir / "short.bin");
    ASSERT_TRUE(image);
    // 14336 bytes are 112 frames of 128.
    ASSERT_EQ(image->size(), 14336u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image->begin()));
    EXPECT_TRUE(
        std::all_of(image->begin() + 100, image->end(), [](uint8_t b) { return b == 0xFF; }));
    const Bytes frame0 = FirmwareFrames::Data(0, *image);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), frame0.begin() + 14));
    // The 100 file bytes fill places 14 to 113 of the frame, and the padding goes on up to the
    // check byte at 142.
    EXPECT_TRUE(std::all_of(frame0.begin() + 114, frame0.begin() + 142,
                            [](uint8_t b) { return b == 0xFF; }));

    // A whole image is taken as it is; nothing, one byte too many, no file or a folder is
    // refused.
    WriteFile(dir / "full.bin", PatternImage());
    EXPECT_EQ(FirmwareFrames::ReadImage(dir / "full.bin"), PatternImage());
    WriteFile(dir / "empty.bin", {});
    WriteFile(dir / "long.bin", std::vector<uint8_t>(14337, 0x12));
    // The path "." names the temporary directory itself, which exists but is no file.
    for (const char* refused : {"empty.bin", "long.bin", "missing.bin", "."})
        EXPECT_FALSE(FirmwareFrames::ReadImage(dir / refused)) << refused;
}

// The upload on the simulated platform's loader.
class UploadTest : public ConnectionTest {
protected:
    // The frames sent from the first one of the loader's on (after command 02).
    std::vector<Bytes> LoaderFrames() const {
        // Without a firmware mode command among the frames the result is empty, as it is when that
        // command was the last one sent. A test that expects loader frames should therefore check
        // the count before it uses front or back.
        std::vector<Bytes> frames = Sent();
        auto mode = std::find(frames.begin(), frames.end(), Bytes{0x7F, 0x02, 0xFE});
        return mode == frames.end() ? std::vector<Bytes>{}
                                    : std::vector<Bytes>(mode + 1, frames.end());
    }
};

TEST_F(UploadTest, TheImageReachesTheLoaderBetweenTwoMarkers) {
    const std::vector<uint8_t> image = PatternImage();
    EXPECT_TRUE(connection->UploadFirmware(image));

    const auto report = platform->FirmwareReport();
    EXPECT_TRUE(report.firstMarker);
    EXPECT_TRUE(report.secondMarker);
    EXPECT_EQ(report.dataFrames, 112);
    EXPECT_EQ(report.orderErrors, 0);
    EXPECT_EQ(report.checkErrors, 0);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(report.image, image);

    const std::vector<Bytes> frames = LoaderFrames();
    // One marker, 112 data frames and one more marker.
    ASSERT_EQ(frames.size(), 114u);
    EXPECT_EQ(frames.front(), CodeMarker);
    EXPECT_EQ(frames.back(), CodeMarker);
    for (int f = 0; f < 112; ++f)
        ASSERT_EQ(frames[size_t(f) + 1], FirmwareFrames::Data(f, image)) << f;
    // A complete upload ends firmware mode, so the platform is ready for ordinary commands again.
    EXPECT_EQ(platform->Mode(), simulator::DeviceMode::Idle);
}

TEST_F(UploadTest, ARefusedFirmwareModeSendsNoFrame) {
    // The refusal hits the mode command itself. No loader frame may follow, because the platform
    // is not listening for any.
    AddReplyFault(ReplyFault::Kind::Nak, HDProtocol::FirmwareMode);
    EXPECT_FALSE(connection->UploadFirmware(PatternImage()));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x7F, 0x02, 0xFE}}));
    EXPECT_FALSE(platform->FirmwareReport().firstMarker);
}

TEST_F(UploadTest, TheFirstUnansweredFrameEndsTheUpload) {
    // The fault takes effect after data frame 10, so frame 11 is sent but gets no answer. The
    // upload neither repeats it nor goes on to the closing marker.
    platform->ChangeFaults([](simulator::Faults& f) { f.silentAfterFirmwareFrame = 10; });
    EXPECT_FALSE(connection->UploadFirmware(PatternImage()));
    const std::vector<Bytes> frames = LoaderFrames();
    // The marker, frames 0 … 10 answered, frame 11 not: nothing follows it.
    ASSERT_EQ(frames.size(), 13u);
    EXPECT_EQ(frames.back(), FirmwareFrames::Data(11, PatternImage()));
    EXPECT_FALSE(platform->FirmwareReport().secondMarker);
}

// Padding is the work of ReadImage alone. UploadFirmware takes only a full image and refuses
// others before the mode command, so the platform never leaves its normal mode.
TEST_F(UploadTest, AnImageOfAnotherSizeIsNotSent) {
    EXPECT_FALSE(connection->UploadFirmware(std::vector<uint8_t>(100, 0)));
    EXPECT_TRUE(Sent().empty());
}

// Debug output is chosen when the connection is constructed, so these tests need a set-up of their
// own. Unlike ConnectionTest it does not open the connection, which is left to the test.
class DebugUploadTest : public testing::Test, public SimulatedPlatformSetup {
protected:
    DebugUploadTest() : SimulatedPlatformSetup(SimulatedPlatformSetup::Setup().Debug()) {}
};

TEST_F(DebugUploadTest, EachDataFrameIsDumpedUnderItsNumber) {
    ASSERT_TRUE(connection->Open());
    ASSERT_TRUE(connection->UploadFirmware(PatternImage()));
    const std::string text = log.str();
    EXPECT_NE(text.find("Loading Firmware... Please wait..\n"), std::string::npos);
    EXPECT_NE(text.find("Firmware Loaded!\n"), std::string::npos);
    // The line end in the search text makes the number match as a whole.
    const size_t at = text.find("Frame Number: 5\n");
    ASSERT_NE(at, std::string::npos);
    std::istringstream lines(text.substr(at));
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> dump;
    while (std::getline(lines, line) && !line.empty())
        dump.push_back(line);
    // 143 bytes at 16 a line give eight full lines and one of 15 bytes. The blank line after the
    // dump ends the loop above.
    ASSERT_EQ(dump.size(), 9u);
    // Each byte takes three characters, so the 14 header bytes fill the first 42. The two image
    // bytes behind them are taken from the dump itself, which limits the comparison to the header.
    EXPECT_EQ(dump[0].substr(0, 48),
              "7F 05 00 89 00 02 35 00 00 00 06 80 00 02 " + dump[0].substr(42, 6));
    EXPECT_EQ(dump[8].find(" ; "), 48u); // 15 bytes and one blank field
    EXPECT_EQ(dump[8].substr(45, 3), "   ");
    // Numbering starts at 0, so the last of the 112 frames is 111.
    EXPECT_EQ(text.find("Frame Number: 112"), std::string::npos);
}

// The firmware command on the process-wide connection.
class FirmwareCommandTest : public testing_support::ProcessPlatformTest {
protected:
    FirmwareCommandTest() : ProcessPlatformTest(3, 10) {}
    void SetUp() override {
        ProcessPlatformTest::SetUp();
        ASSERT_TRUE(InitializePlatform());
        // Initializing the platform sends frames of its own. They are dropped here so that Sent()
        // holds only what the command under test causes.
        platform->Recorder().Clear();
    }
    testing_support::TempDir dir;
};

TEST_F(FirmwareCommandTest, AReadableFileIsUploadedAndReported) {
    std::vector<uint8_t> bytes(300, 0x5A);
    WriteFile(dir / "firmware.bin", bytes);
    // The answer is queued first because the command shows its message before it returns.
    Responder().Answer(MessageButton::Ok);
    EXPECT_TRUE(UpgradeFirmwareCommand(dir / "firmware.bin"));
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Updating the firmware was succesfull!"});
    // Whatever cursor was set for the duration of the upload must be gone again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The 300 bytes end within the third frame, at 2 * 128 + 44, and everything behind them
    // arrives as 0xFF.
    std::vector<uint8_t> expected(14336, 0xFF);
    std::fill_n(expected.begin(), 300, 0x5A);
    EXPECT_EQ(platform->FirmwareReport().image, expected);
}

TEST_F(FirmwareCommandTest, RefusedFilesSendNothing) {
    WriteFile(dir / "empty.bin", {});
    WriteFile(dir / "long.bin", std::vector<uint8_t>(14337, 0x12));
    for (const char* file : {"empty.bin", "long.bin", "missing.bin"}) {
        // Each file causes two messages, one from the failed load and one from the failed update,
        // so two answers are queued. The reset drops the texts of the previous file, which would
        // otherwise add to the list compared below.
        Responder().Reset();
        Responder().Answer(MessageButton::Ok);
        Responder().Answer(MessageButton::Ok);
        EXPECT_FALSE(UpgradeFirmwareCommand(dir / file)) << file;
        EXPECT_EQ(Responder().ShownTexts(),
                  (std::vector<std::string>{"Could not load the Firmware file!",
                                            "The firmware could not be updated!"}))
            << file;
    }
    EXPECT_TRUE(Sent().empty());
}

} // namespace
