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
// caller (ContractionTimeError for a counter movement or squat jump that never leaves the plate;
// classlib::Exception for a test without sampling rate).
//
// A step of the constructor that fails is told once in a message box and leaves the results
// as far as they got: Analysis::StepFailed says so, the one way to ask. Afterwards a caller runs
// again only these steps, outside the constructor's guard, so that a step that fails there
// throws its classlib::Exception to the caller and shows nothing:
// - ComputeResults, after the flags moved (every view and test window; the test windows and
//   the export count a throw as a jump without results);
// - FindForceExtremes with it, where the force extremes are shown (the jump view, the export,
//   the test comparison);
// - ComputeContractionTime as well, where the comparison of tests runs the steps once more
//   after a step failed or the results stayed not analysed.
// A recording left not analysed (Results().Analysed false) stays so: each step then leaves its
// results as they are.
std::unique_ptr<Analysis> MakeAnalysis(CKyvFTestPerformance* performance, const CKyvFTest& test,
                                       const Analysis* previous = nullptr);
