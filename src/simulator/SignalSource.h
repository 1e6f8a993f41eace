#pragma once

#include "simulator/Movement.h"

#include <array>
#include <cstdint>
#include <random>

namespace simulator {

// What the platform's sensors read. Each sensor i has a position, a true sensitivity k_i
// (newtons per count) and a true unloaded reading Z_i; its raw value is
//   clamp(round(Z_i - offset_i + F_i(t) / k_i + noise), 0, 65535)
// where offset_i is the hardware offset the zero pre-calibration sets (so that the unloaded
// reading equals Z_i), F_i the share of the movement's force that sensor i carries, and the
// noise seeded. A platform with three sensors still has a fourth channel, which carries
// nothing. Owned by the simulated platform; not thread-safe by itself.
class SignalSource {
public:
    static constexpr int Channels = 4;

    struct Sensor {
        double x = 0, y = 0;    // position, mm
        double sensitivity = 0; // k_i, N per count
        uint16_t zero = 0;      // Z_i, the unloaded reading after the zero pre-calibration
        int32_t drift = 0;      // counts the unloaded reading lies off Z_i before it
    };

    SignalSource(int sensorCount, uint64_t seed);

    int SensorCount() const { return sensorCount_; }
    const Sensor& SensorAt(int channel) const { return sensors_.at(channel); }

    // The movement of the current recording, t counted from the stream's start.
    void SetMovement(Movement movement) { movement_ = std::move(movement); }
    const Movement& CurrentMovement() const { return movement_; }

    // Where the person stands, mm from the plate's centre. A little circular sway is added.
    void SetCentre(double x, double y);

    // The zero pre-calibration: hardware offsets so that the unloaded reading equals Z_i.
    void ZeroOffsets();
    // A restarted converter forgets its offsets: the unloaded reading is Z_i + drift_i again.
    void ResetOffsets() { offsets_ = {}; }
    // The hardware offset of a channel, counts.
    int32_t HardwareOffset(int channel) const { return offsets_.at(channel); }

    // Noise-free force each channel carries at time t.
    std::array<double, Channels> ChannelForces(double t) const;
    // One raw sample of each channel at time t (draws noise).
    std::array<uint16_t, Channels> Sample(double t);

    // Standard deviation of the noise in counts (0 turns it off).
    void SetNoise(double counts) { noiseCounts_ = counts; }

private:
    std::array<double, Channels> Shares(double t) const;

    int sensorCount_;
    std::array<Sensor, Channels> sensors_{};
    std::array<int32_t, Channels> offsets_{};
    Movement movement_;
    double centreX_ = 0, centreY_ = 0;
    std::mt19937_64 random_;
    std::normal_distribution<double> normal_{0, 1};
    double noiseCounts_ = 1.5;
};

} // namespace simulator
