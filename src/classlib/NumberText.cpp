/*
 * Turns numbers into text and text back into numbers. A double is first rounded once by ToDecimal
 * into a digit string and an exponent; the layout helpers then only place those digits and never
 * round again. Reading goes the other way: the text's shape is checked by hand, character by
 * character, before a value is returned. The only changeable shared state is the separator
 * override, kept under a mutex; the overloads that take an explicit separator do not touch it.
 */
#include "classlib/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace classlib {

namespace {

// Guards separatorOverride. Readers get a copy made under the lock, so a later change cannot
// disturb a text being built.
std::mutex separatorMutex;
std::optional<std::string> separatorOverride;

const std::string& SystemDecimalSeparator() {
    // The locale is asked once, at the first call that needs it; a later change of the system
    // locale has no effect on this process.
    static const std::string separator = [] {
        std::string s = QLocale::system().decimalPoint().toStdString();
        return s.empty() ? std::string(".") : s;
    }();
    return separator;
}

// A value as decimal digits: value = 0.d1d2d3… × 10^exponent, no trailing zeros in digits.
// An empty digit string is zero.
struct Decimal {
    bool negative = false;
    // The point stands before the first digit: 123.45 is "12345" with exponent 3, and 0.05 is "5"
    // with exponent -1.
    std::string digits;
    int exponent = 0;
};

constexpr int MaxDigits = 18;

// Rounds |value| half away from zero to `significant` digits, and, when decimals >= 0, to no
// more than `decimals` digits after the point. Works from the value's first 18 significant
// digits, the precision of an extended-precision conversion.
Decimal ToDecimal(double value, int significant, int decimals) {
    // The sign is set aside here and put back at the end, so that rounding works the same way on
    // both sides of zero. Negative zero returns here too and loses its sign.
    double magnitude = std::fabs(value);
    if (magnitude == 0)
        return Decimal{};
    // The digits as printf's "%.17e" writes them (to_chars rounds the same way, exactly, and
    // without printf's cost): "d.ddddddddddddddddde±xx".
    char buffer[64];
    // The precision argument counts the digits after the point, so MaxDigits - 1 gives exactly the
    // MaxDigits digits that fill the array below.
    const char* const end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                          std::chars_format::scientific, MaxDigits - 1)
                                .ptr;
    char all[MaxDigits];
    int count = 0;
    all[count++] = buffer[0];
    // Skips the first digit, already taken, and the point after it.
    const char* p = buffer + 2;
    while (*p != 'e')
        all[count++] = *p++;
    ++p;
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    for (; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    // The scientific form has one digit before the point and Decimal has none, hence the added
    // one: 123.45 is written 1.2345e+02 and gets exponent 3.
    exponent = (negativeExponent ? -exponent : exponent) + 1;

    int keep = std::min(significant, MaxDigits);
    // exponent + decimals is the number of digits down to the last decimal wanted: 123.45 with one
    // decimal keeps 3 + 1 = 4 digits, "1234".
    if (decimals >= 0)
        keep = std::min(keep, exponent + decimals);
    // Below zero, the value is less than a tenth of the last decimal's unit and cannot round up to
    // it. Exactly zero must go on: 0.05 with one decimal keeps no digit, but its first dropped
    // digit is 5, so the carry below makes it "1" with exponent 0, which is 0.1.
    if (keep < 0)
        return Decimal{};
    // Only the first dropped digit decides. When all the digits are kept there is none to look at,
    // and the bound check stops the read.
    bool roundUp = keep < count && all[keep] >= '5';
    // Only the digits kept are copied: most numbers shown fit a short string's own room.
    std::string digits(all, std::size_t(std::min(keep, count)));
    if (roundUp) {
        // The carry runs left through the nines: "1299" rounded up becomes "1300", and the zeros
        // are stripped afterwards.
        int i = keep - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9')
            digits[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[std::size_t(i)];
        } else {
            // 9…9 became 0…0: the carry is a new leading digit (the zeros go with the
            // trailing ones below).
            digits.insert(digits.begin(), '1');
            ++exponent;
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        return Decimal{}; // rounded to zero: no sign
    return Decimal{std::signbit(value), digits, exponent};
}

// Positions outside the digits read as '0'. This supplies both the zeros after the last digit and
// those between the point and the first one: for "5" with exponent -1, two decimals read positions
// -1 and 0 and give "0.05".
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < int(d.digits.size()) ? d.digits[std::size_t(index)] : '0';
}

// Pads the exponent with leading zeros to minDigits and never cuts it: -5 with four digits gives
// "E-0005".
std::string ExponentText(int exponent, bool alwaysSign, int minDigits) {
    std::string text = "E";
    if (exponent < 0)
        text += '-';
    else if (alwaysSign)
        text += '+';
    std::string number = std::to_string(std::abs(exponent));
    if (int(number.size()) < minDigits)
        number.insert(0, std::size_t(minDigits) - number.size(), '0');
    return text + number;
}

std::string Sign(const Decimal& d) {
    return d.negative && !d.digits.empty() ? "-" : "";
}

// Integer digits, then the separator and `decimals` digits when decimals > 0.
std::string FixedText(const Decimal& d, int decimals, const std::string& separator) {
    std::string text = Sign(d);
    if (d.exponent <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < d.exponent; ++i)
            text += DigitAt(d, i);
    }
    if (decimals > 0) {
        text += separator;
        for (int i = 0; i < decimals; ++i)
            text += DigitAt(d, d.exponent + i);
    }
    return text;
}

std::string GeneralText(const Decimal& d, int precision, int exponentDigits,
                        const std::string& separator) {
    if (d.digits.empty())
        return "0";
    // The exponent is one higher than in scientific notation. With precision 15, 0.00001 has
    // exponent -4 and stays in fixed form, while 0.000001 has -5 and becomes "1E-6".
    if (d.exponent > precision || d.exponent < -4) {
        std::string text = Sign(d);
        text += d.digits[0];
        if (d.digits.size() > 1)
            text += separator + d.digits.substr(1);
        return text + ExponentText(d.exponent - 1, false, exponentDigits);
    }
    // Just enough decimals to show the digits held: "5" with exponent -1 needs 2. Whole numbers
    // such as "12" with exponent 4 come out negative and are raised to 0, giving "1200".
    int decimals = std::max(0, int(d.digits.size()) - d.exponent);
    return FixedText(d, decimals, separator);
}

// Writes exactly `precision` digits, filling with zeros: 1500 with precision 3 and four exponent
// digits gives "1.50E+0003".
std::string ExponentFormText(const Decimal& d, int precision, int exponentDigits,
                             const std::string& separator) {
    std::string text = Sign(d);
    text += DigitAt(d, 0);
    if (precision > 1) {
        text += separator;
        for (int i = 1; i < precision; ++i)
            text += DigitAt(d, i);
    }
    // Zero has no digits and a stored exponent of 0; subtracting one would print it with exponent
    // -1.
    return text + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, true, exponentDigits);
}

