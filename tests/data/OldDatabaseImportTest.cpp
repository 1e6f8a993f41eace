/*
 * The tests write an old database into a temporary folder, import it with ConvertOldDatabase and
 * compare what a manager over the same file then reads with what the rows held. Problems and
 * progress come back through a RecordingConvertForm, message boxes through the shared Responder.
 * The importing manager is usually destroyed before the reading one is made, so the checks see
 * what reached the file and not what was left in memory. Tests that expect a clean import go
 * through Import; those that expect a false result call ConvertOldDatabase themselves.
 */
#include "OldDatabaseFixture.h"

#include "common/ManagerFile.h"
#include "common/ScriptedResponder.h"
#include "data/CGroupKyvDataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

namespace {

using namespace olddb;
using testing_support::Responder;
using testing_support::TempDir;

// Makes a blob of exactly n bytes whose value number i is i * 0.25. For n = 10 that is two floats,
// 0 and 0.25, and two filler bytes that the import has to drop; n = 0 gives an empty blob.
std::vector<unsigned char> Bytes(std::size_t n) {
    std::vector<float> values(n / 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float(i) * 0.25f;
    std::vector<unsigned char> blob = FloatSeriesBlob(values);
    blob.resize(n, 0xAB); // a trailing part of fewer than 4 bytes
    return blob;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is a temporary, so the file is flushed and closed when
// the statement ends and the import can open it right after.
void Spit(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One group with one person: the usual old database of the cases below.
OldDatabase OnePerson() {
    // Old ID 11 is the person the tests name in the rows they add to this database.
    OldDatabase db;
    db.groups = {Group(1, "Team")};
    db.persons = {Person(11, 1, "Eva", "Novak")};
    return db;
}

// Holds the folder of old tables, the new database file and the recording form for one test.
class OldDatabaseImport : public testing::Test {
protected:
    // The responder is shared by the tests, so answers and shown texts of an earlier one must not
    // remain.
    void SetUp() override { Responder().Reset(); }
    // Faults are set through a static function and would otherwise outlive the test that injected
    // them, even one that stopped at a failed ASSERT.
    void TearDown() override { SqlStatement::ClearFaults(); }

    // Imports the folder into the database file and returns a fresh manager over it.
    std::unique_ptr<CKyvBDataManager> Import(const std::filesystem::path& folder,
                                             bool withTests = true) {
        {
            // The block ends this manager before the next one opens the file, so the returned
            // manager has to load everything from the database. The folder is passed with a
            // trailing slash.
            auto manager = file_.Manager();
            EXPECT_TRUE(manager->ConvertOldDatabase(folder.string() + "/", form_, withTests));
        }
        return file_.Manager();
    }

    // Returns the first person of the first group, or null when there is no group. It does not
    // check that there are no others.
    static CKyvPerson* OnlyPerson(CKyvBDataManager& manager) {
        CKyvGroup* group = manager.FirstGroup();
        return group ? group->FirstPerson() : nullptr;
    }

    TempDir dir_;
    dmtest::ManagerFile file_;
    // Shared by all imports of one test, so its lists grow with each call that is given form_.
    RecordingConvertForm form_;
};

// What one stored recording should look like: its number within the test and its values.
struct Recording {
    int executeNumber;
    std::vector<float> values;
};

// Every kind of old test row and what it becomes.
TEST_F(OldDatabaseImport, EachOldTestRowBecomesItsTestWithItsRecordings) {
    // For a jump, blob1 and blob2 set the input. For an acquisition they are unused, since
    // Acquisition supplies fixed sensor values.
    struct Case {
        const char* what;
        bool gda;
        int oldType;
        std::size_t blob1, blob2; // jump tests: the sizes of Jump1Data and Jump2Data
        TestKind type;
        std::vector<Recording> recordings;
    };
    const std::vector<float> none;
    // An empty blob still becomes a recording, number 0 without values, and 10 bytes become two
    // values. A single-sensor acquisition stores its recording as number 0, whichever sensor it
    // came from.
    const Case cases[] = {
        {"counter movement, blobs of 0 and 10 bytes",
         false,
         1,
         0,
         10,
         TestKind::CounterMovement,
         {{0, {}}, {1, {0.0f, 0.25f}}}},
        {"squat, a blob of 24000 bytes",
         false,
         2,
         24000,
         4,
         TestKind::Squat,
         {{0, std::vector<float>(6000)}, {1, {0.0f}}}},
        {"all four sensors",
         true,
         5,
         0,
         0,
         TestKind::GDA,
         {{0, {1, 1.5}}, {1, {2, 2.5}}, {2, {3, 3.5}}, {3, {4, 4.5}}}},
        {"sensor 1", true, 6, 0, 0, TestKind::GDASensor1, {{0, {1, 1.5}}}},
        {"sensor 2", true, 7, 0, 0, TestKind::GDASensor2, {{0, {2, 2.5}}}},
        {"sensor 3", true, 8, 0, 0, TestKind::GDASensor3, {{0, {3, 3.5}}}},
        {"sensor 4", true, 9, 0, 0, TestKind::GDASensor4, {{0, {4, 4.5}}}},
        {"sum of all", true, 10, 0, 0, TestKind::GDASum, {{0, {9, 9.5}}}},
        // Code 10 names no acquisition.
        {"an unknown acquisition", true, 11, 0, 0, TestKind::Fatigue, {}},
    };
    // The ids run on over both tables, starting with 101, so the first acquisition is "GDA 103".
    // The checking loop below counts the same way and finds each test by that name.
    OldDatabase db = OnePerson();
    long id = 100;
    for (const Case& c : cases) {
        if (c.gda)
            db.gda.push_back(Acquisition(++id, 11, c.oldType));
        else
            db.jumps.push_back(Jump(++id, 11, c.oldType, Bytes(c.blob1), Bytes(c.blob2)));
    }
    db.Write(dir_.Path());
    auto manager = Import(dir_.Path());
    CKyvPerson* person = OnlyPerson(*manager);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->Weight(), 72); // 72.9, its unit unknown, truncated
    EXPECT_EQ(person->Country(), "Austria");
    EXPECT_EQ(person->DateOfBirth(), 33000);

    // The pointers are used after the iterations have ended, so the manager has to stay alive as
    // long as these maps.
    std::map<std::string, CKyvFTest*> jumps;
    for (CKyvFTest* t = manager->FirstTest(person); t; t = manager->NextTest())
        jumps[t->Name()] = t;
    std::map<std::string, CKyvFGDATest*> gdas;
    for (CKyvFGDATest* t = manager->FirstGDATest(person); t; t = manager->NextGDATest())
        gdas[t->Name()] = t;
    // Seven acquisitions include the unknown one: its row is imported as a test without
    // recordings, not dropped.
    EXPECT_EQ(jumps.size(), 2u);
    EXPECT_EQ(gdas.size(), 7u);

    // Starts again at the value used while the rows were built; otherwise names and times would
    // not match their cases.
    id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        const std::vector<CKyvFTestPerformance>* recordings = nullptr;
        if (c.gda) {
            // Looking up a missing name inserts a null pointer, which the next line turns into a
            // failure before it is used.
            CKyvFGDATest* test = gdas["GDA " + std::to_string(id)];
            ASSERT_NE(test, nullptr);
            EXPECT_EQ(test->Kind(), c.type);
            EXPECT_EQ(test->SamplingRate(), 500);
            EXPECT_DOUBLE_EQ(test->Created(), 38200.5 + double(id));
            // Loading may report false for the unknown acquisition, which has no recordings to
            // load. For the other cases it has to succeed.
            ASSERT_TRUE(manager->LoadGDATestPerformances(*test) || c.recordings.empty());
            recordings = &test->Performances();
        } else {
            CKyvFTest* test = jumps["Jump " + std::to_string(id)];
            ASSERT_NE(test, nullptr);
            EXPECT_EQ(test->Kind(), c.type);
            EXPECT_EQ(test->PersonWeight(), 700); // 700.6 truncated
            EXPECT_EQ(test->DropHeight(), 40);
            EXPECT_EQ(test->SamplingRate(), 1000);
            EXPECT_EQ(test->Supervisor(), "Sup");
            EXPECT_DOUBLE_EQ(test->Created(), 38000.5 + double(id));
            ASSERT_TRUE(manager->LoadTestPerformances(*test));
            recordings = &test->Performances();
        }
        // Has to hold before the loop, which uses one index for both lists.
        ASSERT_EQ(recordings->size(), c.recordings.size());
        for (std::size_t i = 0; i < c.recordings.size(); ++i) {
            const CKyvFTestPerformance& r = (*recordings)[i];
            EXPECT_EQ(r.ExecuteNumber(), c.recordings[i].executeNumber);
            EXPECT_EQ(r.DataType(), c.gda ? RecordingUnit::Raw : RecordingUnit::Newtons);
            // The case lists 6000 zeros merely to give the length, so the values cannot be
            // compared directly. The last one stands for the shape: 5999 * 0.25 = 1499.75.
            if (c.recordings[i].values.size() == 6000) { // the long blob: count and shape
                ASSERT_EQ(r.Data().size(), 6000u);
                EXPECT_FLOAT_EQ(r.Data()[5999], 5999 * 0.25f);
            } else {
                EXPECT_EQ(r.Data(), c.recordings[i].values);
            }
        }
    }
}

TEST_F(OldDatabaseImport, AnElasticityTestNeedsBothItsPartsAmongThePersonsJumpTests) {
    OldDatabase db = OnePerson();
    // Type 1 is imported as a counter movement and type 2 as a squat, which are the two parts an
    // elasticity test needs.
    db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8)), Jump(2, 11, 2, Bytes(8), Bytes(8))};
    db.elasticity = {Elastic(5, 11, 1, 2), Elastic(6, 11, 1, 99)}; // 99: no such squat test
    db.Write(dir_.Path());
    {
        // The one left out is told, not lost without a word.
        auto importing = file_.Manager();
        // Called directly because Import expects true, while a record left out makes the result
        // false.
        EXPECT_FALSE(importing->ConvertOldDatabase(dir_.Path().string() + "/", form_, true));
    }
    EXPECT_EQ(form_.problems,
              std::vector<std::string>{"Table ETests: 1 of 2 records name a jump test that could "
                                       "not be imported; they were left out."});
    auto manager = file_.Manager();
    CKyvPerson* person = OnlyPerson(*manager);
    ASSERT_NE(person, nullptr);
    CKyvFElasticityTest* test = manager->FirstElasticityTest(person);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->Name(), "Elastic 5");
    // The links must lead to the imported jump tests; their names show that old IDs 1 and 2 were
    // carried over to the right objects.
    ASSERT_NE(test->CounterTest(), nullptr);
    ASSERT_NE(test->SquatTest(), nullptr);
    EXPECT_EQ(test->CounterTest()->Name(), "Jump 1");
    EXPECT_EQ(test->SquatTest()->Name(), "Jump 2");
    // Elastic 6 is missing although its counter test exists: one part alone is not enough.
    EXPECT_EQ(manager->NextElasticityTest(), nullptr);
}

