#pragma once

#include "platform/HDConnectionData.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

// What the windows and controllers on the connection compute alike from a platform record's
// sensor count and an acquisition's buffers.

// The channel mask of all sensors of a platform with this sensor count: 7 for 3, 15 for 4, 0
// (no sampling can be set up) for any other.
uint8_t AllSensorsMask(int sensorCount);

// The samples the last acquisition stored in each channel buffer (indices 0 to SampleIndex, at
// most the buffer's length); 0 when it stored none.
uint32_t StoredSamples(const HDConnectionData& data);

// The mean raw value of each of the first `sensors` channels (at most MaxChannels) over the
// first `samples` stored samples, never beyond what was stored; none when no sample was stored.
using SensorValues = std::array<double, HDConnectionData::MaxChannels>;
std::optional<SensorValues> SensorMeans(const HDConnectionData& data, int sensors,
                                        uint32_t samples = std::numeric_limits<uint32_t>::max());
