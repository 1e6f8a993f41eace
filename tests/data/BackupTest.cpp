#include "BackupFixture.h"

#include "common/ScriptedResponder.h"
#include "common/TempDatabase.h"
#include "data/CKyvBBackupCtrl.h"

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace backuptest;
using classlib::MessageButton;
using testing_support::Responder;
using testing_support::TempDir;

// A SQLite file of some hundred kilobytes: several chunks of the writer.
void MakeDatabase(const std::filesystem::path& path, int rows = 400) {
    dbtest::RawConnection db(path.string());
    db.Exec("CREATE TABLE T (ID integer primary key, Data blob)");
    db.Exec("BEGIN");
    for (int i = 0; i < rows; ++i)
        db.Exec("INSERT INTO T (Data) VALUES (randomblob(1000))");
    db.Exec("COMMIT");
}

class Backup : public testing::Test {
protected:
    void SetUp() override {
        Responder().Reset();
        std::filesystem::create_directories(databases_);
        std::filesystem::create_directories(backups_);
    }

    std::filesystem::path Databases() const { return databases_; }
    std::filesystem::path Backups() const { return backups_; }

    TempDir dir_;
    std::filesystem::path databases_ = dir_ / "db";
    std::filesystem::path backups_ = dir_ / "backups";
    RecordingBackupForm form_;
};

TEST_F(Backup, TakesEveryDatabaseFileWholeAndNothingElse) {
    MakeDatabase(Databases() / "a.s3db");
    Spit(Databases() / "b.S3DB", Noise(40000, 7)); // not SQLite's: copied as it is
    std::filesystem::create_directories(Databases() / "c.s3db");
    Spit(Databases() / "notes.txt", "notes");
    // A known modification time, given in local time.
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 8;
    local.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&local);
    std::filesystem::last_write_time(
        Databases() / "b.S3DB",
        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(stamp)));
    const std::filesystem::path before = std::filesystem::current_path();

    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), Backups()));
    EXPECT_EQ(std::filesystem::current_path(), before);

    const std::string a = Slurp(Databases() / "a.s3db");
    const std::string b = Slurp(Databases() / "b.S3DB");
    EXPECT_EQ(form_.fullMaximum, a.size() + b.size());
    EXPECT_EQ(form_.fullProgress, a.size() + b.size());
    EXPECT_EQ(form_.files, (std::vector<std::string>{"a.s3db " + std::to_string(a.size()),
                                                     "b.S3DB " + std::to_string(b.size())}));
    const std::vector<std::filesystem::path> archives = Archives(Backups());
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0], backup.ArchivePath());
    EXPECT_EQ(archives[0].filename().string().rfind("KyvDB30_Backup_at_", 0), 0u);
    EXPECT_EQ(
        Responder().ShownTexts(),
        std::vector<std::string>{"Backup successfully created in file:\n" + archives[0].string()});

    const std::vector<Entry> entries = ReadArchive(archives[0]);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a.s3db");
    EXPECT_EQ(entries[1].name, "b.S3DB");
    EXPECT_TRUE(entries[0].bytes == a);
    EXPECT_TRUE(entries[1].bytes == b);
    EXPECT_EQ(entries[1].crc, crc32(0, reinterpret_cast<const Bytef*>(b.data()), uInt(b.size())));
    // 2021-03-04 05:06:08: date (41 << 9 | 3 << 5 | 4), time (5 << 11 | 6 << 5 | 4).
    EXPECT_EQ(entries[1].dosDate, (41ul << 9 | 3 << 5 | 4) << 16 | (5ul << 11 | 6 << 5 | 4));
}

TEST_F(Backup, AnEmptyFileGivesAnEmptyEntryAndNoProgress) {
    Spit(Databases() / "empty.s3db", "");
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), Backups()));
    EXPECT_EQ(form_.progressCalls, 0);
    const std::vector<Entry> entries = ReadArchive(backup.ArchivePath());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "empty.s3db");
    EXPECT_TRUE(entries[0].bytes.empty());
}

