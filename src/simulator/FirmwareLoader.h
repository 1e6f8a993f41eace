#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace simulator {

// The platform's firmware loader, entered with command 02. Its frames carry their own length
// (little-endian 16 bits at bytes 3-4; the frame is that + 6 bytes) and end in the XOR of all
// bytes before it. It expects the "Code" marker, data frames 0 ... 111 of 128 image bytes and
// the marker again, answers every frame with 7 bytes (7F, bytes 1 and 2 of the frame, length 1,
// a status: 0 ok, 1 bad check byte, 2 out of order, then the check byte) and keeps the image
// and the errors for tests. Owned by the device model; not thread-safe by itself.
class FirmwareLoader {
public:
    static constexpr int DataFrames = 112;
    static constexpr int FrameBytes = 128;
    static constexpr int ImageBytes = DataFrames * FrameBytes;

    struct Report {
        bool firstMarker = false;
        bool secondMarker = false;
        int dataFrames = 0; // data frames accepted
        int orderErrors = 0;
        int checkErrors = 0;
        std::vector<std::string> errors;
        std::vector<uint8_t> image = std::vector<uint8_t>(ImageBytes, 0xFF);
    };

    // Entering firmware mode: a fresh report and an erased image.
    void Begin() {
        report_ = Report();
        expected_ = 0;
    }

    // Takes the first whole frame off the front of input (bytes before a frame start are
    // dropped) and gives its reply; false when no whole frame is there yet. dataFrame is the
    // number of the data frame accepted (-1 for anything else); done is set by the closing
    // marker, after which the device is idle again.
    bool Next(std::vector<uint8_t>& input, std::vector<uint8_t>& reply, int& dataFrame, bool& done);

    const Report& GetReport() const { return report_; }

private:
    uint8_t Handle(const std::vector<uint8_t>& frame, bool& done, int& dataFrame);

    Report report_;
    int expected_ = 0;
};

} // namespace simulator