TEST_F(OldDatabaseImport, FindsItsTablesWhateverTheCaseOfTheirNamesAndInAFolderWithAnApostrophe) {
    // The lower-case names matter on file systems that tell cases apart. The apostrophe would end
    // a quoted text if the path were put into a statement unescaped.
    const struct {
        const char* folder;
        bool lowerCase;
    } cases[] = {{"plain", false}, {"lower", true}, {"O'Brien's data", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // A new database file for each case, so the person found cannot come from an earlier one.
        dmtest::ManagerFile file;
        OldDatabase db = OnePerson();
        db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8))};
        db.Write(dir_ / c.folder, c.lowerCase);
        {
            // The result is not looked at here; whether the tables were found shows in the person
            // and test read afterwards.
            auto manager = file.Manager();
            manager->ConvertOldDatabase((dir_ / c.folder).string() + "/", form_, true);
        }
        auto manager = file.Manager();
        CKyvPerson* person = OnlyPerson(*manager);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->LastName(), "Novak");
        EXPECT_NE(manager->FirstTest(person), nullptr);
    }
}

TEST_F(OldDatabaseImport, AGroupEqualToAStoredOneTakesOnlyItsNewPersons) {
    {
        auto manager = file_.Manager();
        // Repeats the values that Group writes. One differing field would make the groups unequal
        // and the import would add a second "Team".
        CKyvGroup group;
        group.SetName("Team");
        group.SetContactFirstName("Ana");
        group.SetContactLastName("Coach");
        group.SetContactPhone("555");
        group.SetContactEmail("c@x.org");
        group.SetAdditionalInfo("info");
        ASSERT_NE(manager->AddGroup(group), nullptr);
        // The person refers to this local group, which therefore has to live until AddPerson has
        // returned.
        CKyvPerson person(&group);
        person.SetFirstName("Eva");
        person.SetLastName("Novak");
        person.SetTown("Graz");
        person.SetCountry("Austria");
        person.SetSex("F");
        person.SetEMail("p@x.org");
        person.SetDateOfBirth(33000);
        // The old row holds 72.9, which the import truncates. The stored person needs 72 to count
        // as equal.
        person.SetWeight(72);
        person.SetHeight(171);
        ASSERT_NE(manager->AddPerson(person), nullptr);
    }
    OldDatabase db;
    db.groups = {Group(1, "Team")};
    db.persons = {Person(11, 1, "Eva", "Novak"), Person(12, 1, "Ivo", "Horvat")};
    db.Write(dir_.Path());
    auto manager = Import(dir_.Path());
    CKyvGroup* group = manager->FirstGroup();
    ASSERT_NE(group, nullptr);
    // There is still one group, so the old "Team" was merged into the stored one.
    EXPECT_EQ(manager->NextGroup(), nullptr);
    std::vector<std::string> names;
    for (CKyvPerson* p = group->FirstPerson(); p; p = group->NextPerson())
        names.push_back(p->LastName());
    // Two names mean that Eva was recognised and not added again. She was stored first but is
    // expected second, so persons do not come back in order of insertion.
    EXPECT_EQ(names, (std::vector<std::string>{"Horvat", "Novak"}));
}

