/*
 * Runs the controllers for the TestReferences and SoftwareVersion tables against a real SQLite
 * database file. The fixture opens the file and gives both controllers the same database object,
 * so a table dropped through that handle is gone for both. Several tests open a second, raw
 * connection to the same path to create tables, read back what was stored, or hold a lock that
 * gets in the controllers' way. The cases pin how each kind of trouble is reported: by an
 * exception, by a return value, or by a message box that the scripted responder answers.
 */
#include "common/TempDatabase.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvTestrefDataCtrl.h"
#include "data/CKyvVersionDataCtrl.h"

#include <gtest/gtest.h>

namespace {

using dbtest::DatabaseFile;
using dbtest::RawConnection;

class SharedTables : public testing::Test {
protected:
    void SetUp() override {
        db_ = file_.Open();
        // Two tests hold an exclusive lock on the file from another connection; a small limit
        // keeps the controller's retries against it few.
        db_->SetBusyRetryLimit(2);
        versions_ = std::make_unique<CKyvVersionDataCtrl>(db_.get());
        testrefs_ = std::make_unique<CKyvTestrefDataCtrl>(db_.get());
        // Matches the PersonID 5 that the tests insert, so this person has rows wherever such a
        // table has the column.
        person_.SetID(5);
    }

    CKyvTestref Reference(const std::string& software, const std::string& table) {
        CKyvTestref reference;
        reference.SetSoftware(software);
        reference.SetTableName(table);
        return reference;
    }

    // Uses EXPECT because the ASSERT macros return without a value and would not compile here.
    // LoadAll answers 1 on success and 0 on failure.
    std::vector<CKyvTestref> LoadAll() {
        std::vector<CKyvTestref> references;
        EXPECT_EQ(testrefs_->LoadAll(references), 1);
        return references;
    }

    // Members are destroyed in reverse order: the controllers go before the database they were
    // given, and the database before the file object that opened it. Keep that order when adding
    // members.
    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    std::unique_ptr<CKyvVersionDataCtrl> versions_;
    std::unique_ptr<CKyvTestrefDataCtrl> testrefs_;
    CKyvPerson person_{nullptr};
};

// Add overwrites the caller's ID, so the 9 set here becomes 1 in an empty table. A creation time
// still at its default of 0 is filled with the current time, while a given one such as 38000.0 is
// stored as it is.
TEST_F(SharedTables, ReferencesGetTheNextIdAndKeepAGivenCreationTime) {
    CKyvTestref fresh = Reference("Pexil", "ForceTests");
    fresh.SetID(9);
    const double before = classlib::Now();
    ASSERT_TRUE(testrefs_->Add(fresh));
    EXPECT_EQ(fresh.ID(), 1);
    EXPECT_GE(fresh.Created(), before);
    CKyvTestref dated = Reference("Other", "OtherTests");
    dated.SetCreated(38000.0);
    ASSERT_TRUE(testrefs_->Add(dated));
    EXPECT_EQ(dated.ID(), 2);
    EXPECT_DOUBLE_EQ(dated.Created(), 38000.0);

    const auto all = LoadAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Software(), "Pexil");
    EXPECT_EQ(all[0].TableName(), "ForceTests");
    EXPECT_DOUBLE_EQ(all[0].Created(), fresh.Created());
    EXPECT_EQ(all[1].ID(), 2);
    EXPECT_DOUBLE_EQ(all[1].Created(), 38000.0);

    CKyvTestref first = all[0];
    EXPECT_TRUE(testrefs_->Remove(first));
    EXPECT_EQ(LoadAll().size(), 1u);
}

