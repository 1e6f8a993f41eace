#include "simulator/PersonModel.h"
#include "simulator/SignalSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using simulator::ForceSegment;
using simulator::JumpTruth;
using simulator::Movement;
using simulator::PersonModel;
using simulator::SignalSource;

namespace {

constexpr double Rate = 1200;
constexpr double G = PersonModel::Gravity;

// Trapezoidal integral of the movement's force sampled at Rate from a to b: the samples of
// the 1200 per second grid that lie inside and the segments' own ends (so straight edges are
// integrated exactly, whatever their slope), closed by the force at the two ends.
double Integrate(const Movement& m, double a, double b) {
    std::vector<double> t{a};
    for (long j = long(std::floor(a * Rate)) + 1; j / Rate < b; ++j)
        if (j / Rate > a)
            t.push_back(j / Rate);
    double start = 0;
    for (const ForceSegment& s : m.Segments()) {
        if (start > a && start < b)
            t.push_back(start);
        start += s.duration;
    }
    t.push_back(b);
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (size_t i = 1; i < t.size(); ++i)
        sum += (m.Force(t[i - 1]) + m.Force(t[i])) / 2 * (t[i] - t[i - 1]);
    return sum;
}

void ExpectWithin(double expected, double actual, double relative, const std::string& what) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << what;
}

TEST(ForceSegmentTest, ClosedFormImpulseMatchesFineIntegration) {
    const ForceSegment segments[] = {
        ForceSegment::Constant(300, 0.7),      ForceSegment::Ramp(700, 1900, 0.2),
        ForceSegment::Ramp(1800, 0, 0.15),     ForceSegment::Linear(-50, 400, 1.3),
        ForceSegment::Sway(735, 2, 1.1, 2.75), ForceSegment::Sway(735, -40, 0.8, 0.3),
    };
    for (const auto& s : segments) {
        for (double share : {0.1, 0.37, 0.5, 0.81, 1.0}) {
            const double t = s.duration * share;
            const int n = 20000;
            double simpson = s.ForceAt(0) + s.ForceAt(t);
            for (int i = 1; i < n; ++i)
                simpson += (i % 2 ? 4 : 2) * s.ForceAt(t * i / n);
            simpson *= t / n / 3;
            EXPECT_NEAR(s.ImpulseUntil(t), simpson, 1e-9 * (1 + std::abs(simpson)))
                << "shape " << int(s.shape) << " at " << t;
        }
        double peak = -1e9;
        for (int i = 0; i <= 100000; ++i)
            peak = std::max(peak, s.ForceAt(s.duration * i / 100000));
        EXPECT_NEAR(s.Peak(), peak, 1e-6 * std::abs(peak)) << "shape " << int(s.shape);
    }
}

enum class Kind { CounterMovement, Squat, Drop, Hops, FatiguingHops };

struct Case {
    Kind kind;
    double takeOffVelocity;
    double phase;     // share of a sample period by which the movement is shifted
    double edgeSlope; // N per sample of every edge, 0 for the steep default edges
};

std::string Name(const testing::TestParamInfo<Case>& info) {
    static const char* names[] = {"CounterMovement", "Squat", "Drop", "Hops", "FatiguingHops"};
    return std::string(names[int(info.param.kind)]) + "_v" +
           std::to_string(int(info.param.takeOffVelocity * 10)) + "_phase" +
           std::to_string(int(info.param.phase * 100)) + "_edge" +
           std::to_string(int(info.param.edgeSlope));
}

class TruthTest : public testing::TestWithParam<Case> {
protected:
    static constexpr double BoxHeight = 0.4;
    PersonModel person{72.5};

    Movement Build() {
        const Case& c = GetParam();
        person.SetEdgeSlope(c.edgeSlope * Rate);
        const double shift = c.phase / Rate;
        switch (c.kind) {
        case Kind::CounterMovement:
            return person.CounterMovementJump(c.takeOffVelocity, 1.2 + shift);
        case Kind::Squat:
            return person.SquatJump(c.takeOffVelocity, 1.2 + shift);
        case Kind::Drop:
            return person.DropJump(BoxHeight, c.takeOffVelocity, 0.25, 1.5 + shift);
        case Kind::Hops:
        case Kind::FatiguingHops: {
            PersonModel::HopSeries series;
            series.takeOffVelocity = c.takeOffVelocity;
            series.duration = 8;
            series.fatiguing = c.kind == Kind::FatiguingHops;
            return person.Hops(series, 1.2 + shift);
        }
        }
        return {};
    }
};

