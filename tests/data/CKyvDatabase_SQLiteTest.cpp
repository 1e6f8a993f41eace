/*
 * Drives the SQLite database object through temporary files: opening, file modes, table lookup, ID
 * allotment, change counting, integrity checks, transactions, closing and keys. Where a test needs
 * a view that does not depend on the object, a RawConnection on the same path reads what was
 * committed or holds a lock against it. Objects built directly, without DatabaseFile, show how
 * calls answer before a connection exists or while the file cannot be read. Several calls report
 * by number, and the tests keep a failed query (-1) apart from an ordinary negative answer.
 */
#include "common/TempDatabase.h"

#include "common/ScriptedResponder.h"
#include "data/CGroupKyvDataCtrl.h"
#include "data/CKyvDatabase_SQLite.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace {

using dbtest::DatabaseFile;
using dbtest::RawConnection;

// FindTable answers 1 for a table that is not there, so opening alone makes neither Groups nor the
// counter table.
TEST(DatabaseObject, OpeningAMissingFileCreatesIt) {
    DatabaseFile file;
    auto db = file.Open();
    EXPECT_TRUE(std::filesystem::exists(file.Path()));
    EXPECT_STREQ(db->GetFileName(), file.Path().c_str());
    EXPECT_NE(db->GetHandle(), nullptr);
    EXPECT_EQ(db->FindTable("Groups"), 1);
    EXPECT_EQ(db->FindTable("counter_table"), 1);
    EXPECT_TRUE(db->IsUnchanged());
    EXPECT_EQ(db->Name(), "Kyv Database v.2.0");
}

// A new database and its journal are their owner's alone; a file that exists keeps its mode,
// and its journal takes that mode, so a database shared on purpose stays shared.
TEST(DatabaseObject, ANewDatabaseAndItsJournalAreTheOwnersOnlyAnExistingOneKeepsItsMode) {
    // With this mask SQLite's own default would give a new file mode 0644, so the 0600 expected
    // below can come only from the object.
    const mode_t savedMask = ::umask(022);
    struct Case {
        const char* what;
        int existingMode; // -1: no file before
        unsigned expected;
    };
    for (const Case& c : {Case{"new", -1, 0600u}, Case{"shared", 0664, 0664u}}) {
        SCOPED_TRACE(c.what);
        DatabaseFile file;
        // The temporary connection closes at the end of its statement, so the file is complete
        // before chmod. The mode must be set explicitly, because the mask of 022 would strip the
        // group write bit of 0664 at creation.
        if (c.existingMode >= 0) {
            RawConnection(file.Path()).Exec("CREATE TABLE Other (A)");
            ::chmod(file.Path().c_str(), mode_t(c.existingMode));
        }
        auto db = file.Open();
        ASSERT_NE(db->GetHandle(), nullptr);
        // Yields 0 when stat fails, which matches neither expected mode, so a missing file cannot
        // pass.
        const auto Mode = [](const std::filesystem::path& path) {
            struct stat status {};
            return ::stat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 0777) : 0u;
        };
        EXPECT_EQ(Mode(file.Path()), c.expected);
        // A transaction left open keeps its journal on the disk.
        RawConnection writer(file.Path());
        writer.Exec("BEGIN IMMEDIATE");
        writer.Exec("CREATE TABLE Journalled (A)");
        const std::filesystem::path journal = file.Path() + "-journal";
        const std::filesystem::path wal = file.Path() + "-wal";
        // Which side file appears depends on the journal mode in force, so either one is accepted.
        ASSERT_TRUE(std::filesystem::exists(journal) || std::filesystem::exists(wal));
        EXPECT_EQ(Mode(std::filesystem::exists(journal) ? journal : wal), c.expected);
        writer.Exec("ROLLBACK");
    }
    ::umask(savedMask);
}

// SQLite creates a missing file but not a missing folder. After the failed open no handle is left,
// and the calls that depend on one answer null or false.
TEST(DatabaseObject, OpenFailsWhereNoFileCanBeMade) {
    testing_support::TempDir dir;
    CKyvDatabase_SQLite db("Temp Kyv Database");
    EXPECT_FALSE(db.Open((dir / "no such folder" / "kyv.s3db").string()));
    EXPECT_EQ(db.GetHandle(), nullptr);
    EXPECT_EQ(db.GetEngineVersion(), nullptr);
    EXPECT_FALSE(db.IsReadable());
}

