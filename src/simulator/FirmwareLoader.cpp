/*
 * Cuts loader frames out of a raw byte buffer, checks them and builds the firmware image in the
 * report. Next finds a frame and removes it from the input, Handle judges it and updates the
 * report, and Next wraps the resulting status in a reply. Frames must come as marker, data frames
 * in rising order, marker, with expected_ holding the number due. Begin must run before another
 * image is loaded, because the closing marker leaves the report as it is.
 */
#include "simulator/FirmwareLoader.h"

#include <algorithm>

namespace simulator {

namespace {

constexpr uint8_t Start = 0x7F;
constexpr uint8_t MarkerType = 0x01, DataType = 0x02;
constexpr size_t LongestFrame = 1024; // longer length fields are line noise
constexpr uint8_t Ok = 0, BadCheck = 1, OutOfOrder = 2;

uint8_t Xor(const uint8_t* bytes, size_t count) {
    uint8_t x = 0;
    for (size_t i = 0; i < count; ++i)
        x ^= bytes[i];
    return x;
}

} // namespace

bool FirmwareLoader::Next(std::vector<uint8_t>& input, std::vector<uint8_t>& reply, int& dataFrame,
                          bool& done) {
    done = false;
    dataFrame = -1;
    for (;;) {
        // With no start byte in the buffer, find returns end and the erase empties it.
        auto start = std::find(input.begin(), input.end(), Start);
        input.erase(input.begin(), start);
        if (input.size() < 5)
            return false;
        const size_t length = size_t(input[3]) | size_t(input[4]) << 8;
        if (length + 6 <= LongestFrame)
            break;
        // Dropping this one byte lets the search move on; otherwise it would find the same 7F
        // forever.
        input.erase(input.begin()); // not a frame start after all
    }
    const size_t length = size_t(input[3]) | size_t(input[4]) << 8;
    // An incomplete frame stays in input, so a later call can finish it once more bytes have
    // arrived.
    if (input.size() < length + 6)
        return false;
    std::vector<uint8_t> frame(input.begin(), input.begin() + long(length + 6));
    input.erase(input.begin(), input.begin() + long(length + 6));
    const uint8_t status = Handle(frame, done, dataFrame);
    reply = {Start, frame[1], frame[2], 0x01, 0x00, status, 0};
    reply[6] = Xor(reply.data(), 6);
    return true;
}

uint8_t FirmwareLoader::Handle(const std::vector<uint8_t>& frame, bool& done, int& dataFrame) {
    const size_t n = frame.size();
    // The check comes first, so a damaged frame changes only the error records, and expected_
    // still waits for the same number.
    if (Xor(frame.data(), n - 1) != frame[n - 1]) {
        ++report_.checkErrors;
        report_.errors.push_back("bad check byte in frame " + std::to_string(frame[1]));
        return BadCheck;
    }
    const uint8_t type = n > 5 ? frame[5] : 0;
    if (type == MarkerType) {
        std::string name;
        // The bound i + 1 < n keeps the check byte out of a name that has no terminating zero.
        for (size_t i = 6; i + 1 < n && frame[i] != 0; ++i)
            name += char(frame[i]);
        if (name != "Code") {
            ++report_.orderErrors;
            report_.errors.push_back("unknown marker \"" + name + "\"");
            return OutOfOrder;
        }
        if (!report_.firstMarker) {
            report_.firstMarker = true;
            return Ok;
        }
        report_.secondMarker = true;
        // The closing marker ends the load even when frames are lacking and the status is
        // OutOfOrder.
        done = true;
        if (expected_ != DataFrames || report_.dataFrames != DataFrames) {
            ++report_.orderErrors;
            report_.errors.push_back("closing marker after " + std::to_string(report_.dataFrames) +
                                     " data frames");
            expected_ = 0;
            return OutOfOrder;
        }
        expected_ = 0;
        return Ok;
    }
    if (type != DataType || n != 14 + FrameBytes + 1) {
        ++report_.orderErrors;
        report_.errors.push_back("unexpected frame of " + std::to_string(n) + " bytes");
        return OutOfOrder;
    }
    // Up to four ASCII digits, ended early by a zero: '4', '2', 0 gives 42. A non-digit gives -1,
    // which never equals expected_.
    int number = 0;
    for (size_t i = 6; i < 10 && frame[i] != 0; ++i) {
        if (frame[i] < '0' || frame[i] > '9') {
            number = -1;
            break;
        }
        number = number * 10 + (frame[i] - '0');
    }
    // The range test also keeps the copy below inside the image: frame 111 fills bytes 14208 to
    // 14335, the last ones.
    if (!report_.firstMarker || number != expected_ || number >= DataFrames ||
        frame[1] != (number & 0x7F)) {
        ++report_.orderErrors;
        report_.errors.push_back("data frame " + std::to_string(number) + " where " +
                                 std::to_string(expected_) + " was expected");
        return OutOfOrder;
    }
    std::copy(frame.begin() + 14, frame.begin() + 14 + FrameBytes,
              report_.image.begin() + number * FrameBytes);
    ++report_.dataFrames;
    ++expected_;
    dataFrame = number;
    return Ok;
}

} // namespace simulator