TEST_P(TruthTest, TruthMatchesNumericalIntegrationOfTheCurve) {
    const Movement m = Build();
    const double w = person.Weight();
    const double mass = person.Mass();
    ASSERT_FALSE(m.Truth().empty());
    if (GetParam().kind == Kind::Hops || GetParam().kind == Kind::FatiguingHops)
        EXPECT_GE(m.Truth().size(), 5u);
    else
        EXPECT_EQ(m.Truth().size(), 1u);

    double vIn = GetParam().kind == Kind::Drop ? std::sqrt(2 * G * BoxHeight) : 0;
    for (size_t k = 0; k < m.Truth().size(); ++k) {
        const JumpTruth& t = m.Truth()[k];
        const std::string jump = "jump " + std::to_string(k);
        // Standing starts are integrated from the start of the recording (the person at rest),
        // rebounds over their contact.
        const double from = vIn == 0 ? 0 : t.contactStart;
        const double net = Integrate(m, from, t.takeOffTime) - w * (t.takeOffTime - from);
        const double v = net / mass - vIn;
        ExpectWithin(t.takeOffVelocity, v, 1e-3, jump + " take-off velocity");
        ExpectWithin(2 * v / G, t.flightTime, 1e-3, jump + " flight time");
        ExpectWithin(t.flightTime, t.landingTime - t.takeOffTime, 1e-9, jump + " landing");
        ExpectWithin(v * v / (2 * G), t.heightByTakeOffVelocity, 1e-3, jump + " height by v");
        ExpectWithin(G * t.flightTime * t.flightTime / 8, t.heightByFlightTime, 1e-9,
                     jump + " height by flight time");
        ExpectWithin(t.takeOffTime - t.contactStart, t.contactTime, 1e-9, jump + " contact");

        // In the air the plate carries nothing; on either side it carries the person.
        long zeros = 0;
        for (long j = long(std::ceil(t.takeOffTime * Rate)); j / Rate <= t.landingTime; ++j) {
            if (j / Rate > t.takeOffTime && j / Rate < t.landingTime) {
                EXPECT_EQ(m.Force(j / Rate), 0.0) << jump << " in flight at " << j / Rate;
                ++zeros;
            }
        }
        EXPECT_NEAR(zeros / Rate, t.flightTime, 1.0 / Rate) << jump;
        EXPECT_GT(m.Force(t.takeOffTime - 0.5 / Rate), 0) << jump;
        EXPECT_GT(m.Force(t.landingTime + 0.5 / Rate), 0) << jump;
        if (vIn > 0) {
            EXPECT_NEAR(m.Force(t.contactStart), 0.0, 1e-6) << jump; // rounding of the times
        }
        const double slope = GetParam().edgeSlope * Rate;
        if (slope == 0) {
            // Take-off, touchdown and landing are steep edges, as in real jumps: a fraction of a
            // sample away the force is past the thresholds an analysis finds them by (5 N at
            // take-off, 50 N at touchdown and landing).
            EXPECT_GT(m.Force(t.takeOffTime - 0.25 / Rate), 5) << jump << " take-off edge";
            EXPECT_GT(m.Force(t.landingTime + 0.5 / Rate), 50) << jump << " landing edge";
            if (vIn > 0) {
                EXPECT_GT(m.Force(t.contactStart + 0.5 / Rate), 50) << jump << " touchdown edge";
            }
        } else {
            // Edges of the chosen slope: straight up to the edge level.
            const double near = 0.25 / Rate;
            const double far = 0.9 * PersonModel::EdgeLevel / slope;
            for (double x : {near, far}) {
                EXPECT_NEAR(m.Force(t.takeOffTime - x), slope * x, 1e-6) << jump << " take-off";
                EXPECT_NEAR(m.Force(t.landingTime + x), slope * x, 1e-6) << jump << " landing";
                if (vIn > 0) {
                    EXPECT_NEAR(m.Force(t.contactStart + x), slope * x, 1e-6)
                        << jump << " touchdown";
                }
            }
        }

        double peak = 0;
        for (long j = long(std::ceil(t.contactStart * Rate)); j / Rate <= t.takeOffTime; ++j)
            peak = std::max(peak, m.Force(j / Rate));
        ExpectWithin(t.peakForce, peak, 1e-3, jump + " peak force");
        vIn = t.takeOffVelocity;
    }

    // After the last landing the person is at rest again.
    const double first = GetParam().kind == Kind::Drop ? m.Truth().front().contactStart : 0;
    const double arrived = GetParam().kind == Kind::Drop ? std::sqrt(2 * G * BoxHeight) : 0;
    const double net = Integrate(m, first, m.SettledAt()) - w * (m.SettledAt() - first);
    EXPECT_NEAR(net / mass, arrived, 1e-3 * m.Truth().back().takeOffVelocity);
    // The closed form of the whole curve agrees with its numerical integral.
    const double end = m.SettledAt() + 1;
    ExpectWithin(Integrate(m, 0, end), m.Impulse(0, end), 1e-4, "whole curve");
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (Kind kind :
         {Kind::CounterMovement, Kind::Squat, Kind::Drop, Kind::Hops, Kind::FatiguingHops})
        for (double v : {1.0, 1.6, 2.2, 2.8, 3.4})
            for (double phase : {0.0, 0.25, 0.5, 0.75})
                for (double edgeSlope : {0.0, 10.0, 60.0, 300.0})
                    cases.push_back({kind, v, phase, edgeSlope});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, TruthTest, testing::ValuesIn(Cases()), Name);

