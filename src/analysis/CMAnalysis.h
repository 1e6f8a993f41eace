#pragma once

#include "analysis/Analysis.h"

// The analysis of a counter movement jump: standing, unloading, push-off, flight, landing. It
// also analyses the first jump of a fatigue series, whose carried values start the chain.
// Construction fails with ContractionTimeError when the curve never falls below the start-flight
// threshold.
class CMAnalysis : public Analysis {
public:
    explicit CMAnalysis(CKyvFTestPerformance* performance);

    void FindPhases() override;
    void ComputeResults() override;
    void ComputeContractionTime() override;
    void FindForceExtremes() override;

    // The steps of construction: phases, contraction time, results, force extremes.
    void Analyse();
    // Height by flight time, cm; also stores FlightTime, PhaseTime and FlightTimeRatio.
    double ComputeFlightHeight();

    // The lowest force of the unloading, where the starting strength is measured from.
    int StartingStrengthIndex() const { return startingStrengthIndex_; }

private:
    int startingStrengthIndex_ = 0;
};
