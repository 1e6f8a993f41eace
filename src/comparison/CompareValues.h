#pragma once

#include <array>
#include <cstddef>
#include <vector>

class Analysis;
struct TestResults;

namespace comparison {

// The 21 values a test comparison shows of each jump test, numbered as the grids and the chart
// name them. Plain functions over the results of the jumps' analyses: no window, no database.
enum class Value : int {
    HeightByTakeoffVelocity = 1, // cm
    HeightByFlightTime,          // cm
    TakeoffVelocity,             // m/s
    MaxImpulse,                  // kg*m/s
    MaxPower,                    // W
    MaxForce,                    // N
    RelativeMaxForce,            // N/kg
    Time0To30,                   // ms, force recruitment
    Time30To60,
    Time60To90,
    Rate0To30, // N/s, rate of force development
    Rate30To60,
    Rate60To90,
    MaxRate,               // N/s over the settings' force recruitment interval
    ReactiveStrengthIndex, // mm/ms
    FlightTime,            // ms
    FlightTimeRatio,       // flight time to contact time
    MeanPower,             // W
    MeanForce,             // N
    StartingStrength,      // N
    ContractionTime,       // ms
};
inline constexpr int ValueCount = 21;

// The compared record of one row: the values of a jump test, or for an elasticity test its
// two percentages (by take-off velocity in the first, by flight time in the second value).
struct ComparedValues {
    std::array<double, ValueCount> values{};
    // Values that have none (0 in values): every value of a jump that was not analysed, the
    // flight's values of a recording that ends in the air, and after Reduce each value that no
    // jump had.
    std::array<bool, ValueCount> missing{};

    double& operator[](Value v) { return values[size_t(int(v) - 1)]; }
    double operator[](Value v) const { return values[size_t(int(v) - 1)]; }
    bool Has(Value v) const { return !missing[size_t(int(v) - 1)]; }
    bool operator==(const ComparedValues&) const = default;
};

// The seven force recruitment values of one jump, in value order (8 to 14), whole numbers as the
// analysis gives them.
using Recruitment = std::array<int, 7>;

// The values of one jump from its results and its recruitment values.
ComparedValues JumpValues(const TestResults& results, const Recruitment& recruitment);
// The recruitment values of an analysed jump, the maximum rate over `frIntervalMs`.
Recruitment RecruitmentOf(Analysis& analysis, int frIntervalMs);

enum class Reduction { Best, Average };

// Best: each value the largest of the jumps on its own (from several jumps, never below 0).
// Average: each value the mean over the jumps. A jump's missing value takes no part: the value
// is reduced over the jumps that have it, and is missing where none has (0). No jumps: every
// value 0.
ComparedValues Reduce(const std::vector<ComparedValues>& jumps, Reduction reduction);

// Which height chooses the best jump of an elasticity test's part.
enum class BestJumpBy { TakeoffVelocity, FlightTime };

// The index of the best jump: the first, replaced only by a later one with a greater height of
// the kind; a jump without that height (not analysed, or ending in the air for the height by
// flight time) is never chosen over one that has it. -1 for no jumps.
int BestJump(const std::vector<const TestResults*>& jumps, BestJumpBy by);

// (counter − squat) / squat × 100 in single precision; 0 when squat is 0.
float ElasticityPercent(float counter, float squat);

// The elasticity record from the best counter movement and squat jumps: the percentage by
// take-off velocity and by flight time, both missing where either jump is not analysed. Both
// parts need a jump.
ComparedValues ElasticityValues(const TestResults& counter, const TestResults& squat);

} // namespace comparison
