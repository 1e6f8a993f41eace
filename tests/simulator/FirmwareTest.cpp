/*
 * Uploads a firmware image to the simulated device and checks its replies, its mode and the report
 * it keeps. Free functions build the frames and the acknowledgement expected for each, so whole
 * byte strings are compared. The test class enters firmware mode before a test body runs, so an
 * upload begins directly with the marker; a full one is marker, 112 data frames in order, marker.
 */
#include "SimulatorFixture.h"

#include <string>

namespace {

using namespace simulator_testing;
using simulator::DeviceMode;
using simulator::Faults;

uint8_t XorOf(const Bytes& b) {
    uint8_t x = 0;
    for (uint8_t v : b)
        x ^= v;
    return x;
}

Bytes Marker() {
    Bytes m = {0x7F, 0x00, 0x00, 0x06, 0x00, 0x01, 'C', 'o', 'd', 'e', 0x00};
    m.push_back(XorOf(m));
    return m;
}

// Frame f carries image bytes f * 128 to f * 128 + 127, so f must stay within 0 to 111 or the
// iterators leave the 14336-byte image.
Bytes DataFrame(int f, const Bytes& image) {
    Bytes d = {0x7F, uint8_t(f & 0x7F), 0x00, 0x89, 0x00, 0x02};
    std::string digits = std::to_string(f);
    // Pads with NULs to a fixed four-byte field: 40 becomes '4', '0', 0, 0.
    digits.resize(4, '\0');
    d.insert(d.end(), digits.begin(), digits.end());
    d.insert(d.end(), {0x06, 0x80, 0x00, 0x02});
    d.insert(d.end(), image.begin() + f * 128, image.begin() + f * 128 + 128);
    d.push_back(XorOf(d));
    return d;
}

// Echoes bytes 1 and 2 of the frame. The tests expect status 0 for an accepted frame, 1 for a
// wrong check byte and 2 for a frame out of order.
Bytes Acknowledgement(const Bytes& frame, uint8_t status) {
    Bytes a = {0x7F, frame[1], frame[2], 0x01, 0x00, status};
    a.push_back(XorOf(a));
    return a;
}

class FirmwareTest : public SimulatorFixture {
protected:
    FirmwareTest() : image(14336) {
        // Adding i / 128 keeps all 112 frames different: frame f starts with 129 * f modulo 256.
        // With i * 7 alone the content would repeat every two frames, and a mix-up could go
        // unnoticed.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 7 + i / 128);
        EXPECT_EQ(Ask({0x7F, 0x02, 0xFE}), (Bytes{0x7F, 0x02, 0xFE}));
    }
    Bytes image;
};

TEST_F(FirmwareTest, TheMarkerFrameIsTheOneOfTheUpload) {
    EXPECT_EQ(Marker(),
              (Bytes{0x7F, 0x00, 0x00, 0x06, 0x00, 0x01, 0x43, 0x6F, 0x64, 0x65, 0x00, 0x55}));
    const Bytes frame5 = DataFrame(5, image);
    EXPECT_EQ(frame5.size(), 143u);
    EXPECT_EQ(Bytes(frame5.begin(), frame5.begin() + 14),
              (Bytes{0x7F, 0x05, 0x00, 0x89, 0x00, 0x02, 0x35, 0x00, 0x00, 0x00, 0x06, 0x80, 0x00,
                     0x02}));
}

TEST_F(FirmwareTest, UploadOf112FramesBetweenTwoMarkers) {
    EXPECT_EQ(platform->Mode(), DeviceMode::Firmware);
    EXPECT_EQ(Ask(Marker()), Acknowledgement(Marker(), 0));
    for (int f = 0; f < 112; ++f) {
        const Bytes frame = DataFrame(f, image);
        ASSERT_EQ(Ask(frame), Acknowledgement(frame, 0)) << "frame " << f;
    }
    EXPECT_EQ(platform->Mode(), DeviceMode::Firmware);
    EXPECT_EQ(Ask(Marker()), Acknowledgement(Marker(), 0));
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);

    const auto report = platform->FirmwareReport();
    EXPECT_TRUE(report.firstMarker);
    EXPECT_TRUE(report.secondMarker);
    EXPECT_EQ(report.dataFrames, 112);
    EXPECT_EQ(report.orderErrors, 0);
    EXPECT_EQ(report.checkErrors, 0);
    EXPECT_EQ(report.image, image);
    EXPECT_EQ(Ask({0x7F, 0x01, 0xFE}).size(), 9u); // commands are heard again
}

TEST_F(FirmwareTest, FramesCanArriveInPieces) {
    Bytes all = Marker();
    const Bytes f0 = DataFrame(0, image);
    all.insert(all.end(), f0.begin(), f0.end());
    // The cut falls 8 bytes into the data frame, behind the 12-byte marker, so the device must
    // keep a partial frame between writes.
    Write(Bytes(all.begin(), all.begin() + 20));
    Write(Bytes(all.begin() + 20, all.end()));
    Bytes expected = Acknowledgement(Marker(), 0);
    const Bytes second = Acknowledgement(f0, 0);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ReadAll(), expected);
}

TEST_F(FirmwareTest, OrderAndCheckErrorsAreRecorded) {
    Ask(Marker());
    Ask(DataFrame(0, image));
    Bytes bad = DataFrame(1, image);
    // Byte 50 lies in the image part: the header stays intact, but the check byte no longer
    // matches.
    bad[50] ^= 0x01;
    EXPECT_EQ(Ask(bad), Acknowledgement(bad, 1));
    // Frame 1 was refused, so it is still the one due.
    const Bytes skipped = DataFrame(2, image);
    EXPECT_EQ(Ask(skipped), Acknowledgement(skipped, 2));
    Ask(Marker()); // too early: recorded, and the loader is done
    const auto report = platform->FirmwareReport();
    EXPECT_EQ(report.checkErrors, 1);
    EXPECT_EQ(report.orderErrors, 2);
    EXPECT_EQ(report.dataFrames, 1);
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
}

TEST_F(FirmwareTest, SilenceAfterFrameF) {
    platform->ChangeFaults([](Faults& f) { f.silentAfterFirmwareFrame = 40; });
    Ask(Marker());
    for (int f = 0; f <= 40; ++f)
        ASSERT_EQ(Ask(DataFrame(f, image)).size(), 7u) << f;
    for (int f = 41; f < 112; ++f)
        ASSERT_EQ(Ask(DataFrame(f, image)), Bytes{}) << f;
    EXPECT_EQ(Ask(Marker()), Bytes{});
    EXPECT_EQ(platform->Mode(), DeviceMode::Firmware);
    ASSERT_EQ(link->CyclePort(), usb::Status::Ok); // only a restart ends it
    EXPECT_EQ(platform->Mode(), DeviceMode::Idle);
}

TEST_F(FirmwareTest, FirmwareModeStopsStreaming) {
    // Leaves the firmware mode the constructor entered; the second marker comes early but still
    // ends it, so streaming can start.
    Ask(Marker());
    Ask(DataFrame(0, image));
    Ask(Marker());
    StartStreaming(1200, 15);
    Advance(20ms);
    ReadAll();
    Write({0x7F, 0x02, 0xFE});
    Advance(1s);
    EXPECT_EQ(ReadAll(), (Bytes{0x7F, 0x02, 0xFE}));
    EXPECT_EQ(platform->Mode(), DeviceMode::Firmware);
}

} // namespace
