// What every analysis kind shares: construction, flags, settings, the chart series handles and
// the guard around the steps.

#include "AnalysisTestSupport.h"

#include "analysis/CMAnalysis.h"
#include "analysis/ContractionTimeError.h"
#include "analysis/DropAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace analysis_testing;

namespace {

class AnalysisBaseTest : public AnalysisFixture {};

TEST_F(AnalysisBaseTest, ConstructionTakesRateWeightAndCentreOfPressureFromTheTest) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1200);
    jump.performance->ResizeDataXY(3);
    jump.performance->DataX()[1] = 12.5f;
    jump.performance->DataY()[2] = -4.0f;
    CMAnalysis analysis(jump.performance);

    const TestResults& r = analysis.Results();
    EXPECT_DOUBLE_EQ(r.SampleTime, 1.0 / 1200);
    EXPECT_EQ(r.BodyWeight, 100.0f);
    EXPECT_EQ(std::vector<float>(r.DataX.begin(), r.DataX.end()),
              (std::vector<float>{0, 12.5f, 0}));
    EXPECT_EQ(std::vector<float>(r.DataY.begin(), r.DataY.end()),
              (std::vector<float>{0, 0, -4.0f}));
    // The performance's own series, not copies.
    EXPECT_EQ(r.DataX.data(), jump.performance->DataX().data());
    EXPECT_EQ(r.DataY.data(), jump.performance->DataY().data());
    EXPECT_TRUE(r.Analysed);
    EXPECT_EQ(analysis.Performance(), jump.performance);
    EXPECT_EQ(analysis.SyncOffset(), 0);
    EXPECT_EQ(analysis.JumpIndex, 0);
    EXPECT_FALSE(analysis.SeriesVisible());
    EXPECT_EQ(analysis.LineSeries1(), nullptr);
    EXPECT_EQ(analysis.EndPointSeries(), nullptr);
}

TEST_F(AnalysisBaseTest, ConstructionWithoutATestOrRateFailsBeforeAnyStep) {
    EXPECT_THROW(CMAnalysis(nullptr), classlib::Exception);
    CKyvFTestPerformance orphan;
    orphan.SetData({100, 0, 0});
    EXPECT_THROW(DropAnalysis{&orphan}, classlib::Exception);
    Recording noRate(HandCounterMovement(), 100, TestKind::CounterMovement, 0);
    EXPECT_THROW(SquatAnalysis{noRate.performance}, classlib::Exception);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

TEST_F(AnalysisBaseTest, ThresholdsAreReadFromTheSettingsEachTime) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    EXPECT_EQ(analysis.GetStartFlightThreshold(), 5);
    EXPECT_EQ(analysis.GetEndFlightThreshold(), 50);
    settings.StartFlightThreshold = 7;
    settings.EndFlightThreshold = 80;
    EXPECT_EQ(analysis.GetStartFlightThreshold(), 7);
    EXPECT_EQ(analysis.GetEndFlightThreshold(), 80);
}

TEST_F(AnalysisBaseTest, MovedFlagsChangeTheResultsButNotTheAutomaticFlags) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults before = analysis.Results();
    analysis.SetStartFlag(120);
    analysis.SetEndFlag(150);
    analysis.ComputeResults();
    const TestResults& r = analysis.Results();
    EXPECT_EQ(r.StartFlag, 120);
    EXPECT_EQ(r.EndFlag, 150);
    EXPECT_EQ(r.AutoStartFlag, 100);
    EXPECT_EQ(r.AutoEndFlag, 164);
    EXPECT_NE(r.TakeoffVelocity, before.TakeoffVelocity);
    EXPECT_EQ(r.PhaseTime, 30);
    // The flight is found from the automatic start, so it stays.
    EXPECT_EQ(r.FlightTime, before.FlightTime);
}

