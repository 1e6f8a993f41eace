#pragma once

#include <cstddef>

namespace classlib {

// The program's units: gravity, body weight against body mass, the pound, and the force a
// platform sensor reads. Stored results, exports and texts were all made with these values and
// these roundings, so each is written here once and used as it stands.

// Gravity in m/s²: the analyses' heights, velocities and powers, and kilograms to newtons.
inline constexpr double Gravity = 9.81;

// Newtons of body weight to kilograms of body mass.
inline constexpr double KgPerNewton = 1 / Gravity;
// The same in single precision, for values computed in float throughout (the general data
// acquisition's live values).
inline constexpr float KgPerNewtonSingle = float(KgPerNewton);
// The same as the jump-measuring windows show the weighed person: 1 / 9.81 to 16 digits, in
// extended precision.
inline constexpr long double KgPerNewtonExtended = 0.1019367991845056L;

// Exceptions, each kept for what was computed with it:
// - the general data acquisition's reference weight (the person's, below which the plate counts
//   as empty when the zero points are measured again) is the stored grams × 0.001 × 9.81 in
//   single precision, as it has always been computed;
inline constexpr float GravitySingle = 9.81f;
// - a calibration weight's load is grams × 0.001 × 9.8 in extended precision: the slopes stored
//   on every calibrated platform were found with it, so a new calibration agrees with them;
inline constexpr long double CalibrationGravity = 9.8L;
// - the fatigue window shows its live weight in kilograms of 1 / 9.8 to 14 digits, not of the
//   1 / 9.81 above.
inline constexpr double FatigueLiveKgPerNewton = 0.10204081632653;

// The pound of the U.S. units display and entry: 454 g.
inline constexpr double GramsPerPound = 454.0;
inline constexpr double KgPerPound = GramsPerPound / 1000;

// One sensor's force in newtons: its value less its zero point, times its slope (newtons per
// raw unit), in double precision.
inline double SensorNewtons(double value, double zero, float slope) {
    return (value - zero) * double(slope);
}

// The same in single precision throughout, as the live values of the fatigue and general data
// acquisition windows are computed.
inline float SensorNewtonsSingle(int raw, int zero, float slope) {
    return float(raw - zero) * slope;
}

// The total force of the first `count` sensors (anything with `Zero` and `Slope`), sensor s
// reading value(s): each sensor's force in double precision, the running total rounded to
// `Total` after each sensor. Recordings and weighings sum in float, as their forces have always
// been stored; the check for an empty plate before new zero points sums in double.
template <class Total, class Sensors, class ValueOf>
Total TotalNewtons(const Sensors& sensors, int count, ValueOf value) {
    Total total = 0;
    for (int s = 0; s < count; ++s) {
        const auto& sensor = sensors[std::size_t(s)];
        total = Total(double(total) + SensorNewtons(value(s), sensor.Zero, sensor.Slope));
    }
    return total;
}

} // namespace classlib
