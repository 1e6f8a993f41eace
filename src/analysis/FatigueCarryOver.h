#pragma once

#include "analysis/TestResults.h"

// What one jump of a fatigue series hands to the analysis of the next: the integration of
// impulse and displacement runs on across the jumps, which follow each other without a standing
// phase. The velocity does not: each contact starts from the velocity at which the previous
// flight lands, so an error of the body weight moves a jump's take-off velocity by its own
// contact's share only, never by the whole series before it. All zero for a series whose first
// jump is analysed as a fatigue jump (it starts at rest).
struct FatigueCarryOver {
    double TotalImpulse = 0;      // N*s
    int TotalSampleCount = 0;     // samples integrated so far
    double FinalForce = 0;        // N, the previous jump's last sample
    double FinalDisplacement = 0; // m
    double FlightTime = 0;        // ms, the previous jump's flight up to its last sample

    // The values the analysis of the previous jump left in its results.
    static FatigueCarryOver From(const TestResults& previous) {
        return {previous.TotalImpulse, previous.TotalSampleCount, previous.FinalForce,
                previous.FinalDisplacement, previous.FlightTime};
    }
};
