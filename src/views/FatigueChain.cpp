#include "views/FatigueChain.h"

#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/FatigueCarryOver.h"

namespace views {

std::unique_ptr<Analysis> AnalyseFatigueJump(CKyvFTestPerformance* jump, const Analysis* previous) {
    if (!previous)
        return std::make_unique<CMAnalysis>(jump);
    return std::make_unique<FatigueAnalysis>(jump, FatigueCarryOver::From(previous->Results()));
}

} // namespace views
