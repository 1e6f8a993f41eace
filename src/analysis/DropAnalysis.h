#pragma once

#include "analysis/Analysis.h"

// The analysis of a drop jump: the person steps off a box, lands on the platform, rebounds and
// lands again. It has no contraction time, no force extremes and no force-recruitment values.
//
// The take-off velocity integrates the contact from the touchdown velocity of a fall from the
// test's drop height, applied where the fall ends (the last sample below the start-flight
// threshold before the contact), up to the take-off sample. The analysis takes the drop height
// from the test at construction (the results' DropHeight starts with it). A later change of
// the results' DropHeight moves only the displacement curve on the next ComputeResults.
class DropAnalysis : public Analysis {
public:
    explicit DropAnalysis(CKyvFTestPerformance* performance);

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
    // Height by flight time, cm; also stores FlightTime, TakeoffSample and LandingSample.
    double ComputeFlightHeight();
    // Reactive strength index and flight-to-contact ratio from the ground contact.
    void ComputeContactTime();

    // The valley before the push-off peak.
    int StartingStrengthIndex() const { return startingStrengthIndex_; }
    int LandingSample() const { return landingSample_; }
    int TakeoffSample() const { return takeoffSample_; }

private:
    int startingStrengthIndex_ = 0;
    int landingSample_ = 0;
    int takeoffSample_ = 0;
    int fallEndSample_ = 0;     // the last sample below S before the contact (FindPhases)
    double touchdownSpeed_ = 0; // m/s, of the fall from the test's drop height
};
