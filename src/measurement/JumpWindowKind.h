#pragma once

#include "data/TestKind.h"

// The kinds of the jump test window, by the codes its constructor takes.
enum class JumpWindowKind : int {
    CounterMovement = 1,
    Squat = 2,
    Drop = 3,
};

constexpr int Code(JumpWindowKind kind) {
    return static_cast<int>(kind);
}

// The window that records a test of the stored kind; counter movement for any kind but squat
// and drop.
constexpr JumpWindowKind JumpWindowKindOf(TestKind kind) {
    switch (kind) {
    case TestKind::Squat:
        return JumpWindowKind::Squat;
    case TestKind::Drop:
        return JumpWindowKind::Drop;
    default:
        return JumpWindowKind::CounterMovement;
    }
}