TEST(PersonModelTest, CounterMovementDipsBelowWeightBeforePushingOff) {
    PersonModel person(80);
    const Movement m = person.CounterMovementJump(PersonModel::VelocityForHeight(0.30));
    const JumpTruth& t = m.Truth().front();
    EXPECT_NEAR(t.heightByTakeOffVelocity, 0.30, 1e-12);
    EXPECT_NEAR(m.Force(t.contactStart - 0.1), person.Weight(), 2.5); // standing, with sway
    EXPECT_LT(m.Force(t.contactStart + 0.15), 0.6 * person.Weight()); // the dip
    EXPECT_GT(t.peakForce, 1.5 * person.Weight());
    EXPECT_LT(t.takeOffTime + t.flightTime + 0.5, 5.0); // fits a 5 s recording
}

TEST(PersonModelTest, FatiguingHopsSlowDownAndStayLongerOnTheGround) {
    PersonModel person(70);
    PersonModel::HopSeries series;
    series.duration = 15;
    series.fatiguing = true;
    const Movement m = person.Hops(series, 1.0);
    ASSERT_GE(m.Truth().size(), 10u);
    for (size_t k = 2; k < m.Truth().size(); ++k) {
        EXPECT_LT(m.Truth()[k].takeOffVelocity, m.Truth()[k - 1].takeOffVelocity);
        EXPECT_GT(m.Truth()[k].contactTime, m.Truth()[k - 1].contactTime);
    }
    // Every hop lands within the chosen time; the series then ends with a landing.
    for (const auto& t : m.Truth())
        EXPECT_LE(t.contactStart, 1.0 + series.duration);
    EXPECT_GT(m.SettledAt(), m.Truth().back().landingTime);

    // Velocity and contact time go linearly over the series, by the default shares or by the
    // ones chosen.
    for (const auto& [loss, gain] : {std::pair{0.3, 0.6}, std::pair{0.12, 0.25}}) {
        series.velocityLoss = loss;
        series.contactGain = gain;
        const Movement chosen = person.Hops(series, 1.0);
        ASSERT_GE(chosen.Truth().size(), 10u);
        for (size_t k = 1; k < chosen.Truth().size(); ++k) {
            const JumpTruth& t = chosen.Truth()[k];
            const double elapsed = (t.contactStart - 1.0) / series.duration;
            EXPECT_NEAR(t.takeOffVelocity, series.takeOffVelocity * (1 - loss * elapsed), 1e-12);
            EXPECT_NEAR(t.contactTime, series.contactTime * (1 + gain * elapsed), 1e-12);
        }
        const JumpTruth& last = chosen.Truth().back();
        EXPECT_GT(last.contactStart, 1.0 + 0.9 * series.duration);
    }

    series.fatiguing = false;
    const Movement steady = person.Hops(series, 1.0);
    for (size_t k = 1; k < steady.Truth().size(); ++k) {
        EXPECT_DOUBLE_EQ(steady.Truth()[k].takeOffVelocity, series.takeOffVelocity);
        EXPECT_NEAR(steady.Truth()[k].contactTime, series.contactTime, 1e-12);
    }
}

