#pragma once

#include "simulator/SignalSource.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace simulator {

// The platform's 256 bytes of memory; the first 125 hold the platform record. Seeded from the
// sensors' true calibration; with a file the memory is kept there between runs of the program
// (loaded when the file holds 256 bytes, else seeded and written), without one it lives in
// memory only (tests). Owned by the simulated platform; not thread-safe by itself.
class DeviceMemory {
public:
    static constexpr size_t Size = 256;
    static constexpr size_t RecordSize = 125;

    explicit DeviceMemory(const SignalSource& sensors, std::filesystem::path file = {});

    // The record a new simulated platform holds: name, model, sensor count, positions, slope
    // k_i, intercept -k_i Z_i, zero Z_i, 20000 g calibrated by "Simulator".
    static std::array<uint8_t, RecordSize> SeededRecord(const SignalSource& sensors);

    // False (nothing changes) unless 1 <= count and address + count <= 256.
    bool Write(size_t address, const uint8_t* data, size_t count);
    bool Read(size_t address, size_t count, std::vector<uint8_t>& out) const;
    const std::array<uint8_t, Size>& Bytes() const { return bytes_; }

    const std::filesystem::path& File() const { return file_; }
    // The last attempt to keep the memory in its file failed.
    bool SaveFailed() const { return saveFailed_; }

private:
    void Save();

    std::array<uint8_t, Size> bytes_{};
    std::filesystem::path file_;
    bool saveFailed_ = false;
};

} // namespace simulator