TEST_F(OldDatabaseImport, WithoutTheTestsFlagOnlyGroupsAndPersonsAreWritten) {
    OldDatabase db = OnePerson();
    db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8))};
    // The tables hold tests, so their absence after the import is due to the flag and not to empty
    // input.
    db.gda = {Acquisition(2, 11, 5)};
    db.Write(dir_.Path());
    auto manager = Import(dir_.Path(), false);
    CKyvPerson* person = OnlyPerson(*manager);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(manager->FirstTest(person), nullptr);
    EXPECT_EQ(manager->FirstGDATest(person), nullptr);
    // No status text for person content appears: that phase is skipped as a whole, not run without
    // effect. One group gives the single step 0/1.
    EXPECT_EQ(form_.calls,
              (std::vector<std::string>{"Converting groups...", "Converting persons...", "0/1"}));
}

TEST_F(OldDatabaseImport, ASecondRunAddsNothing) {
    OldDatabase db = OnePerson();
    db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8)), Jump(2, 11, 2, Bytes(8), Bytes(8))};
    db.elasticity = {Elastic(5, 11, 1, 2)};
    db.gda = {Acquisition(3, 11, 5)};
    db.Write(dir_.Path());
    Import(dir_.Path());
    // A textual picture of the database after the first import, compared with the one after the
    // second.
    const std::string once = file_.Fresh();
    Import(dir_.Path());
    EXPECT_EQ(file_.Fresh(), once);
    // Makes sure that the compared text has these entries. Two texts lacking them would be equal
    // as well and prove nothing about them.
    EXPECT_NE(once.find("/E"), std::string::npos);
    EXPECT_NE(once.find("/D"), std::string::npos);
}

