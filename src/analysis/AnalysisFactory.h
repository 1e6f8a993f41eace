#pragma once

#include <memory>

class Analysis;
class CKyvFTest;
class CKyvFTestPerformance;

// The analysis of one recorded jump of `test` by the test's kind: a counter movement, squat or
// drop jump (the drop analysis takes the test's drop height itself), or a jump of a fatigue
// series that continues `previous`, the analysis of the jump before it (across a jump that
// could not be analysed, see FatigueAnalysis::CarryOverAfter); the first jump of a series,
// without a previous one, is analysed as a counter movement jump. Null for a kind that records
// no jumps. The analysis does its whole work in its constructor; what that throws reaches the
// caller.
std::unique_ptr<Analysis> MakeAnalysis(CKyvFTestPerformance* performance, const CKyvFTest& test,
                                       const Analysis* previous = nullptr);