TEST_F(AnalysisBaseTest, SyncOffsetAndJumpIndexAreTheViewsOwn) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    const TestResults before = analysis.Results();
    analysis.SetSyncOffset(-250);
    analysis.JumpIndex = 3;
    analysis.ComputeResults();
    EXPECT_EQ(analysis.SyncOffset(), -250);
    EXPECT_EQ(analysis.JumpIndex, 3);
    EXPECT_EQ(analysis.Results().TakeoffVelocity, before.TakeoffVelocity);
}

TEST_F(AnalysisBaseTest, SeriesVisibilityReachesOnlyTheSeriesSetSoFar) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    auto force = std::make_shared<FakeSeries>();
    auto marker = std::make_shared<FakeSeries>();
    analysis.SetLineSeries1(force);
    analysis.SetStartPointSeries(marker);
    analysis.SetSeriesVisible(false);
    EXPECT_FALSE(analysis.SeriesVisible());
    EXPECT_FALSE(force->active);
    EXPECT_FALSE(marker->active);

    auto later = std::make_shared<FakeSeries>();
    analysis.SetLineSeries3(later);
    EXPECT_TRUE(later->active); // keeps its own state until the next call
    analysis.SetSeriesVisible(true);
    EXPECT_TRUE(force->active);
    EXPECT_TRUE(later->active);
    EXPECT_EQ(analysis.LineSeries1(), force);
    EXPECT_EQ(analysis.LineSeries3(), later);
    EXPECT_EQ(analysis.StartPointSeries(), marker);
    EXPECT_EQ(analysis.LineSeries2(), nullptr);
}

TEST_F(AnalysisBaseTest, AnAnalysisMayOutliveTheSeriesOfItsView) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    CMAnalysis analysis(jump.performance);
    auto kept = std::make_shared<FakeSeries>();
    {
        auto gone = std::make_shared<FakeSeries>();
        analysis.SetLineSeries1(gone);
        analysis.SetLineSeries2(kept);
    } // the view and its chart are destroyed first
    kept.reset();
    EXPECT_EQ(analysis.LineSeries1(), nullptr);
    EXPECT_EQ(analysis.LineSeries2(), nullptr);
    analysis.SetSeriesVisible(false); // touches nothing that is gone
    EXPECT_FALSE(analysis.SeriesVisible());
}

TEST_F(AnalysisBaseTest, DestroyingTheAnalysisReleasesLiveSeriesButNeverFreesThem) {
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    auto force = std::make_shared<FakeSeries>();
    auto path = std::make_shared<FakeSeries>();
    {
        std::unique_ptr<Analysis> analysis = std::make_unique<CMAnalysis>(jump.performance);
        analysis->SetLineSeries1(force);
        analysis->SetLineSeries4(path);
        analysis->LineSeries1()->AddXY(1, 2);
    }
    EXPECT_EQ(force->released, 1);
    EXPECT_EQ(path->released, 1);
    EXPECT_EQ(force.use_count(), 1); // still the view's
    ASSERT_EQ(force->points.size(), 1u);
    EXPECT_EQ(force->points[0].y, 2);
}

TEST_F(AnalysisBaseTest, AFailingStepShowsTheMessageAndConstructionCompletes) {
    // A peak-power formula of the person's height for a test without a person: the power of
    // the results (their eleventh step) fails.
    Recording jump(HandCounterMovement(), 100, TestKind::CounterMovement, 1000);
    jump.test.SetPerson(nullptr);
    settings.SetMaxPowerFormula(2);
    ExpectStepFailure();
    CMAnalysis analysis(jump.performance);
    CheckStepFailureShown();
    const TestResults& r = analysis.Results();
    EXPECT_TRUE(r.Analysed);
    // Stored before the fault.
    EXPECT_EQ(r.EndFlag, 164);
    EXPECT_EQ(r.PhaseTime, 64);
    EXPECT_GT(r.HeightByFlightTime, 0);
    // After it: the rest of the results and the force extremes stay as constructed.
    EXPECT_EQ(r.MaxForce, 0);
    EXPECT_EQ(r.RelativeMaxPower, 0);
    EXPECT_EQ(r.TotalSampleCount, 0);
    EXPECT_EQ(r.MaxForceIndex, 0);
}

