/*
 * Checks what constructing the data controllers does to a database file: the tables, triggers,
 * added columns and index it gets, and that rows already there stay readable. A test prepares a
 * file, often through a raw connection acting as another program, then opens it, constructs
 * controllers on the open database and looks at the result through SQLite's own catalogue or
 * through the controllers' loads. Scopes matter here, because closing one connection or ending one
 * read decides what the next open finds and may change.
 */
#include "common/TempDatabase.h"

#include "common/ScriptedResponder.h"
#include "data/CGroupKyvDataCtrl.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvBTestPerformanceDataCtrl.h"
#include "data/CKyvElasticityDataCtrl.h"
#include "data/CKyvFlightContractionBaselineDataCtrl.h"
#include "data/CKyvGDADataCtrl.h"
#include "data/CKyvTestrefDataCtrl.h"
#include "data/CKyvVersionDataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <list>

namespace {

using dbtest::DatabaseFile;
using dbtest::RawConnection;

// Every controller of a data manager, constructed in the data managers' order.
struct Controllers {
    explicit Controllers(CKyvDatabase_SQLite* db)
        : groups(db), persons(db), versions(db), testrefs(db), tests(db), elasticity(db), gda(db),
          performances(db), baselines(db) {}
    // C++ constructs members in the order they are declared here, whatever the initializer list
    // says. Moving a line in this list changes the order in which the controllers reach the
    // database.
    CGroupKyvDataCtrl groups;
    CPersonKyvDataCtrl persons;
    CKyvVersionDataCtrl versions;
    CKyvTestrefDataCtrl testrefs;
    CKyvBTestDataCtrl tests;
    CKyvElasticityDataCtrl elasticity;
    CKyvGDADataCtrl gda;
    CKyvBTestPerformanceDataCtrl performances;
    CKyvFlightContractionBaselineDataCtrl baselines;
};

// SQLite stores a table's definition without the semicolon that ended it, so both sides of a
// comparison are trimmed. Spaces and semicolons go in any mix, 'x) ; ' becoming 'x)', and an empty
// text stays empty.
std::string WithoutSemicolon(std::string sql) {
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' '))
        sql.pop_back();
    return sql;
}

TEST(Schema, ANewFileGetsEveryTableWithItsExactDefinition) {
    DatabaseFile file;
    auto db = file.Open();
    Controllers controllers(db.get());

    const struct {
        const char* table;
        const char* sql;
    } tables[] = {
        {"Groups", CGroupKyvDataCtrl::kCreateSql},
        {"Persons", CPersonKyvDataCtrl::kCreateSql},
        {"SoftwareVersion", CKyvVersionDataCtrl::kCreateSql},
        {"TestReferences", CKyvTestrefDataCtrl::kCreateSql},
        {"ForceTests", CKyvBTestDataCtrl::kCreateSql},
        {"ForceElasticityTests", CKyvElasticityDataCtrl::kCreateSql},
        {"ForceGDATests", CKyvGDADataCtrl::kCreateSql},
        {"ForceTestPerformances", CKyvBTestPerformanceDataCtrl::kCreateSql},
        {"ForceFlightContractionBaselines", CKyvFlightContractionBaselineDataCtrl::kCreateSql},
    };
    RawConnection raw(file.Path());
    // This loop compares the file with the controllers' own constants, so it would still pass if a
    // constant were changed. The three definitions written out after it are what holds those texts
    // fixed. SQLite keeps the statement's wording, so even a space counts, as in 'text,CustomID'.
    for (const auto& t : tables) {
        SqlStatement stmt(raw.Handle(),
                          "SELECT sql FROM sqlite_master WHERE type='table' AND name=?");
        ASSERT_TRUE(stmt.BindText(1, t.table));
        ASSERT_EQ(stmt.Step(), SQLITE_ROW) << t.table;
        EXPECT_EQ(stmt.ColumnText(0), WithoutSemicolon(t.sql)) << t.table;
    }
    // The exact statements the files shared with other programs hold.
    EXPECT_EQ(WithoutSemicolon(CPersonKyvDataCtrl::kCreateSql),
              "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), "
              "FirstName varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town "
              "varchar(50), Country varchar(50), Phone varchar(50), EMail varchar(50), GroupID "
              "integer, Sex varchar(1), DateOfBirth double, Height integer, Weight integer, "
              "Created double, AdditionalInfo text,CustomID varchar(50))");
    EXPECT_EQ(WithoutSemicolon(CKyvBTestPerformanceDataCtrl::kCreateSql),
              "CREATE TABLE ForceTestPerformances ( TestID integer, ExecuteNumber integer, Data "
              "blob, DataType integer, Parent varchar(75),DataX blob, DataY blob)");
    EXPECT_EQ(WithoutSemicolon(CKyvGDADataCtrl::kCreateSql),
              "CREATE TABLE ForceGDATests ( ID integer primary key not null, PersonID integer, "
              "Name varchar(75), Created double, Info text, Supervisor varchar(75), "
              "Samplingrate integer, Type integer)");
    // No controller in the list above has this table as its own, yet a new file must hold it, with
    // its number at 0 after the controllers are constructed.
    EXPECT_EQ(raw.Scalar("SELECT sql FROM sqlite_master WHERE name='counter_table'"),
              "CREATE TABLE counter_table(n INTEGER)");
    EXPECT_EQ(raw.Scalar("SELECT n FROM counter_table"), "0");
}

