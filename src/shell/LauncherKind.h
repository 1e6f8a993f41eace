#pragma once

#include "measurement/JumpWindowKind.h"

#include <optional>

// The tests the main window launches, by the codes CKyvBMainCtrl::PerformTest takes. Elasticity
// and the general data acquisition share their codes with stored kinds of other tests: a stored
// kind is never a launcher kind.
enum class LauncherKind : int {
    CounterMovement = 1,
    Squat = 2,
    Drop = 3,
    Elasticity = 8,
    GDA = 9, // the general data acquisition
    Fatigue = 10,
};

constexpr int Code(LauncherKind kind) {
    return static_cast<int>(kind);
}

// The jump test window a launcher kind opens; none for the other tests and for a code that
// names no kind.
constexpr std::optional<JumpWindowKind> JumpWindowOf(LauncherKind kind) {
    switch (kind) {
    case LauncherKind::CounterMovement:
        return JumpWindowKind::CounterMovement;
    case LauncherKind::Squat:
        return JumpWindowKind::Squat;
    case LauncherKind::Drop:
        return JumpWindowKind::Drop;
    default:
        return std::nullopt;
    }
}
