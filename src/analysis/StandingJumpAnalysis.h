#pragma once

#include "analysis/Analysis.h"

#include <vector>

// The analyses of a jump from standing, the counter movement and the squat jump: the same
// steps of construction (phases, contraction time, results, force extremes), the same search
// of the flight, the same results of the push-off and the same force-recruitment values, which
// are measured on the rise from MinForceIndex to MaxForceIndex. Each kind finds its own phases,
// contraction start and force extremes. Construction fails with ContractionTimeError when the
// curve never falls below the start-flight threshold.
class StandingJumpAnalysis : public Analysis {
public:
    void ComputeResults() override;
    void ComputeContractionTime() override;

    // Milliseconds the force spent strictly between the two levels on the rise.
    int GetTimeBetweenForces(int fromN, int toN) override;
    // N/s over the same rise.
    int GetRateOfForce(int fromN, int toN) override;
    // The same with levels given as percents of the span from MinForce to MaxForce.
    int GetTimeBetweenPercents(int fromPercent, int toPercent) override;
    int GetRateBetweenPercents(int fromPercent, int toPercent) override;
    // The steepest rate over any window of intervalMs on the rise, N/s.
    int GetMaxRateOfForce(int intervalMs) override;

    // The steps of construction: phases, contraction time, results, force extremes.
    void Analyse();
    // Height by flight time, cm; also stores FlightTime (and, for a counter movement jump,
    // PhaseTime and FlightTimeRatio). A step of ComputeResults, after its check that every
    // sample is a finite number.
    double ComputeFlightHeight();

protected:
    // What sets the two kinds apart in the shared steps.
    struct Rules {
        // The counter movement jump starts a fatigue series: it stores the values carried to the
        // next jump and the power per kilogram.
        bool carriesSeries;
        // The counter movement jump stores PhaseTime and FlightTimeRatio with the flight.
        bool storesPhaseTime;
        // The squat jump has no flight when the take-off is the last sample.
        bool flightNeedsLaterSample;
    };
    StandingJumpAnalysis(CKyvFTestPerformance* performance, Rules rules);

    // A sample at or above body weight before the first one in the air. (Without any sample in
    // the air, also without any sample, the steps run and the contraction time fails.)
    bool HoldsJump() const override;

    // The first sample from `from` on at or below the start-flight threshold, or `none`.
    int FirstAtMostStart(int from, int none) const;
    // The end of the push-off: back from `takeoff` to the last sample at or above body weight,
    // or the last sample of the recording when that is sample 0 or 1.
    int PushOffEnd(int takeoff) const;
    // Keeps the flags found as the automatic ones; a phase that ends at the last sample starts
    // at the first.
    void KeepAutomaticFlags();

    // The contraction start, from the force peak before take-off; -1 when the search runs off
    // the first sample.
    virtual int FindContractionStart(int peak) const = 0;
    // The sample the starting strength is measured from.
    virtual int StartingStrengthBase() const = 0;

    // Within Analyse, what the steps before have found on the same samples with the same
    // thresholds, for the contraction time: the first sample below S (HoldsJump), and the peak
    // FindPhases found among 0 ... phaseEnd_ with the contraction start it gives (-1: none).
    bool analysing_ = false;
    mutable int foundTakeoff_ = -1;
    // The first sample at or below S that the check for a jump found (-1: none), or Unsearched.
    static constexpr int Unsearched = -2;
    mutable int foundAtMost_ = Unsearched;
    int phaseEnd_ = -1;
    int phasePeak_ = -1;
    int phaseContractionMinimum_ = -1;

private:
    // GetTimeBetweenForces with the levels as floats.
    int TimeBetweenLevels(float from, float to) const;

    Rules rules_;
};
