/*
 * Translates country names between their stored and display forms through two parallel lists
 * filled once from string resources.
 */
#include "data/DBLMapper.h"

#include "classlib/StringTable.h"

#include <algorithm>

namespace {

// The text at the same index in `to` as the first occurrence of `text` in `from`.
std::string Map(const std::vector<std::string>& from, const std::vector<std::string>& to,
                const std::string& text) {
    // A linear search, so of equal names the first one counts.
    auto it = std::find(from.begin(), from.end(), text);
    return it == from.end() ? std::string() : to[it - from.begin()];
}

} // namespace

const DBLMapper& DBLMapper::Instance() {
    // Built at the first call; the language runs this initialisation once, even with several
    // threads.
    static const DBLMapper countries(classlib::StringTable::Instance());
    return countries;
}

DBLMapper::DBLMapper(const classlib::StringTable& resources) {
    storedNames_.reserve(CountryCount);
    displayNames_.reserve(CountryCount);
    for (int k = 0; k < CountryCount; ++k) {
        // Both lists grow together, which keeps their indexes paired. The last pair, k = 237,
        // reads ids 50475 and 50476.
        storedNames_.push_back(resources.Text(FirstResourceId + 2 * k));
        displayNames_.push_back(resources.Text(FirstResourceId + 2 * k + 1));
    }
}

std::string DBLMapper::GetDisplayName(const std::string& storedName) const {
    return Map(storedNames_, displayNames_, storedName);
}

std::string DBLMapper::GetStoredName(const std::string& displayName) const {
    return Map(displayNames_, storedNames_, displayName);
}
