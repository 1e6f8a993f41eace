#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace classlib {

// The program's string resources: id → text, exactly as given. The table's source is
// resources/strings.txt, compiled into the program; see the file's head for its format.
class StringTable {
public:
    // The compiled table, read at first use. Throws Exception when the compiled file is
    // malformed (a build fault, caught by the tests).
    static const StringTable& Instance();

    // A table from the contents of a table file. Throws Exception naming the line when a line is
    // malformed or an id appears twice.
    static StringTable FromText(std::string_view contents);

    // The text of the id; empty when the table has none.
    std::string Text(int id) const;

    std::size_t Size() const { return texts_.size(); }

private:
    std::unordered_map<int, std::string> texts_;
};

// The text of a string resource of the compiled table; empty when there is none.
std::string LoadStr(int id);

} // namespace classlib
