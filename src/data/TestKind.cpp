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

bool TestKind::IsForceTest(int type) {
    return type == CounterMovement || type == Squat || type == Drop || type == Fatigue;
}

bool TestKind::IsGDATest(int type) {
    return type >= GDA && type <= GDASum;
}
