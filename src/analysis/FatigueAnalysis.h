#pragma once

#include "analysis/FatigueCarryOver.h"
#include "analysis/ReboundAnalysis.h"

// The analysis of one jump of a fatigue series: a performance that begins with the landing of
// the previous jump and ends just before the next landing. Impulse, velocity and displacement
// continue from the carry-over of the previous jump, so the analyses of a series depend on their
// order. No contraction time, force extremes or force-recruitment values.
class FatigueAnalysis : public ReboundAnalysis {
public:
    FatigueAnalysis(CKyvFTestPerformance* performance, const FatigueCarryOver& carryOver);

    void FindPhases() override;
    void ComputeResults() override;
    // Height by flight time, cm: the flight lasts to the end of the performance. Also stores
    // FlightTime, TakeoffSample and LandingSample.
    double ComputeFlightHeight();
    // Reactive strength index, contact time (PhaseTime) and flight-to-contact ratio.
    void ComputeContactTime() override;

    // The largest force before the push-off (usually the landing impact).
    int PeakSample() const { return peakSample_; }
    // The last local force peak before take-off.
    int PushOffPeakSample() const { return pushOffPeakSample_; }
    const FatigueCarryOver& CarryOver() const { return carryOver_; }

private:
    // The first sample at or below S from the automatic take-off on.
    int FindTakeoffSample() const;

    FatigueCarryOver carryOver_;
    int peakSample_ = 0;
    int pushOffPeakSample_ = 0;
};
