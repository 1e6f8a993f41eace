/*
 * Picks the concrete analysis by the kind of the test passed in, while the Analysis constructor
 * reads sampling rate and body weight from the performance's own test, so both arguments must
 * belong together.
 */
#include "analysis/AnalysisFactory.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "data/CKyvFTest.h"
#include "data/TestKind.h"

std::unique_ptr<Analysis> MakeAnalysis(CKyvFTestPerformance* performance, const CKyvFTest& test,
                                       const Analysis* previous) {
    switch (test.Kind()) {
    case TestKind::CounterMovement:
        return std::make_unique<CMAnalysis>(performance);
    case TestKind::Squat:
        return std::make_unique<SquatAnalysis>(performance);
    case TestKind::Drop:
        return std::make_unique<DropAnalysis>(performance);
    case TestKind::Fatigue:
        // Checked before the carry-over below dereferences the pointer; with null there is no
        // earlier jump to take state from.
        if (!previous)
            return std::make_unique<CMAnalysis>(performance);
        return std::make_unique<FatigueAnalysis>(performance,
                                                 FatigueAnalysis::CarryOverAfter(*previous));
    default:
        return nullptr;
    }
}