TEST(DatabaseObject, ExpandsAllUsersProfileOnlyAtTheStart) {
    testing_support::TempDir dir;
    const char* saved = std::getenv("ALLUSERSPROFILE");
    // Copied because setenv may invalidate the text getenv points to. Later the pointer itself
    // serves only to tell whether the variable was set at all.
    const std::string keep = saved ? saved : "";
    setenv("ALLUSERSPROFILE", dir.Path().c_str(), 1);

    CKyvDatabase_SQLite db("Kyv Database v.2.0");
    ASSERT_TRUE(db.Open("%ALLUSERSPROFILE%/kyv.s3db"));
    EXPECT_EQ(std::string(db.GetFileName()), dir.Path().string() + "/kyv.s3db");
    EXPECT_TRUE(std::filesystem::exists(dir / "kyv.s3db"));

    // The same marker in the middle of a path is ordinary text and must reach the file name
    // unchanged.
    const std::string inside = (dir / "x%ALLUSERSPROFILE%.s3db").string();
    ASSERT_TRUE(db.Open(inside));
    EXPECT_EQ(std::string(db.GetFileName()), inside);

    if (saved)
        setenv("ALLUSERSPROFILE", keep.c_str(), 1);
    else
        unsetenv("ALLUSERSPROFILE");
}

// The version is null until a connection is open. Comparing it with both the library call and the
// header macro also catches a build whose header and linked library differ.
TEST(DatabaseObject, EngineVersionIsTheLinkedLibrary) {
    CKyvDatabase_SQLite db("Kyv Database v.2.0");
    EXPECT_EQ(db.GetEngineVersion(), nullptr);
    ASSERT_TRUE(db.Open(":memory:"));
    EXPECT_STREQ(db.GetEngineVersion(), sqlite3_libversion());
    EXPECT_STREQ(db.GetEngineVersion(), SQLITE_VERSION);
}

// FindTable has three answers: 0 for found, 1 for not there, -1 when the query could not run. A
// caller that creates tables on "not zero" would mistake a locked file for an empty one.
TEST(DatabaseObject, FindTableIgnoresCaseAndTellsAnErrorFromMissing) {
    DatabaseFile file;
    auto db = file.Open();
    // A low limit keeps the lookups made under the lock below from retrying for long.
    db->SetBusyRetryLimit(2);
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Groups (ID integer);"));
    EXPECT_EQ(db->FindTable("Groups"), 0);
    EXPECT_EQ(db->FindTable("GROUPS"), 0);
    EXPECT_EQ(db->FindTable("groupS"), 0);
    EXPECT_EQ(db->FindTable("Group"), 1);
    EXPECT_EQ(db->FindTable(""), 1);

    RawConnection other(file.Path());
    // An exclusive transaction shuts out readers too, so an existing table and a missing one both
    // give -1 until the rollback.
    other.Exec("BEGIN EXCLUSIVE;");
    EXPECT_EQ(db->FindTable("Groups"), -1);
    EXPECT_EQ(db->FindTable("Nothing"), -1);
    other.Exec("ROLLBACK;");
    EXPECT_EQ(db->FindTable("Groups"), 0);
}

// The result follows the largest ID, not the last one inserted: after 41 and then 3 it is 42. An
// empty table gives 1, a missing table 0 and a locked file -1, so only a positive result is usable
// as an ID.
TEST(DatabaseObject, NextIdIsOneMoreThanTheLargest) {
    DatabaseFile file;
    auto db = file.Open();
    db->SetBusyRetryLimit(2);
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Groups (ID integer primary key not null);"));
    EXPECT_EQ(db->GetNextID("GROUPS"), 1);
    ASSERT_TRUE(
        ExecSql(db->GetHandle(), "INSERT INTO Groups VALUES (41); INSERT INTO Groups VALUES (3);"));
    EXPECT_EQ(db->GetNextID("GROUPS"), 42);
    EXPECT_EQ(db->GetNextID("Persons"), 0);

    RawConnection other(file.Path());
    other.Exec("BEGIN EXCLUSIVE;");
    EXPECT_EQ(db->GetNextID("Groups"), -1);
    other.Exec("ROLLBACK;");
}