TEST(PersonModelTest, DropJumpCarriesNothingBeforeTouchdown) {
    PersonModel person;
    const Movement m = person.DropJump(0.3, 2.0, 0.25, 1.5);
    for (double t = 0; t < 1.5; t += 0.01)
        EXPECT_EQ(m.Force(t), 0.0);
    EXPECT_GT(m.Force(1.51), 0);
    EXPECT_DOUBLE_EQ(m.Truth().front().contactStart, 1.5);
    EXPECT_NEAR(m.Truth().front().contactTime, 0.25, 1e-12);
}

TEST(PersonModelTest, CalibrationWeightLoadsOneSensorOnly) {
    SignalSource source(4, 7);
    source.SetMovement(PersonModel::CalibrationWeight(20000, 2));
    const auto forces = source.ChannelForces(1.0);
    EXPECT_EQ(forces[0], 0);
    EXPECT_EQ(forces[1], 0);
    EXPECT_DOUBLE_EQ(forces[2], 20000 * 0.001 * 9.8);
    EXPECT_EQ(forces[3], 0);
}

TEST(PersonModelTest, ForceTableIsReadAndPlayedBack) {
    const auto table =
        PersonModel::ParseForceTable("time;force\n0,100\n0.5\t300\r\n1.5 300\nnot a row\n2;0\n");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 4u);
    const Movement m = PersonModel::ForceTable(*table);
    EXPECT_DOUBLE_EQ(m.Force(0.25), 200);
    EXPECT_DOUBLE_EQ(m.Force(1.0), 300);
    EXPECT_DOUBLE_EQ(m.Force(1.75), 150);
    EXPECT_DOUBLE_EQ(m.Force(9), 0);
    EXPECT_DOUBLE_EQ(m.Impulse(0, 2), 100 + 300 + 75);

    EXPECT_FALSE(PersonModel::ParseForceTable("0,1\n0,2\n")); // times must increase
    EXPECT_FALSE(PersonModel::ParseForceTable("time,force\n"));
    EXPECT_FALSE(PersonModel::ParseForceTable("0,1,2\n"));
}

class SignalSourceTest : public testing::TestWithParam<int> {};

