/*
 * Feeds hand-built sample blocks to HDConnectionData and checks which buffer places they fill and
 * what the latest sample and elapsed time then are. The fixture enables channels from a sensor
 * mask, and Block builds the bytes from that same state, so a test has to call Setup before Block.
 * ParseBlock advances SampleIndex, which starts at -1 and names the last place stored, and
 * GetLatestSample reads back from that place.
 */
#include "platform/HDConnectionData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Connection data set up as the sampling set-up leaves it, without a reader thread.
class BlockParsing : public testing::Test {
protected:
    void Setup(uint8_t mask, uint8_t samplesPerBlock, size_t bufferLength, uint32_t rate = 1200) {
        uint8_t count = 0;
        // Channels are packed in ascending sensor order. Mask 10 (binary 1010) puts sensor 1 in
        // slot 0 and sensor 3 in slot 1, which is the order values have within a block.
        for (uint8_t sensor = 0; sensor < 4; ++sensor)
            if (mask & (1u << sensor))
                data.EnabledChannels[count++] = {&data.Channels[sensor], sensor};
        data.ChannelCount = count;
        data.SamplesPerBlock = samplesPerBlock;
        data.SampleRate = rate;
        // The 0xABCD filler marks places that were never written, so a test can tell an untouched
        // buffer from a stored value.
        for (auto& channel : data.Channels)
            channel.assign(bufferLength, 0xABCD);
    }

    // A sample block whose value of sample s, channel k is first + 10 × s + k.
    Bytes Block(uint16_t first, uint8_t type = 6) const {
        // Three leading bytes, then two bytes per value with the high byte first, then two closing
        // bytes. Four samples of three channels make 3 + 24 + 2 = 29 bytes.
        Bytes block{0x7F, type, 0x00};
        for (int s = 0; s < data.SamplesPerBlock; ++s)
            for (int k = 0; k < data.ChannelCount; ++k) {
                const auto v = uint16_t(first + 10 * s + k);
                block.push_back(uint8_t(v >> 8));
                block.push_back(uint8_t(v));
            }
        block.push_back(0x00);
        block.push_back(0xFE);
        return block;
    }

    HDConnectionData data;
};

TEST_F(BlockParsing, ThreeChannelsFillSensorsZeroToTwoOnly) {
    Setup(7, 4, 100);
    ASSERT_TRUE(data.ParseBlock(Block(1000).data()));
    EXPECT_EQ(data.SampleIndex, 3);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(data.Channels[0][s], 1000 + 10 * s);
        EXPECT_EQ(data.Channels[1][s], 1001 + 10 * s);
        EXPECT_EQ(data.Channels[2][s], 1002 + 10 * s);
        EXPECT_EQ(data.Channels[3][s], 0xABCD);
    }
}

TEST_F(BlockParsing, MaskTenFeedsSensorsOneAndThree) {
    Setup(10, 2, 100);
    ASSERT_TRUE(data.ParseBlock(Block(500).data()));
    EXPECT_EQ(data.Channels[1][0], 500);
    EXPECT_EQ(data.Channels[3][0], 501);
    EXPECT_EQ(data.Channels[1][1], 510);
    EXPECT_EQ(data.Channels[3][1], 511);
    EXPECT_EQ(data.Channels[0][0], 0xABCD);
    EXPECT_EQ(data.Channels[2][1], 0xABCD);
}

TEST_F(BlockParsing, ValuesAreUnsignedBigEndian) {
    Setup(1, 2, 10);
    // 0xFFFF would turn negative and 0x8001 would come out as 0x0180 if sign or byte order were
    // handled wrongly.
    const Bytes block{0x7F, 0x06, 0x00, 0xFF, 0xFF, 0x80, 0x01, 0x00, 0xFE};
    ASSERT_TRUE(data.ParseBlock(block.data()));
    EXPECT_EQ(data.Channels[0][0], 65535);
    EXPECT_EQ(data.Channels[0][1], 0x8001);
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    ASSERT_TRUE(data.GetLatestSample(elapsed, values));
    EXPECT_EQ(values[0], 0x8001);
}