TEST(DatabaseObject, NoNextIdPastTheLargestInt) {
    DatabaseFile file;
    auto db = file.Open();
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Groups (ID integer primary key not null);"));
    ASSERT_TRUE(ExecSql(db->GetHandle(), "INSERT INTO Groups VALUES (2147483646);"));
    EXPECT_EQ(db->GetNextID("Groups"), 2147483647);
    // 2147483647 has no int successor. 4294967297 is 2^32 + 1, which would shrink to 1 if read as
    // 32 bits and wrongly give 2, so the value has to be checked at full width.
    for (const char* largest : {"2147483647", "4294967297"}) {
        ASSERT_TRUE(
            ExecSql(db->GetHandle(), std::string("INSERT INTO Groups VALUES (") + largest + ");"));
        EXPECT_EQ(db->GetNextID("Groups"), -1) << largest;
    }

    // A controller's insert then fails with its message, writing nothing.
    DatabaseFile other;
    auto second = other.Open();
    // Constructing the controller must already create the Groups table, since the raw insert below
    // relies on it.
    CGroupKyvDataCtrl groups(second.get());
    RawConnection raw(other.Path());
    raw.Exec("INSERT INTO Groups (ID, Name) VALUES (2147483647, 'Last')");
    const std::string before = raw.Dump();
    CKyvGroup group;
    // The answer is queued before Add, because Add shows its message and needs the reply while it
    // runs.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(groups.Add(group));
    EXPECT_EQ(
        testing_support::Responder().ShownTexts(),
        std::vector<std::string>{"Adding a group.\nThe table holds the largest ID there is."});
    EXPECT_EQ(raw.Dump(), before);
}

TEST(DatabaseObject, ChangeCounterIsInstalledOncePerConnection) {
    DatabaseFile file;
    auto db = file.Open();
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Groups (ID integer);"));
    EXPECT_EQ(db->InstallChangeCounter("Groups"), 0);
    EXPECT_EQ(db->InstallChangeCounter("Groups"), -1);
    RawConnection raw(file.Path());
    EXPECT_EQ(raw.Count("counter_table"), 1);
    EXPECT_EQ(raw.Scalar("SELECT n FROM counter_table"), "0");
    // TEMP triggers belong to the connection that made them, so the raw connection sees none,
    // while the same query through the object's own handle below counts three.
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM sqlite_temp_master WHERE type='trigger'"), "0");
    EXPECT_EQ(std::stoi([&] {
                  SqlStatement s(db->GetHandle(),
                                 "SELECT COUNT(*) FROM sqlite_temp_master WHERE type='trigger'");
                  s.Step();
                  return s.ColumnText(0);
              }()),
              3);
    ASSERT_TRUE(
        ExecSql(db->GetHandle(),
                "INSERT INTO Groups VALUES (1); UPDATE Groups SET ID = 2; DELETE FROM Groups;"));
    // One row inserted, updated and deleted fires each trigger once, taking n from 0 to 3.
    EXPECT_EQ(raw.Scalar("SELECT n FROM counter_table"), "3");
    // Writes made through this same connection do not count as a change, even though the counter
    // has moved.
    EXPECT_TRUE(db->IsUnchanged());
    EXPECT_EQ(db->InstallChangeCounter("Missing"), -1);
}

TEST(DatabaseObject, CounterTableOutlivesTheObject) {
    DatabaseFile file;
    {
        auto db = file.Open();
        ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Groups (ID integer);"));
        db->InstallChangeCounter("Groups");
        ASSERT_TRUE(ExecSql(db->GetHandle(), "INSERT INTO Groups VALUES (1);"));
        // The drop answers -1 and the table stays, which the raw connection confirms once db has
        // been destroyed at the end of this block.
        EXPECT_EQ(db->DropChangeCounter(), -1);
    }
    RawConnection raw(file.Path());
    EXPECT_EQ(raw.Scalar("SELECT n FROM counter_table"), "1");
    // The TEMP triggers went with the connection.
    raw.Exec("INSERT INTO Groups VALUES (2);");
    // With the triggers gone the insert of 2 is not counted, so n stays at the 1 left by the first
    // insert.
    EXPECT_EQ(raw.Scalar("SELECT n FROM counter_table"), "1");
}

