/*
 * Checks the arithmetic behind a comparison: JumpValues turns one jump's results and recruitment
 * values into a ComparedValues, Reduce folds the jumps of a test into their best or average, and
 * BestJump picks the pair of jumps that ElasticityValues turns into percentages. A value carries a
 * missing flag beside its number, since a plain 0 can also be a real result; a missing one reads
 * as 0 and takes no part in a reduction. One test changes the power formulas in the shared
 * Settings object and puts them back at its end.
 */
#include "comparison/CompareValues.h"

#include "analysis/TestResults.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using comparison::ComparedValues;
using comparison::Reduction;
using comparison::Value;

// One jump's values with only the given value set.
ComparedValues Jump(Value value, double v) {
    // The missing flags stay as a new ComparedValues has them, so a test that wants a value
    // missing must set its flag itself.
    ComparedValues jump;
    jump[value] = v;
    return jump;
}

// The name becomes the last part of the test's name in googletest, so it must be unique among the
// cases and hold only letters, digits and underscores.
struct ReductionCase {
    std::string name;
    Value value;
    std::vector<double> jumps;
    double best;
    double average;
};

class ReductionTest : public testing::TestWithParam<ReductionCase> {};

// The best starts from zero and not from the first jump: {-2, -1} gives 0, while their average
// keeps its sign at -1.5. An empty list gives 0 for both, so the average must not divide by the
// number of jumps there.
TEST_P(ReductionTest, BestIsTheLargestNeverBelowZeroAndAverageTheMean) {
    const ReductionCase& c = GetParam();
    std::vector<ComparedValues> jumps;
    for (double v : c.jumps)
        jumps.push_back(Jump(c.value, v));
    EXPECT_DOUBLE_EQ(Reduce(jumps, Reduction::Best)[c.value], c.best);
    EXPECT_DOUBLE_EQ(Reduce(jumps, Reduction::Average)[c.value], c.average);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReductionTest,
    testing::Values(
        ReductionCase{
            "Height", Value::HeightByTakeoffVelocity, {30.1, 31.4, 29.8}, 31.4, 30.433333333333334},
        ReductionCase{"Velocity", Value::TakeoffVelocity, {2.40, 2.38, 2.45}, 2.45, 2.41},
        ReductionCase{"FlightTime", Value::FlightTime, {480, 500}, 500, 490},
        ReductionCase{"Negative", Value::StartingStrength, {-2, -1}, 0, -1.5},
        ReductionCase{"Recruitment", Value::Time0To30, {123, 124}, 124, 123.5},
        ReductionCase{"NoJumps", Value::MaxPower, {}, 0, 0}),
    [](const auto& tested) { return tested.param.name; });

// The parameterised cases run as Cases/ReductionTest, so this plain TEST can use the same suite
// name without a clash of fixture classes.
TEST(ReductionTest, EachValueIsTakenOnItsOwnFromAnyJump) {
    ComparedValues first;
    first[Value::HeightByTakeoffVelocity] = 30.1;
    first[Value::TakeoffVelocity] = 2.40;
    ComparedValues second;
    second[Value::HeightByTakeoffVelocity] = 31.4;
    second[Value::TakeoffVelocity] = 2.38;
    ComparedValues third;
    third[Value::HeightByTakeoffVelocity] = 29.8;
    third[Value::TakeoffVelocity] = 2.45;
    // The height 31.4 is the second jump's and the velocity 2.45 the third's: the best of a test
    // need not be any single jump.
    const ComparedValues best = Reduce({first, second, third}, Reduction::Best);
    EXPECT_DOUBLE_EQ(best[Value::HeightByTakeoffVelocity], 31.4);
    EXPECT_DOUBLE_EQ(best[Value::TakeoffVelocity], 2.45);
}

// Each field holds the number of its own Value enumerator, so two swapped fields show up as two
// wrong numbers. The results take 1 to 7 and 15 to 21, the recruitment values 8 to 14; a new
// enumerator needs its number here too.
TEST(JumpValuesTest, EveryValueComesFromItsResultOrRecruitmentValue) {
    TestResults r;
    // Without this flag every value would be missing and read as 0.
    r.Analysed = true;
    r.HeightByTakeoffVelocity = 1;
    r.HeightByFlightTime = 2;
    r.TakeoffVelocity = 3;
    r.MaxImpulse = 4;
    r.MaxPower = 5;
    r.MaxForce = 6;
    r.RelativeMaxForce = 7;
    r.ReactiveStrengthIndex = 15;
    r.FlightTime = 16;
    r.FlightTimeRatio = 17;
    r.MeanPower = 18;
    r.MeanForce = 19;
    r.StartingStrength = 20;
    r.ContractionTime = 21;
    const ComparedValues v = comparison::JumpValues(r, {8, 9, 10, 11, 12, 13, 14});
    for (int i = 1; i <= comparison::ValueCount; ++i)
        EXPECT_EQ(v[Value(i)], i) << "value " << i;
}

