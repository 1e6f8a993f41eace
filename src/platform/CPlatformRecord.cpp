/*
 * Converts the platform's record between its 125 raw bytes and typed fields. FromBytes and ToBytes
 * use the same offsets with mirrored helpers, so a change to the layout of one must be made in the
 * other. Numbers are put together as unsigned integers and then bit-cast to their signed or
 * floating type, which reinterprets the bits without converting the value. Texts stay fixed byte
 * arrays and become strings only in the text getters.
 */
#include "platform/CPlatformRecord.h"

#include <algorithm>
#include <bit>

namespace {

// Explicit little-endian packing, whatever the host's byte order and padding.
template <typename Unsigned> Unsigned GetLe(const uint8_t* p) {
    Unsigned value = 0;
    // Byte i supplies bits 8i and up: the bytes 34 12 (hex) give 0x1234.
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        value |= Unsigned(p[i]) << (8 * i);
    return value;
}

template <typename Unsigned> void PutLe(uint8_t* p, Unsigned value) {
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        p[i] = uint8_t(value >> (8 * i));
}

template <size_t N> void GetText(std::array<char, N>& field, const uint8_t* p) {
    for (size_t i = 0; i < N; ++i)
        field[i] = char(p[i]);
}

template <size_t N> void PutText(uint8_t* p, const std::array<char, N>& field) {
    for (size_t i = 0; i < N; ++i)
        p[i] = uint8_t(field[i]);
}

template <size_t N> std::string TextOf(const std::array<char, N>& field) {
    // A field filled to its last byte has no NUL; find then gives end() and the whole field is the
    // text.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

} // namespace

CPlatformRecord CPlatformRecord::FromBytes(const Bytes& bytes) {
    CPlatformRecord r;
    const uint8_t* b = bytes.data();
    r.Reserved = b[ReservedOffset];
    GetText(r.Name, b + NameOffset);
    GetText(r.Model, b + ModelOffset);
    // The count is taken as it comes, so the byte 0xFF becomes −1; whoever indexes by it must
    // clamp it first.
    r.SensorCount = std::bit_cast<int8_t>(b[SensorCountOffset]);
    r.CalibrationTime = std::bit_cast<double>(GetLe<uint64_t>(b + CalibrationTimeOffset));
    r.CalibrationWeight = std::bit_cast<int32_t>(GetLe<uint32_t>(b + CalibrationWeightOffset));
    GetText(r.CalibratedBy, b + CalibratedByOffset);
    for (int i = 0; i < SensorEntries; ++i) {
        // Entry i starts at 69 + 14 × i, so the last one covers bytes 111 to 124, the end of the
        // record. All four are read whatever SensorCount says, which lets an unused entry survive
        // the way back.
        const uint8_t* s = b + SensorsOffset + SensorSize * size_t(i);
        CPlatformSensor& sensor = r.Sensors[size_t(i)];
        sensor.X = std::bit_cast<int16_t>(GetLe<uint16_t>(s));
        sensor.Y = std::bit_cast<int16_t>(GetLe<uint16_t>(s + 2));
        sensor.Slope = std::bit_cast<float>(GetLe<uint32_t>(s + 4));
        sensor.Intercept = std::bit_cast<float>(GetLe<uint32_t>(s + 8));
        sensor.Zero = GetLe<uint16_t>(s + 12);
    }
    return r;
}

CPlatformRecord::Bytes CPlatformRecord::ToBytes() const {
    Bytes bytes{};
    uint8_t* b = bytes.data();
    b[ReservedOffset] = Reserved;
    PutText(b + NameOffset, Name);
    PutText(b + ModelOffset, Model);
    b[SensorCountOffset] = std::bit_cast<uint8_t>(SensorCount);
    PutLe(b + CalibrationTimeOffset, std::bit_cast<uint64_t>(CalibrationTime));
    PutLe(b + CalibrationWeightOffset, std::bit_cast<uint32_t>(CalibrationWeight));
    PutText(b + CalibratedByOffset, CalibratedBy);
    for (int i = 0; i < SensorEntries; ++i) {
        uint8_t* s = b + SensorsOffset + SensorSize * size_t(i);
        const CPlatformSensor& sensor = Sensors[size_t(i)];
        PutLe(s, std::bit_cast<uint16_t>(sensor.X));
        PutLe(s + 2, std::bit_cast<uint16_t>(sensor.Y));
        PutLe(s + 4, std::bit_cast<uint32_t>(sensor.Slope));
        PutLe(s + 8, std::bit_cast<uint32_t>(sensor.Intercept));
        PutLe(s + 12, sensor.Zero);
    }
    return bytes;
}

std::string CPlatformRecord::NameText() const {
    return TextOf(Name);
}
std::string CPlatformRecord::ModelText() const {
    return TextOf(Model);
}
std::string CPlatformRecord::CalibratedByText() const {
    return TextOf(CalibratedBy);
}

void CPlatformRecord::SetCalibratedBy(const std::string& text) {
    // Clearing first removes the tail of a longer earlier name: "Bo" written over "anonymous"
    // would otherwise read "Boonymous".
    CalibratedBy.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), CalibratedBy.size()), CalibratedBy.begin());
}
