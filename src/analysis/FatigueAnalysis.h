#pragma once

#include "analysis/Analysis.h"
#include "analysis/FatigueCarryOver.h"

// The analysis of one jump of a fatigue series: a performance that begins with the landing of
// the previous jump and ends just before the next landing. Impulse, velocity and displacement
// continue from the carry-over of the previous jump, so the analyses of a series depend on their
// order. No contraction time, force extremes or force-recruitment values.
class FatigueAnalysis : public Analysis {
public:
    FatigueAnalysis(CKyvFTestPerformance* performance, const FatigueCarryOver& carryOver);

    void FindPhases() override;
    void ComputeResults() override;
    void ComputeContractionTime() override {}
    void FindForceExtremes() override {}
    int GetTimeBetweenForces(int, int) override { return 0; }
    int GetRateOfForce(int, int) override { return 0; }
    int GetTimeBetweenPercents(int, int) override { return 0; }
    int GetRateBetweenPercents(int, int) override { return 0; }
    int GetMaxRateOfForce(int) override { return 0; }

    // The steps of construction: phases, results, contact time.
    void Analyse();
    // Height by flight time, cm: the flight lasts to the end of the performance. Also stores
    // FlightTime, TakeoffSample and LandingSample.
    double ComputeFlightHeight();
    // Reactive strength index, contact time (PhaseTime) and flight-to-contact ratio.
    void ComputeContactTime();

    int StartingStrengthIndex() const { return startingStrengthIndex_; }
    int TakeoffSample() const { return takeoffSample_; }
    int LandingSample() const { return landingSample_; }
    // The largest force before the push-off (usually the landing impact).
    int PeakSample() const { return peakSample_; }
    // The last local force peak before take-off.
    int PushOffPeakSample() const { return pushOffPeakSample_; }
    const FatigueCarryOver& CarryOver() const { return carryOver_; }

private:
    // The first sample at or below S from the automatic take-off on.
    int FindTakeoffSample() const;

    FatigueCarryOver carryOver_;
    int startingStrengthIndex_ = 0;
    int takeoffSample_ = 0;
    int landingSample_ = 0;
    int peakSample_ = 0;
    int pushOffPeakSample_ = 0;
};
