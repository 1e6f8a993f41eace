#pragma once

#include <string>
#include <string_view>

// The kind codes kept in a test's Type and the display names that go into its TypeName.
struct TestKind {
    static constexpr int CounterMovement = 0;
    static constexpr int Squat = 1;
    static constexpr int Drop = 2;
    static constexpr int Elasticity = 3;
    static constexpr int GDA = 4; // all four sensors, one recording each
    static constexpr int GDASensor1 = 5;
    static constexpr int GDASensor2 = 6;
    static constexpr int GDASensor3 = 7;
    static constexpr int GDASensor4 = 8;
    static constexpr int GDASum = 9; // the sum of all sensors
    static constexpr int Fatigue = 10;

    // "Counter Movement", "Squat", "Drop", "Elasticity", "GDA" (4 to 9) or "Fatigue"; empty for
    // any other code.
    static std::string Name(int type);
    // The same text as Name, as one copy shared by every caller that lives as long as the
    // program.
    static const std::string& SharedName(int type);
    // The shared copy of the name that equals the text (the empty text included); null when
    // the text is no kind's name.
    static const std::string* SharedName(std::string_view text);
    // Kinds held by CKyvFTest and stored in ForceTests: 0, 1, 2 and 10.
    static bool IsForceTest(int type);
    // Kinds held by CKyvFGDATest: 4 to 9.
    static bool IsGDATest(int type);
};
