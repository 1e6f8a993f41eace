/*
 * Checks that float and int32 series become blobs of four little-endian bytes per value and read
 * back, and that leftover bytes and targets of another length do no harm.
 */
#include "data/SeriesBlob.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TEST(SeriesBlob, FloatsAreLittleEndianSingles) {
    EXPECT_EQ(FloatSeriesBlob({1.0f, -2.5f}),
              (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
    EXPECT_TRUE(FloatSeriesBlob({}).empty());
}

TEST(SeriesBlob, Int32AreLittleEndian) {
    // -2 is FE FF FF FF in two's complement, low byte first.
    EXPECT_EQ(Int32SeriesBlob({1, -2, 0x01020304}),
              (Bytes{0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(Int32SeriesFromBlob(Int32SeriesBlob({-300, 250, 0, 7})),
              (std::vector<int32_t>{-300, 250, 0, 7}));
}

TEST(SeriesBlob, TrailingBytesAreIgnored) {
    const Bytes ten = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0, 0xAA, 0xBB};
    EXPECT_EQ(SeriesBlobCount(ten), 2u);
    std::vector<float> out(2);
    ReadFloatSeries(ten, out);
    EXPECT_EQ(out, (std::vector<float>{1.0f, -2.5f}));
    // Three bytes hold no whole four-byte value, so the series is empty.
    EXPECT_EQ(Int32SeriesFromBlob(Bytes{1, 0, 0}).size(), 0u);
}

TEST(SeriesBlob, ReadingStopsAtTheEndOfTheTarget) {
    const Bytes three = FloatSeriesBlob({1.0f, 2.0f, 3.0f});
    // The -1 filler shows which elements the read sets and which it leaves alone.
    std::vector<float> shorter(2, -1.0f);
    ReadFloatSeries(three, shorter);
    EXPECT_EQ(shorter, (std::vector<float>{1.0f, 2.0f}));
    std::vector<float> longer(4, -1.0f);
    ReadFloatSeries(three, longer);
    EXPECT_EQ(longer, (std::vector<float>{1.0f, 2.0f, 3.0f, -1.0f}));
}

} // namespace