TEST(Schema, WatchedTablesGetTheirTriggersAtOnceAndOnlyOnce) {
    DatabaseFile file;
    auto db = file.Open();
    Controllers first(db.get());
    // Constructed on the same connection while the first set still lives, so its triggers are
    // already there. A second set must neither fail on them nor add to them.
    Controllers again(db.get()); // a reload constructs the controllers once more

    std::vector<std::string> triggers;
    // The triggers are temporary, and SQLite lists those only to the connection that made them.
    // The query therefore goes through db, where a raw connection would find nothing.
    SqlStatement stmt(db->GetHandle(),
                      "SELECT name FROM sqlite_temp_master WHERE type='trigger' ORDER BY name");
    while (stmt.Step() == SQLITE_ROW)
        triggers.push_back(stmt.ColumnText(0));
    std::vector<std::string> expected;
    // Six tables with three operations each make 18 names. Tables and operations are listed
    // alphabetically, so the list matches ORDER BY without sorting; keep that order when adding
    // one. SoftwareVersion, TestReferences and ForceTestPerformances get no triggers.
    for (const char* table : {"ForceElasticityTests", "ForceFlightContractionBaselines",
                              "ForceGDATests", "ForceTests", "Groups", "Persons"})
        for (const char* op : {"delete", "insert", "update"})
            expected.push_back(std::string(table) + "_counter_trigger_" + op);
    EXPECT_EQ(triggers, expected);
}

