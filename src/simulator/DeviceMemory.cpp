/*
 * Seeds the platform record, serves bounds-checked reads and writes on the byte array and mirrors
 * the array to a file. The constructor seeds first and then replaces the whole array if the file
 * can be read at its exact size; otherwise the seeded bytes are written to the file. Each accepted
 * write saves the whole array again, and a failed save shows only in saveFailed_, while the bytes
 * in memory stay changed.
 */
#include "simulator/DeviceMemory.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace simulator {

namespace {

// Little-endian writers of the record's fields, written from the device's side.
void Put(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Pads with zeros and cuts off what is too long; a text that fills the field has no terminating
// zero.
void PutText(uint8_t* at, const std::string& text, size_t field) {
    std::memset(at, 0, field);
    std::memcpy(at, text.data(), std::min(text.size(), field));
}

} // namespace

std::array<uint8_t, DeviceMemory::RecordSize> DeviceMemory::SeededRecord(const SignalSource& s) {
    std::array<uint8_t, RecordSize> r{};
    r[0] = 0x01;
    PutText(&r[1], "Simulated Platform", 30);
    PutText(&r[31], s.SensorCount() == 3 ? "SIM-3" : "SIM-4", 10);
    r[41] = uint8_t(s.SensorCount());
    Put(&r[42], std::bit_cast<uint64_t>(45292.5), 8); // 1 January 2024, noon
    Put(&r[50], 20000, 4);
    PutText(&r[54], "Simulator", 15);
    // Four entries of 14 bytes are written even for three sensors: 69 + 4 * 14 = 125, the record
    // size.
    for (int i = 0; i < 4; ++i) {
        const auto& sensor = s.SensorAt(i);
        uint8_t* e = &r[69 + 14 * i];
        const auto slope = float(sensor.sensitivity);
        // Makes slope * raw + intercept zero at the sensor's zero: sensitivity 0.5 and zero 1000
        // give -500.
        const auto intercept = float(-sensor.sensitivity * sensor.zero);
        Put(e, uint16_t(int16_t(sensor.x)), 2);
        Put(e + 2, uint16_t(int16_t(sensor.y)), 2);
        Put(e + 4, std::bit_cast<uint32_t>(slope), 4);
        Put(e + 8, std::bit_cast<uint32_t>(intercept), 4);
        Put(e + 12, sensor.zero, 2);
    }
    return r;
}

DeviceMemory::DeviceMemory(const SignalSource& sensors, std::filesystem::path file)
    : file_(std::move(file)) {
    // The bytes behind the record keep this value until they are written or loaded.
    bytes_.fill(0xFF);
    const auto record = SeededRecord(sensors);
    std::memcpy(bytes_.data(), record.data(), record.size());
    if (file_.empty())
        return;
    std::error_code error;
    // For a missing file file_size sets the error and returns the largest value, so the comparison
    // fails without an exception.
    if (std::filesystem::file_size(file_, error) == Size && !error) {
        std::ifstream in(file_, std::ios::binary);
        std::array<uint8_t, Size> stored{};
        if (in.read(reinterpret_cast<char*>(stored.data()), Size)) {
            bytes_ = stored;
            return;
        }
    }
    Save();
}

bool DeviceMemory::Write(size_t address, const uint8_t* data, size_t count) {
    // Address 200 takes up to 56 bytes; 57 would pass the end and is refused.
    if (count == 0 || address + count > Size)
        return false;
    std::memcpy(&bytes_[address], data, count);
    Save();
    return true;
}

bool DeviceMemory::Read(size_t address, size_t count, std::vector<uint8_t>& out) const {
    if (count == 0 || address + count > Size)
        return false;
    out.assign(bytes_.begin() + address, bytes_.begin() + address + count);
    return true;
}

void DeviceMemory::Save() {
    if (file_.empty())
        return;
    // Written beside and renamed, so a crash never leaves half a record behind.
    std::error_code error;
    // An error here is not looked at; if the directory is missing, the stream below fails to open.
    std::filesystem::create_directories(file_.parent_path(), error);
    const std::filesystem::path temporary = file_.string() + ".new";
    {
        // The block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes_.data()), Size);
        // Also true when the file could not be opened, as the stream is then already in a failed
        // state.
        saveFailed_ = !out.flush();
    }
    if (!saveFailed_) {
        std::filesystem::rename(temporary, file_, error);
        saveFailed_ = bool(error);
    }
    if (saveFailed_)
        std::filesystem::remove(temporary, error);
}

} // namespace simulator
