// The loads' own connection to the file (CKyvDatabase_SQLite::LoadReader): used where it reads
// exactly what the program's connection would, and the program's connection everywhere else.

#include "common/ManagerFile.h"
#include "common/RecordFactory.h"
#include "common/TempDatabase.h"

#include "data/CKyvBDataManager.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvPersonIndex.h"
#include "data/SqlStatement.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using dbtest::DatabaseFile;

int CountRows(sqlite3* db, const std::string& table) {
    SqlStatement stmt(db, "SELECT COUNT(*) FROM " + table);
    return stmt.Step() == SQLITE_ROW ? stmt.ColumnInt(0) : -1;
}

// One person in a group of her own, stored; null when either could not be stored.
CKyvPerson* AddPersonInAGroup(CKyvBDataManager& manager) {
    CKyvGroup group = dmtest::MakeGroup("Jumpers");
    CKyvGroup* stored = manager.AddGroup(group);
    if (!stored)
        return nullptr;
    CKyvPerson anna = dmtest::MakePerson(stored, "Berg", "Anna");
    return manager.AddPerson(anna);
}

int CountTests(CKyvBDataManager& manager, CKyvPerson* person) {
    int n = 0;
    for (CKyvFTest* t = manager.FirstTest(person); t; t = manager.NextTest())
        ++n;
    return n;
}

TEST(LoadReader, AFileIsReadThroughASecondConnectionWithoutAMutex) {
    DatabaseFile file;
    auto db = file.Open();
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Rows (ID integer); INSERT INTO Rows "
                                         "VALUES (1), (2);"));
    EXPECT_EQ(db->LoadHandle(), db->GetHandle()); // outside a scope
    {
        const CKyvDatabase_SQLite::LoadReader reader(*db);
        ASSERT_NE(db->LoadHandle(), db->GetHandle());
        EXPECT_EQ(sqlite3_db_mutex(db->LoadHandle()), nullptr);
        EXPECT_EQ(CountRows(db->LoadHandle(), "Rows"), 2);
        // It only reads.
        EXPECT_FALSE(ExecSql(db->LoadHandle(), "INSERT INTO Rows VALUES (3);"));
        // What the program's connection writes in the meantime is read too.
        ASSERT_TRUE(ExecSql(db->GetHandle(), "INSERT INTO Rows VALUES (4);"));
        EXPECT_EQ(CountRows(db->LoadHandle(), "Rows"), 3);
        {
            const CKyvDatabase_SQLite::LoadReader nested(*db);
            EXPECT_NE(db->LoadHandle(), db->GetHandle());
        }
        EXPECT_NE(db->LoadHandle(), db->GetHandle()); // until the outermost scope ends
    }
    EXPECT_EQ(db->LoadHandle(), db->GetHandle());
}

// Where a second connection would not read what the program's connection reads, the loads read
// through the program's connection.
struct ProgramsConnectionCase {
    const char* name;
    // Opens the database object on `file`, and leaves it in the state to check.
    std::unique_ptr<CKyvDatabase_SQLite> (*prepare)(DatabaseFile& file);
};

const ProgramsConnectionCase kProgramsConnectionCases[] = {
    {"InMemory",
     [](DatabaseFile&) {
         auto db = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
         EXPECT_TRUE(db->Open(":memory:"));
         return db;
     }},
    {"InATransaction",
     [](DatabaseFile& file) {
         auto db = file.Open();
         EXPECT_TRUE(db->BeginTransaction());
         return db;
     }},
    {"InASavepoint",
     [](DatabaseFile& file) {
         auto db = file.Open();
         EXPECT_TRUE(ExecSql(db->GetHandle(), "SAVEPOINT open_write;"));
         return db;
     }},
    {"RenamedSinceOpened",
     [](DatabaseFile& file) {
         auto db = file.Open();
         std::filesystem::rename(file.Path(), file.Path() + ".moved");
         return db;
     }},
};

class LoadReaderFallsBack : public testing::TestWithParam<ProgramsConnectionCase> {};