TEST(DatabaseObject, IntegrityCheckAppendsOneLinePerRow) {
    DatabaseFile file;
    auto db = file.Open();
    std::string report;
    EXPECT_TRUE(db->CheckIntegrity(report));
    EXPECT_EQ(report, "ok\n");
    // The second call adds to the report instead of replacing it, so a caller who wants one result
    // must pass an empty string.
    EXPECT_TRUE(db->CheckIntegrity(report));
    EXPECT_EQ(report, "ok\nok\n");

    CKyvDatabase_SQLite closed("Kyv Database v.2.0");
    std::string untouched = "x";
    EXPECT_FALSE(closed.CheckIntegrity(untouched));
    EXPECT_EQ(untouched, "x");
}

// Value 1 is rolled back and value 2 committed, so a separate connection must read just "2".
TEST(DatabaseObject, TransactionsAndMaintenance) {
    DatabaseFile file;
    auto db = file.Open();
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE t (a integer);"));
    EXPECT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(ExecSql(db->GetHandle(), "INSERT INTO t VALUES (1);"));
    EXPECT_TRUE(db->Rollback());
    EXPECT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(ExecSql(db->GetHandle(), "INSERT INTO t VALUES (2);"));
    EXPECT_TRUE(db->Commit());
    RawConnection raw(file.Path());
    EXPECT_EQ(raw.Scalar("SELECT group_concat(a) FROM t"), "2");
    // No transaction is open any more, so there is nothing to commit.
    EXPECT_FALSE(db->Commit());

    // SQLite refuses VACUUM inside a transaction, so this has to follow the commit.
    EXPECT_TRUE(db->Vacuum());
    EXPECT_EQ(db->GetUserVersion(), "0");
    EXPECT_EQ(db->Attach("other.s3db", "other"), 1);
    EXPECT_EQ(db->Detach("other"), 1);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM pragma_database_list WHERE name='other'"), "0");

    CKyvDatabase_SQLite closed("Kyv Database v.2.0");
    EXPECT_FALSE(closed.BeginTransaction());
    EXPECT_FALSE(closed.Vacuum());
    // Without a connection there is no value at all, which differs from the "0" of a database
    // whose version was never set.
    EXPECT_EQ(closed.GetUserVersion(), std::nullopt);
}

TEST(DatabaseObject, CloseFinalizesLeftoverStatementsAndReleasesTheFile) {
    DatabaseFile first;
    DatabaseFile second;
    auto db = first.Open();
    ASSERT_TRUE(
        ExecSql(db->GetHandle(), "CREATE TABLE t (a integer); INSERT INTO t VALUES (1), (2);"));
    // A statement someone left half-stepped holds a read lock on the first file.
    sqlite3_stmt* left = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->GetHandle(), "SELECT * FROM t", -1, &left, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(left), SQLITE_ROW);

    // Opening another file must first finalize the statement and close the old connection. From
    // here on, left is dangling and must not be used.
    ASSERT_TRUE(db->Open(second.Path()));
    EXPECT_STREQ(sqlite3_db_filename(db->GetHandle(), "main"), second.Path().c_str());
    EXPECT_EQ(db->FindTable("t"), 1);

    RawConnection other(first.Path());
    // Without a timeout, a read lock left on the first file makes the exclusive transaction fail
    // at once instead of waiting.
    sqlite3_busy_timeout(other.Handle(), 0);
    other.Exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES (3); COMMIT;");
    EXPECT_EQ(other.Count("t"), 3);
}

TEST(DatabaseObject, KeyIsHeldAsBytes) {
    CKyvDatabase_SQLite db("Temp Kyv Database");
    EXPECT_EQ(db.GetKey(), std::nullopt);
    EXPECT_FALSE(db.HasKey());
    // The length is passed separately, so the zero byte is part of the key and does not end it.
    const char key[] = {'a', '\0', 'b'};
    EXPECT_TRUE(db.SetKey(key, 3));
    EXPECT_EQ(db.GetKey(), std::string(key, 3));
    EXPECT_TRUE(db.HasKey());
    // A null pointer leaves the held key as it was, whatever the length, and still reports
    // success.
    EXPECT_TRUE(db.SetKey(nullptr, 5));
    EXPECT_EQ(db.GetKey(), std::string(key, 3));
    EXPECT_TRUE(db.SetKey("x", 0));
    EXPECT_FALSE(db.HasKey());
    EXPECT_TRUE(db.ClearKey());
    EXPECT_EQ(db.GetKey(), std::nullopt);
    EXPECT_FALSE(db.ChangeKey("k", 1)); // no connection
}

