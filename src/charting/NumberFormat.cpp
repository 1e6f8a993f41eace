/*
 * Counts the digit places of the picture, rounds the magnitude to the decimals it allows, then
 * builds the whole and decimal parts as text and puts the sign on last.
 */
#include "charting/NumberFormat.h"

#include "classlib/NumberText.h"

#include <cmath>

namespace charting {

std::string FormatNumber(double value, const std::string& format) {
    if (format.empty())
        return classlib::FloatToStr(value);
    const size_t point = format.find('.');
    const std::string whole = format.substr(0, point);
    const std::string fraction =
        point == std::string::npos ? std::string() : format.substr(point + 1);
    int required = 0, allowed = 0;
    for (char c : fraction) {
        if (c == '0')
            ++required;
        // A '0' counts in both: "0.0##" requires 1 decimal and allows 3, so 2 gives 2.0.
        if (c == '0' || c == '#')
            ++allowed;
    }
    int wholeDigits = 0;
    for (char c : whole)
        wholeDigits += c == '0';
    const bool grouped = whole.find(',') != std::string::npos;

    const double scale = std::pow(10.0, allowed);
    const double rounded = std::round(std::abs(value) * scale) / scale;
    std::string digits =
        classlib::FloatToStrF(rounded, classlib::FloatFormat::Fixed, 18, allowed, ".");
    const size_t dot = digits.find('.');
    std::string integer = digits.substr(0, dot);
    std::string decimals = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    while (int(decimals.size()) > required && decimals.back() == '0')
        decimals.pop_back();
    // A picture without '0' in its whole part drops a lone zero: "#.##" shows 0.5 without a digit
    // before the separator.
    if (integer == "0" && wholeDigits == 0)
        integer.clear();
    while (int(integer.size()) < wholeDigits)
        integer.insert(integer.begin(), '0');
    // Goes from the right, so that an inserted comma does not shift the places still to come:
    // 1234567 gets one at 4, then at 1.
    if (grouped)
        for (int at = int(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(integer.begin() + at, ',');
    std::string text = integer;
    if (!decimals.empty())
        text += classlib::DecimalSeparator() + decimals;
    if (text.empty())
        text.push_back('0');
    // Tests the rounded value, so -0.001 in "0.00" shows no minus.
    const bool negative = value < 0 && rounded != 0;
    if (negative)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace charting
