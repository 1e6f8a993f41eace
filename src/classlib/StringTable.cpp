/*
 * Parses a text of id, TAB and text lines into a hash map, and keeps one such table, built from
 * the embedded resource, for the whole process. LoadStr leads to Instance, which registers the
 * resource, reads it and passes it to FromText at the first call. Malformed input ends in an
 * exception, while an id that is not in the table gives an empty string.
 */
#include "classlib/StringTable.h"

#include "classlib/Exception.h"

#include <QFile>

#include <charconv>

// Q_INIT_RESOURCE cannot be used inside a namespace. The resource lives in a static library, so
// it must be registered by hand before the first look-up.
static void RegisterStringResource() {
    Q_INIT_RESOURCE(classlib_strings);
}

namespace classlib {

namespace {

[[noreturn]] void Malformed(std::size_t lineNumber, const std::string& why) {
    throw Exception("String table line " + std::to_string(lineNumber) + ": " + why);
}

std::string Unescape(std::string_view text, std::size_t lineNumber) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // Steps to the character after the backslash; the check must come before it is read.
        if (++i == text.size())
            Malformed(lineNumber, "backslash at the end of the text");
        switch (text[i]) {
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            Malformed(lineNumber, std::string("unknown escape \\") + text[i]);
        }
    }
    return result;
}

} // namespace

StringTable StringTable::FromText(std::string_view contents) {
    StringTable table;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string_view::npos)
            end = contents.size();
        std::string_view line = contents.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number in an error matches the line in the
        // source.
        ++lineNumber;
        // Files with CRLF line ends would otherwise keep the carriage return in the text.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            Malformed(lineNumber, "no TAB after the id");
        int id = 0;
        auto [ptr, error] = std::from_chars(line.data(), line.data() + tab, id);
        // from_chars stops at the first character that does not fit, so the pointer check refuses
        // ids such as "12a". An id too large for an int is refused by the error code.
        if (tab == 0 || error != std::errc() || ptr != line.data() + tab)
            Malformed(lineNumber, "the id is not a decimal number");
        // Only the first TAB separates; later ones belong to the text, which may also be empty.
        if (!table.texts_.emplace(id, Unescape(line.substr(tab + 1), lineNumber)).second)
            Malformed(lineNumber, "id " + std::to_string(id) + " appears twice");
    }
    return table;
}

const StringTable& StringTable::Instance() {
    // Initialised once, even when several threads come first together. If it throws, the next call
    // tries again.
    static const StringTable table = [] {
        RegisterStringResource();
        QFile file(":/classlib/strings.txt");
        if (!file.open(QIODevice::ReadOnly))
            throw Exception("The string table is missing from the program.");
        return FromText(file.readAll().toStdString());
    }();
    return table;
}

std::string StringTable::Text(int id) const {
    auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

std::string LoadStr(int id) {
    return StringTable::Instance().Text(id);
}

} // namespace classlib