bool IsBlank(char c) {
    return c == ' ';
}

} // namespace

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string DecimalSeparator() {
    std::lock_guard lock(separatorMutex);
    return separatorOverride ? *separatorOverride : SystemDecimalSeparator();
}

void SetDecimalSeparator(std::optional<std::string> separator) {
    std::lock_guard lock(separatorMutex);
    separatorOverride = std::move(separator);
}

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, DecimalSeparator());
}

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const std::string& decimalSeparator) {
    // These values must leave before ToDecimal, whose parsing expects digits followed by an 'e'.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, MaxDigits);
    switch (format) {
    case FloatFormat::General:
        // The -1 switches off the limit on decimals, so only the significant digits count.
        return GeneralText(ToDecimal(value, precision, -1), precision, std::clamp(digits, 0, 4),
                           decimalSeparator);
    case FloatFormat::Exponent:
        return ExponentFormText(ToDecimal(value, precision, -1), precision,
                                std::clamp(digits, 0, 4), decimalSeparator);
    case FloatFormat::Fixed: {
        int decimals = std::clamp(digits, 0, MaxDigits);
        Decimal d = ToDecimal(value, precision, decimals);
        // Tested after rounding, because a carry can add a digit: 999.9 with precision 3 and no
        // decimals rounds to 1000, whose exponent 4 exceeds 3, and is written "1E3".
        if (d.exponent > precision)
            return GeneralText(d, precision, std::min(decimals, 4), decimalSeparator);
        return FixedText(d, decimals, decimalSeparator);
    }
    }
    return {};
}

