/*
 * Checks two things that decide whether a calibration can be used: the arithmetic that turns
 * averaged readings into a slope, an intercept and a stored zero value, and the plausibility
 * checks that refuse a new zero or slope. The arithmetic tests share a fixture that puts averages
 * and loads straight into a Calibration, so no platform or connection takes part. The plausibility
 * tests call free functions that return an optional message, where no value means accepted. Most
 * tests are tables of inputs and expected results, with the input streamed into the failure text
 * so that the failing row can be told.
 */
#include "platform/Calibration.h"
#include "platform/CalibrationCheck.h"

#include "common/TempDir.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A calibration on settings of its own, with one sensor's measurements set by hand.
class CalibrationArithmetic : public testing::Test {
protected:
    CalibrationArithmetic() : settings(dir / "settings.ini"), calibration(settings) {}

    // Each list is replaced by one of a single element, so only sensor 0 has measurements
    // afterwards and index 1 lies past the end.
    void Measured(float zero, float loaded, float load) {
        calibration.ZeroAverages = {zero};
        calibration.LoadedAverages = {loaded};
        calibration.Loads = {load};
    }

    // The order of these members matters: settings takes a path inside dir, and calibration takes
    // settings. Members are built from top to bottom and destroyed in reverse, so the directory
    // outlives both.
    testing_support::TempDir dir;
    Settings settings;
    Calibration calibration;
};

// The expected slope is load / (loaded - zero) and the intercept is -slope * zero. The first case
// gives 196 / 9800 = 0.02 and -0.02 * 30000 = -600.
struct SensorCase {
    float zero, loaded, load;
    float slope, intercept;
};

TEST_F(CalibrationArithmetic, ComputeSensor) {
    const SensorCase cases[] = {
        {30000, 39800, 196, 0.02f, -600.0f},
        // Equal means: no division by zero.
        {31000, 31000, 196, 0, 0},
        // A weight that lowered the reading still gives the arithmetic's answer.
        {30000, 29000, 98, -0.098f, 2940.0f},
    };
    for (const SensorCase& c : cases) {
        Measured(c.zero, c.loaded, c.load);
        // Both outputs start at a value that no case expects, so a call that leaves them unwritten
        // fails, also where the answer is 0.
        float slope = -1, intercept = -1;
        calibration.ComputeSensor(0, slope, intercept);
        EXPECT_NEAR(slope, c.slope, 1e-6) << c.zero << " " << c.loaded;
        // The tolerance is wider than for the slope because the intercept multiplies the slope's
        // rounding error by a zero reading of about 30000.
        EXPECT_NEAR(intercept, c.intercept, 1e-3) << c.zero << " " << c.loaded;
    }
    // A sensor without measurements.
    float slope = -1, intercept = -1;
    calibration.ComputeSensor(1, slope, intercept);
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(intercept, 0);
}

TEST_F(CalibrationArithmetic, LoadsWeightsAndZeroValues) {
    // The load is the mass in kilograms times 9.8: 20000 g give 20 * 9.8 = 196.
    EXPECT_FLOAT_EQ(Calibration::LoadOf(20000), 196.0f);
    EXPECT_FLOAT_EQ(Calibration::LoadOf(1000), 9.8f);

    // The weight always lies within the editor's range, in the calibration and the settings.
    const std::array<std::array<int, 2>, 5> weights = {
        {{0, 1000}, {-5, 1000}, {20000, 20000}, {300000, 300000}, {400000, 300000}}};
    for (const auto& [grams, kept] : weights) {
        calibration.SetCalibrationWeight(grams);
        EXPECT_EQ(calibration.CalibrationWeight, kept) << grams;
        EXPECT_EQ(settings.GetCalibrationWeight(), kept) << grams;
        // This writes the raw number past the calibration's own setter, so loading must also give
        // a weight from 1000 to 300000, whatever was handed to the settings.
        settings.SetCalibrationWeight(grams);
        EXPECT_EQ(calibration.LoadCalibrationWeight(), kept) << grams;
    }

    // The fraction is cut off, not rounded: 32768.9 becomes 32768. Means outside 0 to 65535 go to
    // the nearer end, which has to happen before the conversion, since converting a float that
    // does not fit into uint16_t is undefined.
    const std::array<std::pair<float, uint16_t>, 7> zeros = {{{32768.9f, 32768},
                                                              {70000.0f, 65535},
                                                              {65535.9f, 65535},
                                                              {0.7f, 0},
                                                              {-12.0f, 0},
                                                              {-1e30f, 0},
                                                              {1e30f, 65535}}};
    for (const auto& [mean, zero] : zeros)
        EXPECT_EQ(Calibration::ZeroValueOf(mean), zero) << mean;
}