TEST(Schema, AnOlderFileGainsTheAddedColumnsAndKeepsItsRows) {
    DatabaseFile file;
    {
        // Writes the older layout: Persons without CustomID, ForceTests without Coordinates and
        // ForceTestPerformances without DataX and DataY. The connection closes with the block,
        // before the controllers change the tables.
        RawConnection old(file.Path());
        old.Exec("CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), "
                 "FirstName varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town "
                 "varchar(50), Country varchar(50), Phone varchar(50), EMail varchar(50), GroupID "
                 "integer, Sex varchar(1), DateOfBirth double, Height integer, Weight integer, "
                 "Created double, AdditionalInfo text);"
                 "INSERT INTO Persons (ID, LastName, GroupID, Height) VALUES (4, 'Old', 2, 180);"
                 "CREATE TABLE ForceTests ( ID integer primary key not null, Type integer, "
                 "PersonID integer, Created double, Name varchar(75), Info text, Supervisor "
                 "varchar(75), PersonWeight integer, DropHeight integer, SamplingRate integer);"
                 "INSERT INTO ForceTests (ID, Type, PersonID, Name, SamplingRate) VALUES (3, 1, "
                 "4, 'Old squat', 1200);"
                 "CREATE TABLE ForceTestPerformances ( TestID integer, ExecuteNumber integer, "
                 "Data blob, DataType integer, Parent varchar(75));"
                 "INSERT INTO ForceTestPerformances VALUES (3, 0, x'0000803f', 0, 'ForceTests');");
    }
    auto db = file.Open();
    CPersonKyvDataCtrl persons(db.get());
    CKyvBTestDataCtrl tests(db.get());
    CKyvBTestPerformanceDataCtrl performances(db.get());
    // Asking again for a column that exists returns 1 like the call before it and adds nothing.
    // The old table had 16 columns, so the 17 counted below leave room for a single CustomID.
    EXPECT_EQ(persons.EnsureColumn("Persons", "CustomID", "varchar(50)"), 1);
    EXPECT_EQ(persons.EnsureColumn("Persons", "CustomID", "varchar(50)"), 1);

    RawConnection raw(file.Path());
    const auto personColumns = raw.Columns("Persons");
    EXPECT_EQ(personColumns.back(), "CustomID");
    EXPECT_EQ(personColumns.size(), 17u);
    // SQLite puts an added column at the end of the table, which is why the last names are the
    // ones checked.
    EXPECT_EQ(raw.Columns("ForceTests").back(), "Coordinates");
    const auto recordingColumns = raw.Columns("ForceTestPerformances");
    ASSERT_EQ(recordingColumns.size(), 7u);
    EXPECT_EQ(recordingColumns[5], "DataX");
    EXPECT_EQ(recordingColumns[6], "DataY");
    // An upgraded file declares this column FLOAT, whereas a new one declares it blob. SQLite
    // stores a blob unchanged under either, so recordings fit both kinds of file.
    EXPECT_EQ(raw.Scalar("SELECT type FROM pragma_table_info('ForceTestPerformances') WHERE "
                         "name='DataY'"),
              "FLOAT");

    // The group needs no row of its own: its ID 2 is matched with the GroupID of the old person.
    // In the same way person 4 leads to test 3, and test 3 to its recording.
    CKyvGroup group;
    group.SetID(2);
    ASSERT_TRUE(persons.LoadGroupPersons(group));
    ASSERT_EQ(group.Persons().size(), 1u);
    CKyvPerson* person = group.FirstPerson();
    EXPECT_EQ(person->LastName(), "Old");
    EXPECT_EQ(person->Height(), 180);
    // The row was written before the column existed, so the file holds NULL there, and it must
    // load as an empty text.
    EXPECT_EQ(person->CustomID(), "");

    CKyvFTestMap map;
    ASSERT_TRUE(tests.LoadPersonTests(person, map));
    ASSERT_EQ(map[person].size(), 1u);
    CKyvFTest& test = map[person].front();
    EXPECT_EQ(test.Name(), "Old squat");
    EXPECT_TRUE(test.Coordinates().empty());
    ASSERT_TRUE(performances.LoadTestPerformances(test));
    ASSERT_EQ(test.Performances().size(), 1u);
    // The four bytes of the old recording are one float, 1.0 with its lowest byte first. DataX,
    // added later, is NULL in this row and loads as no values.
    EXPECT_EQ(test.Performances()[0].Data(), std::vector<float>{1.0f});
    EXPECT_TRUE(test.Performances()[0].DataX().empty());
}