TEST_F(OldDatabaseImport, ReportsItsStepsInOrder) {
    OldDatabase db;
    db.groups = {Group(1, "A"), Group(2, "B")};
    db.persons = {Person(11, 1, "Eva", "Novak"), Person(12, 2, "Ivo", "Horvat"),
                  Person(13, 2, "Ana", "Kovac")};
    db.Write(dir_.Path());
    Import(dir_.Path());
    // Groups are counted in the second phase and persons in the third. The content text comes once
    // per group, while the position runs on over the groups: group A has person 0 of 3, group B
    // has 1 and 2. Positions start at 0, so the maximum itself is never reported.
    EXPECT_EQ(form_.calls,
              (std::vector<std::string>{"Converting groups...", "Converting persons...", "0/2",
                                        "Converting persons...", "1/2",
                                        "Converting person specific content...", "0/3",
                                        "Converting person specific content...", "1/3", "2/3"}));
}

// A recording that cannot be written ends the import of the tests with the message; the test
// whose recording failed is not there without it, and what was written before stays.
TEST_F(OldDatabaseImport, AFailedWriteEndsTheTestsWithAMessageAndLeavesNoTestWithoutRecordings) {
    OldDatabase db = OnePerson();
    db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8)), Jump(2, 11, 2, Bytes(8), Bytes(8))};
    db.gda = {Acquisition(3, 11, 5)};
    db.Write(dir_.Path());
    const std::string folder = dir_.Path().string() + "/";
    auto manager = file_.Manager();
    // Stores the group and the person without tests, so that the second phase can be run alone
    // below with a fault in it.
    manager->ConvertOldDatabase(folder, form_, false);

    // The imported groups and persons as the first phase hands them on.
    std::list<CKyvGroup> groups;
    // Reads the old tables a second time, because ConvertPersonContent takes the groups with their
    // persons as a list.
    ParadoxTable groupsTable, personsTable;
    ASSERT_TRUE(groupsTable.Open(dir_.Path(), "GROUPS"));
    ASSERT_TRUE(personsTable.Open(dir_.Path(), "PERSONS"));
    ASSERT_TRUE(CGroupKyvDataCtrl::ImportOldGroups(groupsTable, groups));
    int persons = 0;
    // Checks that each imported group and person has its stored counterpart, and counts the
    // persons for the call below.
    for (CKyvGroup& group : groups) {
        ASSERT_TRUE(manager->FindEqualGroup(group));
        CPersonKyvDataCtrl::ImportOldPersons(personsTable, group);
        for (CKyvPerson* p = group.FirstPerson(); p; p = group.NextPerson(), ++persons)
            ASSERT_NE(manager->FindEqualPerson(*p), nullptr);
    }
    // The second test's second recording.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances", 3);
    // Drops whatever the first phase may have shown, then queues one answer for each of the two
    // messages that the failure can bring up.
    Responder().Reset();
    Responder().Answer(classlib::MessageButton::Ok); // the recordings controller's own report
    Responder().Answer(classlib::MessageButton::Ok);
    // Two jumps with two recordings each need four inserts. Three pass, both of Jump 1 and the
    // first of Jump 2, and the fourth fails.
    EXPECT_FALSE(manager->ConvertPersonContent(folder, groups, form_, persons));
    const std::vector<std::string> shown = Responder().ShownTexts();
    ASSERT_FALSE(shown.empty());
    // Only the last text is compared, since the report of the recording itself may come before it.
    EXPECT_EQ(shown.back(), "Error converting 'Eva Novak'-person's content!");

    auto fresh = file_.Manager();
    CKyvPerson* person = OnlyPerson(*fresh);
    ASSERT_NE(person, nullptr);
    std::vector<std::string> names;
    for (CKyvFTest* t = fresh->FirstTest(person); t; t = fresh->NextTest()) {
        names.push_back(t->Name());
        ASSERT_TRUE(fresh->LoadTestPerformances(*t));
        EXPECT_EQ(t->Performances().size(), 2u);
    }
    // Jump 2 is gone although its first recording had been written, while Jump 1, finished before
    // the fault, is kept with both of its recordings.
    EXPECT_EQ(names, std::vector<std::string>{"Jump 1"});
    // The acquisition comes after the jump tests and is not reached once the import of the tests
    // has ended.
    EXPECT_EQ(fresh->FirstGDATest(person), nullptr);
}

