// The one place that picks an analysis for a recorded jump by its test's kind.

#include "AnalysisTestSupport.h"

#include "analysis/AnalysisFactory.h"
#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace analysis_testing;

namespace {

class AnalysisFactoryTest : public AnalysisFixture {};

// Runs the factory once per kind with no previous analysis. For Elasticity, GDA and GDASum it must
// return a null pointer.
TEST_F(AnalysisFactoryTest, EachJumpKindGetsItsOwnAnalysisAndOtherKindsNone) {
    struct Case {
        TestKind type;
        std::function<std::vector<float>()> curve;
        const std::type_info* made; // null: no analysis
    };
    const Case cases[] = {
        {TestKind::CounterMovement, HandCounterMovement, &typeid(CMAnalysis)},
        {TestKind::Squat, HandSquat, &typeid(SquatAnalysis)},
        {TestKind::Drop, HandDrop, &typeid(DropAnalysis)},
        {TestKind::Fatigue, HandCounterMovement, &typeid(CMAnalysis)}, // a series' first jump
        {TestKind::Elasticity, HandCounterMovement, nullptr},
        {TestKind::GDA, HandCounterMovement, nullptr},
        {TestKind::GDASum, HandCounterMovement, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Code(c.type));
        // The arguments after the curve are body weight, kind, sampling rate and drop height.
        Recording jump(c.curve(), 100, c.type, 1000, 400);
        const std::unique_ptr<Analysis> analysis = MakeAnalysis(jump.performance, jump.test);
        if (!c.made) {
            EXPECT_EQ(analysis, nullptr);
            // Leaves only this case; the assertion below would end the whole test on a null
            // pointer.
            continue;
        }
        ASSERT_NE(analysis, nullptr);
        const Analysis& made = *analysis;
        // Through a reference to a polymorphic class, typeid yields the object's real class. The
        // match is exact: a class derived from the expected one would fail here, where a
        // dynamic_cast would accept it.
        EXPECT_EQ(typeid(made), *c.made);
        EXPECT_EQ(analysis->Performance(), jump.performance);
        EXPECT_TRUE(analysis->Results().Analysed);
    }
}

TEST_F(AnalysisFactoryTest, TheDropAnalysisHasTheTestsDropHeightAndItsResultsFollowIt) {
    // Both recordings share curve, weight and rate, so a difference in the results can come only
    // from the drop height.
    Recording low(HandDrop(), 100, TestKind::Drop, 1000, 200);
    Recording high(HandDrop(), 100, TestKind::Drop, 1000, 600);
    const auto fromLow = MakeAnalysis(low.performance, low.test);
    const auto fromHigh = MakeAnalysis(high.performance, high.test);
    EXPECT_EQ(fromLow->Results().DropHeight, 200);
    EXPECT_EQ(fromHigh->Results().DropHeight, 600);
    // The fall's touchdown speed enters the take-off velocity.
    EXPECT_NE(fromLow->Results().TakeoffVelocity, fromHigh->Results().TakeoffVelocity);
    // Built without the factory from the same performance. The results can be compared exactly
    // because the same calculation runs on the same input.
    DropAnalysis direct(high.performance);
    EXPECT_EQ(fromHigh->Results().TakeoffVelocity, direct.Results().TakeoffVelocity);
    EXPECT_EQ(fromHigh->Results().DisplacementCurve, direct.Results().DisplacementCurve);
}

// A fatigue series: a counter movement jump, a hop, a touch that holds no jump, a hop. Each hop
// continues the one before it, across the touch as CarryOverAfter carries it.
TEST_F(AnalysisFactoryTest, AFatigueJumpContinuesThePreviousAnalysis) {
    Recording series(HandCounterMovement(), 100, TestKind::Fatigue, 1000);
    // A steady 60 under a body weight of 100, for 300 samples or 0.3 s: the force never drops away
    // for a flight.
    const std::vector<float> touch(300, 60.0f);
    for (const std::vector<float>& f : {HandFatigueJump(), touch, HandFatigueJump()}) {
        CKyvFTestPerformance jump;
        jump.SetData(f);
        // The analyses below take their pointers from the test, not from this local, which ends
        // with each pass.
        series.test.AddPerformance(jump);
    }
    std::vector<std::unique_ptr<Analysis>> chain;
    // Each analysis needs its predecessor, so the order matters; the first gets null. The raw
    // pointer stays valid while the vector grows, since growth moves the unique_ptrs and not the
    // analyses.
    for (CKyvFTestPerformance* p = series.test.FirstPerformance(); p;
         p = series.test.NextPerformance())
        chain.push_back(MakeAnalysis(p, series.test, chain.empty() ? nullptr : chain.back().get()));
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_NE(dynamic_cast<const CMAnalysis*>(chain[0].get()), nullptr);
    for (size_t i = 1; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* hop = dynamic_cast<const FatigueAnalysis*>(chain[i].get());
        ASSERT_NE(hop, nullptr);
        // For i = 3 the predecessor is the touch, chain[2], so the last hop must start from what
        // the touch passes on.
        const FatigueCarryOver expected = FatigueAnalysis::CarryOverAfter(*chain[i - 1]);
        EXPECT_EQ(hop->CarryOver().TotalImpulse, expected.TotalImpulse);
        EXPECT_EQ(hop->CarryOver().TotalSampleCount, expected.TotalSampleCount);
        EXPECT_EQ(hop->CarryOver().FinalForce, expected.FinalForce);
        EXPECT_EQ(hop->CarryOver().FinalDisplacement, expected.FinalDisplacement);
        EXPECT_EQ(hop->CarryOver().FlightTime, expected.FlightTime);
    }
    EXPECT_FALSE(chain[2]->Results().Analysed);
    EXPECT_TRUE(chain[3]->Results().Analysed);
    // Across the touch the flight runs on through its samples.
    EXPECT_GT(dynamic_cast<const FatigueAnalysis&>(*chain[3]).CarryOver().TotalSampleCount,
              chain[1]->Results().TotalSampleCount);
}

} // namespace
