#pragma once

#include "analysis/AnalysisSeries.h"
#include "analysis/TestResults.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analysis_testing {

// Each test starts from the [Analysis] defaults of the settings object and may change them;
// the values the object had are put back afterwards.
class AnalysisFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Settings& settings = Settings::Instance();

private:
    int kept_[4] = {};
};

// A person, a jump test of one kind and one recorded jump in it. Not copyable: the performance
// pointer names the test's own copy.
class Recording {
public:
    Recording(std::vector<float> forces, int personWeight,
              TestKind type = TestKind::CounterMovement, int samplingRate = 1200,
              int dropHeight = 0);
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    CKyvPerson person{nullptr};
    CKyvFTest test{&person};
    CKyvFTestPerformance* performance = nullptr;
};

// A series as a view would implement it: records what the analysis did to it.
class FakeSeries : public AnalysisSeries {
public:
    void Clear() override { points.clear(); }
    void AddXY(double x, double y) override { points.push_back({x, y}); }
    bool Active() const override { return active; }
    void SetActive(bool value) override { active = value; }
    void Release() override { ++released; }

    struct Point {
        double x, y;
    };
    std::vector<Point> points;
    bool active = true;
    int released = 0;
};

// Appends `count` samples going linearly from the last sample (exclusive) to `to` (inclusive).
void LineTo(std::vector<float>& f, double to, int count);
// Appends `count` samples of a constant force.
void Hold(std::vector<float>& f, double force, int count);

// Checks that the analysis's impulse and displacement curves hold a plain pass's values a and b
// to the last bit, and its total impulse the pass's; `what` names the case in the messages.
void ExpectThePlainPassCurves(const TestResults& r, const std::vector<double>& a,
                              const std::vector<double>& b, double impulse,
                              const std::string& what);

} // namespace analysis_testing

namespace analysis_testing {

// Hand-made curves at 1000 samples per second for a body weight of 100 N, piecewise linear
// between the samples, so the trapezoid sums are the exact areas. The indices they produce are
// worked out beside the tests that use them.
//
// Counter movement: standing 0-99, unloading to 50 N at 109, back to 100 N at 119, rise to
// 300 N at 139, plateau to 149, fall to 0 N at 164, flight 164-364, landing, standing. 600 samples.
std::vector<float> HandCounterMovement();
// Squat: standing 0-99, rise to 300 N at 119, plateau to 129, fall to 0 N at 144, flight to
// 344, landing, standing. 600 samples.
std::vector<float> HandSquat();
// Drop: empty plate 0-299, impact to 1000 N at 303, valley of 600 N at 313, push-off plateau
// of 900 N 323-343, take-off at 358, flight to 608, landing, standing. 800 samples.
std::vector<float> HandDrop();
// One fatigue jump: landing at 40 N, impact 400 N at 4, valley 200 N at 14, plateau 350 N
// 24-44, take-off at 58, flight to the end. 209 samples.
std::vector<float> HandFatigueJump();

// The one message the analysis guard shows when a step fails, answered with OK beforehand by
// ExpectStepFailure and checked by CheckStepFailureShown.
void ExpectStepFailure();
void CheckStepFailureShown();

} // namespace analysis_testing
