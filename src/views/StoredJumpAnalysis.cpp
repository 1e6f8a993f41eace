#include "views/StoredJumpAnalysis.h"

#include "analysis/CMAnalysis.h"
#include "analysis/ContractionTimeError.h"
#include "analysis/DropAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "analysis/UnanalysedJump.h"
#include "data/CKyvFTest.h"
#include "views/FatigueChain.h"
#include "views/FatigueViewTexts.h"
#include "views/JumpViewTexts.h"

namespace views {

namespace {

std::unique_ptr<Analysis> AnalysisOfKind(const CKyvFTest& test, CKyvFTestPerformance* jump,
                                         const Analysis* previous) {
    switch (test.Kind()) {
    case TestKind::CounterMovement:
        return std::make_unique<CMAnalysis>(jump);
    case TestKind::Squat:
        return std::make_unique<SquatAnalysis>(jump);
    case TestKind::Fatigue:
        return AnalyseFatigueJump(jump, previous);
    default: {
        auto drop = std::make_unique<DropAnalysis>(jump);
        drop->Results().DropHeight = test.DropHeight();
        return drop;
    }
    }
}

} // namespace

std::unique_ptr<Analysis> AnalyseStoredJump(const CKyvFTest& test, CKyvFTestPerformance* jump,
                                            const Analysis* previous) {
    try {
        return AnalysisOfKind(test, jump, previous);
    } catch (const ContractionTimeError&) {
        return std::make_unique<UnanalysedJump>(jump);
    }
}

} // namespace views