// Two old tests of a person alike in name, time and kind are two rows with two old IDs: both are
// imported with their own recordings, and a second import finds both and adds nothing. Old tests
// without a time of creation are found again by a second import as well.
TEST_F(OldDatabaseImport, OldTestsAreWrittenOnceEachAlikeOrWithoutATimeOfCreation) {
    OldDatabase db = OnePerson();
    // The first recordings differ in length, 2 and 3 values, so the twins can be told apart after
    // the import although their names and times are equal.
    Row twin1 = Jump(1, 11, 1, Floats({1, 1}), Floats({1}));
    Row twin2 = Jump(2, 11, 1, Floats({2, 2, 2}), Floats({2}));
    twin2["TestName"] = twin1["TestName"];
    twin2["Created"] = twin1["Created"];
    Row undated = Jump(3, 11, 2, Floats({3}), Floats({3}));
    undated.erase("Created");
    Row undatedSquat = Jump(4, 11, 2, Floats({4}), Floats({4}));
    undatedSquat.erase("Created");
    db.jumps = {twin1, twin2, undated, undatedSquat};
    // Joins a dated counter test with an undated squat test and has no time itself, so the link
    // has to work without times as well.
    Row elastic = Elastic(5, 11, 1, 3);
    elastic.erase("Created");
    db.elasticity = {elastic};
    Row gda1 = Acquisition(6, 11, 6);
    gda1.erase("Created");
    // Both acquisitions have the same type and get the same name and time. Their sensor values are
    // equal too, which leaves the old ID as the difference between them.
    Row gda2 = Acquisition(7, 11, 6);
    gda2["TestName"] = gda1["TestName"];
    gda2["Created"] = gda1["Created"];
    db.gda = {gda1, gda2};
    db.Write(dir_.Path());

    auto manager = Import(dir_.Path());
    CKyvPerson* person = OnlyPerson(*manager);
    ASSERT_NE(person, nullptr);
    // Collects the length of the first recording of each jump test: 2 and 3 from the twins, 1 from
    // each undated squat.
    std::vector<std::size_t> sizes;
    for (CKyvFTest* t = manager->FirstTest(person); t; t = manager->NextTest()) {
        ASSERT_TRUE(manager->LoadTestPerformances(*t));
        sizes.push_back(t->Performances().empty() ? 0 : t->Performances()[0].Data().size());
    }
    // Sorted because the order in which alike tests come back is not part of what is checked.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 2, 3}));
    int acquisitions = 0;
    for (CKyvFGDATest* t = manager->FirstGDATest(person); t; t = manager->NextGDATest())
        ++acquisitions;
    EXPECT_EQ(acquisitions, 2);
    ASSERT_NE(manager->FirstElasticityTest(person), nullptr);
    EXPECT_EQ(manager->NextElasticityTest(), nullptr);
    // Import has already expected true; this also rules out a report made during a successful run.
    EXPECT_TRUE(form_.problems.empty());

    // The second import has to recognise the twins separately. If it matched both to one stored
    // test or to none, the text would change.
    const std::string once = file_.Fresh();
    Import(dir_.Path());
    EXPECT_EQ(file_.Fresh(), once);
}

