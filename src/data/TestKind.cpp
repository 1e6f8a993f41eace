/*
 * Turns a test's kind into its display name, either as a fresh string or as a reference into one
 * static table, and sorts kinds into the force and the GDA group. SharedIndex has to lead each
 * kind to the table entry whose text TestKindName returns.
 */
#include "data/TestKind.h"

std::string TestKindName(TestKind kind) {
    switch (kind) {
    case TestKind::CounterMovement:
        return "Counter Movement";
    case TestKind::Squat:
        return "Squat";
    case TestKind::Drop:
        return "Drop";
    case TestKind::Elasticity:
        return "Elasticity";
    case TestKind::Fatigue:
        return "Fatigue";
    default:
        return IsGDATest(kind) ? "GDA" : "";
    }
}

namespace {

// Every distinct name, in the order of SharedIndex; never destroyed, so that a record may refer
// to one until the very end of the program.
const std::string* SharedNames() {
    static const std::string* const names = new const std::string[7]{
        "", "Counter Movement", "Squat", "Drop", "Elasticity", "GDA", "Fatigue"};
    return names;
}

// Codes 4 to 9 all give 5, so GDASensor3 (7) is named "GDA"; a code of no kind, such as 42, gives
// 0, the empty name.
int SharedIndex(TestKind kind) {
    switch (kind) {
    case TestKind::CounterMovement:
        return 1;
    case TestKind::Squat:
        return 2;
    case TestKind::Drop:
        return 3;
    case TestKind::Elasticity:
        return 4;
    case TestKind::Fatigue:
        return 6;
    default:
        return IsGDATest(kind) ? 5 : 0;
    }
}

} // namespace

const std::string& SharedTestKindName(TestKind kind) {
    return SharedNames()[SharedIndex(kind)];
}

const std::string* SharedTestKindName(std::string_view text) {
    const std::string* names = SharedNames();
    // The bound must equal the length of the table in SharedNames.
    for (int i = 0; i < 7; ++i)
        if (names[i] == text)
            return &names[i];
    return nullptr;
}

bool IsForceTest(TestKind kind) {
    return kind == TestKind::CounterMovement || kind == TestKind::Squat || kind == TestKind::Drop ||
           kind == TestKind::Fatigue;
}

// A range test, which needs the codes from GDA to GDASum to stay consecutive.
bool IsGDATest(TestKind kind) {
    return kind >= TestKind::GDA && kind <= TestKind::GDASum;
}