TEST_F(BlockParsing, OtherBlockTypesAreRefusedAndStoreNothing) {
    Setup(15, 3, 50);
    for (uint8_t type : {uint8_t(0x05), uint8_t(0x86), uint8_t(0x00), uint8_t(0xFF)}) {
        EXPECT_FALSE(data.ParseBlock(Block(1, type).data())) << int(type);
        // The type is noted even when the block is refused, while the index stays at -1 and the
        // buffer keeps its filler.
        EXPECT_EQ(data.LastBlockType, type);
        EXPECT_EQ(data.SampleIndex, -1);
        EXPECT_EQ(data.Channels[0][0], 0xABCD);
    }
}

TEST_F(BlockParsing, WithoutADurationTheBuffersAreRings) {
    Setup(1, 10, 25);
    data.Duration = 0;
    for (int b = 0; b < 3; ++b)
        ASSERT_TRUE(data.ParseBlock(Block(uint16_t(1000 * (b + 1))).data()));
    // 30 samples in 25 places: the third block's last five went to 0..4.
    EXPECT_EQ(data.SampleIndex, 4);
    EXPECT_EQ(data.Channels[0][0], 3050);
    EXPECT_EQ(data.Channels[0][4], 3090);
    // Place 5 still holds sample 5 of the first block, because the wrap has only overwritten
    // places 0 to 4.
    EXPECT_EQ(data.Channels[0][5], 1050);
    EXPECT_EQ(data.Channels[0][24], 3040);
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    ASSERT_TRUE(data.GetLatestSample(elapsed, values));
    EXPECT_EQ(elapsed, 3); // trunc(4 × 1000 / 1200): the elapsed time wraps with the index
    EXPECT_EQ(values[0], 3090);
}

TEST_F(BlockParsing, WithADurationTheFirstSamplesAreNeverOverwritten) {
    Setup(1, 10, 25);
    data.Duration = 1000;
    for (int b = 0; b < 3; ++b)
        ASSERT_TRUE(data.ParseBlock(Block(uint16_t(1000 * (b + 1))).data()));
    // The third block has ten samples for five free places. Its first five go to 20..24, the rest
    // are dropped, and ParseBlock still returns true.
    EXPECT_EQ(data.SampleIndex, 24);
    EXPECT_EQ(data.Channels[0][0], 1000);
    EXPECT_EQ(data.Channels[0][24], 3040);
}

TEST_F(BlockParsing, LatestSampleAndElapsedTime) {
    Setup(15, 10, 100);
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    EXPECT_FALSE(data.GetLatestSample(elapsed, values));
    ASSERT_TRUE(data.ParseBlock(Block(100).data()));
    ASSERT_TRUE(data.GetLatestSample(elapsed, values));
    EXPECT_EQ(elapsed, 7); // trunc(9 × 1000 / 1200)
    // The last of ten samples has s = 9, so channel k reads 100 + 90 + k.
    EXPECT_EQ(values, (std::array<uint16_t, 4>{190, 191, 192, 193}));
    EXPECT_EQ(data.ElapsedMs(0), 0);
    EXPECT_EQ(data.ElapsedMs(2400), 2000);
    data.SampleRate = 3;
    // 7 × 1000 / 3 is 2333.3, cut to whole milliseconds. A rate of zero gives 0 rather than a
    // division by zero.
    EXPECT_EQ(data.ElapsedMs(7), 2333);
    data.SampleRate = 0;
    EXPECT_EQ(data.ElapsedMs(7), 0);
}

TEST_F(BlockParsing, NoSizedBuffersStoreNothing) {
    Setup(15, 10, 0);
    // With empty buffers the block is still accepted by its type, but there is no place to store
    // into and so no latest sample.
    EXPECT_TRUE(data.ParseBlock(Block(100).data()));
    int32_t elapsed = -1;
    std::array<uint16_t, 4> values{};
    EXPECT_FALSE(data.GetLatestSample(elapsed, values));
}

} // namespace
