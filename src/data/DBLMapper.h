#pragma once

#include <string>
#include <vector>

namespace classlib {
class StringTable;
}

// The table of country names. Every country has a stored name, kept in the settings and
// compared with what other code hands in, and a display name, shown in the country lists. The
// process-wide table is built at first use from the string resources and never changes.
class DBLMapper {
public:
    static constexpr int FirstResourceId = 50001;
    static constexpr int CountryCount = 238;

    static const DBLMapper& Instance();

    // The table from the given string resources: pair k has its stored name at id 50001 + 2k and
    // its display name at 50002 + 2k; a missing resource gives an empty text.
    explicit DBLMapper(const classlib::StringTable& resources);

    // The display name of the first country whose stored name is exactly the given text (case
    // and blanks count); empty when there is none.
    std::string GetDisplayName(const std::string& storedName) const;
    // The stored name of the first country whose display name is exactly the given text; empty
    // when there is none.
    std::string GetStoredName(const std::string& displayName) const;

    // In resource order; the same index names the same country in both lists.
    const std::vector<std::string>& DisplayNames() const { return displayNames_; }
    const std::vector<std::string>& StoredNames() const { return storedNames_; }

private:
    std::vector<std::string> storedNames_;
    std::vector<std::string> displayNames_;
};