TEST_F(Backup, RefusesWithoutAnArchiveWhenThereIsNothingOrNowhereToWrite) {
    {
        Spit(Databases() / "notes.txt", "notes");
        CKyvBBackupCtrl backup(form_);
        EXPECT_FALSE(backup.Backup(Databases(), Backups()));
        EXPECT_TRUE(Responder().ShownTexts().empty());
        EXPECT_EQ(form_.shown, 0);
    }
    {
        Spit(Databases() / "a.s3db", "x");
        Responder().Answer(MessageButton::Ok);
        CKyvBBackupCtrl backup(form_);
        EXPECT_FALSE(backup.Backup(Databases(), dir_ / "missing"));
        // The archive's name and the system's reason.
        EXPECT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{"Error creating backup file!\nThe backup file '" +
                                           backup.ArchivePath().string() +
                                           "' cannot be created: No such file or directory"});
        EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    }
    EXPECT_TRUE(Archives(Backups()).empty());
}

TEST_F(Backup, WithoutABackupFolderWritesIntoTheDataFoldersBackups) {
    Spit(Databases() / "a.s3db", "x");
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), {}));
    EXPECT_EQ(backup.ArchivePath().parent_path(), CKyvBBackupCtrl::DefaultBackupFolder());
    EXPECT_EQ(ReadArchive(backup.ArchivePath()).size(), 1u);
    std::filesystem::remove(backup.ArchivePath());
}

TEST_F(Backup, CancelDuringTheSecondOfThreeFilesLeavesNoArchive) {
    for (const char* name : {"1.s3db", "2.s3db", "3.s3db"})
        Spit(Databases() / name, Noise(50000, 3));
    CKyvBBackupCtrl backup(form_);
    form_.onProgress = [&backup](const std::string& name, std::uint64_t) {
        if (name == "2.s3db")
            backup.Abort();
    };
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(backup.Backup(Databases(), Backups()));
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Backup interrupted by User."});
    EXPECT_TRUE(backup.Cancelled());
    EXPECT_EQ(form_.files.size(), 2u);
    EXPECT_TRUE(Archives(Backups()).empty());
}

// Each failure names its error number, the file concerned and the cause; no archive and no
// partial file remain.
TEST_F(Backup, AFailureTellsItsNumberTheFileAndTheCause) {
    const std::filesystem::path file = Databases() / "a.s3db";
    // The archive is named as the user will look for it, not by the part file just removed.
    const auto archive = [](const CKyvBBackupCtrl& backup) {
        return backup.ArchivePath().string();
    };
    const struct {
        const char* what;
        Zipper::Io io;
        std::function<std::string(const CKyvBBackupCtrl&)> message;
    } cases[] = {
        {"short read",
         {[](void* buffer, std::size_t size, std::FILE* stream) {
              errno = EIO;
              return std::fread(buffer, 1, size / 2, stream); // fewer bytes, the end not reached
          },
          {},
          {}},
         [&](const CKyvBBackupCtrl&) {
             return "Zipping Error number: 6\n'" + file.string() +
                    "' cannot be read: Input/output error";
         }},
        {"full disk",
         {{},
          [](void*, const void*, unsigned) {
              errno = ENOSPC;
              return ZIP_ERRNO;
          },
          {}},
         [&](const CKyvBBackupCtrl& backup) {
             return "Zipping Error number: 7\nThe backup file '" + archive(backup) +
                    "' cannot be written: No space left on device";
         }},
        {"unreadable file",
         {{},
          {},
          [](const std::filesystem::path&) -> std::FILE* {
              errno = EACCES;
              return nullptr;
          }},
         [&](const CKyvBBackupCtrl&) {
             return "Zipping Error number: 5\n'" + file.string() +
                    "' cannot be opened: Permission denied";
         }},
    };
    MakeDatabase(file, 60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Responder().Reset();
        Responder().Answer(MessageButton::Ok);
        RecordingBackupForm form;
        CKyvBBackupCtrl backup(form);
        Zipper::Io io = c.io;
        if (!io.read)
            io.read = [](void* buffer, std::size_t size, std::FILE* stream) {
                return std::fread(buffer, 1, size, stream);
            };
        if (!io.write)
            io.write = [](void* zipHandle, const void* buffer, unsigned size) {
                return zipWriteInFileInZip(static_cast<zipFile>(zipHandle), buffer, size);
            };
        ASSERT_TRUE(backup.ZipperForTest().SetIo(io));
        EXPECT_FALSE(backup.Backup(Databases(), Backups()));
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{c.message(backup)});
        EXPECT_TRUE(FolderNames(Backups()).empty());
    }

    // A database that another program keeps locked, given up after the lock wait.
    dbtest::RawConnection other(file.string());
    other.Exec("BEGIN EXCLUSIVE");
    Responder().Reset();
    Responder().Answer(MessageButton::Ok);
    RecordingBackupForm form;
    CKyvBBackupCtrl backup(form);
    ASSERT_TRUE(backup.ZipperForTest().SetLockWait(std::chrono::milliseconds(50)));
    EXPECT_FALSE(backup.Backup(Databases(), Backups()));
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Zipping Error number: 5\n'" + file.string() +
                                       "' stayed locked by another program and could not be "
                                       "read."});
    EXPECT_TRUE(FolderNames(Backups()).empty());
    other.Exec("ROLLBACK");
}

