#pragma once

#include "data/TestKind.h"

#include <cstdint>
#include <optional>

// The comparison's own codes, kept in views, below the comparison library, because what a lower
// panel's view shows (ShownRecords) names a comparison by them as well.
namespace comparison {

// What a comparison compares, by the codes its commands pass.
enum class ComparisonKind : std::uint8_t {
    CounterMovement = 0,
    Squat = 1,
    Drop = 2,
    Elasticity = 3,
    Fatigue = 4,
    GDA = 5, // general data acquisitions
};

// Where the compared tests come from, by the codes its commands pass.
enum class ComparisonSource : std::uint8_t {
    Person = 0,        // the selected person's tests
    Group = 1,         // the selected group's persons' tests
    Container = 2,     // the container
    SearchResults = 3, // the search results
};

constexpr int Code(ComparisonKind kind) {
    return static_cast<int>(kind);
}
constexpr int Code(ComparisonSource source) {
    return static_cast<int>(source);
}

// The comparison a test of the kind counts for: each jump kind, elasticity and fatigue its
// own, every general data acquisition GDA; none for a code that names no kind.
constexpr std::optional<ComparisonKind> ComparisonKindOf(TestKind kind) {
    switch (kind) {
    case TestKind::CounterMovement:
        return ComparisonKind::CounterMovement;
    case TestKind::Squat:
        return ComparisonKind::Squat;
    case TestKind::Drop:
        return ComparisonKind::Drop;
    case TestKind::Elasticity:
        return ComparisonKind::Elasticity;
    case TestKind::Fatigue:
        return ComparisonKind::Fatigue;
    case TestKind::GDA:
    case TestKind::GDASensor1:
    case TestKind::GDASensor2:
    case TestKind::GDASensor3:
    case TestKind::GDASensor4:
    case TestKind::GDASum:
        return ComparisonKind::GDA;
    }
    return std::nullopt;
}

} // namespace comparison
