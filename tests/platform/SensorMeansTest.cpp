/*
 * Checks the sensor mask for a given count and the averaging of stored samples per sensor. Fill
 * gives each sensor its own range of values, so a mean taken from the wrong buffer or over the
 * wrong number of samples shows in the result.
 */
#include "platform/SensorMeans.h"

#include <gtest/gtest.h>

namespace {

TEST(AllSensorsMask, ThreeOrFourSensorsAndNothingElse) {
    EXPECT_EQ(AllSensorsMask(3), 7);
    EXPECT_EQ(AllSensorsMask(4), 15);
    // Counts such as 2 would have a mask of their own, yet they give 0 just like negative ones.
    for (int count : {-1, 0, 1, 2, 5, 255})
        EXPECT_EQ(AllSensorsMask(count), 0) << count;
}

// Buffers of six samples: sensor s reads 100·(s + 1) + i at sample i.
void Fill(HDConnectionData& data, int32_t sampleIndex) {
    for (auto& channel : data.Channels)
        channel.clear();
    for (size_t s = 0; s < data.Channels.size(); ++s)
        for (uint16_t i = 0; i < 6; ++i)
            data.Channels[s].push_back(uint16_t(100 * (s + 1) + i));
    data.SampleIndex = sampleIndex;
}

TEST(SensorMeans, AverageWhatWasStoredAndNoMore) {
    struct Case {
        int32_t sampleIndex;
        int sensors;
        uint32_t samples;
        uint32_t stored;
        double firstMean; // of sensor 0; sensor s has 100·s more
    } cases[] = {
        {2, 4, UINT32_MAX, 3, 101},    // indices 0..2
        {5, 4, 4, 6, 101.5},           // limited by the caller
        {40, 3, UINT32_MAX, 6, 102.5}, // an index beyond the buffer counts the buffer
        {0, 4, UINT32_MAX, 1, 100},
    };
    for (const Case& c : cases) {
        HDConnectionData data;
        Fill(data, c.sampleIndex);
        EXPECT_EQ(StoredSamples(data), c.stored) << c.sampleIndex;
        const auto means = SensorMeans(data, c.sensors, c.samples);
        ASSERT_TRUE(means) << c.sampleIndex;
        for (int s = 0; s < 4; ++s)
            EXPECT_DOUBLE_EQ((*means)[size_t(s)], s < c.sensors ? c.firstMean + 100 * s : 0)
                << c.sampleIndex << " sensor " << s;
    }
}

TEST(SensorMeans, NoneBeforeTheFirstSampleOrWithALimitOfNone) {
    HDConnectionData data;
    Fill(data, -1);
    EXPECT_EQ(StoredSamples(data), 0u);
    EXPECT_FALSE(SensorMeans(data, 4));
    Fill(data, 5);
    // A limit of zero samples gives no result instead of a division by zero.
    EXPECT_FALSE(SensorMeans(data, 4, 0));
}

} // namespace