TEST_P(LoadReaderFallsBack, ToTheProgramsConnection) {
    DatabaseFile file;
    {
        auto db = file.Open();
        ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE Rows (ID integer);"));
    }
    // (In memory, the table is made on the object's own database below.)
    auto db = GetParam().prepare(file);
    const CKyvDatabase_SQLite::LoadReader reader(*db);
    EXPECT_EQ(db->LoadHandle(), db->GetHandle());
    ASSERT_TRUE(ExecSql(db->GetHandle(), "CREATE TABLE IF NOT EXISTS Rows (ID integer);"));
    EXPECT_EQ(CountRows(db->LoadHandle(), "Rows"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadReaderFallsBack, testing::ValuesIn(kProgramsConnectionCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A test written inside a transaction that is still open is seen by a load within it.
TEST(LoadReader, ALoadInsideATransactionSeesWhatItWrote) {
    dmtest::ManagerFile file;
    CKyvDatabase_SQLite* db = nullptr;
    auto manager = file.Manager(&db);
    CKyvPerson* person = AddPersonInAGroup(*manager);
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(ExecSql(db->GetHandle(),
                        "INSERT INTO ForceTests (ID, Type, PersonID, Name) VALUES (900, 0, " +
                            std::to_string(person->ID()) + ", 'uncommitted');"));
    ASSERT_EQ(manager->LoadAllTests(), 1);
    ASSERT_EQ(CountTests(*manager, person), 1);
    EXPECT_EQ(manager->FirstTest(person)->Name(), "uncommitted");
    EXPECT_TRUE(db->Rollback());
}

// An enciphered file is read through the loads' connection with its key, also when the key was
// given after the connection had been opened.
TEST(LoadReader, AnEncipheredFileLoadsWithItsKey) {
    dmtest::ManagerFile file;
    CKyvDatabase_SQLite* db = nullptr;
    auto manager = file.Manager(&db);
    CKyvPerson* person = AddPersonInAGroup(*manager);
    ASSERT_NE(person, nullptr);
    CKyvFTest test = dmtest::MakeJumpTest(person, TestKind::CounterMovement, "first", 1);
    ASSERT_NE(manager->AddTest(test), nullptr);

    for (const std::string key : {"0123456789abcdef"}) {
        ASSERT_TRUE(db->ChangeKey(key.data(), static_cast<int>(key.size())));
        // The same object's loads read the file with the new key.
        ASSERT_TRUE(manager->ReloadUnlessBusy({}));
        CKyvPerson* again = manager->FirstGroup() ? manager->FirstGroup()->FirstPerson() : nullptr;
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(CountTests(*manager, again), 1);
        // And a new object given the key.
        auto keyed = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        keyed->SetKey(key.data(), static_cast<int>(key.size()));
        ASSERT_TRUE(keyed->Open(file.Path()));
        CKyvBDataManager fresh(std::move(keyed));
        CKyvPerson* found = fresh.FirstGroup() ? fresh.FirstGroup()->FirstPerson() : nullptr;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(CountTests(fresh, found), 1);
    }
}

// A file whose table of tests spans several batches of the whole-table load, three persons'
// rows interleaved with those of a person who is not stored.
class BegunLoad : public testing::Test {
protected:
    static constexpr int kTests = 7000;

    void SetUp() override {
        auto manager = file_.Manager();
        CKyvGroup group = dmtest::MakeGroup("Jumpers");
        CKyvGroup* stored = manager->AddGroup(group);
        ASSERT_NE(stored, nullptr);
        for (const char* first : {"Anna", "Eva", "Nina"}) {
            CKyvPerson person = dmtest::MakePerson(stored, "Berg", first);
            CKyvPerson* added = manager->AddPerson(person);
            ASSERT_NE(added, nullptr);
            ids_.push_back(added->ID());
        }
        dbtest::RawConnection raw(file_.Path());
        raw.Exec("BEGIN");
        for (int id = 1; id <= kTests; ++id) {
            const int person = id % 4 == 0 ? 999 : ids_[static_cast<std::size_t>(id % 4 - 1)];
            raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID, Name) VALUES (" +
                     std::to_string(id) + ", 0, " + std::to_string(person) + ", 'Jump " +
                     std::to_string(id) + "')");
        }
        raw.Exec("COMMIT");
    }

    // The person's test IDs as the manager holds them, in its order.
    static std::vector<int> TestIDs(CKyvBDataManager& manager, int personID) {
        std::vector<int> ids;
        for (CKyvGroup* g = manager.FirstGroup(); g; g = manager.NextGroup())
            for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
                if (p->ID() == personID)
                    for (CKyvFTest* t = manager.FirstTest(p); t; t = manager.NextTest())
                        ids.push_back(t->ID());
        return ids;
    }

    // Every test of each stored person, in the table's order, and none of the person who is not.
    void ExpectEveryTest(CKyvBDataManager& manager) {
        for (std::size_t k = 0; k < ids_.size(); ++k) {
            std::vector<int> expected;
            for (int id = static_cast<int>(k) + 1; id <= kTests; id += 4)
                expected.push_back(id);
            EXPECT_EQ(TestIDs(manager, ids_[k]), expected) << "person " << ids_[k];
        }
    }

    dmtest::ManagerFile file_;
    std::vector<int> ids_;
};

// At construction and at a reload (into the old records) the table of tests is stepped while
// the persons are read: every test lands under its person, in order, as the load one table
// after the other files them (LoadAllTests).
TEST_F(BegunLoad, TheConstructionAndTheReloadFileEveryTestUnderItsPerson) {
    auto manager = file_.Manager();
    ExpectEveryTest(*manager);
    ASSERT_TRUE(manager->ReloadUnlessBusy({}));
    ExpectEveryTest(*manager);
    ASSERT_EQ(manager->LoadAllTests(), 1);
    ExpectEveryTest(*manager);
}

// When the tests' first rows cannot be read at once, the construction and the reload load them
// the usual way.
TEST_F(BegunLoad, AFirstStepThatFailsLeavesTheTestsToTheUsualLoad) {
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "SELECT * FROM ForceTests", 0);
    auto manager = file_.Manager();
    SqlStatement::ClearFaults();
    ExpectEveryTest(*manager);
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "SELECT * FROM ForceTests", 0);
    EXPECT_TRUE(manager->ReloadUnlessBusy({}));
    SqlStatement::ClearFaults();
    ExpectEveryTest(*manager);
}

// Begun through the loads' connection, which is lent to the load until it is finished or
// dropped: meanwhile the other loads read through the program's connection. A load dropped
// while its stepping runs stops it; the connection then serves the next load.
TEST_F(BegunLoad, TheLoadsConnectionIsLentUntilTheLoadIsFinishedOrDropped) {
    auto db = file_.Open();
    CKyvBTestDataCtrl tests(db.get());
    const CKyvDatabase_SQLite::LoadReader reader(*db);
    sqlite3* loads = db->LoadHandle();
    ASSERT_NE(loads, db->GetHandle());
    CKyvGroup group;
    std::vector<CKyvPerson> persons(ids_.size(), CKyvPerson(&group));
    CKyvPersonIndex index;
    for (std::size_t k = 0; k < ids_.size(); ++k) {
        persons[k].SetID(ids_[k]);
        index.Add(ids_[k], &persons[k]);
    }
    index.Seal();

    auto dropped = tests.BeginLoadingAllTests();
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(db->LoadHandle(), db->GetHandle());
    dropped.reset();
    EXPECT_EQ(db->LoadHandle(), loads);

    auto begun = tests.BeginLoadingAllTests();
    ASSERT_NE(begun, nullptr);
    EXPECT_EQ(db->LoadHandle(), db->GetHandle());
    CKyvFTestMap loaded;
    ASSERT_TRUE(tests.LoadAllTests(std::move(begun), index, loaded));
    EXPECT_EQ(db->LoadHandle(), loads);
    ASSERT_EQ(loaded.size(), ids_.size());
    for (std::size_t k = 0; k < ids_.size(); ++k)
        EXPECT_EQ(loaded.at(&persons[k]).size(), static_cast<std::size_t>(kTests / 4)) << k;

    // Nothing is begun without the loads' own connection, nor while another program holds the
    // file: that lock is not waited for here.
    {
        CKyvDatabase_SQLite::ReaderLent lent(*db);
        EXPECT_EQ(tests.BeginLoadingAllTests(), nullptr);
    }
    dbtest::RawConnection other(file_.Path());
    other.Exec("BEGIN EXCLUSIVE;");
    EXPECT_EQ(tests.BeginLoadingAllTests(), nullptr);
    EXPECT_EQ(db->LoadHandle(), loads);
    other.Exec("ROLLBACK;");
}

} // namespace