TEST(DatabaseObject, EncipheredFileNeedsItsKey) {
    DatabaseFile file;
    const std::string key = "0123456789abcdef";
    {
        auto db = file.Open();
        ASSERT_TRUE(ExecSql(db->GetHandle(),
                            "CREATE TABLE Groups (ID integer); INSERT INTO Groups VALUES (7);"));
        // ChangeKey enciphers the rows already in the file and also keeps the new key in the
        // object.
        ASSERT_TRUE(db->ChangeKey(key.data(), static_cast<int>(key.size())));
        EXPECT_EQ(db->GetKey(), key);
        EXPECT_TRUE(db->IsReadable());
    }
    CKyvDatabase_SQLite db("Temp Kyv Database");
    // Open succeeds even without the right key, because SQLite does not read the content until the
    // first query. Only IsReadable tells whether the key fits.
    ASSERT_TRUE(db.Open(file.Path()));
    EXPECT_FALSE(db.IsReadable());

    db.SetKey("wrong key 123456", 16);
    ASSERT_TRUE(db.Open(file.Path()));
    EXPECT_FALSE(db.IsReadable());

    // The key is set before Open, since it takes effect when the connection is made.
    db.SetKey(key.data(), static_cast<int>(key.size()));
    ASSERT_TRUE(db.Open(file.Path()));
    EXPECT_TRUE(db.IsReadable());
    // The enciphered row holds 7, so 8 shows that the content was really deciphered.
    EXPECT_EQ(db.GetNextID("Groups"), 8);

    // The same file, read with the legacy AES-128 cipher set on a plain connection.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.Path().c_str(), &raw), SQLITE_OK);
    // The cipher settings must come before sqlite3_key, which applies the key with the cipher
    // chosen by then.
    ASSERT_TRUE(ExecSql(raw, "PRAGMA cipher='aes128cbc'; PRAGMA legacy=1;"));
    ASSERT_EQ(sqlite3_key(raw, key.data(), static_cast<int>(key.size())), SQLITE_OK);
    EXPECT_TRUE(ExecSql(raw, "select * from sqlite_master;"));
    sqlite3_close_v2(raw);

    // Removing the cipher makes the file readable without a key.
    ASSERT_TRUE(db.ChangeKey(nullptr, 0));
    EXPECT_FALSE(db.HasKey());
    // Drops any key still held, so the reopen below proves the file itself is plain.
    db.ClearKey();
    ASSERT_TRUE(db.Open(file.Path()));
    EXPECT_TRUE(db.IsReadable());
}

// A key changed twice: the file opens with the last key only, every row there.
TEST(DatabaseObject, AKeyChangedTwiceOpensWithTheLastKey) {
    DatabaseFile file;
    const std::string first = "0123456789abcdef", second = "fedcba9876543210";
    {
        auto db = file.Open();
        ASSERT_TRUE(ExecSql(db->GetHandle(),
                            "CREATE TABLE Groups (ID integer); INSERT INTO Groups VALUES (7);"));
        ASSERT_TRUE(db->ChangeKey(first.data(), static_cast<int>(first.size())));
        ASSERT_TRUE(db->ChangeKey(second.data(), static_cast<int>(second.size())));
        EXPECT_TRUE(db->IsReadable());
    }
    // Comparing the pointer with &second tells the two cases apart: the file opens with both keys
    // but is readable just with the second.
    for (const std::string* key : {&first, &second}) {
        CKyvDatabase_SQLite db("Temp Kyv Database");
        db.SetKey(key->data(), static_cast<int>(key->size()));
        ASSERT_TRUE(db.Open(file.Path()));
        EXPECT_EQ(db.IsReadable(), key == &second) << *key;
        if (key == &second) {
            EXPECT_EQ(db.GetNextID("Groups"), 8);
        }
    }
}

} // namespace