TEST_F(SharedTables, HasPersonRowsQuotesTheTableName) {
    RawConnection raw(file_.Path());
    // Once the C++ escapes are read, the SQL name is "Odd ""Tests"" 2", which SQLite stores as Odd
    // "Tests" 2. The lookups below pass that stored form.
    raw.Exec("CREATE TABLE \"Odd \"\"Tests\"\" 2\" (PersonID integer);"
             "INSERT INTO \"Odd \"\"Tests\"\" 2\" VALUES (5);"
             "CREATE TABLE NoPerson (ID integer); INSERT INTO NoPerson VALUES (5);"
             "CREATE TABLE Plain (PersonID integer); INSERT INTO Plain VALUES (5);");
    // Person 6 has no rows in these tables, so a true answer for this one could only come from a
    // condition that was lost or altered.
    CKyvPerson other(nullptr);
    other.SetID(6);
    EXPECT_TRUE(testrefs_->HasPersonRows(Reference("Other", "Odd \"Tests\" 2"), person_));
    EXPECT_FALSE(testrefs_->HasPersonRows(Reference("Other", "Odd \"Tests\" 2"), other));
    EXPECT_TRUE(testrefs_->HasPersonRows(Reference("Other", "Plain"), person_));
    // NoPerson holds a 5, but in its ID column. A table without PersonID, like a missing table,
    // counts as having no rows for the person.
    EXPECT_FALSE(testrefs_->HasPersonRows(Reference("Other", "NoPerson"), person_));
    EXPECT_FALSE(testrefs_->HasPersonRows(Reference("Other", "Missing"), person_));
    // A name that tries to be SQL is only a name.
    EXPECT_FALSE(testrefs_->HasPersonRows(Reference("Other", "Plain\" WHERE 1=1; --"), other));
    EXPECT_FALSE(testrefs_->HasPersonRows(Reference("Other", "Plain; DROP TABLE Plain"), other));
    // The single row is still there, so the DROP TABLE inside the name was not run.
    EXPECT_EQ(raw.Count("Plain"), 1);
}

// An unanswered question counts as yes: while the lock blocks the read, the empty table is
// reported as having rows. Once the lock is gone, the same call gives the true answer, false.
TEST_F(SharedTables, HasPersonRowsThatCannotBeAnsweredRefusesTheRemoval) {
    RawConnection raw(file_.Path());
    raw.Exec("CREATE TABLE Plain (PersonID integer);");
    raw.Exec("BEGIN EXCLUSIVE;");
    EXPECT_TRUE(testrefs_->HasPersonRows(Reference("Other", "Plain"), person_));
    raw.Exec("ROLLBACK;");
    EXPECT_FALSE(testrefs_->HasPersonRows(Reference("Other", "Plain"), person_));
}

TEST_F(SharedTables, PurgeDropsReferencesToTablesThatAreGone) {
    RawConnection raw(file_.Path());
    raw.Exec("CREATE TABLE OtherTests (PersonID integer);");
    // The references get IDs 1 to 4 in this order. Vanished (2) and the empty name (4) have no
    // table and are purged, which leaves 1 and 3.
    for (const char* table : {"OtherTests", "Vanished", "othertests", ""}) {
        CKyvTestref reference = Reference("Other", table);
        ASSERT_TRUE(testrefs_->Add(reference));
    }
    auto references = LoadAll();
    EXPECT_TRUE(testrefs_->PurgeReferences(references));
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0].TableName(), "OtherTests");
    EXPECT_EQ(references[1].TableName(), "othertests"); // SQLite's names know no case
    // Read through the other connection, this shows that the rows themselves were deleted and not
    // just the entries of the list.
    EXPECT_EQ(raw.Scalar("SELECT group_concat(ID) FROM TestReferences"), "1,3");
}