std::string FloatToStr(double value) {
    return FloatToStrF(value, FloatFormat::General, 15, 0);
}

std::string FloatToStr(double value, const std::string& decimalSeparator) {
    return FloatToStrF(value, FloatFormat::General, 15, 0, decimalSeparator);
}

std::string IntToStr(long long value) {
    return std::to_string(value);
}

std::optional<int> StrToInt(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        // A '$' or "0x" only switches the base; a lone "0" does not match the longer prefix and is
        // read as decimal.
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Nothing is left to read: the text was empty or blank, or ended after its sign or prefix.
    if (i == n)
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        int digit =
            hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + std::uint64_t(digit);
        // Checked after each digit, so the 64-bit value stays small enough for the next
        // multiplication and cannot overflow, however long the text is.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        // Hexadecimal texts give the 32 bits as they stand.
        auto bits = std::uint32_t(magnitude);
        // Unsigned subtraction wraps, which gives the two's complement: "-$1" becomes 0xFFFFFFFF
        // and is returned as -1.
        if (negative)
            bits = std::uint32_t(0) - bits;
        return std::int32_t(bits);
    }
    if (negative) {
        // The negative range reaches one further than the positive: "-2147483648" is accepted,
        // "2147483648" is not. Negating in 64 bits keeps that lowest value from overflowing.
        if (magnitude > 0x80000000ull)
            return std::nullopt;
        return int(-std::int64_t(magnitude));
    }
    if (magnitude > 0x7FFFFFFFull)
        return std::nullopt;
    return int(magnitude);
}

int StrToIntDef(const std::string& text, int defaultValue) {
    return StrToInt(text).value_or(defaultValue);
}

std::optional<double> StrToFloat(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // Check the shape ourselves (the conversion below is laxer), writing "." for the separator.
    std::string number;
    std::size_t i = begin;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        number += text[i++];
    int mantissaDigits = 0;
    // isdigit is undefined for negative arguments other than EOF, so bytes above 127 need the
    // cast.
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
        number += text[i++];
        ++mantissaDigits;
    }
    // Either separator is taken whatever DecimalSeparator says, but only one: "1,234.5" stops at
    // the point and is refused by the end check.
    if (i < end && (text[i] == '.' || text[i] == ',')) {
        number += '.';
        ++i;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            number += text[i++];
            ++mantissaDigits;
        }
    }
    // Digits on one side of the separator are enough, so "5." and ".5" pass while "." and "-" do
    // not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            number += text[i++];
        int exponentDigits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            number += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    const char* first = number.data();
    // At least one digit has been copied by now, so there is a character to read.
    if (*first == '+')
        ++first; // from_chars takes no plus sign
    double value = 0;
    // from_chars ignores the locale and always expects '.', which is why the separator was
    // rewritten. It reports out-of-range values as an error.
    auto [ptr, error] = std::from_chars(first, number.data() + number.size(), value);
    if (error != std::errc() || ptr != number.data() + number.size())
        return std::nullopt;
    return value;
}

double StrToFloatDef(const std::string& text, double defaultValue) {
    return StrToFloat(text).value_or(defaultValue);
}

} // namespace classlib
