#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The stored form of a sample series: the values one after another, 4 bytes each,
// little-endian, with no header; IEEE-754 single floats for recordings, 32-bit integers for
// sensor coordinates. An empty series is an empty blob (stored as NULL). Trailing bytes that do
// not make up a whole value are ignored when reading.

std::vector<unsigned char> FloatSeriesBlob(const std::vector<float>& values);
std::vector<unsigned char> Int32SeriesBlob(const std::vector<std::int32_t>& values);

// Number of whole values in a blob.
inline std::size_t SeriesBlobCount(std::span<const unsigned char> blob) {
    return blob.size() / 4;
}

// Writes the blob's values into out[0 ..], at most out.size() of them, and leaves the rest of
// out alone.
void ReadFloatSeries(std::span<const unsigned char> blob, std::span<float> out);
std::vector<std::int32_t> Int32SeriesFromBlob(std::span<const unsigned char> blob);