// While the backup runs the archive has a name of its own beside the final one; only a whole
// archive takes the final name, and a cancelled or failed backup leaves nothing.
TEST_F(Backup, OnlyAWholeArchiveEverHasTheFinalName) {
    for (const char* name : {"1.s3db", "2.s3db"})
        Spit(Databases() / name, Noise(50000, 9));
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole");
        Responder().Reset();
        Responder().Answer(MessageButton::Ok);
        RecordingBackupForm form;
        CKyvBBackupCtrl backup(form);
        std::vector<std::string> seen;
        form.onProgress = [&](const std::string& name, std::uint64_t) {
            const std::vector<std::string> names = FolderNames(Backups());
            if (names.size() != 1 || names[0] != backup.ArchivePath().filename().string() + ".part")
                seen.push_back(name + ": " + (names.empty() ? "nothing" : names[0]));
            if (cancel && name == "2.s3db")
                backup.Abort();
        };
        EXPECT_EQ(backup.Backup(Databases(), Backups()), !cancel);
        EXPECT_TRUE(seen.empty()) << seen.front();
        if (cancel) {
            EXPECT_TRUE(FolderNames(Backups()).empty());
        } else {
            EXPECT_EQ(FolderNames(Backups()),
                      std::vector<std::string>{backup.ArchivePath().filename().string()});
            EXPECT_EQ(ReadArchive(backup.ArchivePath()).size(), 2u);
            std::filesystem::remove(backup.ArchivePath());
        }
    }
}

