#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The frames of the platform's firmware loader, which has a framing of its own: 7F, two frame
// bytes, a 16-bit little-endian length of the bytes from offset 5 up to the check byte, the
// content, and a check byte that is the XOR of every byte before it. No end byte.
namespace FirmwareFrames {

constexpr int DataFrames = 112;
constexpr size_t FrameBytes = 128;
constexpr size_t ImageSize = DataFrames * FrameBytes; // 14336
constexpr size_t DataFrameSize = 14 + FrameBytes + 1; // 143

// The marker frame of the name (n + 8 bytes): 7F 00 00, n + 2 (LE), 01, the name, 00, check.
std::vector<uint8_t> Marker(const std::string& name);
// Data frame f (0 … 111) of the image: 7F, f AND 7F, 00, 89 00, 02, f in decimal digits padded
// with NUL to 4 bytes, 06 80 00 02, image bytes f × 128 … f × 128 + 127, check.
std::vector<uint8_t> Data(int f, const std::vector<uint8_t>& image);

// The image of a firmware file: its bytes from offset 0, the rest of the 14336 bytes 0xFF.
// None for a file that cannot be read, an empty file (its image would only erase the
// firmware) and a file longer than the image.
std::optional<std::vector<uint8_t>> ReadImage(const std::filesystem::path& file);

} // namespace FirmwareFrames
