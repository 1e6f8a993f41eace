#pragma once

namespace simulator {

// What really happened in one jump of a generated movement, known exactly because the force
// curve is built from segments with closed-form impulse. Times are seconds since the start of
// the recording; heights are metres.
struct JumpTruth {
    double takeOffVelocity = 0;         // m/s, upwards at the moment F reaches 0
    double flightTime = 0;              // s, take-off to landing (2 v / g)
    double heightByTakeOffVelocity = 0; // v^2 / (2 g)
    double heightByFlightTime = 0;      // g t^2 / 8
    double contactTime = 0;             // s, the ground contact that ends in this take-off
    double peakForce = 0;               // N, the largest force of that contact
    double contactStart = 0;            // movement onset (standing jumps) or touchdown
    double takeOffTime = 0;
    double landingTime = 0;
};

} // namespace simulator
