#pragma once

// The judgement of one recorded jump that the jump and elasticity test windows share: whether
// it looks like a proper jump and, when it does not, whether it is recorded again.

// Heights and flight time of a recorded jump by its analysis.
struct JumpHeights {
    float byTakeoffVelocity = 0; // cm
    float byFlightTime = 0;      // cm
    float flightTime = 0;        // ms; 0 when the analysis gives none
    bool failed = false;         // the analysis could not be completed
};

// Whether a jump with these heights (cm, by take-off velocity and by flight time) looks like a
// proper one: both heights not 0 and their quotient, formed in extended precision, within
// 0.8 … 1.25.
bool IsProperJump(float byTakeoffVelocity, float byFlightTime);

// Whether the recorded jump is to be recorded again. With -ignore the heights are not judged,
// but a recording without samples or without an analysis is no jump to keep. Otherwise an
// improper jump is repeated at once with "Vudud Repeat Jump" on, and else only when the user
// answers Yes to the question that shows both heights.
bool JumpToBeRepeated(const JumpHeights& heights, bool recordingEmpty);

// Whether a weight check's weight (N) lies outside the reference weight ± the "Check Weight"
// tolerance, given in grams and taken in whole newtons (grams / 100).
bool WeightChanged(float current, float reference, int checkGrams);
