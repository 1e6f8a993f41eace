#pragma once

#include <memory>

class Analysis;
class CKyvFTest;
class CKyvFTestPerformance;

namespace views {

// The analysis of one recorded jump of a stored test, as every view and comparison of the test
// makes it: MakeAnalysis by the test's kind, a fatigue jump continuing `previous`. A jump that
// never leaves the plate, or of a kind that records no jumps, keeps its place as a jump without
// results, so the test's other jumps still count. What else the analysis throws reaches the
// caller.
std::unique_ptr<Analysis> AnalyseStoredJump(const CKyvFTest& test, CKyvFTestPerformance* jump,
                                            const Analysis* previous = nullptr);

} // namespace views
