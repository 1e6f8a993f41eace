#pragma once

#include "classlib/DateTime.h"
#include "platform/CPlatformRecord.h"

#include <array>
#include <string>

class Settings;

// A calibration as the settings' [Previous Calibration] section keeps it: what a new
// calibration or a restore takes out of the platform record, and what a restore puts back.
struct KeptCalibration {
    static constexpr int Sensors = CPlatformRecord::SensorEntries;

    std::array<float, Sensors> slopes{};
    std::array<float, Sensors> intercepts{};
    std::array<float, Sensors> zeroValues{};
    std::array<int, Sensors> x{};
    std::array<int, Sensors> y{};
    std::string calibratedBy;
    int weight = 0;
    int numberOfSensors = 0;
    classlib::DateTime time = 0;

    // The calibration of the record's first `sensors` entries (the others 0).
    static KeptCalibration FromRecord(const CPlatformRecord& record, int sensors);
    // The section as the settings hold it in memory.
    static KeptCalibration FromSettings(const Settings& settings);
    // Keeps it in the settings and saves the file: false when that fails.
    bool SaveTo(Settings& settings) const;
};