// StepFailed, the one way a caller learns of a step that failed in the constructor: true exactly
// when the message was shown, never for a recording left not analysed, which shows none.
TEST_F(AnalysisBaseTest, StepFailedTellsExactlyTheStepThatFailedWithItsMessage) {
    settings.SetMaxPowerFormula(2); // the power step needs the person's height
    struct Case {
        const char* name;
        bool person;
        int weight;
        bool damaged;
        bool failed;
    };
    const Case cases[] = {
        {"EveryStepRuns", true, 100, false, false},
        {"ThePowerStepFails", false, 100, false, true},
        {"NoBodyWeight", false, 0, false, false},
        {"ADamagedSample", false, 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Responder().Reset();
        std::vector<float> f = HandCounterMovement();
        if (c.damaged)
            f[140] = std::nanf("");
        Recording jump(f, c.weight, TestKind::CounterMovement, 1000);
        if (!c.person)
            jump.test.SetPerson(nullptr);
        if (c.failed)
            ExpectStepFailure();
        CMAnalysis analysis(jump.performance);
        EXPECT_EQ(analysis.StepFailed(), c.failed);
        if (c.failed)
            CheckStepFailureShown();
        else
            EXPECT_TRUE(testing_support::Responder().Shown().empty());
    }
}

// Nothing of such a record could stand for anything: the results stay not analysed, without
// a message, and a later recomputation neither fills them nor fails.
TEST_F(AnalysisBaseTest, ABodyWeightOfZeroLeavesEveryKindNotAnalysed) {
    Recording cm(HandCounterMovement(), 0, TestKind::CounterMovement, 1000);
    Recording squat(HandSquat(), 0, TestKind::Squat, 1000);
    Recording drop(HandDrop(), 0, TestKind::Drop, 1000, 400);
    Recording hop(HandFatigueJump(), 0, TestKind::Fatigue, 1000);
    std::vector<std::unique_ptr<Analysis>> analyses;
    analyses.push_back(std::make_unique<CMAnalysis>(cm.performance));
    analyses.push_back(std::make_unique<SquatAnalysis>(squat.performance));
    analyses.push_back(std::make_unique<DropAnalysis>(drop.performance));
    analyses.push_back(std::make_unique<FatigueAnalysis>(hop.performance, FatigueCarryOver{}));
    for (const auto& analysis : analyses) {
        analysis->ComputeResults();
        analysis->ComputeContractionTime();
        analysis->FindForceExtremes();
        const TestResults& r = analysis->Results();
        EXPECT_FALSE(r.Analysed);
        EXPECT_TRUE(r.ImpulseCurve.empty());
        EXPECT_EQ(r.HeightByFlightTime, 0);
        EXPECT_EQ(r.FlightTime, 0);
        EXPECT_EQ(r.MaxForce, 0);
        EXPECT_EQ(analysis->GetMaxRateOfForce(15), 0);
    }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

// Flags the user puts on one sample, one sample apart or crossed: the recomputation never
// fails. What needs a longer window is not available (NaN, NA in the views); what the window
// does not reach (the flight, the contraction time, the drop's take-off velocity) and the flags
// stay as they were.
struct MovedFlags {
    const char* name;
    int kind; // 0 counter movement, 1 squat, 2 drop
    int start, end;
    bool noStep;    // the window holds no integration step
    bool noContact; // drop: no contact sample inside the window
};

class MovedFlagsTest : public AnalysisFixture, public testing::WithParamInterface<MovedFlags> {};

TEST_P(MovedFlagsTest, AWindowTooShortReadsNotAvailableAndNothingFails) {
    const MovedFlags& c = GetParam();
    const std::vector<float> curves[] = {HandCounterMovement(), HandSquat(), HandDrop()};
    Recording jump(curves[c.kind], 100, TestKindOf(c.kind), 1000, 400);
    std::unique_ptr<Analysis> analysis;
    if (c.kind == 0)
        analysis = std::make_unique<CMAnalysis>(jump.performance);
    else if (c.kind == 1)
        analysis = std::make_unique<SquatAnalysis>(jump.performance);
    else
        analysis = std::make_unique<DropAnalysis>(jump.performance);
    const TestResults before = analysis->Results();
    analysis->SetStartFlag(c.start >= 0 ? c.start : before.StartFlag);
    analysis->SetEndFlag(c.end);
    ASSERT_NO_THROW(analysis->ComputeResults());
    ASSERT_NO_THROW(analysis->FindForceExtremes());
    const TestResults& r = analysis->Results();
    EXPECT_EQ(r.StartFlag, c.start >= 0 ? c.start : before.StartFlag);
    EXPECT_EQ(r.EndFlag, c.end);
    EXPECT_EQ(r.FlightTime, before.FlightTime);
    EXPECT_EQ(r.HeightByFlightTime, before.HeightByFlightTime);
    EXPECT_EQ(r.ContractionTime, before.ContractionTime);
    if (c.kind == 2) {
        EXPECT_EQ(r.TakeoffVelocity, before.TakeoffVelocity);
    }
    if (c.noStep) {
        for (double value :
             {r.MaxImpulse, r.MaxForce, r.RelativeMaxForce, r.MeanForce, r.MaxPower, r.MeanPower})
            EXPECT_TRUE(std::isnan(value)) << value;
        if (c.kind != 2) {
            EXPECT_TRUE(std::isnan(r.TakeoffVelocity));
            EXPECT_TRUE(std::isnan(r.HeightByTakeoffVelocity));
        }
        if (c.kind == 0) {
            EXPECT_TRUE(std::isnan(r.RelativeMaxPower));
        }
        // The levels of the percents come from the force peak: no level, no time.
        EXPECT_EQ(analysis->GetTimeBetweenPercents(0, 30), 0);
        EXPECT_EQ(analysis->GetRateBetweenPercents(30, 60), 0);
    } else {
        EXPECT_TRUE(std::isfinite(r.MaxForce));
        EXPECT_TRUE(std::isfinite(r.MeanPower));
    }
    if (c.noContact) {
        EXPECT_TRUE(std::isnan(r.MaxImpulse));
        EXPECT_TRUE(std::isnan(r.MaxVelocity));
    }
    if (c.kind == 0 && r.PhaseTime <= 0) {
        EXPECT_TRUE(std::isnan(r.FlightTimeRatio));
    }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MovedFlagsTest,
    testing::Values(MovedFlags{"CounterMovementOnOneSample", 0, 140, 140, true, false},
                    MovedFlags{"CounterMovementOneSampleApart", 0, 140, 141, true, false},
                    MovedFlags{"CounterMovementCrossed", 0, 150, 120, true, false},
                    MovedFlags{"SquatOnOneSample", 1, 120, 120, true, false},
                    MovedFlags{"SquatCrossed", 1, 130, 100, true, false},
                    MovedFlags{"DropOnOneSample", 2, 330, 330, true, true},
                    MovedFlags{"DropEndingWhereTheContactBegins", 2, -1, 300, false, true},
                    MovedFlags{"DropCrossed", 2, 340, 320, true, true}),
    [](const testing::TestParamInfo<MovedFlags>& tested) {
        return std::string(tested.param.name);
    });

// A damaged recording of an old database: one sample that is no number, anywhere, leaves the
// jump not analysed like an empty plate, with no message, and nothing of it is converted to a
// whole number on the way (the sanitizer build checks the conversions).
struct DamagedSample {
    const char* name;
    int kind; // 0 counter movement, 1 squat, 2 drop, 10 fatigue jump
    int at;   // the damaged sample; -1 the last one
    float value;
};

class DamagedSampleTest : public AnalysisFixture,
                          public testing::WithParamInterface<DamagedSample> {};

TEST_P(DamagedSampleTest, TheJumpIsNotAnalysed) {
    const DamagedSample& c = GetParam();
    std::vector<float> f = c.kind == 0   ? HandCounterMovement()
                           : c.kind == 1 ? HandSquat()
                           : c.kind == 2 ? HandDrop()
                                         : HandFatigueJump();
    f[c.at < 0 ? f.size() - 1 : size_t(c.at)] = c.value;
    Recording jump(f, 100, TestKindOf(c.kind), 1000, 400);
    std::unique_ptr<Analysis> analysis;
    if (c.kind == 0)
        analysis = std::make_unique<CMAnalysis>(jump.performance);
    else if (c.kind == 1)
        analysis = std::make_unique<SquatAnalysis>(jump.performance);
    else if (c.kind == 2)
        analysis = std::make_unique<DropAnalysis>(jump.performance);
    else
        analysis = std::make_unique<FatigueAnalysis>(jump.performance, FatigueCarryOver{});
    analysis->ComputeResults();
    analysis->FindForceExtremes();
    const TestResults& r = analysis->Results();
    EXPECT_FALSE(r.Analysed);
    EXPECT_TRUE(r.ImpulseCurve.empty());
    EXPECT_EQ(r.LastSampleForce, 0);
    EXPECT_EQ(r.MinForce, 0);
    EXPECT_EQ(analysis->GetMaxRateOfForce(15), 0);
    EXPECT_EQ(analysis->GetTimeBetweenPercents(0, 30), 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSampleTest,
    testing::Values(DamagedSample{"CounterMovementStanding", 0, 20, std::nanf("")},
                    DamagedSample{"CounterMovementPushOff", 0, 140, std::nanf("")},
                    DamagedSample{"CounterMovementFlight", 0, 250, HUGE_VALF},
                    DamagedSample{"CounterMovementLastSample", 0, -1, -HUGE_VALF},
                    DamagedSample{"SquatFirstSample", 1, 0, std::nanf("")},
                    DamagedSample{"SquatPushOff", 1, 125, HUGE_VALF},
                    DamagedSample{"DropFall", 2, 100, std::nanf("")},
                    DamagedSample{"DropContact", 2, 320, std::nanf("")},
                    DamagedSample{"FatigueContact", 10, 30, std::nanf("")},
                    DamagedSample{"FatigueFlight", 10, 100, std::nanf("")},
                    DamagedSample{"FatigueLastSample", 10, -1, HUGE_VALF}),
    [](const testing::TestParamInfo<DamagedSample>& tested) {
        return std::string(tested.param.name);
    });

// Damaged samples where no integration of the kind passes (the drop jump integrates its
// analysed phase only), and a whole stretch damaged so that a step fails before the integration
// (no flight is left to end the contraction time): still not analysed, with no message and no
// error out of the constructor.
struct DamagedStretch {
    const char* name;
    int kind; // 0 counter movement, 1 squat, 2 drop, 10 fatigue jump
    int from; // the first damaged sample
    int count;
    float value;
};

class DamagedStretchTest : public AnalysisFixture,
                           public testing::WithParamInterface<DamagedStretch> {};

TEST_P(DamagedStretchTest, TheJumpIsNotAnalysed) {
    const DamagedStretch& c = GetParam();
    std::vector<float> f = c.kind == 0   ? HandCounterMovement()
                           : c.kind == 1 ? HandSquat()
                           : c.kind == 2 ? HandDrop()
                                         : HandFatigueJump();
    ASSERT_LE(size_t(c.from + c.count), f.size());
    std::fill_n(f.begin() + c.from, c.count, c.value);
    Recording jump(f, 100, TestKindOf(c.kind), 1000, 400);
    std::unique_ptr<Analysis> analysis;
    if (c.kind == 0)
        analysis = std::make_unique<CMAnalysis>(jump.performance);
    else if (c.kind == 1)
        analysis = std::make_unique<SquatAnalysis>(jump.performance);
    else if (c.kind == 2)
        analysis = std::make_unique<DropAnalysis>(jump.performance);
    else
        analysis = std::make_unique<FatigueAnalysis>(jump.performance, FatigueCarryOver{});
    analysis->ComputeResults();
    const TestResults& r = analysis->Results();
    EXPECT_FALSE(r.Analysed);
    EXPECT_TRUE(r.ImpulseCurve.empty());
    EXPECT_TRUE(r.DisplacementCurve.empty());
    EXPECT_EQ(r.StartFlag, 0);
    EXPECT_EQ(r.EndFlag, 0);
    EXPECT_EQ(r.FlightTime, 0);
    EXPECT_EQ(r.LastSampleForce, 0);
    EXPECT_EQ(r.BodyWeight, 100.0f);
    EXPECT_EQ(r.DropHeight, c.kind == 2 ? 400 : 0);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStretchTest,
    testing::Values(DamagedStretch{"DropBeforeTheAnalysedPhase", 2, 20, 1, std::nanf("")},
                    DamagedStretch{"DropFlight", 2, 450, 1, HUGE_VALF},
                    DamagedStretch{"DropAfterTheLanding", 2, 700, 1, std::nanf("")},
                    DamagedStretch{"DropLastSample", 2, 799, 1, -HUGE_VALF},
                    DamagedStretch{"CounterMovementWholeFlight", 0, 164, 201, std::nanf("")},
                    DamagedStretch{"SquatWholeFlight", 1, 144, 201, std::nanf("")},
                    DamagedStretch{"FatigueWholeFlight", 10, 58, 151, std::nanf("")}),
    [](const testing::TestParamInfo<DamagedStretch>& tested) {
        return std::string(tested.param.name);
    });

TEST_F(AnalysisBaseTest, TheContractionTimeErrorLeavesTheConstructor) {
    std::vector<float> standing(600, 100.0f);
    Recording cm(standing, 100, TestKind::CounterMovement, 1200);
    EXPECT_THROW(CMAnalysis{cm.performance}, ContractionTimeError);
    Recording squat(standing, 100, TestKind::Squat, 1200);
    EXPECT_THROW(SquatAnalysis{squat.performance}, ContractionTimeError);
    try {
        CMAnalysis analysis(cm.performance);
    } catch (const ContractionTimeError& error) {
        EXPECT_STREQ(error.what(), "Failed to detect end point for contraction time");
    }
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

TEST_F(AnalysisBaseTest, ARecordingWithoutSamplesStoresNothing) {
    Recording emptyDrop({}, 700, TestKind::Drop, 1200, 400);
    DropAnalysis drop(emptyDrop.performance);
    Recording emptyFatigue({}, 700, TestKind::Fatigue, 1200);
    FatigueAnalysis fatigue(emptyFatigue.performance, FatigueCarryOver{1, 2, 3, 4});
    for (const Analysis* analysis : std::initializer_list<const Analysis*>{&drop, &fatigue}) {
        const TestResults& r = analysis->Results();
        EXPECT_FALSE(r.Analysed); // no jump in it
        EXPECT_TRUE(r.ImpulseCurve.empty());
        EXPECT_TRUE(r.DisplacementCurve.empty());
        EXPECT_EQ(r.EndFlag, 0);
        EXPECT_EQ(r.TakeoffVelocity, 0);
        EXPECT_EQ(r.TotalSampleCount, 0);
        EXPECT_EQ(r.FlightTime, 0);
    }
    // Counter movement and squat jumps without samples have no take-off either.
    Recording emptyCM({}, 700, TestKind::CounterMovement, 1200);
    EXPECT_THROW(CMAnalysis{emptyCM.performance}, ContractionTimeError);
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

} // namespace
