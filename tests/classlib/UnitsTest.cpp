#include "classlib/Units.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct Sensor {
    uint16_t Zero = 0;
    float Slope = 0;
};

// A force of 1 N on the first sensor and two of 3e-8 N on the others: less than half a float's
// step above 1 each, more than half of it together.
constexpr std::array<Sensor, 4> Sensors = {
    {{100, 1.0f}, {200, 3e-8f}, {300, 3e-8f}, {400, 1.0e6f}}};
constexpr std::array<double, 4> Values = {101, 201, 301, 401};

double ValueOf(int s) {
    return Values[size_t(s)];
}

TEST(UnitsTest, AFloatTotalIsRoundedAfterEverySensor) {
    EXPECT_EQ(classlib::TotalNewtons<float>(Sensors, 3, ValueOf), 1.0f);
    // One rounding at the end would have kept the small forces.
    EXPECT_GT(float(1.0 + 2 * double(3e-8f)), 1.0f);
}

TEST(UnitsTest, ADoubleTotalKeepsEverySensorsForce) {
    EXPECT_EQ(classlib::TotalNewtons<double>(Sensors, 3, ValueOf),
              1.0 + double(3e-8f) + double(3e-8f));
}

TEST(UnitsTest, OnlyTheCountedSensorsAreSummed) {
    EXPECT_EQ(classlib::TotalNewtons<double>(Sensors, 1, ValueOf), 1.0);
    EXPECT_EQ(classlib::TotalNewtons<double>(Sensors, 0, ValueOf), 0.0);
    EXPECT_EQ(classlib::TotalNewtons<double>(Sensors, 4, ValueOf),
              1.0 + double(3e-8f) + double(3e-8f) + 1.0e6);
}

TEST(UnitsTest, ASensorBelowItsZeroPointGivesANegativeForce) {
    EXPECT_EQ(classlib::SensorNewtonsSingle(90, 100, 0.5f), -5.0f);
    EXPECT_EQ(classlib::SensorNewtons(90, 100, 0.5f), -5.0);
}

} // namespace