// With the database locked, no table can be looked up. The purge still returns true and empties
// the caller's list, but both rows stay, even the one for Vanished, so a passing lock costs no
// stored reference.
TEST_F(SharedTables, PurgeKeepsTheRowsOfReferencesItCannotCheck) {
    RawConnection raw(file_.Path());
    raw.Exec("CREATE TABLE OtherTests (PersonID integer);");
    CKyvTestref kept = Reference("Other", "OtherTests");
    CKyvTestref gone = Reference("Other", "Vanished");
    ASSERT_TRUE(testrefs_->Add(kept));
    ASSERT_TRUE(testrefs_->Add(gone));
    auto references = LoadAll();
    raw.Exec("BEGIN EXCLUSIVE;");
    EXPECT_TRUE(testrefs_->PurgeReferences(references));
    EXPECT_TRUE(references.empty());
    raw.Exec("ROLLBACK;");
    EXPECT_EQ(raw.Count("TestReferences"), 2);
}

TEST_F(SharedTables, VersionRowsPerProgram) {
    std::string version = "unset";
    // Having no row for the program is not a failure: the call returns true and leaves the string
    // alone. Update likewise succeeds without inserting a row.
    ASSERT_TRUE(versions_->GetVersion("Pexil", version));
    EXPECT_EQ(version, "unset");
    EXPECT_TRUE(versions_->Update("Pexil", "2.0"));
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("SoftwareVersion"), 0);

    const double before = classlib::Now();
    ASSERT_TRUE(versions_->Add("Pexil", "1.0"));
    ASSERT_TRUE(versions_->Add("Other", "7"));
    // Adding the same program again makes a second row, and GetVersion then answers with the later
    // one, 1.1.
    ASSERT_TRUE(versions_->Add("Pexil", "1.1"));
    ASSERT_TRUE(versions_->GetVersion("Pexil", version));
    EXPECT_EQ(version, "1.1");
    EXPECT_GE(std::stod(raw.Scalar("SELECT Created FROM SoftwareVersion")), before);

    // An old time in each row makes the touched ones stand out. Update changes both Pexil rows,
    // giving 2.0,7,2.0, and renews the time of just those, giving 1,0,1.
    raw.Exec("UPDATE SoftwareVersion SET LastChange = 1.0");
    ASSERT_TRUE(versions_->Update("Pexil", "2.0"));
    EXPECT_EQ(raw.Scalar("SELECT group_concat(Version) FROM SoftwareVersion"), "2.0,7,2.0");
    EXPECT_EQ(raw.Scalar("SELECT group_concat(LastChange > 1.0) FROM SoftwareVersion"), "1,0,1");
}

TEST_F(SharedTables, FailuresOfTheSharedTables) {
    ASSERT_TRUE(
        ExecSql(db_->GetHandle(), "DROP TABLE TestReferences; DROP TABLE SoftwareVersion;"));
    CKyvTestref reference = Reference("Pexil", "ForceTests");
    try {
        testrefs_->Add(reference);
        ADD_FAILURE() << "no exception";
    } catch (const classlib::Exception& e) {
        // The message is the failed action, a line break, and then SQLite's own text.
        EXPECT_EQ(e.Message(), "Adding a testref.\nno such table: TestReferences");
    }
    try {
        versions_->Add("Pexil", "1");
        ADD_FAILURE() << "no exception";
    } catch (const classlib::Exception& e) {
        EXPECT_EQ(e.Message(), "Adding a version.\nno such table: SoftwareVersion");
    }
    // Starting with one element shows that a failed load leaves the caller's list as it was.
    std::vector<CKyvTestref> references(1);
    EXPECT_EQ(testrefs_->LoadAll(references), 0);
    EXPECT_EQ(references.size(), 1u);
    std::string version = "kept";
    EXPECT_FALSE(versions_->GetVersion("Pexil", version));
    EXPECT_EQ(version, "kept");
    // Remove and Update report their failure in a message box and return false instead of
    // throwing. One answer is queued for each box before the calls, and two boxes must have been
    // shown.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(testrefs_->Remove(reference));
    EXPECT_FALSE(versions_->Update("Pexil", "2"));
    EXPECT_EQ(testing_support::Responder().Shown().size(), 2u);
}

} // namespace
