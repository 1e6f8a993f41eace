#pragma once

#include "analysis/StandingJumpAnalysis.h"

// The analysis of a squat jump: a still squat at about body weight, push-off without unloading,
// flight, landing. Construction fails with ContractionTimeError when the curve never falls below
// the start-flight threshold.
class SquatAnalysis : public StandingJumpAnalysis {
public:
    explicit SquatAnalysis(CKyvFTestPerformance* performance);

    void FindPhases() override;
    void FindForceExtremes() override;

private:
    // From the peak back to the last sample at or below 105 % of body weight.
    int FindContractionStart(int peak) const override;
    int StartingStrengthBase() const override;
};
