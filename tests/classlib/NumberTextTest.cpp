/*
 * Checks how numbers are turned into text and read back. Tables of cases feed the parameterised
 * tests, one for writing floats and two for reading integers and floats, where an expected nullopt
 * stands for a text that is refused. Most writing tests pass "." as the separator, because the
 * separator that can be set is shared state outliving a single call; SeparatorTest alone changes
 * it and clears it after each of its tests. Two last tests join the directions: text read back
 * must give nearly the same value, and the 18-digit exponent form must equal what printf writes.
 */
#include "classlib/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

using classlib::FloatFormat;

namespace {

// The precision counts significant digits. The meaning of digits depends on the format: decimals
// after the point for Fixed, but the least number of exponent digits for General and Exponent, so
// 1.0 with 4 and 3 gives "1.000E+000".
struct FormatCase {
    double value;
    FloatFormat format;
    int precision;
    int digits;
    const char* expected;
};

class FloatToStrFTest : public testing::TestWithParam<FormatCase> {};

// The separator is given explicitly, so neither the system locale nor a separator set elsewhere
// can change the expected texts.
TEST_P(FloatToStrFTest, WritesTheFormattedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(classlib::FloatToStrF(c.value, c.format, c.precision, c.digits, "."), c.expected)
        << "value " << c.value;
}

constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    General, FloatToStrFTest,
    testing::Values(FormatCase{0.0, FloatFormat::General, 15, 0, "0"},
                    FormatCase{-0.0, FloatFormat::General, 15, 0, "0"},
                    FormatCase{1.0, FloatFormat::General, 15, 0, "1"},
                    FormatCase{-1.5, FloatFormat::General, 15, 0, "-1.5"},
                    FormatCase{35065.0, FloatFormat::General, 15, 0, "35065"},
                    FormatCase{double(0.1f), FloatFormat::General, 15, 0, "0.100000001490116"},
                    FormatCase{1.0 / 3.0, FloatFormat::General, 15, 0, "0.333333333333333"},
                    FormatCase{2.0 / 3.0, FloatFormat::General, 15, 0, "0.666666666666667"},
                    FormatCase{123456789012345.0, FloatFormat::General, 15, 0, "123456789012345"},
                    // 16 digits before the point, also when rounding makes them so.
                    FormatCase{1e15, FloatFormat::General, 15, 0, "1E15"},
                    FormatCase{999999999999999.9, FloatFormat::General, 15, 0, "1E15"},
                    FormatCase{-1.5e20, FloatFormat::General, 15, 0, "-1.5E20"},
                    FormatCase{0.0001, FloatFormat::General, 15, 0, "0.0001"},
                    FormatCase{0.00001, FloatFormat::General, 15, 0, "0.00001"},
                    FormatCase{0.000001, FloatFormat::General, 15, 0, "1E-6"},
                    FormatCase{1.25e-7, FloatFormat::General, 15, 0, "1.25E-7"},
                    FormatCase{0.5, FloatFormat::General, 1, 0, "0.5"},
                    FormatCase{123456.0, FloatFormat::General, 4, 2, "1.235E05"},
                    FormatCase{Inf, FloatFormat::General, 15, 0, "INF"},
                    FormatCase{-Inf, FloatFormat::General, 15, 0, "-INF"},
                    FormatCase{std::nan(""), FloatFormat::General, 15, 0, "NAN"}));

INSTANTIATE_TEST_SUITE_P(
    Fixed, FloatToStrFTest,
    testing::Values(
        FormatCase{0.0, FloatFormat::Fixed, 10, 2, "0.00"},
        FormatCase{1234.5678, FloatFormat::Fixed, 10, 2, "1234.57"},
        FormatCase{-1234.5678, FloatFormat::Fixed, 10, 3, "-1234.568"},
        // Halves round away from zero (the binary value of 0.125 is exact).
        FormatCase{0.125, FloatFormat::Fixed, 10, 2, "0.13"},
        FormatCase{2.5, FloatFormat::Fixed, 10, 0, "3"},
        FormatCase{-2.5, FloatFormat::Fixed, 10, 0, "-3"},
        // 1.005 is stored just below the half.
        FormatCase{1.005, FloatFormat::Fixed, 10, 2, "1.00"},
        FormatCase{0.005, FloatFormat::Fixed, 10, 2, "0.01"},
        FormatCase{99.999, FloatFormat::Fixed, 10, 2, "100.00"},
        FormatCase{-0.001, FloatFormat::Fixed, 10, 2, "0.00"},
        FormatCase{0.000123, FloatFormat::Fixed, 10, 2, "0.00"},
        FormatCase{1e-20, FloatFormat::Fixed, 15, 3, "0.000"},
        FormatCase{0.5, FloatFormat::Fixed, 10, 0, "1"},
        FormatCase{0.4, FloatFormat::Fixed, 10, 0, "0"},
        // The precision limits the significant digits; the decimals are filled with zeros.
        FormatCase{std::numbers::pi, FloatFormat::Fixed, 3, 4, "3.1400"},
        FormatCase{1234567890.12, FloatFormat::Fixed, 10, 2, "1234567890.00"},
        FormatCase{12345678.9, FloatFormat::Fixed, 10, 2, "12345678.90"},
        // More digits before the point than the precision: exponent form.
        FormatCase{12345678901.0, FloatFormat::Fixed, 10, 2, "1.23456789E10"},
        FormatCase{-99999.9, FloatFormat::Fixed, 5, 1, "-1E5"},
        FormatCase{Inf, FloatFormat::Fixed, 10, 2, "INF"}));

