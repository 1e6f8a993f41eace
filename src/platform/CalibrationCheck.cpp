/*
 * Judges whether a new zero mean or slope is plausible and returns a sentence for the user, or
 * nothing when it is. Both checks first reject readings at the ends of the converter's range, then
 * compare with the present value if that is usable.
 */
#include "platform/CalibrationCheck.h"

#include <cmath>

namespace calibration_check {

namespace {

constexpr double RangeEnd = 65535;

std::string SensorName(int sensor) {
    return "Sensor " + std::to_string(sensor + 1);
}

bool AtRangeEnd(double mean) {
    // Negating the range makes NaN count as an end too. 0.5 and 65534.5 still pass, 0.4 and
    // 65534.6 do not.
    return !(mean >= 0.5 && mean <= RangeEnd - 0.5);
}

} // namespace

std::optional<std::string> ZeroProblem(int sensor, double mean, uint16_t present) {
    if (AtRangeEnd(mean))
        return SensorName(sensor) + " reads " + std::to_string(long(std::lround(mean))) +
               " unloaded, the end of its range: it gives no zero value.";
    // A mean of 20000 against a present zero of 3000 is off by 17000, more than 16384, and is
    // refused.
    if (present != 0 && std::abs(mean - present) > MaxZeroShift)
        return SensorName(sensor) + " reads " + std::to_string(long(mean)) +
               " unloaded, far from its zero value " + std::to_string(present) +
               ": something may lie on the platform, or the measurement was disturbed.";
    return std::nullopt;
}

std::optional<std::string> SlopeProblem(int sensor, double slope, double loadedMean, int grams,
                                        float present) {
    if (AtRangeEnd(loadedMean))
        return SensorName(sensor) +
               " reads the end of its range under the calibration weight: the weight is too "
               "heavy for it.";
    if (!(slope > 0) || !std::isfinite(slope))
        return SensorName(sensor) + " gives no slope: the calibration weight has not raised its "
                                    "reading.";
    if (!(present > 0) || !std::isfinite(present))
        return std::nullopt;
    // A new slope of 0.25 against 0.1 gives 2.5 and is refused, while 0.5 and 2 themselves pass.
    // The present calibration would then read a 50000 g weight as 50000 / 2.5 = 20000 g, the
    // figure shown to the user.
    const double factor = slope / present;
    if (factor <= MaxSlopeFactor && factor >= 1 / MaxSlopeFactor)
        return std::nullopt;
    // What the present calibration makes of the weight on the sensor.
    const long reads = std::lround(double(grams) / factor);
    return SensorName(sensor) + " reads the calibration weight as " + std::to_string(reads) +
           " g with its present calibration, not as " + std::to_string(grams) +
           " g: the weight on it is not the one entered, or the measurement was disturbed.";
}

} // namespace calibration_check