// Links for every name an archive made in the next seconds can have, planted by another user of
// a shared backup folder: the backup fails with a message, every link stays a link, and the file
// they point to (the user's own notes) is left as it was.
TEST_F(Backup, LinksPlantedForTheComingNamesAreNeverWrittenThrough) {
    Spit(Databases() / "a.s3db", Noise(50000, 4));
    const std::filesystem::path notes = dir_ / "notes.txt";
    Spit(notes, "my own notes");
    ::chmod(notes.c_str(), 0600);
    const auto Name = [](std::chrono::system_clock::time_point when) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
            1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[96];
        std::snprintf(text, sizeof text, "KyvDB30_Backup_at_%04d_%02d_%02d_%02d_%02d_%02d_%03d.zip",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, int(millis));
        return std::string(text);
    };
    struct Case {
        const char* what;
        bool partial;     // a link for the partial archive too, or only for the final name
        const char* told; // the start of the message
    };
    const Case cases[] = {
        {"the partial and the final name", true, "Error creating backup file!\nThe backup file '"},
        {"the final name only", false, "Zipping Error number: 2\nThe backup file '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Backups());
        std::filesystem::create_directories(Backups());
        ::chmod(Backups().c_str(), 0777);
        const auto now = std::chrono::system_clock::now();
        for (int ms = -50; ms < 10000; ++ms) {
            const std::string name = Name(now + std::chrono::milliseconds(ms));
            std::filesystem::create_symlink(notes, Backups() / name);
            if (c.partial)
                std::filesystem::create_symlink(notes, Backups() / (name + ".part"));
        }
        Responder().Reset();
        Responder().Answer(MessageButton::Ok);
        RecordingBackupForm form;
        CKyvBBackupCtrl backup(form);
        EXPECT_FALSE(backup.Backup(Databases(), Backups()));
        ASSERT_EQ(Responder().ShownTexts().size(), 1u);
        EXPECT_EQ(Responder().ShownTexts()[0].rfind(c.told, 0), 0u) << Responder().ShownTexts()[0];
        EXPECT_NE(Responder().ShownTexts()[0].find("File exists"), std::string::npos)
            << Responder().ShownTexts()[0];
        EXPECT_EQ(Slurp(notes), "my own notes");
        std::error_code error;
        for (std::filesystem::directory_iterator it(Backups(), error), end; !error && it != end;
             it.increment(error))
            EXPECT_TRUE(it->is_symlink()) << it->path();
        struct stat mode {};
        ASSERT_EQ(::stat(notes.c_str(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 0777, 0600u);
    }
}

// An archive, and the backup folder the program makes for it, are the user's alone.
TEST_F(Backup, TheArchiveAndTheFolderMadeForItAreTheUsersOnly) {
    Spit(Databases() / "a.s3db", "x");
    const std::filesystem::path made = CKyvBBackupCtrl::DefaultBackupFolder();
    std::filesystem::remove_all(made);
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), {}));
    struct stat mode {};
    ASSERT_EQ(::stat(made.c_str(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(backup.ArchivePath().c_str(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u);
    std::filesystem::remove_all(made);
}

// Names with letters outside ASCII are stored as UTF-8 and flagged so (general purpose bit 11),
// in entries made on Unix with the files' modes: the system's unzip lists and restores them
// under their own names, as minizip reads them.
TEST_F(Backup, EntryNamesAreUtf8ForMinizipAndForTheSystemsUnzip) {
    Spit(Databases() / "Größe.s3db", "x");
    Spit(Databases() / "plain.s3db", "y");
    std::filesystem::permissions(Databases() / "plain.s3db",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read);
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), Backups()));
    const std::vector<Entry> entries = ReadArchive(backup.ArchivePath());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Größe.s3db");
    EXPECT_EQ(entries[1].name, "plain.s3db");
    for (const Entry& entry : entries) {
        EXPECT_EQ(entry.flag & (1u << 11), 1u << 11) << entry.name;
        EXPECT_EQ(entry.madeBy >> 8, 3u) << entry.name; // Unix
        struct stat status {};
        ASSERT_EQ(::stat((Databases() / entry.name).c_str(), &status), 0);
        EXPECT_EQ(entry.externalAttributes >> 16, status.st_mode & 0xFFFF) << entry.name;
    }

    const std::filesystem::path restored = dir_ / "restored";
    std::filesystem::create_directories(restored);
    // Spawned without Qt's process class, whose start the thread sanitizer cannot follow.
    const std::string archive = backup.ArchivePath().string();
    const std::string into = restored.string();
    const char* arguments[] = {"unzip", "-q", "-o", archive.c_str(), "-d", into.c_str(), nullptr};
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
    for (char** variable = environ; *variable; ++variable)
        if (std::string_view(*variable).substr(0, 7) != "LC_ALL=")
            environment.emplace_back(*variable);
    std::vector<char*> pointers;
    for (std::string& variable : environment)
        pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "unzip", nullptr, nullptr, const_cast<char**>(arguments),
                           pointers.data()),
              0)
        << "unzip did not run: install it (scripts/setup)";
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FolderNames(restored), (std::vector<std::string>{"Größe.s3db", "plain.s3db"}));
    EXPECT_EQ(Slurp(restored / "Größe.s3db"), "x");
    EXPECT_EQ(std::filesystem::status(restored / "plain.s3db").permissions(),
              std::filesystem::status(Databases() / "plain.s3db").permissions());
}

