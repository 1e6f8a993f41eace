#pragma once

#include <string>

namespace charting {

// A number in a picture format of the marks and labels of charts: '0' a digit always shown,
// '#' a digit shown when there is one, ',' in the whole part groups thousands by ",", '.' the
// decimal separator (the program's). "#,##0.##": 1234.5 → "1,234.5", 0.456 → "0.46", 12 →
// "12". Rounded half away from zero; an empty format gives the general number text.
std::string FormatNumber(double value, const std::string& format);

} // namespace charting
