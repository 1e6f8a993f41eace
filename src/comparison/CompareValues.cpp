/*
 * Turns jump results into rows of numbered values and condenses several rows into one. JumpValues
 * copies one jump's results and marks the values it cannot have; Reduce folds such rows value by
 * value and skips the marked ones. Elasticity takes another path: BestJump chooses a jump by one
 * kind of height, and ElasticityValues compares the heights of two jumps. A marked value is also
 * 0, so only the mark tells it from a measured 0.
 */
#include "comparison/CompareValues.h"

#include "analysis/Analysis.h"
#include "analysis/PowerFormulas.h"
#include "analysis/TestResults.h"
#include "data/Settings.h"

#include <algorithm>
#include <cmath>

namespace comparison {

ComparedValues JumpValues(const TestResults& r, const Recruitment& recruitment) {
    ComparedValues v;
    v[Value::HeightByTakeoffVelocity] = r.HeightByTakeoffVelocity;
    v[Value::HeightByFlightTime] = r.HeightByFlightTime;
    v[Value::TakeoffVelocity] = r.TakeoffVelocity;
    v[Value::MaxImpulse] = r.MaxImpulse;
    v[Value::MaxPower] = r.MaxPower;
    v[Value::MaxForce] = r.MaxForce;
    v[Value::RelativeMaxForce] = r.RelativeMaxForce;
    // Time0To30 is number 8, so recruitment[0] lands at index 7 and recruitment[6] at index 13,
    // which is MaxRate. This holds only while the enumeration and Recruitment keep the same order.
    for (size_t i = 0; i < recruitment.size(); ++i)
        v.values[size_t(int(Value::Time0To30) - 1) + i] = recruitment[i];
    v[Value::ReactiveStrengthIndex] = r.ReactiveStrengthIndex;
    v[Value::FlightTime] = r.FlightTime;
    v[Value::FlightTimeRatio] = r.FlightTimeRatio;
    v[Value::MeanPower] = r.MeanPower;
    v[Value::MeanForce] = r.MeanForce;
    v[Value::StartingStrength] = r.StartingStrength;
    v[Value::ContractionTime] = r.ContractionTime;
    // Clears the copied number along with setting the mark, so no leftover result takes part when
    // records are compared with ==.
    const auto drop = [&v](Value value) {
        v[value] = 0;
        v.missing[size_t(int(value) - 1)] = true;
    };
    if (!r.Analysed) {
        for (int i = 1; i <= ValueCount; ++i)
            drop(Value(i));
    } else if (r.EndsInFlight) {
        // No landing: the flight's values and what is taken from them.
        drop(Value::HeightByFlightTime);
        drop(Value::FlightTime);
        drop(Value::FlightTimeRatio);
        // A power is dropped only if its formula needs the jump height. The formulas are those set
        // at the time of this call; the results do not say which ones they were computed with.
        const Settings& settings = Settings::Instance();
        if (PowerFormulas::UsesJumpHeight(settings.GetMaxPowerFormula()))
            drop(Value::MaxPower);
        if (PowerFormulas::UsesJumpHeight(settings.GetAveragePowerFormula()))
            drop(Value::MeanPower);
    }
    return v;
}

Recruitment RecruitmentOf(Analysis& a, int frIntervalMs) {
    // The order is that of values 8 to 14, since JumpValues copies by position.
    return {a.GetTimeBetweenPercents(0, 30),  a.GetTimeBetweenPercents(30, 60),
            a.GetTimeBetweenPercents(60, 90), a.GetRateBetweenPercents(0, 30),
            a.GetRateBetweenPercents(30, 60), a.GetRateBetweenPercents(60, 90),
            a.GetMaxRateOfForce(frIntervalMs)};
}

ComparedValues Reduce(const std::vector<ComparedValues>& jumps, Reduction reduction) {
    ComparedValues r;
    // Each value is reduced on its own, so a Best row can mix jumps: heights 30 and 32 with powers
    // 4000 and 3900 give 32 and 4000.
    for (size_t i = 0; i < r.values.size(); ++i) {
        int counted = 0;
        for (const ComparedValues& jump : jumps) {
            if (jump.missing[i])
                continue;
            r.values[i] = reduction == Reduction::Best ? std::max(r.values[i], jump.values[i])
                                                       : r.values[i] + jump.values[i];
            ++counted;
        }
        // Divides by the jumps that had the value, not by all: 30, missing and 34 average to 64 /
        // 2 = 32. The count is tested to avoid 0 / 0.
        if (reduction == Reduction::Average && counted > 0)
            r.values[i] /= double(counted);
        r.missing[i] = !jumps.empty() && counted == 0;
    }
    return r;
}

int BestJump(const std::vector<const TestResults*>& jumps, BestJumpBy by) {
    // A jump without the height (not analysed, or no landing for the height by flight time)
    // loses to every jump that has it.
    const auto height = [by](const TestResults& r) {
        // Two jumps without the height tie, and the strict comparison below keeps the earlier. If
        // none has it, the result is index 0, not -1.
        if (!r.Analysed || (by == BestJumpBy::FlightTime && r.EndsInFlight))
            return -HUGE_VAL;
        return by == BestJumpBy::TakeoffVelocity ? r.HeightByTakeoffVelocity : r.HeightByFlightTime;
    };
    int best = jumps.empty() ? -1 : 0;
    for (size_t i = 1; i < jumps.size(); ++i)
        if (height(*jumps[i]) > height(*jumps[size_t(best)]))
            best = int(i);
    return best;
}

float ElasticityPercent(float counter, float squat) {
    if (squat == 0)
        return 0;
    // A counter movement of 33 against a squat of 30 gives 3 × (1 / 30) × 100, about 10.
    // Multiplying by the reciprocal can differ from a division in the last digit.
    return (counter - squat) * (1 / squat) * 100;
}

ComparedValues ElasticityValues(const TestResults& counter, const TestResults& squat) {
    ComparedValues v;
    v[Value::HeightByTakeoffVelocity] = ElasticityPercent(float(counter.HeightByTakeoffVelocity),
                                                          float(squat.HeightByTakeoffVelocity));
    v[Value::HeightByFlightTime] =
        ElasticityPercent(float(counter.HeightByFlightTime), float(squat.HeightByFlightTime));
    if (!counter.Analysed || !squat.Analysed) {
        // No percentage from a jump without results.
        for (Value value : {Value::HeightByTakeoffVelocity, Value::HeightByFlightTime}) {
            // Only these two are marked; the other 19 values stay 0 without a mark, so Has is true
            // for them.
            v[value] = 0;
            v.missing[size_t(int(value) - 1)] = true;
        }
    }
    return v;
}

} // namespace comparison
