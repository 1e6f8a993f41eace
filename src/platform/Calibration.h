#pragma once

#include "platform/CPlatformRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Settings;

// The measurements of one run of the calibration wizard and the arithmetic that turns them into
// the platform record's calibration: per sensor a slope in newtons per raw unit
// (load / (loaded mean − zero baseline)), an intercept (−slope × zero baseline) and the raw zero
// value, plus the weight, the time and who calibrated. Before the new calibration is written the
// old one can be kept in the settings' [Previous Calibration] section.
//
// Every measurement uses the calibration sampling (100 samples per second, all sensors) on the
// process-wide connection and returns false when it has not measured: its entries then stay as
// they were, and the caller repeats the step. Means that cannot come from this platform (a zero
// far from the record's, a slope a large factor off the record's: CalibrationCheck.h) count as
// not measured, with a message that names the sensor and why. Store writes the platform first and
// the settings second; when either fails both are left as they were (unless the platform then
// refuses the old calibration back, which the user is told).
//
// Created by the wizard window when it opens, destroyed when it closes. User-interface thread
// only; the settings object is the caller's and outlives this one.
class Calibration {
public:
    static constexpr int MinimumWeight = 1000;   // grams
    static constexpr int MaximumWeight = 300000; // grams
    static constexpr uint32_t MeasurementMs = 2000;
    // Each mean covers the first two seconds of a measurement.
    static constexpr uint32_t MeanSamples = 200;
    // Bytes of the record's "calibrated by" field.
    static constexpr size_t NameBytes = 15;

    explicit Calibration(Settings& settings);

    std::vector<float> ZeroAverages;   // unloaded, after the zero pre-calibration
    std::vector<float> LoadedAverages; // sensor i with the weight on it
    std::vector<float> Loads;          // newtons of sensor i's measurement
    std::vector<float> HardwareZeros;  // the final zero-value measurement
    CPlatformRecord Record;            // as read from the platform, or as last stored
    int SensorCount = 0;               // of the calibration set-up: 3 or 4
    int CalibrationWeight = 0;         // grams

    // InitializePlatform and a copy of the process-wide record; on failure the message "Unable
    // to Get Platform Information from Device!".
    bool ReadPlatformInfo();
    // The weight of the settings, within the editor's range.
    int LoadCalibrationWeight();
    // The weight (within the editor's range) for the setting, in memory, and for the loads.
    void SetCalibrationWeight(int grams);
    // The calibration set-up; 0, or −1 when it fails. Sizes the vectors to the sensor count.
    int Prepare();
    // Zero pre-calibration ("Hardware Precalibration failed!" when refused), then the means of
    // the unloaded platform.
    bool MeasureZeroBaseline();
    // The mean of sensor i with the weight on it. False without measuring for a sensor the
    // record does not have; false with "The calibration weight is not on sensor N." when
    // sensor i has not risen above its baseline or another sensor has risen more.
    bool MeasureLoadedSensor(int sensor);
    // The means of the unloaded platform, without a pre-calibration.
    bool MeasureHardwareZero();
    // slope = load / (loaded − baseline), 0 when they are equal; intercept = −slope × baseline.
    void ComputeSensor(int sensor, float& slope, float& intercept) const;
    std::vector<float> GetHardwareZeros() const { return HardwareZeros; }
    // Asks whether to keep the old calibration, asks who calibrated and writes the new
    // calibration with this weight to the platform, then (on Yes) the old one into the settings.
    // False, with "Failed to Save Calibration Data!" and "Calibration failed to save!", when
    // either cannot be written; the platform, the settings and Record are then as before. When
    // the settings fail and the old calibration cannot be written back either, the platform
    // keeps the new one, the user is told so, and Record still holds the old one (storing
    // again offers its backup again).
    bool Store(int grams);

    // The sum of the first n values divided by n, as a float; 0 when n is 0.
    static float Mean(const uint16_t* values, size_t n);
    static int ClampWeight(int grams);
    // grams × 0.001 × classlib::CalibrationGravity newtons.
    static float LoadOf(int grams);
    // The raw zero value of a mean: within 0…65535, truncated toward zero.
    static uint16_t ZeroValueOf(float mean);
    // At most `bytes` bytes of the UTF-8 text, never ending inside a character.
    static std::string CutText(const std::string& text, size_t bytes = NameBytes);

private:
    // A measurement of MeasurementMs; the means of each sensor (none when it failed).
    bool MeasureAverages(std::vector<float>& destination);
    bool Acquire(std::vector<float>& means);
    // Asks for the name, stamps the time and writes the copy to the platform.
    bool SaveRecord(CPlatformRecord& record);

    Settings& settings_;
};
