#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Whether a new zero value or slope can come from the platform it was measured on. The
// converter reads 0 to 65535; a mean at either end of that is no reading of the sensor. A zero
// value far from the one it replaces, or a slope a large factor off the present one, is no
// recalibration either but a load left on the plate, a weight other than the one entered or a
// disturbed stream: what the user cannot mean. A present value that is itself no measurement
// (0, or a slope that is not a positive number) is not compared with.
//
// Each check gives the reason for the user, naming the sensor counted from 1, or none.
namespace calibration_check {

// The largest shift of a zero value from the one it replaces: a quarter of the converter's
// range, far more than a zero drifts or the plate's own weight moves it.
constexpr double MaxZeroShift = 16384;
// The largest factor between a new slope and the present one.
constexpr double MaxSlopeFactor = 2;

// The mean of sensor `sensor` (from 0) on the unloaded platform against its present zero value.
std::optional<std::string> ZeroProblem(int sensor, double mean, uint16_t present);

// The slope of sensor `sensor` from the weight of `grams` raising its mean to `loadedMean`,
// against its present slope.
std::optional<std::string> SlopeProblem(int sensor, double slope, double loadedMean, int grams,
                                        float present);

} // namespace calibration_check
