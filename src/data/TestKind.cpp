#include "data/TestKind.h"

std::string TestKind::Name(int type) {
    switch (type) {
    case CounterMovement:
        return "Counter Movement";
    case Squat:
        return "Squat";
    case Drop:
        return "Drop";
    case Elasticity:
        return "Elasticity";
    case Fatigue:
        return "Fatigue";
    default:
        return IsGDATest(type) ? "GDA" : "";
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

int SharedIndex(int type) {
    switch (type) {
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
        return TestKind::IsGDATest(type) ? 5 : 0;
    }
}

} // namespace

const std::string& TestKind::SharedName(int type) {
    return SharedNames()[SharedIndex(type)];
}

const std::string* TestKind::SharedName(std::string_view text) {
    const std::string* names = SharedNames();
    for (int i = 0; i < 7; ++i)
        if (names[i] == text)
            return &names[i];
    return nullptr;
}

bool TestKind::IsForceTest(int type) {
    return type == CounterMovement || type == Squat || type == Drop || type == Fatigue;
}

bool TestKind::IsGDATest(int type) {
    return type >= GDA && type <= GDASum;
}
