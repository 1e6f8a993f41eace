#pragma once

#include "analysis/FatigueCarryOver.h"
#include "analysis/ReboundAnalysis.h"

// The analysis of one jump of a fatigue series: a performance that begins with the landing of
// the previous jump and ends just before the next landing. Impulse and displacement continue
// from the carry-over of the previous jump, so the analyses of a series depend on their order;
// the velocity of each contact starts from the landing velocity of the previous flight,
// -g t / 2 (at rest for a carry-over of zeros). No contraction time, force extremes or
// force-recruitment values.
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

    // What the jump after `previous` (the analysis of the jump before it in the series)
    // continues from: the carry-over of previous's results when its analysis reached them.
    // Otherwise (a touch that never reached body weight, a damaged recording) the carry-over
    // previous was given (zeros for the first jump) runs on over previous's samples: the flight
    // goes on through them when they hold no take-off, or starts again at their own take-off;
    // the displacement stays at the last analysed jump's.
    static FatigueCarryOver CarryOverAfter(const Analysis& previous);

protected:
    // A sample at or above body weight and, after the last of them, a take-off.
    bool HoldsJump() const override;

private:
    // The first sample at or below S from the automatic take-off on.
    int FindTakeoffSample() const;
    // ComputeFlightHeight with that take-off sample found (the performance not empty).
    double FlightHeightFrom(int takeoff);

    FatigueCarryOver carryOver_;
    // The take-off HoldsJump found, for the FindPhases that follows it; -1 once used.
    mutable int foundTakeoff_ = -1;
    int peakSample_ = 0;
    int pushOffPeakSample_ = 0;
};