TEST_F(CalibrationArithmetic, MeanCoversTheFirstValuesOnly) {
    // The first 200 values sum to 199 * 1000 + 1200 = 200200, a mean of 1001. One value of the
    // 60000 tail taken in as well would lift it to about 1294, and leaving out the first would
    // give 1000.
    std::vector<uint16_t> values(250, 1000);
    for (size_t i = 200; i < values.size(); ++i)
        values[i] = 60000;
    values[0] = 1200;
    EXPECT_FLOAT_EQ(Calibration::Mean(values.data(), Calibration::MeanSamples), 1001.0f);
    // A count of zero gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(Calibration::Mean(values.data(), 0), 0.0f);
    // The largest raw values do not overflow the sum.
    const std::vector<uint16_t> full(200, 65535);
    // The sum is 200 * 65535 = 13107000: far beyond 16 bits, yet below 2^24, so even a float holds
    // it exactly.
    EXPECT_FLOAT_EQ(Calibration::Mean(full.data(), full.size()), 65535.0f);
}

TEST_F(CalibrationArithmetic, NamesAreCutToFifteenBytesOnACharacterBoundary) {
    struct NameCase {
        std::string name, kept;
    };
    // The limit counts bytes, not characters: 14 letters and a two-byte character make 16 bytes,
    // so 14 remain, while 13 letters and the same character make exactly 15 and stay. A hex escape
    // runs on over following hex digits, so the text after one must not begin with a digit or a
    // letter from a to f.
    const NameCase cases[] = {
        {"Tester", "Tester"},
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},
        {"abcdefghijklmno", "abcdefghijklmno"},
        // "ä" takes bytes 15 and 16: it goes whole.
        {"abcdefghijklmn\xC3\xA4xyz", "abcdefghijklmn"},
        {"abcdefghijklm\xC3\xA4xyz", "abcdefghijklm\xC3\xA4"},
        // A three-byte character across the cut.
        {"abcdefghijklm\xE2\x82\xAC", "abcdefghijklm"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(Calibration::CutText(c.name), c.kept) << c.name;
        // The cut name must also come back from a record unchanged, so CutText and the record's
        // field have to agree on the length.
        CPlatformRecord record;
        record.SetCalibratedBy(Calibration::CutText(c.name));
        EXPECT_EQ(record.CalibratedByText(), c.kept) << c.name;
    }
}

} // namespace

namespace {

// What a new zero value or slope is judged by: the ends of the converter's range, and the
// distance from the present value when there is one.
TEST(CalibrationCheck, ZeroValuesAndSlopesThatCannotComeFromThePlatform) {
    using namespace calibration_check;
    struct ZeroCase {
        double mean;
        uint16_t present;
        bool refused;
    };
    // The shift of exactly MaxZeroShift is still accepted, and larger ones are refused in both
    // directions. 65535 is refused though only 535 from the present value, because it is the end
    // of the range. A present value of 0 switches the distance check off, so 33648 passes.
    const ZeroCase zeros[] = {
        {2110, 2110, false},  {2510, 2110, false}, {2110 + MaxZeroShift, 2110, false},
        {33648, 2110, true},  {2110, 33648, true}, {0.2, 2110, true},
        {65535, 65000, true}, {33648, 0, false},   {30000, 29000, false},
    };
    for (const ZeroCase& c : zeros)
        EXPECT_EQ(ZeroProblem(2, c.mean, c.present).has_value(), c.refused)
            << c.mean << " for " << c.present;
    // rfind with position 0 tests for a prefix. The sensor index counts from 0 and the message
    // from 1. An accepted value would give an empty text, which fails here.
    EXPECT_EQ(ZeroProblem(1, 33648, 2110).value_or("").rfind("Sensor 2 reads 33648 unloaded", 0),
              0u);

    struct SlopeCase {
        double slope, loaded;
        float present;
        bool refused;
    };
    // A change by a factor of 1.9 either way passes, one of about 4 does not. A present slope of 0
    // or below is not compared with, so even 2.02 passes against 0. A reading of 65535 is refused
    // although the slope itself is unchanged.
    const SlopeCase slopes[] = {
        {0.0203, 11800, 0.0203f, false},
        {0.0203 * 1.3, 11800, 0.0203f, false},
        {0.0203 * 1.9, 11800, 0.0203f, false},
        {0.0203 / 1.9, 11800, 0.0203f, false},
        {0.0812, 11800, 0.0203f, true},
        {2.02, 2200, 0.0203f, true},
        {0.005, 41000, 0.0203f, true},
        {0.0203, 65535, 0.0203f, true},
        {2.02, 2200, 0.0f, false},
        {-0.02, 1000, 0.0203f, true},
        {0.0203, 11800, -1.0f, false},
    };
    for (const SlopeCase& c : slopes)
        EXPECT_EQ(SlopeProblem(0, c.slope, c.loaded, 20000, c.present).has_value(), c.refused)
            << c.slope << " for " << c.present;
    // The user reads what the present calibration makes of the weight.
    EXPECT_EQ(SlopeProblem(0, 2.0, 2200, 20000, 0.02f).value_or(""),
              "Sensor 1 reads the calibration weight as 200 g with its present calibration, not "
              "as 20000 g: the weight on it is not the one entered, or the measurement was "
              "disturbed.");
}

} // namespace