TEST(Schema, TablesWithTheirColumnsInAnotherOrderLoadByName) {
    DatabaseFile file;
    {
        RawConnection other(file.Path());
        // Both tables hold the usual columns in another order. Read by position, the ForceGDATests
        // row would give ID 9 and person 600, which are its type and sampling rate; read by name
        // it is test 2 of person 1.
        other.Exec(
            "CREATE TABLE Groups (AdditionalInfo text, Created double, Name varchar(50), "
            "ID integer primary key not null, ContactEmail varchar(50), ContactPhone "
            "varchar(20), ContactFirstName varchar(25), ContactLastName varchar(50));"
            "INSERT INTO Groups (ID, Name, ContactLastName, ContactPhone, Created, "
            "AdditionalInfo) VALUES (8, 'Team', 'Coach', '555', 40000.0, 'note');"
            "CREATE TABLE ForceGDATests (Type integer, Samplingrate integer, Supervisor "
            "varchar(75), Info text, Created double, Name varchar(75), PersonID integer, "
            "ID integer primary key not null);"
            "INSERT INTO ForceGDATests VALUES (9, 600, 'Sup', 'Inf', 41000.0, 'Acq', 1, 2);");
    }
    auto db = file.Open();
    CGroupKyvDataCtrl groups(db.get());
    CKyvGDADataCtrl gda(db.get());
    std::list<CKyvGroup> loaded;
    ASSERT_EQ(groups.LoadAll(loaded), 1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front().ID(), 8);
    EXPECT_EQ(loaded.front().Name(), "Team");
    EXPECT_EQ(loaded.front().ContactLastName(), "Coach");
    EXPECT_EQ(loaded.front().ContactPhone(), "555");
    EXPECT_DOUBLE_EQ(loaded.front().Created(), 40000.0);
    EXPECT_EQ(loaded.front().AdditionalInfo(), "note");

    // Only the ID ties this person to the row, whose PersonID is 1. The person must outlive the
    // map, which uses its address as the key.
    CKyvPerson person(&loaded.front());
    person.SetID(1);
    CKyvFGDATestMap map;
    ASSERT_TRUE(gda.LoadPersonTests(&person, map));
    ASSERT_EQ(map[&person].size(), 1u);
    const CKyvFGDATest& test = map[&person].front();
    EXPECT_EQ(test.ID(), 2);
    EXPECT_EQ(test.Name(), "Acq");
    EXPECT_EQ(test.Kind(), TestKind::GDASum);
    EXPECT_EQ(test.SamplingRate(), 600);
    EXPECT_EQ(test.Info(), "Inf");
    EXPECT_EQ(test.Supervisor(), "Sup");
}

TEST(Schema, ExistingRowsOfTheSharedTablesStay) {
    DatabaseFile file;
    {
        // The block closes the first database, so what is read afterwards comes from the file and
        // has been through a second construction of both controllers.
        auto db = file.Open();
        CKyvVersionDataCtrl versions(db.get());
        CKyvTestrefDataCtrl testrefs(db.get());
        ASSERT_TRUE(versions.Add("Other", "1.0"));
        CKyvTestref reference;
        reference.SetSoftware("Other");
        reference.SetTableName("OtherTests");
        ASSERT_TRUE(testrefs.Add(reference));
    }
    auto db = file.Open();
    CKyvVersionDataCtrl versions(db.get());
    CKyvTestrefDataCtrl testrefs(db.get());
    std::string version;
    ASSERT_TRUE(versions.GetVersion("Other", version));
    EXPECT_EQ(version, "1.0");
    std::vector<CKyvTestref> references;
    ASSERT_EQ(testrefs.LoadAll(references), 1);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].TableName(), "OtherTests");
}