// A database another program holds locked takes none of the rows: the import stops at the first
// row refused and says so once, whether that is a group's or, the groups being stored already, a
// person's.
TEST_F(OldDatabaseImport, AnImportIntoALockedDatabaseStopsAtTheFirstRefusedRowAndSaysSoOnce) {
    // The two cases differ in where the lock strikes: at the first group, or at the first person
    // once the groups are found stored.
    struct Case {
        const char* what;
        bool groupsStored;
        const char* shown; // before the lock's text
        const char* unwritten;
    };
    const Case cases[] = {
        {"groups refused", false, "Adding a group.\n",
         "3 of 3 groups could not be written to the database; they were left out with their "
         "persons and tests."},
        {"persons refused", true, "",
         "3 of 3 persons could not be written to the database; they were left out with their "
         "tests."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the texts shown in the previous case, since exactly one is expected below.
        Responder().Reset();
        OldDatabase db;
        db.groups = {Group(1, "A"), Group(2, "B"), Group(3, "C")};
        // Written while the person and jump lists are still empty, so this folder can store the
        // groups alone. The full folder is written after the lists are filled.
        const std::filesystem::path groupsOnly = dir_ / c.what / "groups";
        db.Write(groupsOnly);
        db.persons = {Person(11, 1, "Eva", "Novak"), Person(12, 2, "Ivo", "Horvat"),
                      Person(13, 3, "Ana", "Kovac")};
        db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8))};
        const std::filesystem::path folder = dir_ / c.what / "all";
        db.Write(folder);
        dmtest::ManagerFile file;
        if (c.groupsStored) {
            RecordingConvertForm form;
            // The manager is a temporary and is gone at the end of the statement, before the other
            // connection asks for its lock.
            EXPECT_TRUE(file.Manager()->ConvertOldDatabase(groupsOnly.string() + "/", form, true));
        }
        const std::string before = file.Fresh();
        RecordingConvertForm form;
        {
            CKyvDatabase_SQLite* database = nullptr;
            // Created before the lock is taken, so it is the import's writes that are refused and
            // not the opening of the file.
            auto manager = file.Manager(&database);
            // A small limit keeps the wait for the lock short, as it will not be released during
            // the import.
            database->SetBusyRetryLimit(2);
            dbtest::RawConnection other(file.Path());
            other.Exec("BEGIN EXCLUSIVE;");
            // One answer for the one message expected. A message for each refused row would show
            // up in the count below.
            Responder().Answer(classlib::MessageButton::Ok);
            EXPECT_FALSE(manager->ConvertOldDatabase(folder.string() + "/", form, true));
            // Releases the lock before the database is read again for the comparison.
            other.Exec("ROLLBACK;");
        }
        // The import stops at the first refusal, yet the second text says 3 of 3: rows that were
        // never tried count as unwritten too.
        EXPECT_EQ(form.problems,
                  (std::vector<std::string>{"The database is locked by another program: the "
                                            "import stopped at the first row it refused, and "
                                            "nothing after it was written.",
                                            c.unwritten}));
        ASSERT_EQ(Responder().Shown().size(), 1u);
        EXPECT_EQ(Responder().Shown()[0].text, c.shown + LockedByAnotherProgramText(file.Path()));
        // Nothing of the import remains, and in the second case the groups stored earlier are
        // still as they were.
        EXPECT_EQ(file.Fresh(), before);
    }
}

// Tests whose person was not imported (its record was not read, or its group was not) are
// counted in the report, table by table, rather than left behind without a word.
TEST_F(OldDatabaseImport, TestsWhosePersonWasNotImportedAreCountedTableByTable) {
    // Two reasons for a missing person are mixed here: 12 has a record but no group, while 13 has
    // no record at all.
    OldDatabase db = OnePerson();
    db.persons.push_back(Person(12, 7, "Ivo", "Horvat")); // group 7 is not there
    // 13 names no person that could be read.
    db.jumps = {Jump(1, 11, 1, Bytes(8), Bytes(8)), Jump(2, 12, 1, Bytes(8), Bytes(8)),
                Jump(3, 13, 2, Bytes(8), Bytes(8)), Jump(4, 11, 2, Bytes(8), Bytes(8))};
    // Elastic 6 lacks its person and also its jump test 3, which belongs to that person. It is
    // counted once, under the missing person, and gives no second line about jump tests.
    db.elasticity = {Elastic(5, 11, 1, 4), Elastic(6, 13, 3, 3)};
    db.gda = {Acquisition(7, 12, 5), Acquisition(8, 13, 5), Acquisition(9, 11, 5)};
    db.Write(dir_.Path());
    {
        auto importing = file_.Manager();
        EXPECT_FALSE(importing->ConvertOldDatabase(dir_.Path().string() + "/", form_, true));
    }
    // Persons 12 and 13 account for the numbers: jumps 2 and 3 of four, Elastic 6 of two,
    // acquisitions 7 and 8 of three.
    EXPECT_EQ(form_.problems,
              (std::vector<std::string>{
                  "Table PERSONS: 1 of 2 records belong to a group that could not be imported; "
                  "they were left out with their tests.",
                  "Table FTests: 2 of 4 records belong to a person that could not be imported; "
                  "they were left out.",
                  "Table ETests: 1 of 2 records belong to a person that could not be imported; "
                  "they were left out.",
                  "Table PfGDA: 2 of 3 records belong to a person that could not be imported; "
                  "they were left out."}));
    auto manager = file_.Manager();
    CKyvPerson* person = OnlyPerson(*manager);
    ASSERT_NE(person, nullptr);
    std::vector<std::string> tests;
    for (CKyvFTest* t = manager->FirstTest(person); t; t = manager->NextTest())
        tests.push_back(t->Name());
    for (CKyvFElasticityTest* t = manager->FirstElasticityTest(person); t;
         t = manager->NextElasticityTest())
        tests.push_back(t->Name());
    for (CKyvFGDATest* t = manager->FirstGDATest(person); t; t = manager->NextGDATest())
        tests.push_back(t->Name());
    // What belongs to Eva is imported in full, although rows of others stand between hers in the
    // jump table.
    EXPECT_EQ(tests, (std::vector<std::string>{"Jump 1", "Jump 4", "Elastic 5", "GDA 9"}));
}

