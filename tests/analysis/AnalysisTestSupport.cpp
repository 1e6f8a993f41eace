/*
 * Puts an analysis test into a known state and feeds it forces whose results can be worked out by
 * hand. The fixture swaps values in the shared settings object, so a jump sees the fixed
 * thresholds only if it is analysed between SetUp and TearDown. The curve builders append to one
 * vector, each ramp starting from the sample the previous call left, so the order of calls shapes
 * the curve.
 */
#include "AnalysisTestSupport.h"

#include "common/ScriptedResponder.h"

#include <utility>

namespace analysis_testing {

void AnalysisFixture::SetUp() {
    kept_[0] = settings.StartFlightThreshold;
    kept_[1] = settings.EndFlightThreshold;
    kept_[2] = settings.GetMaxPowerFormula();
    kept_[3] = settings.GetAveragePowerFormula();
    settings.StartFlightThreshold = 5;
    settings.EndFlightThreshold = 50;
    settings.SetMaxPowerFormula(0);
    settings.SetAveragePowerFormula(0);
}

// GoogleTest also runs this after a failed assertion in the test body, so changed settings do not
// leak into later tests. The slots must match the order in SetUp.
void AnalysisFixture::TearDown() {
    settings.StartFlightThreshold = kept_[0];
    settings.EndFlightThreshold = kept_[1];
    settings.SetMaxPowerFormula(kept_[2]);
    settings.SetAveragePowerFormula(kept_[3]);
}

Recording::Recording(std::vector<float> forces, int personWeight, TestKind type, int samplingRate,
                     int dropHeight) {
    test.SetType(type);
    test.SetPersonWeight(personWeight);
    // A rate above 65535 would wrap in this cast.
    test.SetSamplingRate(static_cast<std::uint16_t>(samplingRate));
    test.SetDropHeight(dropHeight);
    person.SetHeight(180);
    CKyvFTestPerformance jump;
    jump.SetData(std::move(forces));
    jump.SetDataType(RecordingUnit::Newtons);
    performance = test.AddPerformance(jump);
}

void LineTo(std::vector<float>& f, double to, int count) {
    // Read once before the loop, because push_back changes back(). On an empty vector the ramp is
    // flat at `to`. From 100 to 50 in 10 samples gives 95, 90 ... 50.
    const double from = f.empty() ? to : f.back();
    for (int i = 1; i <= count; ++i)
        f.push_back(static_cast<float>(from + (to - from) * i / count));
}

void Hold(std::vector<float>& f, double force, int count) {
    f.insert(f.end(), count, static_cast<float>(force));
}

} // namespace analysis_testing

namespace analysis_testing {

std::vector<float> HandCounterMovement() {
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, 50, 10);
    LineTo(f, 100, 10);
    LineTo(f, 300, 20);
    Hold(f, 300, 10);
    // Steps of 20 N: 280 at index 150, 100 at 159, 0 at 164. That zero and the 200 held next make
    // 201 samples in the air.
    LineTo(f, 0, 15);
    Hold(f, 0, 200);
    LineTo(f, 500, 5);
    LineTo(f, 100, 20);
    Hold(f, 100, 210);
    return f;
}

std::vector<float> HandSquat() {
    std::vector<float> f;
    Hold(f, 100, 100);
    LineTo(f, 300, 20);
    Hold(f, 300, 10);
    LineTo(f, 0, 15);
    Hold(f, 0, 200);
    LineTo(f, 500, 5);
    LineTo(f, 100, 20);
    Hold(f, 100, 230);
    return f;
}

std::vector<float> HandDrop() {
    std::vector<float> f;
    Hold(f, 0, 300);
    LineTo(f, 1000, 4);
    LineTo(f, 600, 10);
    LineTo(f, 900, 10);
    Hold(f, 900, 20);
    LineTo(f, 0, 15);
    Hold(f, 0, 250);
    LineTo(f, 500, 5);
    LineTo(f, 100, 20);
    Hold(f, 100, 166);
    return f;
}

std::vector<float> HandFatigueJump() {
    // Braces give one sample of 40 N; parentheses would give 40 zeros.
    std::vector<float> f{40};
    LineTo(f, 400, 4);
    LineTo(f, 200, 10);
    LineTo(f, 350, 10);
    Hold(f, 350, 20);
    LineTo(f, 0, 14);
    Hold(f, 0, 150);
    return f;
}

void ExpectStepFailure() {
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
}

void CheckStepFailureShown() {
    const auto& shown = testing_support::Responder().Shown();
    // Leaves the function on a wrong count, so shown[0] exists below.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, classlib::MessageKind::Error);
    EXPECT_EQ(shown[0].caption, "Exception");
    EXPECT_EQ(shown[0].text, "An error occured when opening the test,\nplease try again.");
}

void ExpectThePlainPassCurves(const TestResults& r, const std::vector<double>& a,
                              const std::vector<double>& b, double impulse,
                              const std::string& what) {
    ASSERT_EQ(r.ImpulseCurve.size(), a.size()) << what;
    ASSERT_EQ(r.DisplacementCurve.size(), b.size()) << what;
    // The length of a bounds both curves, so b must be at least as long.
    for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(r.ImpulseCurve[k], a[k]) << what << ", " << k;
        ASSERT_EQ(r.DisplacementCurve[k], b[k]) << what << ", " << k;
    }
    EXPECT_EQ(r.TotalImpulse, impulse) << what;
}

} // namespace analysis_testing