// A jump without a value (not analysed, or without landing for the flight's values) takes no
// part in that value of the test; a value no jump has stays missing.
TEST(ReductionTest, MissingValuesAreLeftOut) {
    ComparedValues first = Jump(Value::HeightByFlightTime, 30);
    first[Value::TakeoffVelocity] = 2.4;
    ComparedValues noLanding = Jump(Value::TakeoffVelocity, 2.6);
    // The enumerators count from 1 and the flags from 0, hence the subtraction.
    noLanding.missing[size_t(int(Value::HeightByFlightTime) - 1)] = true;
    ComparedValues notAnalysed;
    notAnalysed.missing.fill(true);
    ComparedValues third = Jump(Value::HeightByFlightTime, 33);
    third[Value::TakeoffVelocity] = 2.5;
    const std::vector<ComparedValues> jumps{first, noLanding, notAnalysed, third};
    // Each value has its own divisor: the flight height is (30 + 33) / 2 = 31.5 over two jumps,
    // the take-off velocity (2.4 + 2.6 + 2.5) / 3 = 2.5 over three.
    const ComparedValues average = Reduce(jumps, Reduction::Average);
    EXPECT_DOUBLE_EQ(average[Value::HeightByFlightTime], 31.5);
    EXPECT_DOUBLE_EQ(average[Value::TakeoffVelocity], 2.5);
    EXPECT_TRUE(average.Has(Value::HeightByFlightTime));
    EXPECT_DOUBLE_EQ(Reduce(jumps, Reduction::Best)[Value::HeightByFlightTime], 33);
    for (Reduction reduction : {Reduction::Average, Reduction::Best}) {
        const ComparedValues none = Reduce({noLanding, notAnalysed}, reduction);
        EXPECT_FALSE(none.Has(Value::HeightByFlightTime));
        EXPECT_EQ(none[Value::HeightByFlightTime], 0);
        EXPECT_TRUE(none.Has(Value::TakeoffVelocity));
    }
}

TEST(JumpValuesTest, AJumpNotAnalysedOrWithoutLandingHasNoValueOfWhatIsMissing) {
    // The settings outlive this test, so the formulas in force are kept and set again at the end.
    // The checks in between are EXPECTs, which carry on after a failure, so a failed check does
    // not skip the restoring.
    Settings& settings = Settings::Instance();
    const int peak = settings.GetMaxPowerFormula();
    const int average = settings.GetAveragePowerFormula();
    TestResults r;
    r.HeightByFlightTime = 11;
    r.FlightTime = 300;
    r.TakeoffVelocity = 2.3;
    r.MaxPower = 4000;
    r.MeanPower = 1500;
    // Analysed is still false here, so the numbers filled in above and the recruitment values must
    // all be ignored.
    const ComparedValues notAnalysed = comparison::JumpValues(r, {8, 9, 10, 11, 12, 13, 14});
    for (int i = 1; i <= comparison::ValueCount; ++i) {
        EXPECT_FALSE(notAnalysed.Has(Value(i))) << i;
        EXPECT_EQ(notAnalysed[Value(i)], 0) << i;
    }
    r.Analysed = true;
    r.EndsInFlight = true;
    settings.SetMaxPowerFormula(1); // taken from the height by flight time
    // With formula 0 the mean power does not need the landing and stays 1500, while the peak power
    // under formula 1 goes missing with the flight height.
    settings.SetAveragePowerFormula(0);
    const ComparedValues v = comparison::JumpValues(r, {8, 9, 10, 11, 12, 13, 14});
    for (Value missing :
         {Value::HeightByFlightTime, Value::FlightTime, Value::FlightTimeRatio, Value::MaxPower})
        EXPECT_FALSE(v.Has(missing)) << int(missing);
    EXPECT_DOUBLE_EQ(v[Value::TakeoffVelocity], 2.3);
    EXPECT_DOUBLE_EQ(v[Value::MeanPower], 1500);
    EXPECT_DOUBLE_EQ(v[Value::Time0To30], 8);
    settings.SetMaxPowerFormula(peak);
    settings.SetAveragePowerFormula(average);
}

TEST(BestJumpTest, AJumpWithoutTheHeightIsNeverTheBest) {
    TestResults notAnalysed;
    notAnalysed.HeightByTakeoffVelocity = 99;
    TestResults noLanding;
    noLanding.Analysed = true;
    noLanding.EndsInFlight = true;
    noLanding.HeightByTakeoffVelocity = 40;
    noLanding.HeightByFlightTime = 80;
    TestResults landed;
    landed.Analysed = true;
    landed.HeightByTakeoffVelocity = 30;
    landed.HeightByFlightTime = 31;
    const std::vector<const TestResults*> jumps{&notAnalysed, &noLanding, &landed};
    // The 99 of the jump not analysed is passed over, so 40 wins at index 1. By flight time the 80
    // has no landing behind it and is passed over too, which leaves 31 at index 2.
    EXPECT_EQ(comparison::BestJump(jumps, comparison::BestJumpBy::TakeoffVelocity), 1);
    EXPECT_EQ(comparison::BestJump(jumps, comparison::BestJumpBy::FlightTime), 2);
}