// Damaged old files: what cannot be read is reported table by table (the import's result is
// then false) and what can be read is imported.
TEST_F(OldDatabaseImport, ReportsWhatOfDamagedTablesItSkippedAndImportsTheRest) {
    // Raises the record count in a table's header and leaves the data blocks alone.
    const auto countMore = [](const std::filesystem::path& file, unsigned more) {
        std::string bytes = Slurp(file);
        // The count is stored at offset 6 with its low byte first, so 3 becomes 4 by changing one
        // byte. Nothing is carried over, so the sum has to stay below 256.
        bytes[6] = char(static_cast<unsigned char>(bytes[6]) + more);
        Spit(file, bytes);
    };
    // damage gets the folder after the tables were written. persons and jumps say what has to
    // survive it.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        std::vector<std::string> problems;
        std::vector<std::string> persons; // last names, in the order of the groups
        std::size_t jumps;
    };
    const Case cases[] = {
        {"PERSONS counts a record its blocks lack",
         [&](const std::filesystem::path& f) { countMore(f / "PERSONS.DB", 1); },
         {"Table PERSONS: its header counts 4 records, its data blocks hold 3; all 3 were "
          "read."},
         {"Novak", "Horvat", "Kovac"},
         2},
        {"GROUPS counts records its blocks lack",
         [&](const std::filesystem::path& f) { countMore(f / "GROUPS.DB", 2); },
         {"Table GROUPS: its header counts 4 records, its data blocks hold 2; all 2 were read."},
         {"Novak", "Horvat", "Kovac"},
         2},
        // What an old program killed before it closed the table leaves.
        {"the header of PERSONS lags behind its blocks",
         [](const std::filesystem::path& f) {
             // Sets the four bytes of the count to zero. The three records are still expected, so
             // the import has to go by the blocks and not by the header.
             std::string bytes = Slurp(f / "PERSONS.DB");
             bytes.replace(6, 4, std::string(4, '\0'));
             Spit(f / "PERSONS.DB", bytes);
         },
         {"Table PERSONS: its header counts 0 records, its data blocks hold 3; all 3 were "
          "read."},
         {"Novak", "Horvat", "Kovac"},
         2},
        {"GROUPS cut short",
         [](const std::filesystem::path& f) {
             // One unreadable table has effects down the chain: without groups there are no
             // persons, and without persons no tests. The tables with no rows add no line.
             Spit(f / "GROUPS.DB", Slurp(f / "GROUPS.DB").substr(0, 300));
         },
         {"Table GROUPS could not be read (damaged or not a Paradox table): nothing of it was "
          "imported.",
          // Their persons are named as left out, not lost without a word, and so are their tests.
          "Table PERSONS: 3 of 3 records belong to a group that could not be imported; they "
          "were left out with their tests.",
          "Table FTests: 2 of 2 records belong to a person that could not be imported; they were "
          "left out."},
         {},
         0},
        {"the blob file of FTests missing",
         [](const std::filesystem::path& f) { std::filesystem::remove(f / "FTests.MB"); },
         {"Table FTests: 2 of 2 records could not be read and were skipped (its blob file "
          "FTests.MB could not be read)."},
         {"Novak", "Horvat", "Kovac"},
         0},
        {"PfGDA missing",
         [](const std::filesystem::path& f) { std::filesystem::remove(f / "PfGDA.DB"); },
         {"Table PfGDA could not be read (not found): nothing of it was imported."},
         {"Novak", "Horvat", "Kovac"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldDatabase db;
        db.groups = {Group(1, "A"), Group(2, "B")};
        db.persons = {Person(11, 1, "Eva", "Novak"), Person(12, 2, "Ivo", "Horvat"),
                      Person(13, 2, "Ana", "Kovac")};
        // Jump blobs lie in FTests.MB whatever their size, so without that file both tests are
        // lost, even the one with two 8-byte recordings. The persons are not affected.
        db.jumps = {Jump(1, 11, 1, Bytes(400), Bytes(8)), Jump(2, 12, 2, Bytes(8), Bytes(8))};
        const std::filesystem::path folder = dir_ / c.what;
        db.Write(folder);
        // Has to come after Write, which would otherwise replace the damaged files.
        c.damage(folder);
        dmtest::ManagerFile file;
        RecordingConvertForm form;
        {
            auto manager = file.Manager();
            // False in all these cases, even where every record was read: a wrong count in the
            // header is enough.
            EXPECT_FALSE(manager->ConvertOldDatabase(folder.string() + "/", form, true));
        }
        EXPECT_EQ(form.problems, c.problems);
        auto manager = file.Manager();
        std::vector<std::string> persons;
        std::size_t jumps = 0;
        // The three iterations are nested, so starting the tests of a person must not move the
        // position among the persons or groups.
        for (CKyvGroup* g = manager->FirstGroup(); g; g = manager->NextGroup())
            for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson()) {
                persons.push_back(p->LastName());
                for (CKyvFTest* t = manager->FirstTest(p); t; t = manager->NextTest())
                    ++jumps;
            }
        // Both lists are sorted, so the comparison is about who was imported and not about the
        // order.
        std::sort(persons.begin(), persons.end());
        std::vector<std::string> expected = c.persons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(persons, expected);
        EXPECT_EQ(jumps, c.jumps);
    }
}

