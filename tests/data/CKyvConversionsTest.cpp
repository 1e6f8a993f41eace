#include "data/CKyvConversions.h"

#include <gtest/gtest.h>

namespace {

struct HeightCase {
    int cm;
    int feet;
    int inches;
};

TEST(Conversions, CentimetresToFeetAndInchesExamples) {
    const HeightCase examples[] = {
        {0, 0, 0}, {152, 5, 0}, {178, 5, 10}, {183, 6, 0}, {30, 1, 0}, {31, 1, 0}, {29, 0, 11},
    };
    const CKyvConversions& conversions = CKyvConversions::Instance();
    for (const HeightCase& c : examples) {
        int feet = -1;
        int inches = -1;
        conversions.CmToFeetInches(c.cm, feet, inches);
        EXPECT_EQ(feet, c.feet) << c.cm << " cm";
        EXPECT_EQ(inches, c.inches) << c.cm << " cm";
    }
}

TEST(Conversions, FeetAndInchesToCentimetresExamples) {
    const HeightCase examples[] = {
        {178, 5, 10},
        {152, 5, 0},
        {0, 0, 0},
        {2, 0, 1},
        {30, 1, 0},
        // 200 inches: the product lies a hair below 509 until it is rounded to a 32-bit float.
        {509, 16, 8},
        // Inches above 11 are simply added.
        {178, 0, 70},
    };
    const CKyvConversions conversions; // any instance computes the same
    for (const HeightCase& c : examples)
        EXPECT_EQ(conversions.FeetInchesToCm(c.feet, c.inches), c.cm)
            << c.feet << " ft " << c.inches << " in";
}

// Every height the person editor offers, checked against exact integer arithmetic:
// 1 ft = 3048 hundredths of a centimetre, 1 in = 254 of them, 2.545 cm = 509/200 cm.
TEST(Conversions, EveryCentimetreBothWays) {
    const CKyvConversions& conversions = CKyvConversions::Instance();
    for (int cm = 0; cm <= 399; ++cm) {
        const int hundredths = cm * 100;
        int expectedFeet = hundredths / 3048;
        const int rest = hundredths - expectedFeet * 3048;
        int expectedInches = (2 * rest + 254) / 508; // nearest; a half never occurs
        if (expectedInches == 12) {
            ++expectedFeet;
            expectedInches = 0;
        }

        int feet = -1;
        int inches = -1;
        conversions.CmToFeetInches(cm, feet, inches);
        ASSERT_EQ(feet, expectedFeet) << cm << " cm";
        ASSERT_EQ(inches, expectedInches) << cm << " cm";
        ASSERT_GE(inches, 0);
        ASSERT_LT(inches, 12);

        const int totalInches = 12 * feet + inches;
        const int back = conversions.FeetInchesToCm(feet, inches);
        ASSERT_EQ(back, totalInches * 509 / 200) << cm << " cm";
        // Rounding to whole inches, the larger factor and the truncation: at most 2 cm either way.
        ASSERT_LE(back - cm, 2) << cm << " cm";
        ASSERT_GE(back - cm, -2) << cm << " cm";
    }
}

// What the factor 2.545 buys: a height entered in feet and inches is shown again as entered.
TEST(Conversions, FeetAndInchesSurviveTheRoundTrip) {
    const CKyvConversions& conversions = CKyvConversions::Instance();
    for (int total = 0; total <= 157; ++total) {
        int feet = -1;
        int inches = -1;
        conversions.CmToFeetInches(conversions.FeetInchesToCm(total / 12, total % 12), feet,
                                   inches);
        EXPECT_EQ(feet, total / 12) << total << " inches";
        EXPECT_EQ(inches, total % 12) << total << " inches";
    }
}

TEST(Conversions, EveryInchCountToCentimetres) {
    const CKyvConversions& conversions = CKyvConversions::Instance();
    for (int total = 0; total <= 12 * 20; ++total) {
        // Exact: total * 2.545 = total * 509 / 200; a whole result must not lose a centimetre.
        EXPECT_EQ(conversions.FeetInchesToCm(total / 12, total % 12), total * 509 / 200)
            << total << " inches";
    }
}

} // namespace
