#pragma once

#include "classlib/DateTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One sensor's entry of the platform record: position and calibration.
struct CPlatformSensor {
    int16_t X = 0;       // mm
    int16_t Y = 0;       // mm; a sensor at (0, 0) counts as not set up
    float Slope = 0;     // newtons per raw unit
    float Intercept = 0; // −Slope × the calibration's zero baseline; not used for forces
    uint16_t Zero = 0;   // raw value of the unloaded sensor
};

// The platform's 125-byte record (identity and calibration) as it lies in the platform's memory
// at address 0, multi-byte numbers little-endian. The texts are kept as their fixed byte fields,
// so that bytes the program does not interpret travel back to the platform unchanged.
class CPlatformRecord {
public:
    static constexpr size_t Size = 125;
    static constexpr int SensorEntries = 4;
    using Bytes = std::array<uint8_t, Size>;

    // Offsets of the fields within the record.
    static constexpr size_t ReservedOffset = 0;
    static constexpr size_t NameOffset = 1;
    static constexpr size_t ModelOffset = 31;
    static constexpr size_t SensorCountOffset = 41;
    static constexpr size_t CalibrationTimeOffset = 42;
    static constexpr size_t CalibrationWeightOffset = 50;
    static constexpr size_t CalibratedByOffset = 54;
    static constexpr size_t SensorsOffset = 69;
    static constexpr size_t SensorSize = 14;

    uint8_t Reserved = 0; // byte 0, meaning of the firmware's own
    std::array<char, 30> Name{};
    std::array<char, 10> Model{};
    int8_t SensorCount = 0; // 3 or 4
    classlib::DateTime CalibrationTime = 0;
    int32_t CalibrationWeight = 0; // grams
    std::array<char, 15> CalibratedBy{};
    std::array<CPlatformSensor, SensorEntries> Sensors{};

    static CPlatformRecord FromBytes(const Bytes& bytes);
    Bytes ToBytes() const;

    // The texts up to their first NUL byte.
    std::string NameText() const;
    std::string ModelText() const;
    std::string CalibratedByText() const;
    // Stores at most 15 bytes of the text, the rest of the field NUL.
    void SetCalibratedBy(const std::string& text);

    bool operator==(const CPlatformRecord& other) const { return ToBytes() == other.ToBytes(); }
};