TEST_P(SignalSourceTest, RawValuesCarryTheWeightAtTheCentreOfPressure) {
    const int sensors = GetParam();
    SignalSource source(sensors, 42);
    PersonModel person(80);
    source.SetMovement(person.Standing());
    source.SetCentre(60, -40);

    // Before the zero pre-calibration the unloaded reading lies off the true zero.
    source.SetMovement(PersonModel::Unloaded());
    source.SetNoise(0);
    auto raw = source.Sample(0);
    for (int i = 0; i < sensors; ++i) {
        EXPECT_NE(raw[i], source.SensorAt(i).zero);
        EXPECT_EQ(raw[i], source.SensorAt(i).zero + source.SensorAt(i).drift);
    }
    source.ZeroOffsets();
    raw = source.Sample(0);
    for (int i = 0; i < sensors; ++i)
        EXPECT_EQ(raw[i], source.SensorAt(i).zero);

    source.SetNoise(1.5);
    source.SetMovement(person.Standing());
    const int n = 12000; // ten seconds: whole cycles of the centre's sway
    double sums[4] = {};
    for (int j = 0; j < n; ++j) {
        raw = source.Sample(j / Rate);
        for (int i = 0; i < 4; ++i)
            sums[i] += raw[i];
    }
    double total = 0, x = 0, y = 0;
    for (int i = 0; i < sensors; ++i) {
        const auto& s = source.SensorAt(i);
        const double f = (sums[i] / n - s.zero) * s.sensitivity;
        total += f;
        x += f * s.x;
        y += f * s.y;
    }
    EXPECT_NEAR(total, person.Weight(), 0.5);
    EXPECT_NEAR(x / total, 60, 1.0);
    EXPECT_NEAR(y / total, -40, 1.0);
    if (sensors == 3) { // the unused fourth channel carries nothing
        EXPECT_NEAR(sums[3] / n, source.SensorAt(3).zero, 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Sensors, SignalSourceTest, testing::Values(3, 4));

TEST(SignalSourceTest, SeededSensorsLookLikeARealPlate) {
    SignalSource a(4, 1), b(4, 1), c(4, 2);
    for (int i = 0; i < 4; ++i) {
        const auto& s = a.SensorAt(i);
        EXPECT_NEAR(s.sensitivity, 0.02, 0.001);
        EXPECT_NEAR(s.zero, 2000, 200);
        EXPECT_NE(s.drift, 0);
        EXPECT_FALSE(s.x == 0 && s.y == 0);
        EXPECT_EQ(s.zero, b.SensorAt(i).zero);
    }
    bool differs = false;
    for (int i = 0; i < 4; ++i)
        differs |= a.SensorAt(i).zero != c.SensorAt(i).zero;
    EXPECT_TRUE(differs);
}

// The unloaded reading sits low in the converter's range, so that a hard landing is read whole:
// every sensor carries 1200 N of its own (a four-sensor plate nearly 5000 N on its centre)
// before its raw value reaches the top, also before the zero pre-calibration took its drift.
TEST(SignalSourceTest, EachSensorReads1200NewtonsWhole) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        for (const int sensors : {3, 4}) {
            SignalSource source(sensors, seed);
            source.SetNoise(0);
            for (int i = 0; i < sensors; ++i) {
                source.SetMovement(PersonModel::CalibrationWeight(1200 / 9.8 * 1000, i));
                const uint16_t raw = source.Sample(0)[size_t(i)];
                const auto& s = source.SensorAt(i);
                EXPECT_LT(raw, 65535) << "seed " << seed << " sensor " << i;
                EXPECT_NEAR((raw - (s.zero + s.drift)) * s.sensitivity, 1200, s.sensitivity)
                    << "seed " << seed << " sensor " << i;
            }
        }
    }
}

// A person on the plate's centre, swaying: 4500 N, a hard landing, is read whole on a plate of
// four sensors, each carrying about a quarter, and on one of three, whose sensor opposite the
// long side carries about half, also before the zero pre-calibration.
TEST(SignalSourceTest, ThreeAndFourSensorsReadAHardLandingOnTheCentreWhole) {
    constexpr double Load = 4500;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        for (const int sensors : {3, 4}) {
            SignalSource source(sensors, seed);
            source.SetNoise(0);
            source.SetCentre(0, 0);
            source.SetMovement(PersonModel::ForceTable({{0, Load}, {10, Load}}));
            // Once round the sway's circle.
            for (double t = 0; t < 3.4; t += 0.1) {
                const auto raw = source.Sample(t);
                double read = 0;
                for (int i = 0; i < sensors; ++i) {
                    const auto& s = source.SensorAt(i);
                    ASSERT_LT(raw[size_t(i)], 65535)
                        << sensors << " sensors, seed " << seed << " sensor " << i << " t " << t;
                    read += (raw[size_t(i)] - (s.zero + s.drift)) * s.sensitivity;
                }
                EXPECT_NEAR(read, Load, 0.5) << sensors << " sensors, seed " << seed;
            }
        }
    }
}

TEST(SignalSourceTest, ValuesClampAtTheEndsOfTheConverter) {
    SignalSource source(4, 3);
    source.SetNoise(0);
    source.SetMovement(PersonModel::CalibrationWeight(1e7, 0)); // far beyond the sensor's range
    EXPECT_EQ(source.Sample(0)[0], 65535);
    source.SetMovement(PersonModel::CalibrationWeight(-1e7, 1));
    EXPECT_EQ(source.Sample(0)[1], 0);
}

} // namespace
