/*
 * Picks the analysis class for a jump by whether another analysis precedes it, reading `previous`
 * just for its carry-over.
 */
#include "views/FatigueChain.h"

#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"

namespace views {

std::unique_ptr<Analysis> AnalyseFatigueJump(CKyvFTestPerformance* jump, const Analysis* previous) {
    if (!previous)
        return std::make_unique<CMAnalysis>(jump);
    return std::make_unique<FatigueAnalysis>(jump, FatigueAnalysis::CarryOverAfter(*previous));
}

} // namespace views