// Precision includes the digit before the point, so 5 leaves four decimals. A carry out of the
// mantissa moves into the exponent: 9.99996 rounds to 10.0000 and is written "1.0000E+1". Unlike
// General, this form keeps trailing zeros and writes a plus sign in the exponent.
INSTANTIATE_TEST_SUITE_P(
    Exponent, FloatToStrFTest,
    testing::Values(FormatCase{12345.678, FloatFormat::Exponent, 5, 2, "1.2346E+04"},
                    FormatCase{-0.00012345, FloatFormat::Exponent, 5, 2, "-1.2345E-04"},
                    FormatCase{1.0, FloatFormat::Exponent, 4, 3, "1.000E+000"},
                    FormatCase{9.99996, FloatFormat::Exponent, 5, 1, "1.0000E+1"},
                    FormatCase{0.0, FloatFormat::Exponent, 3, 2, "0.00E+00"}));

class SeparatorTest : public testing::Test {
protected:
    // Runs even when an assertion has failed, so a separator set here does not leak into the tests
    // that follow.
    void TearDown() override { classlib::SetDecimalSeparator(std::nullopt); }
};

TEST_F(SeparatorTest, FormatsUseTheSeparatorThatIsSet) {
    classlib::SetDecimalSeparator(",");
    EXPECT_EQ(classlib::DecimalSeparator(), ",");
    EXPECT_EQ(classlib::FloatToStr(12.5), "12,5");
    EXPECT_EQ(classlib::FloatToStr(1.5e-7), "1,5E-7");
    EXPECT_EQ(classlib::FloatToStrF(3.14159, FloatFormat::Fixed, 10, 2), "3,14");
    // An explicit separator wins over the set one.
    EXPECT_EQ(classlib::FloatToStr(12.5, "."), "12.5");
    // A second call replaces the separator already set; it need not be cleared first.
    classlib::SetDecimalSeparator(".");
    EXPECT_EQ(classlib::FloatToStrF(3.14159, FloatFormat::Fixed, 10, 2), "3.14");
}

// The locale's own separator varies by machine, so the test only requires that there is one and
// that "#", an unlikely choice for a locale, is gone once the override is cleared.
TEST_F(SeparatorTest, WithoutAnOverrideTheSystemLocaleDecides) {
    classlib::SetDecimalSeparator("#");
    classlib::SetDecimalSeparator(std::nullopt);
    EXPECT_NE(classlib::DecimalSeparator(), "#");
    EXPECT_FALSE(classlib::DecimalSeparator().empty());
}

TEST(IntToStr, WritesDecimal) {
    EXPECT_EQ(classlib::IntToStr(0), "0");
    // The smallest 32-bit integer has no positive counterpart in 32 bits, so code that negates
    // first and writes the digits afterwards would overflow at that width. The LL suffix makes the
    // literal a long long on every platform.
    EXPECT_EQ(classlib::IntToStr(-2147483648LL), "-2147483648");
    EXPECT_EQ(classlib::IntToStr(20000), "20000");
}

struct IntCase {
    const char* text;
    std::optional<int> expected;
};

class StrToIntTest : public testing::TestWithParam<IntCase> {};

