// Files written whole, created exclusively and renamed without replacing: what another user's
// link in a shared folder can and cannot make them do.

#include "classlib/WholeFile.h"

#include "common/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testing_support::TempDir;

// A file that cannot be opened reads as an empty string, so it shows up as a failed comparison and
// not as an exception.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Uses lstat, so a link is described by itself and not by its target. The mask keeps the
// permission bits with setuid, setgid and sticky; a name that is not there gives 0, which none of
// the modes expected here equals.
unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

std::size_t Entries(const std::filesystem::path& folder) {
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// A link of the file's name is replaced by the file; what it points to is never written.
TEST(WriteWholeFileTest, ReplacesALinkOfTheNameAndLeavesItsTargetAsItWas) {
    TempDir dir;
    const auto own = dir / "own.txt";
    Write(own, "the user's own");
    ::chmod(own.c_str(), 0600);
    const auto exported = dir / "export.xls";
    std::filesystem::create_symlink(own, exported);
    std::string reason;
    ASSERT_TRUE(classlib::WriteWholeFile(exported, "exported", std::nullopt, &reason)) << reason;
    EXPECT_FALSE(std::filesystem::is_symlink(exported));
    EXPECT_EQ(Read(exported), "exported");
    EXPECT_EQ(Read(own), "the user's own");
    EXPECT_EQ(Mode(own), 0600u);
    // The two entries are own.txt and export.xls.
    EXPECT_EQ(Entries(dir.Path()), 2u); // no temporary file left behind
}

TEST(WriteWholeFileTest, AnExistingFileKeepsItsModeAGivenModeWins) {
    TempDir dir;
    // The umask belongs to the whole process and decides the mode of new files, so it is fixed
    // here: a file created with 0666 ends as 0644. The 0664 of the existing file has the group's
    // write bit, which this mask takes away at creation, so finding it afterwards shows the old
    // mode was kept.
    const mode_t savedMask = ::umask(022);
    const auto shared = dir / "shared.txt";
    Write(shared, "old");
    ::chmod(shared.c_str(), 0664);
    ASSERT_TRUE(classlib::WriteWholeFile(shared, "new"));
    EXPECT_EQ(Read(shared), "new");
    EXPECT_EQ(Mode(shared), 0664u);
    ASSERT_TRUE(classlib::WriteWholeFile(dir / "fresh.txt", "fresh"));
    EXPECT_EQ(Mode(dir / "fresh.txt"), 0644u);
    ASSERT_TRUE(classlib::WriteWholeFile(dir / "private.ini", "p", mode_t(0600)));
    EXPECT_EQ(Mode(dir / "private.ini"), 0600u);
    ::umask(savedMask);
}

TEST(CreateExclusivelyTest, ANameTakenByAFileOrALinkIsRefused) {
    TempDir dir;
    const auto target = dir / "target";
    Write(target, "kept");
    std::filesystem::create_symlink(target, dir / "link");
    // This link points to a name that does not exist. A creation that followed it would make
    // "nowhere", which is looked for after the loop.
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    for (const char* name : {"target", "link", "dangling"}) {
        SCOPED_TRACE(name);
        std::string reason;
        EXPECT_LT(classlib::CreateExclusively(dir / name, 0600, &reason), 0);
        EXPECT_EQ(reason, "File exists");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    EXPECT_EQ(Read(target), "kept");
    const int made = classlib::CreateExclusively(dir / "new", 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    EXPECT_EQ(Mode(dir / "new"), 0600u);
}

TEST(RenameWithoutReplacingTest, NeverReplacesAFileOrALink) {
    TempDir dir;
    Write(dir / "made", "made");
    Write(dir / "taken", "taken");
    std::filesystem::create_symlink(dir / "taken", dir / "link");
    for (const char* name : {"taken", "link"}) {
        SCOPED_TRACE(name);
        std::string reason;
        // A refused rename must leave its source in place: the same "made" serves both rounds and
        // the successful rename below.
        EXPECT_FALSE(classlib::RenameWithoutReplacing(dir / "made", dir / name, &reason));
        EXPECT_EQ(reason, "File exists");
    }
    EXPECT_EQ(Read(dir / "taken"), "taken");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    ASSERT_TRUE(classlib::RenameWithoutReplacing(dir / "made", dir / "final"));
    EXPECT_EQ(Read(dir / "final"), "made");
    EXPECT_FALSE(std::filesystem::exists(dir / "made"));
}

TEST(CreatePrivateFoldersTest, MadeFoldersAreTheOwnersOnlyExistingOnesKeepTheirModes) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    std::error_code error;
    ASSERT_TRUE(classlib::CreatePrivateFolders(dir / "a" / "b" / "c", error)) << error.message();
    EXPECT_EQ(Mode(dir / "a"), 0700u);
    EXPECT_EQ(Mode(dir / "a" / "b" / "c"), 0700u);
    // 0755 differs from the 0700 of the new folders, so a call that also reset the mode of an
    // existing parent would be noticed.
    EXPECT_EQ(Mode(dir.Path()), 0755u);
    // Asking again for a path that is already complete is a success, not an error.
    ASSERT_TRUE(classlib::CreatePrivateFolders(dir / "a" / "b" / "c", error));
    Write(dir / "file", "x");
    // "file" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(classlib::CreatePrivateFolders(dir / "file" / "below", error));
}

} // namespace
