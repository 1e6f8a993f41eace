/*
 * Turns sample series into their stored bytes and back, one value at a time through PutWord and
 * GetWord, whose shifts fix the byte order whatever the processor's own.
 */
#include "data/SeriesBlob.h"

#include <algorithm>
#include <bit>

namespace {

// The lowest byte goes first: 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F.
void PutWord(unsigned char* out, std::uint32_t word) {
    out[0] = static_cast<unsigned char>(word);
    out[1] = static_cast<unsigned char>(word >> 8);
    out[2] = static_cast<unsigned char>(word >> 16);
    out[3] = static_cast<unsigned char>(word >> 24);
}

// Each byte is widened before it is shifted: left as an int, a high byte shifted by 24 would run
// into the sign bit.
std::uint32_t GetWord(const unsigned char* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

} // namespace

std::vector<unsigned char> FloatSeriesBlob(const std::vector<float>& values) {
    std::vector<unsigned char> blob(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        PutWord(&blob[i * 4], std::bit_cast<std::uint32_t>(values[i]));
    return blob;
}

std::vector<unsigned char> Int32SeriesBlob(const std::vector<std::int32_t>& values) {
    std::vector<unsigned char> blob(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        PutWord(&blob[i * 4], static_cast<std::uint32_t>(values[i]));
    return blob;
}

void ReadFloatSeries(std::span<const unsigned char> blob, std::span<float> out) {
    // The smaller count wins: a blob of 10 bytes holds 2 whole values, so an out of 5 gets its
    // first 2 written.
    const std::size_t count = std::min(SeriesBlobCount(blob), out.size());
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::bit_cast<float>(GetWord(&blob[i * 4]));
}

std::vector<std::int32_t> Int32SeriesFromBlob(std::span<const unsigned char> blob) {
    std::vector<std::int32_t> values(SeriesBlobCount(blob));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int32_t>(GetWord(&blob[i * 4]));
    return values;
}
