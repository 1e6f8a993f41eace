#pragma once

#include <QString>

#include <string>

namespace classlib {

// The program's text (UTF-8 in a std::string) as Qt's string, for a window, a report or a chart.
inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace classlib
