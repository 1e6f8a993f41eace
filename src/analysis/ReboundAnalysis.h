#pragma once

#include "analysis/Analysis.h"
#include "analysis/CurveSearch.h"

// The analyses of a rebound from a landing, the drop jump and each jump of a fatigue series:
// the same steps of construction (phases, results, contact time), the same push-off peak and
// starting strength, the same measure of the ground contact. No contraction time, no force
// extremes, and every force-recruitment value is 0.
class ReboundAnalysis : public Analysis {
public:
    void ComputeContractionTime() override {}
    void FindForceExtremes() override {}
    int GetTimeBetweenForces(int, int) override { return 0; }
    int GetRateOfForce(int, int) override { return 0; }
    int GetTimeBetweenPercents(int, int) override { return 0; }
    int GetRateBetweenPercents(int, int) override { return 0; }
    int GetMaxRateOfForce(int) override { return 0; }

    // The steps of construction: phases, results, contact time.
    void Analyse();
    // The results of the ground contact (reactive strength index, flight-to-contact ratio).
    virtual void ComputeContactTime() = 0;

    // The valley before the push-off peak.
    int StartingStrengthIndex() const { return startingStrengthIndex_; }
    // The flight's first and last samples, found with the flight height.
    int TakeoffSample() const { return takeoffSample_; }
    int LandingSample() const { return landingSample_; }

protected:
    using Analysis::Analysis;

    // The push-off peak backwards from e down to s + 1 and the valley before it, which becomes
    // the starting strength index; stores RelativeMaxForce. Called once the integration has found
    // every sample a number.
    CurveSearch::PushOffPeak FindPushOff(int s, int e);
    // The force rise over 30 ms from the valley of the push-off.
    double StartingStrength(const CurveSearch::PushOffPeak& peak) const;
    // The ground contact, ms: from the first sample at or above `threshold` to the first sample
    // at or below it a few samples later. Stores the reactive strength index and the
    // flight-to-contact ratio; a contact of 0 ms is an arithmetic fault. `found`, when not -1, is
    // that first sample, already found.
    double MeasureContact(int threshold, int found = -1);

    int takeoffSample_ = 0;
    int landingSample_ = 0;

private:
    int startingStrengthIndex_ = 0;
};
