#pragma once

#include "analysis/Analysis.h"

// A recorded jump that the analysis of its kind could not be made for (a counter movement or
// squat jump that never leaves the plate) or that is not to be analysed (a test with a body
// weight of 0). It keeps the jump's place among the analyses of a view, so the other jumps of the
// test still open: its results stay not analysed and every operation leaves them as they are.
class UnanalysedJump : public Analysis {
public:
    explicit UnanalysedJump(CKyvFTestPerformance* performance) : Analysis(performance) {}

    void FindPhases() override {}
    void ComputeResults() override {}
    void ComputeContractionTime() override {}
    void FindForceExtremes() override {}
    int GetTimeBetweenForces(int, int) override { return 0; }
    int GetRateOfForce(int, int) override { return 0; }
    int GetTimeBetweenPercents(int, int) override { return 0; }
    int GetRateBetweenPercents(int, int) override { return 0; }
    int GetMaxRateOfForce(int) override { return 0; }

protected:
    bool HoldsJump() const override { return false; }
};
