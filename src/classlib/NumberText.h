#pragma once

#include <optional>
#include <string>

namespace classlib {

// The system's one way of writing and reading number texts. Results, grids, exports and the ini
// file all go through these functions, so the same value always gives the same text.

enum class FloatFormat {
    General,  // shortest form of at most `precision` significant digits, fixed or exponent
    Exponent, // d.ddd…E+dddd with `precision` digits and at least `digits` exponent digits
    Fixed,    // `digits` decimals, `precision` significant digits at most
};

// The value of one hexadecimal digit, either case; -1 for any other character.
int HexValue(char c);

// The decimal separator of the number texts: the one set for tests, else the system locale's.
std::string DecimalSeparator();
// Replaces the system locale's separator (tests); nothing (std::nullopt) restores it.
void SetDecimalSeparator(std::optional<std::string> separator);

// The value as text in the given format with the system decimal separator. Infinite values give
// "INF" or "-INF", not-a-number "NAN". In the fixed format a value that needs more than
// `precision` digits before the point is written in the general format instead.
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits);
// The same with an explicit decimal separator (files that must not depend on the locale).
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const std::string& decimalSeparator);

// The general format with 15 significant digits.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const std::string& decimalSeparator);

std::string IntToStr(long long value);

// The integer in the text: leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "0x" or "0X"; nothing may follow. A decimal value must fit
// 32 signed bits; a hexadecimal one 32 bits (so "$FFFFFFFF" is -1). Anything else: nothing.
std::optional<int> StrToInt(const std::string& text);
int StrToIntDef(const std::string& text, int defaultValue);

// The real number in the text, with "." or "," as decimal separator and an optional exponent
// ("E" or "e"); blanks before and after are allowed. Anything else, or an out-of-range value:
// nothing.
std::optional<double> StrToFloat(const std::string& text);
double StrToFloatDef(const std::string& text, double defaultValue);

} // namespace classlib
