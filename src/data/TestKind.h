#pragma once

#include <string>
#include <string_view>

// The kinds of test, by the codes kept in a test's Type; their display names go into its
// TypeName.
enum class TestKind : int {
    CounterMovement = 0,
    Squat = 1,
    Drop = 2,
    Elasticity = 3,
    GDA = 4, // all four sensors, one recording each
    GDASensor1 = 5,
    GDASensor2 = 6,
    GDASensor3 = 7,
    GDASensor4 = 8,
    GDASum = 9, // the sum of all sensors
    Fatigue = 10,
};

// The stored code of a kind.
constexpr int Code(TestKind kind) {
    return static_cast<int>(kind);
}
// The kind of a stored code; a code that names no kind stays itself and is no kind below.
constexpr TestKind TestKindOf(int type) {
    return static_cast<TestKind>(type);
}

// "Counter Movement", "Squat", "Drop", "Elasticity", "GDA" (4 to 9) or "Fatigue"; empty for
// any other code.
std::string TestKindName(TestKind kind);
// The same text as TestKindName, as one copy shared by every caller that lives as long as the
// program.
const std::string& SharedTestKindName(TestKind kind);
// The shared copy of the name that equals the text (the empty text included); null when the
// text is no kind's name.
const std::string* SharedTestKindName(std::string_view text);
// Kinds held by CKyvFTest and stored in ForceTests: 0, 1, 2 and 10.
bool IsForceTest(TestKind kind);
// Kinds held by CKyvFGDATest: 4 to 9.
bool IsGDATest(TestKind kind);
