#pragma once

#include "analysis/CurveSearch.h"
#include "analysis/StandingJumpAnalysis.h"

// The analysis of a counter movement jump: standing, unloading, push-off, flight, landing. It
// also analyses the first jump of a fatigue series, whose carried values start the chain.
// Construction fails with ContractionTimeError when the curve never falls below the start-flight
// threshold.
class CMAnalysis : public StandingJumpAnalysis {
public:
    explicit CMAnalysis(CKyvFTestPerformance* performance);

    void FindPhases() override;
    void FindForceExtremes() override;

    // The lowest force of the unloading, where the starting strength is measured from.
    int StartingStrengthIndex() const { return startingStrengthIndex_; }

private:
    // From the unloading minimum before the peak, back to the last sample at or above 95 % of
    // body weight.
    int FindContractionStart(int peak) const override;
    int StartingStrengthBase() const override { return startingStrengthIndex_; }

    int startingStrengthIndex_ = 0;
    // Within Analyse, the blocks of samples up to the end of the phases, as FindPhases found it.
    CurveSearch::detail::BlockSummary phaseBlocks_;
};