// Both readers must agree on what is a number: where StrToInt gives nullopt, StrToIntDef gives its
// default. No case expects -77, so the default cannot be mistaken for a value that was read.
TEST_P(StrToIntTest, FollowsTheIntegerRules) {
    const IntCase& c = GetParam();
    EXPECT_EQ(classlib::StrToInt(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(classlib::StrToIntDef(c.text, -77), c.expected.value_or(-77));
}

// Leading blanks are skipped, but a tab or a trailing blank is refused. Hexadecimal follows "$" or
// "0x", after an optional sign: $1F4 is 256 + 240 + 4 = 500. Its digits may fill all 32 bits and
// are taken as a bit pattern, so $FFFFFFFF is -1 and $80000000 the smallest int, whereas decimal
// 2147483648 is out of range. $100000000 needs 33 bits and is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    testing::Values(
        IntCase{"0", 0}, IntCase{"123", 123}, IntCase{"00012", 12}, IntCase{"  42", 42},
        IntCase{"+7", 7}, IntCase{"-7", -7}, IntCase{"$1F4", 500}, IntCase{"0x1F4", 500},
        IntCase{"0X1f4", 500}, IntCase{"-$10", -16}, IntCase{"$FFFFFFFF", -1},
        IntCase{"$80000000", std::numeric_limits<int>::min()}, IntCase{"2147483647", 2147483647},
        IntCase{"-2147483648", std::numeric_limits<int>::min()},
        IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
        IntCase{"99999999999999999999", std::nullopt}, IntCase{"$100000000", std::nullopt},
        IntCase{"42 ", std::nullopt}, IntCase{"\t5", std::nullopt}, IntCase{"", std::nullopt},
        IntCase{"   ", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
        IntCase{"$", std::nullopt}, IntCase{"0x", std::nullopt}, IntCase{"abc", std::nullopt},
        IntCase{"12a", std::nullopt}, IntCase{"1 2", std::nullopt}, IntCase{"+-1", std::nullopt},
        IntCase{"1.0", std::nullopt}, IntCase{"$G", std::nullopt}));

struct FloatCase {
    const char* text;
    std::optional<double> expected;
};

class StrToFloatTest : public testing::TestWithParam<FloatCase> {};

// The values are compared exactly, so reading must give the same double as the compiler does for
// the literal. No case expects -0.5, which keeps the default recognisable.
TEST_P(StrToFloatTest, AcceptsPointOrComma) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(classlib::StrToFloat(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(classlib::StrToFloatDef(c.text, -0.5), c.expected.value_or(-0.5));
}

// Point and comma both mean the decimal separator and neither groups thousands, so "1,000.5" has
// two separators and is refused instead of being read as 1000.5. Blanks are allowed at both ends,
// unlike for integers. A number too large for a double, such as 1e999, gives nullopt and not
// infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatTest,
    testing::Values(FloatCase{"1.5", 1.5}, FloatCase{"1,5", 1.5}, FloatCase{" 2.25 ", 2.25},
                    FloatCase{"-3e2", -300.0}, FloatCase{"1E-3", 0.001}, FloatCase{"+4", 4.0},
                    FloatCase{".5", 0.5}, FloatCase{"5.", 5.0}, FloatCase{"35065", 35065.0},
                    FloatCase{"0.100000001490116", 0.100000001490116}, FloatCase{"", std::nullopt},
                    FloatCase{" ", std::nullopt}, FloatCase{"abc", std::nullopt},
                    FloatCase{"1.2.3", std::nullopt}, FloatCase{"1,000.5", std::nullopt},
                    FloatCase{"1e", std::nullopt}, FloatCase{"e5", std::nullopt},
                    FloatCase{".", std::nullopt}, FloatCase{"1e999", std::nullopt},
                    FloatCase{"0x10", std::nullopt}, FloatCase{"inf", std::nullopt},
                    FloatCase{"nan", std::nullopt}, FloatCase{"1.5x", std::nullopt},
                    FloatCase{"- 1", std::nullopt}));

TEST(FloatText, GeneralTextReadsBackToTheSameValue) {
    const double values[] = {0.1, 1.0 / 3.0, -12345.6789, 6.02214076e23, 1.5e-9, 35065.75};
    for (double v : values) {
        std::string text = classlib::FloatToStr(v, ".");
        auto back = classlib::StrToFloat(text);
        ASSERT_TRUE(back) << text;
        // The tolerance is relative because the values span many magnitudes: for 35065.75 it is
        // about 3.5e-10. It allows for text with fewer than the 17 digits that an exact return of
        // every double needs.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << text;
    }
}

} // namespace

namespace {

// Every digit of the conversion shows in the exponent format of 18 digits: the text is the one
// printf writes with "%.17E", for values across the whole range, halfway cases among them.
TEST(FloatText, EighteenDigitsAreThoseOfPrintf) {
    // 4.9e-324 is the smallest positive double and 1.7e308 lies near the largest, so both ends of
    // the range are covered.
    std::vector<double> values = {1,       0.1,     0.5,    2.5,       1e-300, 4.9e-324,
                                  1.7e308, 123.455, 0.0045, 999999.95, 1e15,   0.3};
    // The fixed start value makes every run test the same numbers. Unsigned arithmetic wraps by
    // definition, so the overflow in the multiplication is harmless.
    unsigned state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1103515245u + 12345u;
        // The remainder is at most 1000002, which keeps the mantissa at 1 or above and below 2.
        // With exponents from -60 to 59 and the sign alternating, the values cover large and small
        // numbers of both signs.
        const double mantissa = 1 + double(state % 1000003) / 1000003;
        state = state * 1103515245u + 12345u;
        const int exponent = int(state % 120) - 60;
        values.push_back((i % 2 ? -1 : 1) * std::ldexp(mantissa, exponent));
    }
    for (const double value : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.17E", value);
        // 18 significant digits are one before the point and the 17 that "%.17E" puts after it.
        // The 2 matches printf's least number of exponent digits; a longer exponent such as that
        // of 1e-300 still takes three.
        EXPECT_EQ(classlib::FloatToStrF(value, FloatFormat::Exponent, 18, 2, "."), expected)
            << value;
    }
}

} // namespace
