#pragma once

#include "analysis/TestResults.h"

// What one jump of a fatigue series hands to the analysis of the next: the integration of
// impulse, velocity and displacement runs on across the jumps, which follow each other without
// a standing phase. All zero for a series whose first jump is analysed as a fatigue jump.
struct FatigueCarryOver {
    double TotalImpulse = 0;      // N*s
    int TotalSampleCount = 0;     // samples integrated so far
    double FinalForce = 0;        // N, the previous jump's last sample
    double FinalDisplacement = 0; // m

    // The values the analysis of the previous jump left in its results.
    static FatigueCarryOver From(const TestResults& previous) {
        return {previous.TotalImpulse, previous.TotalSampleCount, previous.FinalForce,
                previous.FinalDisplacement};
    }
};
