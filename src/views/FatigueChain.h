#pragma once

#include <memory>

class Analysis;
class CKyvFTestPerformance;

namespace views {

// The analysis of one jump of a fatigue series, as every view of the series makes it: the first
// jump (no previous analysis) as a counter movement jump, each later one as a fatigue jump that
// continues the totals the previous analysis carried over (across a jump that could not be
// analysed, those of the last one that was, see FatigueAnalysis::CarryOverAfter). The analysis
// does its whole work in its constructor; what that throws reaches the caller.
std::unique_ptr<Analysis> AnalyseFatigueJump(CKyvFTestPerformance* jump, const Analysis* previous);

} // namespace views
