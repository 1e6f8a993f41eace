/*
 * Checks where the program looks for its configuration, its data and its own executable. The first
 * two folders come from XDG_CONFIG_HOME and XDG_DATA_HOME, with defaults below HOME, and must be
 * worked out anew at each call. The tests therefore change the environment of the running process
 * through EnvironmentGuard before they ask for a folder.
 */
#include "classlib/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    ~EnvironmentGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        // The old text is copied before the change, since setenv may invalidate the pointer getenv
        // returned. nullopt records a variable that was not set, which differs from one set to an
        // empty text.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct FolderCase {
    const char* xdgConfig; // nullptr: unset
    const char* xdgData;
    const char* expectedConfig;
    const char* expectedData;
};

class PathsTest : public testing::TestWithParam<FolderCase> {};

TEST_P(PathsTest, FollowsTheEnvironmentAtEachCall) {
    const FolderCase& c = GetParam();
    EnvironmentGuard env;
    // A fixed HOME makes the default folders the same on every machine.
    env.Set("HOME", "/home/tester");
    env.Set("XDG_CONFIG_HOME", c.xdgConfig);
    env.Set("XDG_DATA_HOME", c.xdgData);
    EXPECT_EQ(classlib::ConfigFolder(), std::filesystem::path(c.expectedConfig));
    EXPECT_EQ(classlib::DataFolder(), std::filesystem::path(c.expectedData));
}

// Only the configuration folder gets "Pexil" appended; the data folder is the base folder itself.
// An empty variable counts as unset, so both fall back to the folders below HOME.
INSTANTIATE_TEST_SUITE_P(
    Folders, PathsTest,
    testing::Values(FolderCase{"/tmp/cfg", "/tmp/dat", "/tmp/cfg/Pexil", "/tmp/dat"},
                    FolderCase{nullptr, nullptr, "/home/tester/.config/Pexil",
                               "/home/tester/.local/share"},
                    FolderCase{"", "", "/home/tester/.config/Pexil", "/home/tester/.local/share"},
                    // Relative values are not base folders.
                    FolderCase{"rel/cfg", "rel/dat", "/home/tester/.config/Pexil",
                               "/home/tester/.local/share"}));

// Two calls in one process must give two answers; a folder remembered from the first call would
// fail the second check.
TEST(Paths, ChangeOfTheVariableTakesEffectAtOnce) {
    EnvironmentGuard env;
    env.Set("XDG_CONFIG_HOME", "/first");
    EXPECT_EQ(classlib::ConfigFolder(), std::filesystem::path("/first/Pexil"));
    env.Set("XDG_CONFIG_HOME", "/second");
    EXPECT_EQ(classlib::ConfigFolder(), std::filesystem::path("/second/Pexil"));
}

TEST(Paths, ExecutableFolderHoldsTheTestProgram) {
    std::filesystem::path folder = classlib::ExecutableFolder();
    ASSERT_TRUE(folder.is_absolute());
    // Ties the test to the name of its program: renaming the classlib_tests target means changing
    // it here too.
    EXPECT_TRUE(std::filesystem::exists(folder / "classlib_tests"));
}

} // namespace