// Damaged table and blob files: the import goes on, every recording it writes is whole (a test
// whose recording cannot be read is left out, never written empty or with bytes from past the
// file), and a test that is not imported is reported.
TEST_F(OldDatabaseImport, TruncatedAndBitFlippedFilesGiveReportsAndWholeRecordings) {
    OldDatabase db = OnePerson();
    db.jumps = {Jump(1, 11, 1, Bytes(10), Bytes(400)), Jump(2, 11, 2, Bytes(24000), Bytes(8))};
    db.Write(dir_ / "source");
    // The intact bytes are kept in memory and each damage starts from them, so no damage builds on
    // another.
    const std::string table = Slurp(dir_ / "source" / "FTests.DB");
    const std::string blobs = Slurp(dir_ / "source" / "FTests.MB");
    // The lengths follow from the blob sizes at four bytes a value: 10 and 400 bytes give 2 and
    // 100 values, 24000 and 8 give 6000 and 2.
    const std::map<std::string, std::vector<std::size_t>> whole = {{"Jump 1", {2, 100}},
                                                                   {"Jump 2", {6000, 2}}};
    struct Damage {
        std::string what;
        std::string table, blobs;
    };
    std::vector<Damage> damages;
    // The cuts range from an empty file to one that lacks just its last byte.
    for (std::size_t n : {std::size_t(0), std::size_t(100), table.size() / 2, table.size() - 1})
        damages.push_back({"table cut at " + std::to_string(n), table.substr(0, n), blobs});
    for (std::size_t n : {std::size_t(0), std::size_t(4096), std::size_t(4200), blobs.size() - 1})
        damages.push_back({"blobs cut at " + std::to_string(n), table, blobs.substr(0, n)});
    // A fixed start value gives the same flips in every run, so a failure can be repeated from the
    // case's name. The unsigned multiplication may wrap, which is well defined.
    unsigned seed = 12345;
    for (int i = 0; i < 24; ++i) {
        seed = seed * 1103515245u + 12345u;
        Damage d{"bit flip " + std::to_string(i), table, blobs};
        // Even numbers damage the table and odd ones the blob file, twelve each.
        std::string& target = i % 2 ? d.blobs : d.table;
        // The higher bits of the seed choose the byte and the lowest three the bit. The first seed
        // is 3554416254, which leaves 6 when divided by 8, so bit 6 is flipped.
        const std::size_t at = (seed >> 8) % target.size();
        target[at] = char(target[at] ^ (1 << (seed % 8)));
        damages.push_back(d);
    }
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const std::filesystem::path folder = dir_ / "damaged";
        // The folder is used again for each damage. Removing it first lets the copy start without
        // files from the previous round.
        std::filesystem::remove_all(folder);
        std::filesystem::copy(dir_ / "source", folder);
        Spit(folder / "FTests.DB", d.table);
        Spit(folder / "FTests.MB", d.blobs);
        dmtest::ManagerFile file;
        RecordingConvertForm form;
        bool result = false;
        {
            auto manager = file.Manager();
            result = manager->ConvertOldDatabase(folder.string() + "/", form, true);
        }
        // Ties the result to the reports: true exactly when there is nothing to tell. A flipped
        // bit may do no harm that the import can notice, so neither outcome is fixed here.
        EXPECT_EQ(result, form.problems.empty());
        auto manager = file.Manager();
        CKyvPerson* person = OnlyPerson(*manager);
        // The damage is limited to the jump table, so the person has to be imported in each round.
        ASSERT_NE(person, nullptr);
        int tests = 0;
        for (CKyvFTest* t = manager->FirstTest(person); t; t = manager->NextTest(), ++tests) {
            ASSERT_TRUE(manager->LoadTestPerformances(*t));
            // A flipped bit can fall into the name, and then the test is not found here. In that
            // case just the upper bound of 6000 values is checked.
            const auto expected = whole.find(t->Name());
            for (std::size_t i = 0; i < t->Performances().size(); ++i) {
                // Lengths are compared, not values: a bit flipped inside a recording changes a
                // number but leaves the recording whole.
                const std::size_t n = t->Performances()[i].Data().size();
                if (expected != whole.end() && i < 2)
                    EXPECT_EQ(n, expected->second[i]) << t->Name();
                else
                    EXPECT_LE(n, 6000u);
            }
        }
        // The source has two jump tests, so fewer than two means that something was left out,
        // which must have been reported.
        if (tests < 2) {
            EXPECT_FALSE(form.problems.empty()) << tests << " tests imported";
        }
    }
}

} // namespace
