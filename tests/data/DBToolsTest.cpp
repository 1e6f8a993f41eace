/*
 * Tests the preferred country and the choice of SI units, each held both in the settings and in a
 * cache. Reading takes the value from the settings and refreshes the cache, setting writes both,
 * and neither creates the settings file. A change made directly on the settings therefore reaches
 * the cache at the next read.
 */
#include "data/DBTools.h"

#include "data/DBLMapper.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Works on the process-wide settings, which the test program never saves: each test starts
// from the defaults and from caches as they are at program start.
class Preferences : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // The order counts: without a settings file Load gives the defaults, which the tests rely on
    // ("Finland", SI units on). The caches are static and would otherwise carry over from one test
    // to the next, so they are cleared by hand.
    static void Reset() {
        ASSERT_FALSE(std::filesystem::exists(Settings::DefaultFile()));
        ASSERT_TRUE(Settings::Instance().Load());
        DBTools::CachedPreferredCountry.clear();
        DBTools::CachedSIPreferred = false;
    }
};

TEST_F(Preferences, ReadPreferredCountryFillsTheCache) {
    EXPECT_EQ(DBTools::CachedPreferredCountry, "");
    EXPECT_EQ(DBTools::ReadPreferredCountry(), "Finland");
    EXPECT_EQ(DBTools::CachedPreferredCountry, "Finland");
    EXPECT_EQ(DBLMapper::Instance().GetDisplayName(DBTools::CachedPreferredCountry), "Finland");
}

TEST_F(Preferences, SetPreferredCountrySetsSettingAndCacheWithoutSaving) {
    DBTools::SetPreferredCountry("Sweden");
    EXPECT_EQ(DBTools::CachedPreferredCountry, "Sweden");
    EXPECT_EQ(Settings::Instance().GetCountry(), "Sweden");
    EXPECT_EQ(DBTools::ReadPreferredCountry(), "Sweden");
    EXPECT_FALSE(std::filesystem::exists(Settings::DefaultFile()));
}

TEST_F(Preferences, UnknownDisplayNameStoresAnEmptyCountry) {
    // No pair is named "Atlantis", so the lookup gives an empty string. It is stored like any
    // other country, and the later read returns it instead of falling back to "Finland".
    DBTools::SetPreferredCountry(DBLMapper::Instance().GetStoredName("Atlantis"));
    EXPECT_EQ(DBTools::CachedPreferredCountry, "");
    EXPECT_EQ(DBTools::ReadPreferredCountry(), "");
}

TEST_F(Preferences, CachesDoNotFollowDirectChangesOfTheSettings) {
    // Both caches are filled from the defaults first, so that the direct changes below leave cache
    // and settings different.
    DBTools::ReadPreferredCountry();
    DBTools::SIPreferred();
    Settings::Instance().SetCountry("Norway");
    Settings::Instance().SetSIUnits(false);

    EXPECT_EQ(DBTools::CachedPreferredCountry, "Finland");
    EXPECT_TRUE(DBTools::CachedSIPreferred);

    EXPECT_EQ(DBTools::ReadPreferredCountry(), "Norway");
    EXPECT_FALSE(DBTools::SIPreferred());
    EXPECT_EQ(DBTools::CachedPreferredCountry, "Norway");
    EXPECT_FALSE(DBTools::CachedSIPreferred);
}

TEST_F(Preferences, SIPreferredFollowsTheSetting) {
    EXPECT_TRUE(DBTools::SIPreferred());
    EXPECT_TRUE(DBTools::CachedSIPreferred);

    DBTools::SetSIPreferred(false);
    EXPECT_FALSE(DBTools::CachedSIPreferred);
    EXPECT_FALSE(Settings::Instance().GetSIUnits());
    EXPECT_FALSE(DBTools::SIPreferred());
    EXPECT_FALSE(DBTools::CachedSIPreferred);

    DBTools::SetSIPreferred(true);
    EXPECT_TRUE(DBTools::CachedSIPreferred);
    EXPECT_TRUE(DBTools::SIPreferred());
    EXPECT_FALSE(std::filesystem::exists(Settings::DefaultFile()));
}

} // namespace
