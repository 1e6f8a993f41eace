/*
 * Wraps MakeAnalysis so that a null result and a caught ContractionTimeError both fall through to
 * the same UnanalysedJump for that jump, and the returned pointer is never null.
 */
#include "views/StoredJumpAnalysis.h"

#include "analysis/AnalysisFactory.h"
#include "analysis/ContractionTimeError.h"
#include "analysis/UnanalysedJump.h"

namespace views {

std::unique_ptr<Analysis> AnalyseStoredJump(const CKyvFTest& test, CKyvFTestPerformance* jump,
                                            const Analysis* previous) {
    try {
        if (std::unique_ptr<Analysis> analysis = MakeAnalysis(jump, test, previous))
            return analysis;
    } catch (const ContractionTimeError&) {
    }
    return std::make_unique<UnanalysedJump>(jump);
}

} // namespace views