struct ElasticityCase {
    std::string name;
    std::vector<double> counter; // heights by take-off velocity
    std::vector<double> squat;
    double expected;
};

class ElasticityTest : public testing::TestWithParam<ElasticityCase> {};

TEST_P(ElasticityTest, PercentOfTheBestJumps) {
    const ElasticityCase& c = GetParam();
    const auto results = [](const std::vector<double>& heights) {
        std::vector<TestResults> r(heights.size());
        for (size_t i = 0; i < heights.size(); ++i) {
            r[i].Analysed = true;
            r[i].HeightByTakeoffVelocity = heights[i];
            r[i].HeightByFlightTime = heights[i];
        }
        return r;
    };
    const std::vector<TestResults> counter = results(c.counter);
    const std::vector<TestResults> squat = results(c.squat);
    // BestJump takes pointers but returns an index. The pointers are in the order of the results,
    // so the index fits both vectors; each case needs at least one jump per side, because an empty
    // list gives -1.
    std::vector<const TestResults*> cp, sp;
    for (const auto& r : counter)
        cp.push_back(&r);
    for (const auto& r : squat)
        sp.push_back(&r);
    const int bc = BestJump(cp, comparison::BestJumpBy::TakeoffVelocity);
    const int bs = BestJump(sp, comparison::BestJumpBy::FlightTime);
    const ComparedValues v = comparison::ElasticityValues(counter[size_t(bc)], squat[size_t(bs)]);
    // The expected percentages are rounded to two decimals, as 5 / 31 × 100 = 16.129 to 16.13,
    // hence the tolerance of half a hundredth.
    EXPECT_NEAR(v[Value::HeightByTakeoffVelocity], c.expected, 0.005);
    EXPECT_NEAR(v[Value::HeightByFlightTime], c.expected, 0.005);
}

// A squat height of 0 gives 0 instead of a division by zero, and a counter movement below the
// squat stays negative: (30 - 40) / 40 × 100 = -25.
INSTANTIATE_TEST_SUITE_P(Cases, ElasticityTest,
                         testing::Values(ElasticityCase{"Best", {35, 36}, {30, 31}, 16.13},
                                         ElasticityCase{"SquatZero", {35}, {0, 0}, 0},
                                         ElasticityCase{"Lower", {30}, {40}, -25}),
                         [](const auto& tested) { return tested.param.name; });

TEST(ElasticityTest, TheFirstOfEqualJumpsAndTheChosenHeightDecide) {
    TestResults a, b, c;
    a.Analysed = b.Analysed = c.Analysed = true;
    a.HeightByTakeoffVelocity = 30;
    a.HeightByFlightTime = 28;
    b.HeightByTakeoffVelocity = 30;
    b.HeightByFlightTime = 33;
    c.HeightByTakeoffVelocity = 29;
    c.HeightByFlightTime = 31;
    const std::vector<const TestResults*> jumps = {&a, &b, &c};
    EXPECT_EQ(BestJump(jumps, comparison::BestJumpBy::TakeoffVelocity), 0);
    EXPECT_EQ(BestJump(jumps, comparison::BestJumpBy::FlightTime), 1);
    EXPECT_EQ(BestJump({}, comparison::BestJumpBy::FlightTime), -1);
    // Single precision operands: (36 − 31) / 31 × 100.
    EXPECT_EQ(comparison::ElasticityPercent(36.f, 31.f), (36.f - 31.f) * (1 / 31.f) * 100);
}

} // namespace

namespace {

// Either best jump without results: no percentage, whatever the other jump's heights.
TEST(ElasticityTest, NoPercentageFromAJumpWithoutResults) {
    TestResults analysed, notAnalysed;
    analysed.Analysed = true;
    analysed.HeightByTakeoffVelocity = analysed.HeightByFlightTime = 30;
    notAnalysed.HeightByTakeoffVelocity = notAnalysed.HeightByFlightTime = 0;
    // Each side is the one without results in turn. Taken as plain numbers, the first pair would
    // give (0 - 30) / 30 × 100 = -100.
    for (const auto& [counter, squat] :
         {std::pair{&notAnalysed, &analysed}, std::pair{&analysed, &notAnalysed}}) {
        const ComparedValues v = comparison::ElasticityValues(*counter, *squat);
        EXPECT_FALSE(v.Has(Value::HeightByTakeoffVelocity));
        EXPECT_FALSE(v.Has(Value::HeightByFlightTime));
        EXPECT_EQ(v[Value::HeightByTakeoffVelocity], 0);
    }
    // Two equal analysed jumps have a percentage of 0 that is present, which only the flag tells
    // from a missing one.
    EXPECT_TRUE(comparison::ElasticityValues(analysed, analysed).Has(Value::HeightByFlightTime));
}

} // namespace
