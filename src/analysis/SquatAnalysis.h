#pragma once

#include "analysis/Analysis.h"

// The analysis of a squat jump: a still squat at about body weight, push-off without unloading,
// flight, landing. Construction fails with ContractionTimeError when the curve never falls below
// the start-flight threshold.
class SquatAnalysis : public Analysis {
public:
    explicit SquatAnalysis(CKyvFTestPerformance* performance);

    void FindPhases() override;
    void ComputeResults() override;
    void ComputeContractionTime() override;
    void FindForceExtremes() override;

    // The steps of construction: phases, contraction time, results, force extremes.
    void Analyse();
    // Height by flight time, cm; also stores FlightTime.
    double ComputeFlightHeight();
};
