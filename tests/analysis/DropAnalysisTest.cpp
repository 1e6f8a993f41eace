// The drop jump analysis on hand-made curves.

#include "AnalysisTestSupport.h"

#include "analysis/DropAnalysis.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace analysis_testing;

namespace {

class DropAnalysisTest : public AnalysisFixture {};

// HandDrop at 1000 samples per second, W = 100 N, from a 400 mm box: the landing force reaches W
// at 300, so the contact sample is 299 and the analysed phase starts 200 samples earlier, at 99.
// The first sample below 5 N after 299 + 210 is 509 (in the flight); back from there the last
// sample at or above W is 356, and the take-off (first sample below 5 N) 358. Flight from 358 to
// the last sample at or below 50 N before the landing, 608: 250 samples. Contact from 300 (first
// >= 50 N) to 358 (first <= 50 N from 305): 58 ms. The fall ends at 299, the last sample below
// 5 N before the contact: the take-off velocity integrates 299 ... 358.
TEST_F(DropAnalysisTest, PhasesAndResultsOfTheHandCurve) {
    Recording jump(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    const double m = 100 * 0.10193679918450560;
    EXPECT_EQ(r.DropHeight, 400);
    EXPECT_EQ(r.StartFlag, 99);
    EXPECT_EQ(r.AutoStartFlag, 99);
    EXPECT_EQ(r.TakeoffIndex, 358);
    EXPECT_EQ(r.EndFlag, 358);
    EXPECT_EQ(r.AutoEndFlag, 358);
    EXPECT_EQ(analysis.TakeoffSample(), 358);
    EXPECT_EQ(analysis.LandingSample(), 608);
    EXPECT_DOUBLE_EQ(r.FlightTime, 250);
    EXPECT_NEAR(r.HeightByFlightTime, 7.6640625, 1e-12);
    EXPECT_NEAR(r.TakeoffVelocity, 0.7645067928170977, 1e-12);
    EXPECT_NEAR(r.HeightByTakeoffVelocity, 2.978953293901553, 1e-12);
    EXPECT_NEAR(r.ReactiveStrengthIndex, 2.978953293901553 * 10 / 58, 1e-12);
    EXPECT_NEAR(r.FlightTimeRatio, 250.0 / 58, 1e-12);
    // The window's net impulse is shifted by its mean over the contact 300 ... 357.
    EXPECT_NEAR(r.MaxImpulse, 16.795948275862056, 1e-9);
    EXPECT_NEAR(r.MaxCurveImpulse, 16.795948275862056, 1e-9);
    EXPECT_NEAR(r.MaxVelocity, 16.795948275862056 / m, 1e-9);
    ASSERT_EQ(r.ImpulseCurve.size(), 259u); // e - s values, from StartFlag on
    EXPECT_NEAR(r.ImpulseCurve[0], 0.3659482758620818, 1e-9);
    // Push-off peak 900 N (first plateau sample 323); the valley before it is 313 (600 N).
    EXPECT_EQ(r.MaxForce, 900);
    EXPECT_NEAR(r.RelativeMaxForce, 88.29, 1e-9);
    EXPECT_EQ(analysis.StartingStrengthIndex(), 313);
    EXPECT_EQ(r.StartingStrength, 900 - 600); // 30 ms after the valley
    EXPECT_NEAR(r.MaxPower, 980.019, 1e-6);
    EXPECT_NEAR(r.MeanPower, 149.92397635135114, 1e-9);
    EXPECT_NEAR(r.MeanForce, 163.12741312741312, 1e-9);
    EXPECT_EQ(r.LastSampleForce, 100);
    EXPECT_EQ(r.FirstSampleForce, 0);
    // No contraction, extremes, carried values or power per kilogram.
    EXPECT_EQ(r.ContractionTime, 0);
    EXPECT_EQ(r.MinForceIndex, 0);
    EXPECT_EQ(r.MaxForceIndex, 0);
    EXPECT_EQ(r.PhaseTime, 0);
    EXPECT_EQ(r.TotalSampleCount, 0);
    EXPECT_EQ(r.RelativeMaxPower, 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// First and last samples an int cannot hold come out as its ends (they were converted as they
// stood, which is undefined there).
TEST_F(DropAnalysisTest, EndSamplesBeyondTheRangeOfAnIntComeOutClamped) {
    Recording jump(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    std::vector<float>& f = jump.performance->Data();
    f.front() = 3e9f;
    f.back() = -5e9f;
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().FirstSampleForce, std::numeric_limits<int>::max());
    EXPECT_EQ(analysis.Results().LastSampleForce, std::numeric_limits<int>::min());
}

// Also after a long stretch in the air before the fall, whose box height is filled while the
// analysed window's displacement runs and after it.
TEST_F(DropAnalysisTest, DisplacementStartsAtTheBoxHeightAndHoldsAfterTheTakeoff) {
    for (int lead : {0, 3000}) {
        std::vector<float> f;
        Hold(f, 0, lead);
        const std::vector<float> drop = HandDrop();
        f.insert(f.end(), drop.begin(), drop.end());
        Recording jump(f, 100, TestKind::Drop, 1000, 400);
        DropAnalysis analysis(jump.performance);
        const ResultCurve& b = analysis.Results().DisplacementCurve;
        ASSERT_EQ(b.size(), 800u + lead);
        ASSERT_EQ(analysis.Results().StartFlag, 99 + lead);
        for (int k = 0; k < 99 + lead; ++k)
            ASSERT_EQ(b[k], 0.4) << lead << ", " << k;
        EXPECT_NEAR(b[358 + lead], 0.2100348046982764, 1e-9) << lead;
        for (int k = 358 + lead; k < 800 + lead; ++k)
            ASSERT_EQ(b[k], b[357 + lead]) << lead << ", " << k;
        EXPECT_NEAR(analysis.Results().MaxDisplacement, 0.40008473810344836, 1e-12) << lead;
    }
}

TEST_F(DropAnalysisTest, ALaterDropHeightMovesOnlyTheDisplacement) {
    Recording jump(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    const TestResults before = analysis.Results();
    analysis.Results().DropHeight = 200;
    analysis.ComputeResults();
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.DisplacementCurve[0], 0.2);
    EXPECT_NEAR(r.MaxDisplacement, 0.20008473810344832, 1e-12);
    EXPECT_NEAR(r.DisplacementCurve[799], 0.010034804698276037, 1e-9);
    EXPECT_EQ(r.TakeoffVelocity, before.TakeoffVelocity);
    EXPECT_EQ(r.HeightByTakeoffVelocity, before.HeightByTakeoffVelocity);
    EXPECT_EQ(r.HeightByFlightTime, before.HeightByFlightTime);
    EXPECT_EQ(r.MaxVelocity, before.MaxVelocity);
    EXPECT_EQ(r.MaxForce, before.MaxForce);
    EXPECT_EQ(r.MaxPower, before.MaxPower);
    EXPECT_EQ(r.MeanPower, before.MeanPower);
    EXPECT_EQ(r.ImpulseCurve, before.ImpulseCurve);
    EXPECT_EQ(r.ReactiveStrengthIndex, before.ReactiveStrengthIndex);
    EXPECT_EQ(r.FlightTimeRatio, before.FlightTimeRatio);
}

// The take-off velocity integrates the contact from the touchdown velocity of the fall, so it
// neither depends on where the analysed phase starts nor on the 200 samples of falling before.
TEST_F(DropAnalysisTest, TakeoffVelocityStartsFromTheTouchdownVelocity) {
    Recording fromBox(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(fromBox.performance);
    Recording noBox(HandDrop(), 100, TestKind::Drop, 1000, 0);
    DropAnalysis withoutHeight(noBox.performance);
    // The contact's net impulse from 299 to 358 over m.
    EXPECT_NEAR(withoutHeight.Results().TakeoffVelocity, 3.5659349999999983, 1e-12);
    EXPECT_NEAR(analysis.Results().TakeoffVelocity, 3.5659349999999983 - std::sqrt(2 * 9.81 * 0.4),
                1e-12);

    const double takeoffVelocity = analysis.Results().TakeoffVelocity;
    const double maxVelocity = analysis.Results().MaxVelocity;
    analysis.SetStartFlag(250);
    analysis.SetEndFlag(380);
    analysis.ComputeResults();
    EXPECT_EQ(analysis.Results().TakeoffVelocity, takeoffVelocity);
    EXPECT_NE(analysis.Results().MaxVelocity, maxVelocity);
}

TEST_F(DropAnalysisTest, ForceRecruitmentIsAlwaysZero) {
    Recording jump(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    EXPECT_EQ(analysis.GetTimeBetweenForces(0, 1000), 0);
    EXPECT_EQ(analysis.GetRateOfForce(0, 1000), 0);
    EXPECT_EQ(analysis.GetTimeBetweenPercents(0, 90), 0);
    EXPECT_EQ(analysis.GetRateBetweenPercents(0, 90), 0);
    EXPECT_EQ(analysis.GetMaxRateOfForce(15), 0);
}

TEST_F(DropAnalysisTest, AContactBeginningAtTheEndFlagOrAfterItShiftsNothing) {
    Recording jump(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    analysis.SetEndFlag(300); // the first sample at or above E from StartFlag
    ASSERT_NO_THROW(analysis.ComputeResults());
    EXPECT_TRUE(std::isnan(analysis.Results().MaxImpulse));

    analysis.SetEndFlag(290); // contact after the end: nothing to shift by
    analysis.ComputeResults();
    const TestResults& r = analysis.Results();
    ASSERT_EQ(r.ImpulseCurve.size(), 191u);
    EXPECT_EQ(r.ImpulseCurve[0], 0);
    // Falling for 190 samples: the net impulse is -W dt per sample.
    EXPECT_NEAR(r.ImpulseCurve[190], -190 * 100 * 0.001, 1e-9);
}

// A recording with no contact (nobody on the plate), no fall before it or no rebound after it
// holds no drop jump: not analysed, no message, and no number comes of it.
TEST_F(DropAnalysisTest, ARecordingWithoutContactFallOrReboundIsNotAnalysed) {
    std::vector<float> landedOnly = HandDrop();
    landedOnly.resize(340); // the recording stops during the contact
    const std::vector<float> drop = HandDrop();
    std::vector<float> standingFirst(50, 900.0f);
    standingFirst.insert(standingFirst.end(), drop.begin() + 300, drop.end());
    const std::vector<float> cases[] = {std::vector<float>(6000, 0.0f), landedOnly, standingFirst};
    for (const std::vector<float>& f : cases) {
        Recording jump(f, 700, TestKind::Drop, 1200, 300);
        DropAnalysis analysis(jump.performance);
        analysis.ComputeResults();
        const TestResults& r = analysis.Results();
        EXPECT_FALSE(r.Analysed) << f.size();
        EXPECT_EQ(r.HeightByFlightTime, 0) << f.size();
        EXPECT_EQ(r.FlightTime, 0) << f.size();
        EXPECT_EQ(r.ReactiveStrengthIndex, 0) << f.size();
    }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// A rebound whose recording stops in the air: the flight runs to the last sample as before, and
// the results say that it measures only the recording's end.
TEST_F(DropAnalysisTest, ARecordingThatEndsInTheAirIsMarked) {
    Recording whole(HandDrop(), 100, TestKind::Drop, 1000, 400);
    DropAnalysis landed(whole.performance);
    EXPECT_FALSE(landed.Results().EndsInFlight);
    std::vector<float> f = HandDrop();
    f.resize(560); // 202 ms into the 250 ms flight
    Recording cut(f, 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(cut.performance);
    const TestResults& r = analysis.Results();
    EXPECT_TRUE(r.Analysed);
    EXPECT_TRUE(r.EndsInFlight);
    // What the contact gives stays.
    EXPECT_EQ(r.TakeoffVelocity, landed.Results().TakeoffVelocity);
    EXPECT_EQ(r.ReactiveStrengthIndex, landed.Results().ReactiveStrengthIndex);
}

TEST_F(DropAnalysisTest, ALandingWithinTheFirst200SamplesStartsAtTheFirstSample) {
    std::vector<float> f = HandDrop();
    f.erase(f.begin(), f.begin() + 250); // the landing at 50
    Recording jump(f, 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.StartFlag, 0);
    EXPECT_EQ(r.TakeoffIndex, 108);
    EXPECT_EQ(r.ImpulseCurve.size(), 108u);
    EXPECT_DOUBLE_EQ(r.FlightTime, 250);
    EXPECT_NEAR(r.TakeoffVelocity, 3.5659349999999983 - std::sqrt(2 * 9.81 * 0.4), 1e-12);
}

// A soft touchdown (10 N per sample from 0 N at 299) and a soft take-off (50 N per sample down
// to 0 N at 399), straight between the samples, so the trapezoid sums are the exact areas: the
// body touches down at 299 with the fall's velocity and leaves at 399 with that velocity plus
// the contact's net impulse over m, 64 N s of force less 100 samples of W dt (54 N s). The force
// reaches E only at 304 and 398: the contact time stays between those crossings, 94 ms.
TEST_F(DropAnalysisTest, ASoftTouchdownIsIntegratedFromWhereTheFallEnds) {
    std::vector<float> f;
    Hold(f, 0, 300);
    LineTo(f, 200, 20);  // 319
    LineTo(f, 1000, 20); // 339
    Hold(f, 1000, 40);   // 379
    LineTo(f, 0, 20);    // 399
    Hold(f, 0, 250);     // 649
    LineTo(f, 500, 5);
    LineTo(f, 100, 20);
    Hold(f, 100, 150);
    Recording jump(f, 100, TestKind::Drop, 1000, 400);
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    const double m = 100 * 0.10193679918450560;
    ASSERT_EQ(r.TakeoffIndex, 399);
    EXPECT_NEAR(r.TakeoffVelocity, 54 / m - std::sqrt(2 * 9.81 * 0.4), 1e-9);
    EXPECT_DOUBLE_EQ(r.FlightTime, 250);
    EXPECT_NEAR(r.FlightTimeRatio, 250.0 / 94, 1e-12);
    EXPECT_NEAR(r.ReactiveStrengthIndex, r.HeightByTakeoffVelocity * 10 / 94, 1e-12);
}

TEST_F(DropAnalysisTest, PeakAndValleySearchesStayInsideTheRecording) {
    // A recording cut right at the take-off: the peak search would read two samples past it, the
    // valley search two before the first sample.
    std::vector<float> f;
    Hold(f, 0, 205);
    LineTo(f, 300, 3);
    Hold(f, 300, 250);
    LineTo(f, 0, 3);
    Recording jump(f, 100, TestKind::Drop, 1000, 100);
    DropAnalysis analysis(jump.performance);
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.MaxForce, 300);
    EXPECT_EQ(r.EndFlag, int(f.size()) - 1);
    EXPECT_EQ(analysis.StartingStrengthIndex(), 0);
}

// The samples outside the analysed phase (99 ... 357 of HandDrop's 800) enter no integration:
// they are checked where the displacement curve is filled before and after it. A sample that is
// no number at either end of the recording, at either edge of the phase, or anywhere in between
// still leaves the jump not analysed, without a message.
TEST_F(DropAnalysisTest, ASampleThatIsNoNumberOutsideThePhaseLeavesTheJumpNotAnalysed) {
    const int positions[] = {0,   1,   2,   8,   9,   50,  96,  97,  98,
                             358, 359, 365, 366, 600, 790, 797, 798, 799};
    for (const int at : positions)
        for (const float value : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
            std::vector<float> f = HandDrop();
            ASSERT_EQ(f.size(), 800u);
            f[size_t(at)] = value;
            Recording jump(f, 100, TestKind::Drop, 1000, 400);
            DropAnalysis analysis(jump.performance);
            const TestResults& r = analysis.Results();
            EXPECT_FALSE(r.Analysed) << at << " " << value;
            EXPECT_TRUE(r.DisplacementCurve.empty()) << at << " " << value;
        }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

} // namespace
