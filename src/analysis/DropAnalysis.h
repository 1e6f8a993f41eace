#pragma once

#include "analysis/ReboundAnalysis.h"

// The analysis of a drop jump: the person steps off a box, lands on the platform, rebounds and
// lands again. It has no contraction time, no force extremes and no force-recruitment values.
//
// The take-off velocity integrates the contact from the touchdown velocity of a fall from the
// test's drop height, applied where the fall ends (the last sample below the start-flight
// threshold before the contact), up to the take-off sample. The analysis takes the drop height
// from the test at construction (the results' DropHeight starts with it). A later change of
// the results' DropHeight moves only the displacement curve on the next ComputeResults.
class DropAnalysis : public ReboundAnalysis {
public:
    explicit DropAnalysis(CKyvFTestPerformance* performance);

    void FindPhases() override;
    void ComputeResults() override;

    // Height by flight time, cm; also stores FlightTime, TakeoffSample and LandingSample.
    double ComputeFlightHeight();
    // Reactive strength index and flight-to-contact ratio from the ground contact.
    void ComputeContactTime() override;

protected:
    // A landing after a fall (a sample at or below E before the first one at body weight) and a
    // rebound's take-off after it.
    bool HoldsJump() const override;

private:
    int fallEndSample_ = 0;     // the last sample below S before the contact (FindPhases)
    double touchdownSpeed_ = 0; // m/s, of the fall from the test's drop height
    // The landing and the rebound's first sample in the air that HoldsJump found, for the
    // FindPhases that follows it; -1 once used.
    mutable int foundLanding_ = -1;
    mutable int foundRebound_ = -1;
    // The first sample at or above E that HoldsJump found, for the ComputeContactTime of the
    // same construction; -1 once used, or when none was found.
    mutable int foundContact_ = -1;
};
