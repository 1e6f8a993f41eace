/*
 * Derives channel masks and averages stored raw samples, with StoredSamples bounding what
 * SensorMeans reads.
 */
#include "platform/SensorMeans.h"

#include <algorithm>

uint8_t AllSensorsMask(int sensorCount) {
    switch (sensorCount) {
    case 3:
        return 7;
    case 4:
        return 15;
    default:
        return 0;
    }
}

uint32_t StoredSamples(const HDConnectionData& data) {
    // Tested before the cast, which would turn a negative index into a huge count. Index 0 means
    // one sample.
    if (data.SampleIndex < 0)
        return 0;
    return std::min<uint32_t>(uint32_t(data.SampleIndex) + 1, uint32_t(data.Channels[0].size()));
}

std::optional<SensorValues> SensorMeans(const HDConnectionData& data, int sensors,
                                        uint32_t samples) {
    const uint32_t n = std::min(samples, StoredSamples(data));
    // Also prevents a division by zero below.
    if (n == 0)
        return std::nullopt;
    // Entries past the requested sensors stay 0.
    SensorValues means{};
    const int count = std::clamp(sensors, 0, HDConnectionData::MaxChannels);
    for (int s = 0; s < count; ++s) {
        // Exact in double: at most 2^32 samples of 16 bits.
        double sum = 0;
        for (uint32_t i = 0; i < n; ++i)
            sum += data.Channels[size_t(s)][i];
        means[size_t(s)] = sum / n;
    }
    return means;
}
