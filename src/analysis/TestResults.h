#pragma once

#include "analysis/CurveBlocks.h"
#include "classlib/FilledLater.h"

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// The storage of a curve that an analysis writes in full: growing it leaves the new values
// unset (classlib::FilledLater), and its memory comes from the freed curves kept per thread
// (CurveBlocks).
template <class T> struct CurveStorage : classlib::FilledLater<T> {
    template <class U> struct rebind { using other = CurveStorage<U>; };
    CurveStorage() = default;
    template <class U> CurveStorage(const CurveStorage<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(CurveBlocks::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { CurveBlocks::Give(p, n * sizeof(T)); }
};

using ResultCurve = std::vector<double, CurveStorage<double>>;

// The results of one analysed jump. A plain record: every number is zero and every series empty
// until an analysis fills it; callers read the fields directly. Units are given per field.
struct TestResults {
    int StartFlag = 0;        // first sample of the analysed phase (movement onset); user-movable
    int EndFlag = 0;          // end of the analysed phase (take-off); user-movable
    int AutoStartFlag = 0;    // StartFlag as found automatically
    int AutoEndFlag = 0;      // EndFlag as found automatically
    ResultCurve ImpulseCurve; // N*s, net impulse per sample (velocity = value / m)
    ResultCurve DisplacementCurve;      // m, displacement of the centre of mass per sample
    double MaxImpulse = 0;              // N*s
    double MaxPower = 0;                // W, by the selected peak-power formula
    double MaxDisplacement = 0;         // m
    double MaxCurveImpulse = 0;         // N*s, largest value of ImpulseCurve
    double MaxForce = 0;                // N
    double MinForce = 0;                // N, whole newtons
    double TakeoffVelocity = 0;         // m/s
    double HeightByTakeoffVelocity = 0; // cm
    double HeightByFlightTime = 0;      // cm
    double MaxVelocity = 0;             // m/s
    double RelativeMaxForce = 0;        // N/kg
    int LastSampleForce = 0;            // N, truncated
    int FirstSampleForce = 0;           // N, truncated
    int MaxForceIndex = 0;              // sample index
    int MinForceIndex = 0;              // sample index
    float BodyWeight = 0;               // N
    double SampleTime = 0;              // s
    int DropHeight = 0;                 // mm
    // An analysis ran, also when one of its steps failed. False for a recording that holds no
    // jump to analyse (no contact with the plate, or no flight) and for a body weight of 0:
    // then no value of the record stands for anything.
    bool Analysed = false;
    double ReactiveStrengthIndex = 0; // mm/ms
    double FlightTimeRatio = 0;       // flight time over phase or contact time
    double FlightTime = 0;            // ms
    double MeanPower = 0;             // W, by the selected average-power formula
    double MeanForce = 0;             // N
    double StartingStrength = 0;      // N
    double TotalImpulse = 0;          // N*s, carried to the next jump of a fatigue series
    int TotalSampleCount = 0;         // carried
    double FinalForce = 0;            // N, carried
    double FinalDisplacement = 0;     // m, carried
    double ContractionTime = 0;       // ms
    // Centre of pressure per sample, mm: the performance's own series, not a copy, so valid
    // while the performance lives (as the analysis that fills them must not outlive it).
    std::span<const float> DataX;
    std::span<const float> DataY;
    double RelativeMaxPower = 0; // W/kg
    int PhaseTime = 0;           // ms: counter movement phase time; fatigue contact time
    int ContractionStart = 0;    // sample index, -1 when the search ran off the first sample
    int TakeoffIndex = 0;        // sample index
    // The recording ends in the air: no landing follows the take-off, so FlightTime and what is
    // taken from it (HeightByFlightTime, FlightTimeRatio, powers by a formula of the height)
    // measure only the recording's end. (The first jump of a fatigue series always ends so: its
    // landing begins the next performance.)
    bool EndsInFlight = false;
};