// A database whose last save was cut off: its hot journal beside it, some changed pages already
// in the file. 300 rows of zeroblob(1000) were committed.
void MakeTornDatabase(const std::filesystem::path& work, const std::filesystem::path& torn) {
    std::filesystem::create_directories(work);
    const std::filesystem::path source = work / "kyv.s3db";
    {
        dbtest::RawConnection db(source.string());
        db.Exec("CREATE TABLE T (ID integer primary key, Data blob)");
        db.Exec("BEGIN");
        for (int i = 0; i < 300; ++i)
            db.Exec("INSERT INTO T (Data) VALUES (zeroblob(1000))");
        db.Exec("COMMIT");
    }
    {
        // A save cut off after it wrote changed pages into the file: a small page cache makes
        // SQLite spill them before the commit; the files are copied as the save left them.
        dbtest::RawConnection db(source.string());
        db.Exec("PRAGMA cache_size = 10");
        db.Exec("BEGIN");
        db.Exec("UPDATE T SET Data = randomblob(1000)");
        std::filesystem::copy_file(source, torn);
        std::filesystem::copy_file(source.string() + "-journal", torn.string() + "-journal");
        db.Exec("ROLLBACK");
    }
    ASSERT_NE(Slurp(torn), Slurp(source)); // the file alone is torn
}

// Restores every entry of the archive into the folder and opens the torn database there.
void ExpectCommittedRowsRestored(const std::filesystem::path& archive,
                                 const std::filesystem::path& restored) {
    std::filesystem::create_directories(restored);
    for (const Entry& entry : ReadArchive(archive))
        Spit(restored / entry.name, entry.bytes);
    ASSERT_TRUE(std::filesystem::exists(restored / "torn.s3db"));
    dbtest::RawConnection check((restored / "torn.s3db").string());
    EXPECT_EQ(check.Scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(check.Scalar("SELECT count(*) FROM T WHERE Data = zeroblob(1000)"), "300");
}

// The cut-off save is rolled back before the file is copied: the archive restores to what was
// last committed.
TEST_F(Backup, ADatabaseWithAnUnfinishedSaveIsArchivedAsLastCommitted) {
    MakeTornDatabase(dir_ / "work", Databases() / "torn.s3db");
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), Backups()));
    ExpectCommittedRowsRestored(backup.ArchivePath(), dir_ / "restored");
    EXPECT_FALSE(std::filesystem::exists(Databases() / "torn.s3db-journal"));
}

// A write-protected database cannot be rolled back by the backup: its journal goes into the
// archive beside it, and the restored pair opens as last committed.
TEST_F(Backup, AWriteProtectedDatabaseWithAnUnfinishedSaveIsArchivedWithItsJournal) {
    if (geteuid() == 0)
        GTEST_SKIP() << "write protection does not hold for the superuser";
    MakeTornDatabase(dir_ / "work", Databases() / "torn.s3db");
    std::filesystem::permissions(Databases() / "torn.s3db", std::filesystem::perms::owner_read);
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), Backups()));
    std::vector<std::string> names;
    for (const Entry& entry : ReadArchive(backup.ArchivePath()))
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"torn.s3db", "torn.s3db-journal"}));
    ExpectCommittedRowsRestored(backup.ArchivePath(), dir_ / "restored");
    std::filesystem::permissions(Databases() / "torn.s3db", std::filesystem::perms::owner_all);
}

