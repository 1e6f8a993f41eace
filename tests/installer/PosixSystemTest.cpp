/*
 * Checks the installer's real system calls on temporary folders and on programs found on any Linux
 * system. They report failure by value: writes return the system's error text or an empty string,
 * an attribute that cannot be read gives nothing, and a run says apart from the exit code whether
 * the program started.
 */
#include "installer/PosixSystem.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text.
std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real system calls, on a temporary folder.
TEST(PosixSystemTest, TheFileIsReplacedWholeWithItsMode) {
    testing_support::TempDir dir;
    installer::PosixSystem system;
    // The folder rules.d does not exist yet, so the first write has to create it.
    const fs::path rule = dir / "rules.d" / "60-test.rules";
    EXPECT_EQ(system.WriteFileAtomically(rule.string(), "first\n", 0644), "");
    EXPECT_EQ(system.WriteFileAtomically(rule.string(), "second\n", 0644), "");
    EXPECT_EQ(Contents(rule), "second\n");
    EXPECT_EQ(fs::status(rule).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Nothing but the file is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(rule.parent_path()), fs::directory_iterator()),
              1);
    // A folder that cannot exist gives the system's error.
    std::ofstream(dir / "plain") << "x";
    EXPECT_EQ(system.WriteFileAtomically((dir / "plain" / "sub" / "a.rules").string(), "x", 0644),
              "Not a directory");
}

TEST(PosixSystemTest, ProgramsRunFromTheirPathAndGiveTheirExitCode) {
    installer::PosixSystem system;
    EXPECT_TRUE(system.IsExecutable("/bin/sh"));
    // It exists but has no execute bit, which root would need too.
    EXPECT_FALSE(system.IsExecutable("/etc/passwd"));
    const auto ended = system.Run("/bin/sh", {"-c", "exit 4"});
    EXPECT_TRUE(ended.ran);
    EXPECT_EQ(ended.exitCode, 4);
    // No search through PATH.
    const auto missing = system.Run("sh", {"-c", "exit 0"});
    // Not started is told apart from started and failed.
    EXPECT_FALSE(missing.ran);
    EXPECT_FALSE(missing.error.empty());
}

TEST(PosixSystemTest, AttributesAndFolders) {
    testing_support::TempDir dir;
    installer::PosixSystem system;
    // Attribute files end with a line break, which must not be part of the value compared with an
    // id.
    std::ofstream(dir / "idVendor") << "0403\n";
    // Has to exist beforehand: writing an attribute does not create its file, as the write to
    // "absent" shows.
    std::ofstream(dir / "unbind");
    EXPECT_EQ(system.ReadAttribute((dir / "idVendor").string()), "0403");
    EXPECT_FALSE(system.ReadAttribute((dir / "missing").string()));
    EXPECT_EQ(system.WriteAttribute((dir / "unbind").string(), "1-2:1.0"), "");
    EXPECT_EQ(Contents(dir / "unbind"), "1-2:1.0");
    EXPECT_EQ(system.WriteAttribute((dir / "absent").string(), "x"), "No such file or directory");
    auto names = system.ListFolder(dir.Path().string());
    // Folders are listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"idVendor", "unbind"}));
    EXPECT_TRUE(system.ListFolder((dir / "missing").string()).empty());
}

} // namespace
