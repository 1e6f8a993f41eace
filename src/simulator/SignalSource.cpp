#include "simulator/SignalSource.h"

#include "simulator/PersonModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simulator {

namespace {

constexpr double SwayRadius = 3.0; // mm
constexpr double SwayPeriod = 3.3; // s

// Sensor positions: the corners of a 500 x 300 mm rectangle, or a triangle of three.
constexpr double Positions4[4][2] = {{-250, -150}, {250, -150}, {250, 150}, {-250, 150}};
constexpr double Positions3[4][2] = {{-250, -150}, {250, -150}, {0, 150}, {0, 0}};

} // namespace

SignalSource::SignalSource(int sensorCount, uint64_t seed)
    : sensorCount_(sensorCount == 3 ? 3 : 4), random_(seed) {
    // On the plate's centre each sensor of four carries a quarter of the load, but the third
    // sensor of a triangle, opposite its long side, carries half: the centre lies halfway
    // between that sensor and the side. The sensors of a three-sensor plate are built for twice
    // the load (twice the newtons per count), so that it reads on its centre what a plate of
    // four reads there.
    const double load = sensorCount_ == 3 ? 2 : 1;
    std::uniform_real_distribution<double> sensitivity(0.0194 * load, 0.0206 * load);
    // The unloaded reading lies low in the 16-bit range, as on a plate built to measure
    // pressure: the range above it (more than 1200 N on each sensor of four, 2400 N on each of
    // three) takes a drop jump's landing whole instead of clipping it.
    std::uniform_int_distribution<int> zero(1800, 2200);
    std::uniform_int_distribution<int> drift(120, 380);
    std::bernoulli_distribution negative(0.5);
    for (int i = 0; i < Channels; ++i) {
        Sensor& s = sensors_[i];
        const auto& pos = sensorCount_ == 3 ? Positions3[i] : Positions4[i];
        s.x = i < sensorCount_ ? pos[0] : 0;
        s.y = i < sensorCount_ ? pos[1] : 0;
        s.sensitivity = sensitivity(random_);
        s.zero = uint16_t(zero(random_));
        s.drift = drift(random_) * (negative(random_) ? -1 : 1);
    }
    movement_ = PersonModel::Unloaded();
}

void SignalSource::SetCentre(double x, double y) {
    centreX_ = x;
    centreY_ = y;
}

void SignalSource::ZeroOffsets() {
    for (int i = 0; i < Channels; ++i)
        offsets_[i] = sensors_[i].drift;
}

std::array<double, SignalSource::Channels> SignalSource::Shares(double t) const {
    std::array<double, Channels> w{};
    const int loaded = movement_.LoadedSensor();
    if (loaded >= 0) {
        if (loaded < Channels)
            w[loaded] = 1;
        return w;
    }
    const double phase = 2 * std::numbers::pi * t / SwayPeriod;
    const double x = centreX_ + SwayRadius * std::cos(phase);
    const double y = centreY_ + SwayRadius * std::sin(phase);
    if (sensorCount_ == 4) {
        // Bilinear shares over the rectangle reproduce the centre of pressure exactly.
        const double u =
            std::clamp((x - Positions4[0][0]) / (Positions4[1][0] - Positions4[0][0]), 0.0, 1.0);
        const double v =
            std::clamp((y - Positions4[0][1]) / (Positions4[3][1] - Positions4[0][1]), 0.0, 1.0);
        w = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
        return w;
    }
    // Barycentric shares over the triangle; a centre outside it is pulled onto it.
    const auto& a = Positions3[0];
    const auto& b = Positions3[1];
    const auto& c = Positions3[2];
    const double det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
    double l0 = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / det;
    double l1 = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / det;
    double l2 = 1 - l0 - l1;
    l0 = std::max(l0, 0.0), l1 = std::max(l1, 0.0), l2 = std::max(l2, 0.0);
    const double sum = l0 + l1 + l2;
    w = {l0 / sum, l1 / sum, l2 / sum, 0};
    return w;
}

std::array<double, SignalSource::Channels> SignalSource::ChannelForces(double t) const {
    const double total = movement_.Force(t);
    std::array<double, Channels> shares = Shares(t);
    std::array<double, Channels> forces{};
    for (int i = 0; i < Channels; ++i)
        forces[i] = total * shares[i];
    return forces;
}

std::array<uint16_t, SignalSource::Channels> SignalSource::Sample(double t) {
    const std::array<double, Channels> forces = ChannelForces(t);
    std::array<uint16_t, Channels> raw{};
    for (int i = 0; i < Channels; ++i) {
        const Sensor& s = sensors_[i];
        const double counts = double(s.zero) + s.drift - offsets_[i] + forces[i] / s.sensitivity;
        const double noise = noiseCounts_ > 0 ? noiseCounts_ * normal_(random_) : 0;
        raw[i] = uint16_t(std::clamp(std::lround(counts + noise), 0L, 65535L));
    }
    return raw;
}

} // namespace simulator