// Another program switched the file to WAL mode, and its latest commits live in the "-wal"
// file: the archive still holds every committed row, restored from the archive alone, and the
// other program keeps writing afterwards.
TEST_F(Backup, ADatabaseInWalModeIsArchivedWithEveryCommittedRow) {
    const std::filesystem::path file = Databases() / "kyv.s3db";
    dbtest::RawConnection other(file.string());
    ASSERT_EQ(other.Scalar("PRAGMA journal_mode = WAL"), "wal");
    other.Exec("PRAGMA wal_autocheckpoint = 0");
    other.Exec("CREATE TABLE T (ID integer primary key, Data blob)");
    for (int i = 0; i < 500; ++i)
        other.Exec("INSERT INTO T (Data) VALUES (randomblob(100))");
    ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0u);

    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    ASSERT_TRUE(backup.Backup(Databases(), Backups()));
    const std::vector<Entry> entries = ReadArchive(backup.ArchivePath());
    ASSERT_EQ(entries.size(), 1u);
    const std::filesystem::path restored = dir_ / "restored";
    std::filesystem::create_directories(restored);
    Spit(restored / "kyv.s3db", entries[0].bytes);
    {
        dbtest::RawConnection check((restored / "kyv.s3db").string());
        EXPECT_EQ(check.Scalar("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(check.Scalar("SELECT count(*) FROM T"), "500");
    }
    other.Exec("INSERT INTO T (Data) VALUES (x'01')");
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM T"), "501");
}

// A Zipper destroyed while its writer runs stops the writer and waits for it: the writer never
// outlives the archive handle and the callbacks it uses.
TEST_F(Backup, AZipperDestroyedWhileItsWriterRunsStopsAndJoinsIt) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(Databases() / (std::string("f") + std::to_string(i) + ".s3db"));
        Spit(files.back(), Noise(100000, unsigned(i)));
    }
    int done = -1;
    {
        Zipper zipper;
        zipper.SetOnDone([&done](int error) { done = error; });
        // The writer waits in its first progress report until the destructor serves it.
        zipper.SetOnProgress([](const std::string&, std::uint64_t, std::uint64_t) {});
        ASSERT_TRUE(zipper.Open(Backups() / "a.zip"));
        ASSERT_TRUE(zipper.Start(files));
        EXPECT_FALSE(zipper.Close()); // refused while the writer runs
    }
    EXPECT_EQ(done, Zipper::kStopped);
}

// While a file is copied its read transaction keeps other connections from writing it, so
// the copy is a sound database even though another program writes all the time.
TEST_F(Backup, AnotherConnectionWritingMeanwhileLeavesASoundCopy) {
    const std::filesystem::path file = Databases() / "kyv.s3db";
    MakeDatabase(file, 800);
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_busy_timeout(db, 20);
        while (!stop) {
            if (sqlite3_exec(
                    db,
                    "BEGIN; INSERT INTO T (Data) VALUES (randomblob(3000)); "
                    "UPDATE T SET Data = randomblob(1000) WHERE ID = 1 + abs(random()) % 1000; "
                    "COMMIT;",
                    nullptr, nullptr, nullptr) == SQLITE_OK)
                ++writes;
            else
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    });
    int refused = 0;
    dbtest::RawConnection other(file.string());
    form_.onProgress = [&](const std::string&, std::uint64_t) {
        // A write while the copy runs is refused at once.
        if (sqlite3_exec(other.Handle(), "INSERT INTO T (Data) VALUES (x'00')", nullptr, nullptr,
                         nullptr) == SQLITE_BUSY)
            ++refused;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    Responder().Answer(MessageButton::Ok);
    CKyvBBackupCtrl backup(form_);
    const bool done = backup.Backup(Databases(), Backups());
    stop = true;
    writer.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(refused, form_.progressCalls);

    const std::vector<Entry> entries = ReadArchive(backup.ArchivePath());
    ASSERT_EQ(entries.size(), 1u);
    const std::filesystem::path copy = dir_ / "copy.s3db";
    Spit(copy, entries[0].bytes);
    dbtest::RawConnection check(copy.string());
    EXPECT_EQ(check.Scalar("PRAGMA integrity_check"), "ok");
}

} // namespace
