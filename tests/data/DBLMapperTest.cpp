/*
 * Tests the table that translates between the stored and the displayed name of a country. The
 * built-in table is checked for its size, order and uniqueness, then for lookups in both
 * directions, which match the whole text exactly and answer an empty string when nothing fits. The
 * last test builds a table from a small resource text to show how numbered strings become pairs
 * and what gaps, repeated names and surplus numbers lead to.
 */
#include "data/DBLMapper.h"

#include "classlib/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(Countries, TableHoldsTheCountryPairs) {
    const DBLMapper& countries = DBLMapper::Instance();
    EXPECT_EQ(&countries, &DBLMapper::Instance());
    const auto& stored = countries.StoredNames();
    const auto& display = countries.DisplayNames();
    ASSERT_EQ(stored.size(), 238u);
    ASSERT_EQ(display.size(), 238u);

    EXPECT_EQ(stored, display); // in every pair the two texts are equal
    EXPECT_EQ(stored.front(), "Afghanistan");
    EXPECT_EQ(stored[236], "Zimbabwe");
    EXPECT_EQ(stored.back(), "Serbia And Montenegro");
    // The first 237 stand in alphabetical order; the last one follows out of order.
    EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end() - 1));
    // A set drops duplicates, so 238 entries mean no name occurs twice. That matters because a
    // lookup stops at the first match and would never reach a second one.
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 238u);
    for (const std::string& name : stored)
        EXPECT_FALSE(name.empty());
}

struct LookupCase {
    const char* text;
    const char* expected;
};

TEST(Countries, LookupsMatchExactly) {
    // The near misses differ from a real entry in case, in a blank at either end or in a blank
    // inside, and each must come back empty. The expected text serves both directions because the
    // two names of a pair are equal in this table.
    const LookupCase cases[] = {
        {"Finland", "Finland"},
        {"finland", ""},
        {"FINLAND", ""},
        {"Finland ", ""},
        {" Finland", ""},
        {"", ""},
        {"Afghanistan", "Afghanistan"},
        {"Serbia And Montenegro", "Serbia And Montenegro"},
        {"BritishIndian Ocean Territory", "BritishIndian Ocean Territory"},
        {"British Indian Ocean Territory", ""},
        {"Cote D'Ivoire", "Cote D'Ivoire"},
        {"St Pierre and Miquelon", "St Pierre and Miquelon"},
        {"Korea (South)", "Korea (South)"},
        {"Virgin Islands (U.S.)", "Virgin Islands (U.S.)"},
        {"Atlantis", ""},
    };
    const DBLMapper& countries = DBLMapper::Instance();
    for (const LookupCase& c : cases) {
        EXPECT_EQ(countries.GetDisplayName(c.text), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(countries.GetStoredName(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(Countries, PairsComeFromTheirResourceIds) {
    const classlib::StringTable resources =
        classlib::StringTable::FromText("50001\tSuomi-stored\n50002\tSuomi\n"
                                        "50004\tNo stored name\n"
                                        "50005\tTwice\n50006\tFirst of two\n"
                                        "50007\tTwice\n50008\tSecond of two\n"
                                        "50476\tLast shown\n"
                                        "50477\tBeyond the table\n50478\tBeyond the table\n");

    // Pair i takes its stored name from ID 50001 + 2i and its display name from the ID after it.
    // Pair 237, the last, therefore reads 50475 and 50476, and an ID without text leaves an empty
    // string.
    const DBLMapper countries(resources);

    ASSERT_EQ(countries.StoredNames().size(), 238u);
    EXPECT_EQ(countries.StoredNames()[0], "Suomi-stored");
    EXPECT_EQ(countries.DisplayNames()[0], "Suomi");
    EXPECT_EQ(countries.StoredNames()[1], "");
    EXPECT_EQ(countries.DisplayNames()[1], "No stored name");
    EXPECT_EQ(countries.StoredNames()[237], "");
    EXPECT_EQ(countries.DisplayNames()[237], "Last shown");
    EXPECT_EQ(countries.DisplayNames()[10], "");

    EXPECT_EQ(countries.GetDisplayName("Suomi-stored"), "Suomi");
    EXPECT_EQ(countries.GetStoredName("Suomi"), "Suomi-stored");
    // "Suomi" exists as a display name alone, so looking it up among the stored names finds
    // nothing.
    EXPECT_EQ(countries.GetDisplayName("Suomi"), "");
    // The first matching pair wins.
    EXPECT_EQ(countries.GetDisplayName("Twice"), "First of two");
    EXPECT_EQ(countries.GetStoredName("Second of two"), "Twice");
    // Ids past the 238 pairs are not read.
    EXPECT_EQ(countries.GetDisplayName("Beyond the table"), "");
}

} // namespace