// The index on the recordings' test column, as the file holds it; "" when there is none.
std::string RecordingsIndex(RawConnection& raw) {
    return raw.Scalar("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                      "'ForceTestPerformances'");
}

TEST(Schema, AFileWithoutTheRecordingsIndexGainsItOnOpenUnderAReadingProgram) {
    DatabaseFile file;
    // Stays open to the end and plays the other program. The index is therefore made, and later
    // used, under a connection that was there before it.
    RawConnection reader(file.Path());
    // Another program's file: the table without the index, with recordings of two tests.
    reader.Exec(CKyvBTestPerformanceDataCtrl::kCreateSql);
    for (int test = 1; test <= 2; ++test)
        for (int number = 0; number < 3; ++number)
            reader.Exec("INSERT INTO ForceTestPerformances VALUES (" + std::to_string(test) + ", " +
                        std::to_string(number) +
                        ", X'0000803F', 0, 'ForceTests', NULL, "
                        "NULL)");
    ASSERT_EQ(RecordingsIndex(reader), "");
    // Taken before the first open, to show at the end that making the index left the rows alone.
    const std::string rows = reader.Dump();

    {
        // While the other program is in the middle of a read, the index cannot be made: the open
        // goes on without it, and the reader reads on, undisturbed.
        SqlStatement reading(reader.Handle(),
                             "SELECT TestID, ExecuteNumber FROM ForceTestPerformances");
        // One step is enough: until it is finished or reset, the statement holds a read lock on
        // the file, and that is what keeps the index from being made.
        ASSERT_EQ(reading.Step(), SQLITE_ROW);
        auto db = file.Open();
        // Set before the controller is constructed, since that is when the index is tried. A low
        // limit makes it give up soon, as the lock cannot go away while this same thread waits.
        db->SetBusyRetryLimit(2);
        CKyvBTestPerformanceDataCtrl recordings(db.get());
        // Starts at 1 for the row already stepped to. The loop adds the other five of the 2 x 3
        // recordings.
        int read = 1;
        while (reading.Step() == SQLITE_ROW)
            ++read;
        EXPECT_EQ(read, 6);
    }
    // The statement ended with the block above and let go of its lock. Without that the next open
    // could not make the index either.
    EXPECT_EQ(RecordingsIndex(reader), "");

    // The next open, with nobody reading, makes it; the other program's rows and its own reads
    // stay as they were, and its queries use the index.
    {
        auto db = file.Open();
        CKyvBTestPerformanceDataCtrl recordings(db.get());
        // Recordings are found by the test's ID, so no person is needed. Test 2 has three of the
        // six rows, and a load that ignored the ID would return more.
        CKyvFTest test(nullptr);
        test.SetID(2);
        test.SetType(TestKind::CounterMovement);
        ASSERT_TRUE(recordings.LoadTestPerformances(test));
        EXPECT_EQ(test.Performances().size(), 3u);
    }
    // SQLite leaves IF NOT EXISTS out of the definition it stores, so those words are taken out of
    // the constant before the two are compared.
    EXPECT_EQ(WithoutSemicolon(RecordingsIndex(reader)),
              WithoutSemicolon(std::string(CKyvBTestPerformanceDataCtrl::kCreateIndexSql)
                                   .replace(0, std::string("CREATE INDEX IF NOT EXISTS").size(),
                                            "CREATE INDEX")));
    EXPECT_EQ(reader.Dump(), rows);
    EXPECT_EQ(reader.Scalar("SELECT COUNT(*) FROM ForceTestPerformances WHERE TestID = 1"), "3");
    {
        SqlStatement plan(
            reader.Handle(),
            "EXPLAIN QUERY PLAN SELECT * FROM ForceTestPerformances WHERE TestID = 1");
        ASSERT_EQ(plan.Step(), SQLITE_ROW);
        // Column 3 of a query plan row is its description, which names the index when the query
        // uses one. A scan of the whole table would not mention it.
        EXPECT_NE(plan.ColumnText(3).find("INDEX ForceTestPerformances_TestID"), std::string::npos)
            << plan.ColumnText(3);
    }
    // The other program can still write with the index in place: six rows and this one make seven.
    reader.Exec("INSERT INTO ForceTestPerformances VALUES (3, 0, X'00000040', 0, 'ForceTests', "
                "NULL, NULL)");
    EXPECT_EQ(reader.Count("ForceTestPerformances"), 7);
}

} // namespace
