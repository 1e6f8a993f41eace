/*
 * Builds the frames that carry a firmware image and reads that image from disk. Marker wraps a
 * name and Data wraps one slice of the image, both behind the same start, length and type bytes.
 * The checksum is set last, once the other bytes are in place.
 */
#include "platform/FirmwareFrames.h"

#include "platform/HDConnectionCtrl.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace FirmwareFrames {

namespace {

constexpr uint8_t Start = 0x7F;
constexpr uint8_t MarkerType = 0x01, DataType = 0x02;

} // namespace

std::vector<uint8_t> Marker(const std::string& name) {
    // The length counts the type byte, the name and its NUL; the frame adds five bytes before them
    // and the check byte after. The name "AB" gives length 4 in a frame of 10 bytes.
    const size_t length = name.size() + 2;
    std::vector<uint8_t> frame(name.size() + 8, 0x00); // NUL and check byte at the end
    frame[0] = Start;
    frame[3] = uint8_t(length & 0xFF);
    frame[4] = uint8_t(length >> 8);
    frame[5] = MarkerType;
    for (size_t i = 0; i < name.size(); ++i)
        frame[6 + i] = uint8_t(name[i]);
    HDConnectionCtrl::SetChecksum(frame.data(), frame.size());
    return frame;
}

std::vector<uint8_t> Data(int f, const std::vector<uint8_t>& image) {
    constexpr size_t length = DataFrameSize - 6; // 137
    std::vector<uint8_t> frame(DataFrameSize, 0x00);
    frame[0] = Start;
    // Only the low seven bits fit here, so frame 130 carries 2; the full number follows as text.
    frame[1] = uint8_t(f & 0x7F);
    frame[3] = uint8_t(length & 0xFF);
    frame[4] = uint8_t(length >> 8);
    frame[5] = DataType;
    const std::string digits = std::to_string(f);
    // Frame 12 gives "12" and two NUL bytes; digits beyond the fourth are dropped.
    std::copy_n(digits.begin(), std::min<size_t>(digits.size(), 4), frame.begin() + 6);
    frame[10] = 0x06;
    frame[11] = 0x80;
    frame[12] = 0x00;
    frame[13] = 0x02;
    const size_t from = size_t(f) * FrameBytes;
    // A slice that would run past the image is not copied even in part, and its payload stays
    // zero.
    if (from + FrameBytes <= image.size())
        std::copy_n(image.begin() + long(from), FrameBytes, frame.begin() + 14);
    HDConnectionCtrl::SetChecksum(frame.data(), frame.size());
    return frame;
}

std::optional<std::vector<uint8_t>> ReadImage(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A shorter file leaves 0xFF in the rest of the image.
    std::vector<uint8_t> image(ImageSize, 0xFF);
    in.read(reinterpret_cast<char*>(image.data()), std::streamsize(ImageSize));
    const auto got = size_t(in.gcount());
    // Reading a short file sets the end and fail bits but not bad, so it is accepted as long as it
    // gave at least one byte.
    if (in.bad() || got == 0)
        return std::nullopt;
    // One byte more than the image holds: the file is not a firmware of this platform.
    char extra = 0;
    if (got == ImageSize && in.read(&extra, 1) && in.gcount() == 1)
        return std::nullopt;
    return image;
}

} // namespace FirmwareFrames
