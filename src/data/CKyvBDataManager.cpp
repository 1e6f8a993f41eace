#include "data/CKyvBDataManager.h"

#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "data/SqlSavepoint.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifndef PEXIL_FILE_VERSION
#define PEXIL_FILE_VERSION ""
#endif

namespace {

// This program's own test tables, in the order they are registered in TestReferences.
constexpr const char* kOwnTestTables[] = {"ForceElasticityTests", "ForceGDATests", "ForceTests"};

template <class Test>
bool FindEqual(CKyvTestCursor<Test>& cursor, typename CKyvTestCursor<Test>::Map& tests, Test& test,
               CKyvPerson* person) {
    if (!person)
        return false;
    for (Test* stored = cursor.First(tests, person); stored; stored = cursor.Next()) {
        if (stored->Name() == test.Name() && stored->Created() == test.Created() &&
            stored->Type() == test.Type()) {
            test.SetID(stored->ID());
            return true;
        }
    }
    return false;
}

// Makes each of the test's recordings name the test: a copied test's recordings still name the
// test they were copied from.
template <class Test> void NameRecordingsAfter(Test& test) {
    for (CKyvFTestPerformance* recording = test.FirstPerformance(); recording;
         recording = test.NextPerformance())
        recording->SetTest(&test);
}

// A test as the messages name it.
std::string TestNamed(const CKyvFBaseTest& test) {
    return "Test '" + test.Name() + "'";
}

// The row of a test, then the rows of its recordings, each made to name the test first.
template <class Test, class TestCtrl>
bool InsertRows(TestCtrl& tests, CKyvBTestPerformanceDataCtrl& recordings, Test& test) {
    if (!tests.Add(test))
        return false;
    NameRecordingsAfter(test);
    for (CKyvFTestPerformance* recording = test.FirstPerformance(); recording;
         recording = test.NextPerformance())
        if (!recordings.Add(*recording))
            return false;
    return true;
}

// Whether the person's stored tests of the kind hold one with the ID.
template <class Test>
bool Holds(const std::map<CKyvPerson*, std::list<Test>>& tests, CKyvPerson* person, int id) {
    const auto entry = tests.find(person);
    return entry != tests.end() &&
           std::any_of(entry->second.begin(), entry->second.end(),
                       [id](const Test& stored) { return stored.ID() == id; });
}

// A copy stored under the test's person, its recordings made to name the copy.
template <class Test> Test* Store(std::map<CKyvPerson*, std::list<Test>>& tests, const Test& test) {
    Test& stored = tests[test.Person()].emplace_back(test);
    NameRecordingsAfter(stored);
    return &stored;
}

} // namespace

CKyvBDataManager::CKyvBDataManager(std::unique_ptr<CKyvDatabase_SQLite> database)
    : CBaseKyvDataManager(std::move(database)) {
    CreateTestControllers(true);
    // The table of jump tests, the largest by far, is stepped through the loads' connection on
    // a thread of its own while the persons are read through the program's connection (see
    // CKyvBTestDataCtrl::BeginLoadingAllTests). The groups come first: their load may rewrite
    // old rows, which would wait for that statement's read lock. Before the tests' first step
    // the program's connection takes its read lock for the persons, in a read transaction held
    // until they are read: then neither read needs a lock while the other holds one (a writer
    // of another program waiting between the two would otherwise keep both waiting).
    const CKyvDatabase_SQLite::LoadReader reader(*Database());
    std::optional<SqlSavepoint> reading;
    CKyvBTestDataCtrl::BegunLoad tests;
    LoadStoredGroups([&] {
        if (Database()->LoadHandle() == Database()->GetHandle())
            return;
        reading.emplace(Database()->GetHandle(), SqlSavepoint::Kind::Read);
        SqlStatement lock(Database()->GetHandle(), "SELECT COUNT(*) FROM sqlite_master");
        if (reading->Ok() && lock.Ok() && lock.Step() == SQLITE_ROW)
            tests = testsCtrl_->BeginLoadingAllTests();
        if (!tests)
            reading.reset();
    });
    if (reading)
        reading->Release(); // nothing was written: there is nothing to fail
    const CKyvPersonIndex persons = TakeLoadedPersons();
    if (LoadTests(persons, std::move(tests)) == 1)
        LoadBaselines(persons);
}

CKyvBDataManager::~CKyvBDataManager() {
    DeleteTestControllers();
}

void CKyvBDataManager::CreateTestControllers(bool constructing) {
    versionCtrl_ = std::make_unique<CKyvVersionDataCtrl>(Database());
    const std::string fileVersion = GetVersionString("FileVersion");
    std::string recorded;
    const bool read = versionCtrl_->GetVersion(kSoftware, recorded);
    // At start a missing row is added; a reload adds one only when the table could not be read,
    // and writes nothing when that was another program's lock: the write would be refused too,
    // and the row is read again at the next reload.
    const bool lockedOut = !constructing && !read && FileBusy();
    if (!lockedOut && (constructing ? recorded.empty() : !read)) {
        versionCtrl_->Add(kSoftware, fileVersion);
        recorded = fileVersion;
    }
    if (!lockedOut && recorded != fileVersion)
        versionCtrl_->Update(kSoftware, fileVersion);

    testrefCtrl_ = std::make_unique<CKyvTestrefDataCtrl>(Database());
    EnsureTestReferences();

    testsCtrl_ = std::make_unique<CKyvBTestDataCtrl>(Database());
    elasticityCtrl_ = std::make_unique<CKyvElasticityDataCtrl>(Database());
    gdaCtrl_ = std::make_unique<CKyvGDADataCtrl>(Database());
    recordingsCtrl_ = std::make_unique<CKyvBTestPerformanceDataCtrl>(Database());
    baselinesCtrl_ = std::make_unique<CKyvFlightContractionBaselineDataCtrl>(Database());
}

void CKyvBDataManager::DeleteTestControllers() {
    testrefCtrl_.reset();
    testsCtrl_.reset();
    elasticityCtrl_.reset();
    gdaCtrl_.reset();
    recordingsCtrl_.reset();
    versionCtrl_.reset();
    baselinesCtrl_.reset();
}

void CKyvBDataManager::RecreateTestControllers() {
    DeleteTestControllers();
    CreateTestControllers(false);
}

// A read transaction on the loads' connection that holds the file's read lock; ended with it.
class CKyvBDataManager::ReadLock {
public:
    ReadLock() = default;
    ~ReadLock() { End(); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    bool Begin(sqlite3* db) {
        End();
        if (!ExecSql(db, "BEGIN;"))
            return false;
        db_ = db;
        SqlStatement lock(db_, "SELECT COUNT(*) FROM sqlite_master");
        code_ = lock.Ok() ? lock.Step() : lock.ErrorCode();
        if (code_ == SQLITE_ROW)
            return true;
        End();
        return false;
    }
    // The result of the read that took the lock.
    int Code() const { return code_; }
    void End() {
        // Nothing was written: the end of the transaction only lets go of the lock.
        if (db_ && !sqlite3_get_autocommit(db_))
            ExecSql(db_, "ROLLBACK;");
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    int code_ = SQLITE_OK;
};

bool CKyvBDataManager::ReloadTests() {
    RecreateTestControllers();
    return ReadAndTake(false);
}

bool CKyvBDataManager::FileBusy() {
    CKyvDatabase_SQLite::NoLockWait noWait(*Database());
    SqlStatement probe(Database()->GetHandle(), "SELECT COUNT(*) FROM sqlite_master");
    const int rc = probe.Ok() ? probe.Step() : probe.ErrorCode();
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool CKyvBDataManager::ReloadUnlessBusy(const std::function<void()>& beforeReload) {
    if (FileBusy())
        return false;
    if (beforeReload)
        beforeReload();
    return CKyvBDataManager::Reload();
}

bool CKyvBDataManager::BeginReading(std::optional<SqlSavepoint>& reading, ReadLock& loads) {
    sqlite3* db = Database()->GetHandle();
    // A writer of another program that asks to commit between the two locks keeps new readers
    // out until the readers it waits for, this one among them, are gone: the first lock is then
    // let go and the writer waited for, before both are taken again.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        reading.emplace(db, SqlSavepoint::Kind::Read);
        SqlStatement lock(db, "SELECT COUNT(*) FROM sqlite_master");
        if (!reading->Ok() || !lock.Ok() || lock.Step() != SQLITE_ROW) {
            reading.reset();
            return false;
        }
        if (Database()->LoadHandle() == db)
            return true;
        {
            const CKyvDatabase_SQLite::NoLockWait noWait(*Database());
            if (loads.Begin(Database()->LoadHandle()))
                return true;
        }
        reading.reset();
        if ((loads.Code() & 0xff) != SQLITE_BUSY)
            return false;
    }
    return false;
}

bool CKyvBDataManager::Reload() {
    // The controllers are made again outside a transaction: they may create tables and the
    // connection's triggers, which inside one would fail for good on a table another program
    // renamed. They hold no records, so a lock met here costs nothing that is stored.
    RecreateGroupAndPersonControllers();
    RecreateTestControllers();
    return ReadAndTake(true);
}

bool CKyvBDataManager::ReadAndTake(bool withGroups) {
    // The loads' connection is taken before the read transaction, inside which it is not.
    const CKyvDatabase_SQLite::LoadReader reader(*Database());
    // Both connections hold the file's read lock from before the first table is read until the
    // last one is: no other program can commit in between, so every table is read from one
    // committed state, and no read inside has to wait for a lock. The table of jump tests is
    // stepped on the loads' connection while the persons are read, as at construction.
    std::optional<SqlSavepoint> reading;
    ReadLock loads;
    if (!BeginReading(reading, loads))
        return false;
    std::list<CKyvGroup> groups;
    CKyvPersonIndex persons;
    CKyvBTestDataCtrl::BegunLoad begun;
    if (withGroups) {
        if (!ReadGroups(groups, persons, [&] { begun = testsCtrl_->BeginLoadingAllTests(); }))
            return false;
    } else {
        persons = IndexPersons();
    }
    LoadedTests loaded;
    if (!ReadTests(persons, loaded, std::move(begun)))
        return false;
    loads.End();
    // Nothing but a repair of old creation times writes in it; a refused commit only undoes that.
    reading->Release();
    // Everything was read: the read records take the place of the stored ones.
    if (withGroups)
        TakeGroups(std::move(groups));
    TakeTests(std::move(loaded));
    ReleaseRetired();
    return true;
}

bool CKyvBDataManager::ReadTests(const CKyvPersonIndex& persons, LoadedTests& loaded,
                                 CKyvBTestDataCtrl::BegunLoad begun) {
    // One pass per table for all persons, rather than a scan of each table per person.
    // Each through the loads' connection, without SQLite's per-call mutex (see LoadReader).
    const CKyvDatabase_SQLite::LoadReader reader(*Database());
    const bool tests =
        begun ? testsCtrl_->LoadAllTests(std::move(begun), persons, loaded.tests, &loaded.madeTests)
              : testsCtrl_->LoadAllTests(persons, loaded.tests, &loaded.madeTests);
    return tests && elasticityCtrl_->LoadAllTests(persons, loaded.elasticityTests, loaded.tests) &&
           gdaCtrl_->LoadAllTests(persons, loaded.gdaTests) &&
           baselinesCtrl_->LoadAllBaselines(persons, loaded.baselines);
}

void CKyvBDataManager::TakeTests(LoadedTests&& loaded) {
    // Nothing refers to the old tests any more; they are destroyed on a thread of their own.
    testCursor_.Reset();
    elasticityCursor_.Reset();
    gdaCursor_.Reset();
    ForgetTestIndex();
    Retire(std::move(elasticityTests_));
    Retire(std::move(tests_));
    Retire(std::move(gdaTests_));
    Retire(std::move(baselines_));
    tests_ = std::move(loaded.tests);
    // Read into an empty map: the tests read are all the stored ones.
    keptTests_.emplace().sorted = std::move(loaded.madeTests);
    elasticityTests_ = std::move(loaded.elasticityTests);
    gdaTests_ = std::move(loaded.gdaTests);
    baselines_ = std::move(loaded.baselines);
}

int CKyvBDataManager::LoadAllTests() {
    return LoadTests(IndexPersons());
}

int CKyvBDataManager::LoadAllBaselines() {
    return LoadBaselines(IndexPersons());
}

int CKyvBDataManager::LoadTests(const CKyvPersonIndex& persons,
                                CKyvBTestDataCtrl::BegunLoad begun) {
    // One pass per table for all persons, rather than a scan of each table per person.
    // Each through the loads' connection, without SQLite's per-call mutex (see LoadReader).
    const CKyvDatabase_SQLite::LoadReader reader(*Database());
    // Only a load into no stored jump tests reads them all; into some, it replaces the lists of
    // the persons it reads tests of, and the index of the others is not at hand.
    const bool intoNone = tests_.empty();
    ForgetTestIndex();
    CKyvBTestDataCtrl::MadeTests made;
    CKyvBTestDataCtrl::MadeTests* listed = intoNone ? &made : nullptr;
    if (!(begun ? testsCtrl_->LoadAllTests(std::move(begun), persons, tests_, listed)
                : testsCtrl_->LoadAllTests(persons, tests_, listed)))
        return -1;
    if (intoNone)
        keptTests_.emplace().sorted = std::move(made);
    if (!elasticityCtrl_->LoadAllTests(persons, elasticityTests_, tests_))
        return -1;
    if (!gdaCtrl_->LoadAllTests(persons, gdaTests_))
        return -1;
    return 1;
}

int CKyvBDataManager::LoadBaselines(const CKyvPersonIndex& persons) {
    const CKyvDatabase_SQLite::LoadReader reader(*Database());
    return baselinesCtrl_->LoadAllBaselines(persons, baselines_) ? 1 : -1;
}

void CKyvBDataManager::EnsureTestReferences() {
    std::vector<CKyvTestref> references;
    // Without the list it is unknown what is registered; registering again would duplicate.
    if (testrefCtrl_->LoadAll(references) != 1)
        return;
    for (const char* table : kOwnTestTables) {
        const bool listed =
            std::any_of(references.begin(), references.end(),
                        [table](const CKyvTestref& r) { return r.TableName() == table; });
        if (listed)
            continue;
        CKyvTestref reference;
        reference.SetSoftware(kSoftware);
        reference.SetTableName(table);
        testrefCtrl_->Add(reference);
    }
}

std::string CKyvBDataManager::GetVersionString(const std::string& key) {
    return key == "FileVersion" ? PEXIL_FILE_VERSION : "";
}

bool CKyvBDataManager::PersonOfRowStillStored(CKyvPerson* person) {
    // Without a person the controllers refuse the row themselves.
    return !person || PersonStillStored(*person);
}

bool CKyvBDataManager::TestStillStored(const CKyvFTest& test) {
    return StillStored("ForceTests", test.ID(),
                       {{"PersonID", test.Person() ? test.Person()->ID() : 0},
                        {"Created", test.Created()},
                        {"Type", test.Type()},
                        {"Name", test.Name()}},
                       TestNamed(test));
}

bool CKyvBDataManager::TestStillStored(const CKyvFGDATest& test) {
    return StillStored("ForceGDATests", test.ID(),
                       {{"PersonID", test.Person() ? test.Person()->ID() : 0},
                        {"Created", test.Created()},
                        {"Type", test.Type()},
                        {"Name", test.Name()}},
                       TestNamed(test));
}

bool CKyvBDataManager::TestStillStored(const CKyvFElasticityTest& test) {
    // Its parts may have been cleared since (a part removed): they tell nothing.
    return StillStored("ForceElasticityTests", test.ID(),
                       {{"PersonID", test.Person() ? test.Person()->ID() : 0},
                        {"Created", test.Created()},
                        {"Name", test.Name()}},
                       TestNamed(test));
}

CKyvFTest* CKyvBDataManager::AddTest(CKyvFTest& test) {
    ForgetRemovedParent();
    ForgetTestIndex();
    SqlSavepoint write(Database()->GetHandle());
    if (!Began(write) || !PersonOfRowStillStored(test.Person()) ||
        !InsertRows(*testsCtrl_, *recordingsCtrl_, test) || !Released(write))
        return nullptr;
    return Store(tests_, test);
}

CKyvFElasticityTest* CKyvBDataManager::AddElasticityTest(CKyvFElasticityTest& test,
                                                         bool withParts) {
    CKyvFTest* counter = test.CounterTest();
    CKyvFTest* squat = test.SquatTest();
    if (!counter || !squat)
        return nullptr;
    {
        ForgetRemovedParent();
        SqlSavepoint write(Database()->GetHandle());
        if (!Began(write) || !PersonOfRowStillStored(test.Person()))
            return nullptr;
        // Parts stored before must still be there, or the row would name another test's ID.
        if (!withParts && (!TestStillStored(*counter) || !TestStillStored(*squat)))
            return nullptr;
        if (withParts && (!InsertRows(*testsCtrl_, *recordingsCtrl_, *counter) ||
                          !InsertRows(*testsCtrl_, *recordingsCtrl_, *squat)))
            return nullptr;
        if (!elasticityCtrl_->Add(test) || !Released(write))
            return nullptr;
    }
    if (withParts) {
        ForgetTestIndex();
        counter = Store(tests_, *counter);
        squat = Store(tests_, *squat);
    }
    CKyvFElasticityTest& stored = elasticityTests_[test.Person()].emplace_back(test);
    stored.SetCounterTest(counter);
    stored.SetSquatTest(squat);
    return &stored;
}

CKyvFGDATest* CKyvBDataManager::AddGDATest(CKyvFGDATest& test) {
    ForgetRemovedParent();
    SqlSavepoint write(Database()->GetHandle());
    if (!Began(write) || !PersonOfRowStillStored(test.Person()) ||
        !InsertRows(*gdaCtrl_, *recordingsCtrl_, test) || !Released(write))
        return nullptr;
    return Store(gdaTests_, test);
}

void CKyvBDataManager::ForgetParts(const std::vector<const CKyvFTest*>& removed) {
    const auto isRemoved = [&removed](const CKyvFTest* part) {
        return part && std::find(removed.begin(), removed.end(), part) != removed.end();
    };
    for (auto& [person, tests] : elasticityTests_) {
        for (CKyvFElasticityTest& test : tests) {
            if (isRemoved(test.CounterTest()))
                test.SetCounterTest(nullptr);
            if (isRemoved(test.SquatTest()))
                test.SetSquatTest(nullptr);
        }
    }
}

bool CKyvBDataManager::DeleteTestRows(CKyvFTest& test) {
    // A test without its recordings, or recordings without their test, is lost data; an
    // elasticity row still naming the test would take the next test given its ID as its part.
    return recordingsCtrl_->RemoveTestPerformances(test) && elasticityCtrl_->ClearPart(test.ID()) &&
           testsCtrl_->Remove(test);
}

bool CKyvBDataManager::DeleteGDATestRows(CKyvFGDATest& test) {
    return recordingsCtrl_->RemoveGDATestPerformances(test) && gdaCtrl_->Remove(test);
}

bool CKyvBDataManager::RemoveTest(CKyvFTest& test) {
    // The argument is usually the stored test destroyed below.
    const int id = test.ID();
    CKyvPerson* person = test.Person();
    ForgetRemovedParent();
    // Only a test stored here: the row of an ID this manager does not hold is none of its own.
    if (!Holds(tests_, person, id))
        return false;
    ForgetTestIndex();
    {
        SqlSavepoint write(Database()->GetHandle());
        if (!Began(write) || !TestStillStored(test) || !DeleteTestRows(test) || !Released(write))
            return false;
    }
    std::vector<const CKyvFTest*> removed;
    if (!testCursor_.Remove(tests_, person, id, &removed))
        return false;
    ForgetParts(removed);
    return true;
}

bool CKyvBDataManager::RemoveElasticityTest(CKyvFElasticityTest& test) {
    const int id = test.ID();
    CKyvPerson* person = test.Person();
    ForgetRemovedParent();
    if (!Holds(elasticityTests_, person, id))
        return false;
    {
        SqlSavepoint write(Database()->GetHandle());
        if (!Began(write) || !TestStillStored(test) || !elasticityCtrl_->Remove(test) ||
            !Released(write))
            return false;
    }
    return elasticityCursor_.Remove(elasticityTests_, person, id);
}

bool CKyvBDataManager::RemoveGDATest(CKyvFGDATest& test) {
    const int id = test.ID();
    CKyvPerson* person = test.Person();
    ForgetRemovedParent();
    if (!Holds(gdaTests_, person, id))
        return false;
    {
        SqlSavepoint write(Database()->GetHandle());
        if (!Began(write) || !TestStillStored(test) || !DeleteGDATestRows(test) || !Released(write))
            return false;
    }
    return gdaCursor_.Remove(gdaTests_, person, id);
}

bool CKyvBDataManager::RefusePersonRemoval(CKyvPerson& person) {
    const std::string who = "Person '" + person.FirstName() + " " + person.LastName() + "'";
    std::vector<CKyvTestref> references;
    int unchecked = 0;
    // Without the whole list, another program's rows of the person may be anywhere.
    const bool read = testrefCtrl_->LoadAll(references) == 1;
    if (read)
        testrefCtrl_->PurgeReferences(references, &unchecked);
    if (!read || unchecked > 0) {
        classlib::ShowMessage(who +
                              "\ncannot be removed: the programs that keep tests in this database "
                              "could not be read.\n\n" +
                              SqlErrorText(Database()->GetHandle()));
        return true;
    }
    for (const CKyvTestref& reference : references) {
        if (reference.Software() == kSoftware || !testrefCtrl_->HasPersonRows(reference, person))
            continue;
        classlib::ShowMessage(who + "\nhas test(s) in the '" + reference.Software() +
                              "'.\n\nPlease first remove test(s) from the other software.");
        return true;
    }
    return false;
}

bool CKyvBDataManager::DeletePersonTestRows(CKyvPerson& person) {
    if (RefusePersonRemoval(person))
        return false;
    // The file's rows of the person, not the tests stored here: a test another program saved
    // since the last reload would otherwise stay, and go to the next person given this ID. As
    // for one test, an elasticity row of another person naming one of them loses that part.
    const int id = person.ID();
    if (!recordingsCtrl_->RemovePersonTestPerformances(id) ||
        !elasticityCtrl_->ClearPartsOfPerson(id) || !testsCtrl_->RemovePersonTests(id) ||
        !elasticityCtrl_->RemovePersonTests(id) ||
        !recordingsCtrl_->RemovePersonGDATestPerformances(id) || !gdaCtrl_->RemovePersonTests(id))
        return false;
    // A baseline left behind would be taken over by the next person given this ID.
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(&person);
    if (!baselinesCtrl_->Remove(baseline)) {
        classlib::ShowMessage(SqlErrorText(Database()->GetHandle()));
        return false;
    }
    return true;
}

void CKyvBDataManager::ForgetPersonTests(CKyvPerson& person) {
    ForgetTestIndex();
    std::vector<const CKyvFTest*> removed;
    testCursor_.RemoveAll(tests_, &person, &removed);
    elasticityCursor_.RemoveAll(elasticityTests_, &person);
    gdaCursor_.RemoveAll(gdaTests_, &person);
    baselines_.erase(&person);
    ForgetParts(removed);
}

bool CKyvBDataManager::LoadTestPerformances(CKyvFTest& test) {
    return recordingsCtrl_->LoadTestPerformances(test);
}

bool CKyvBDataManager::LoadGDATestPerformances(CKyvFGDATest& test) {
    return recordingsCtrl_->LoadGDATestPerformances(test);
}

CKyvFTest* CKyvBDataManager::FirstTest(CKyvPerson* person) {
    return testCursor_.First(tests_, person);
}

CKyvFTest* CKyvBDataManager::NextTest() {
    return testCursor_.Next();
}

CKyvFElasticityTest* CKyvBDataManager::FirstElasticityTest(CKyvPerson* person) {
    return elasticityCursor_.First(elasticityTests_, person);
}

CKyvFElasticityTest* CKyvBDataManager::NextElasticityTest() {
    return elasticityCursor_.Next();
}

CKyvFGDATest* CKyvBDataManager::FirstGDATest(CKyvPerson* person) {
    return gdaCursor_.First(gdaTests_, person);
}

CKyvFGDATest* CKyvBDataManager::NextGDATest() {
    return gdaCursor_.Next();
}

CKyvFElasticityTest* CKyvBDataManager::FindElasticityTestUsing(const CKyvFTest* test,
                                                               const CKyvFElasticityTest* skip) {
    for (CKyvGroup* group = FirstGroup(); group; group = NextGroup()) {
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            for (CKyvFElasticityTest* elasticity = FirstElasticityTest(person); elasticity;
                 elasticity = NextElasticityTest()) {
                if (elasticity != skip &&
                    (elasticity->CounterTest() == test || elasticity->SquatTest() == test))
                    return elasticity;
            }
        }
    }
    return nullptr;
}

bool CKyvBDataManager::FindEqualTest(CKyvFTest& test, CKyvPerson* person) {
    return FindEqual(testCursor_, tests_, test, person);
}

bool CKyvBDataManager::FindEqualElasticityTest(CKyvFElasticityTest& test, CKyvPerson* person) {
    return FindEqual(elasticityCursor_, elasticityTests_, test, person);
}

bool CKyvBDataManager::FindEqualGDATest(CKyvFGDATest& test, CKyvPerson* person) {
    return FindEqual(gdaCursor_, gdaTests_, test, person);
}

CKyvFlightContractionBaseline*
CKyvBDataManager::AddBaseline(CKyvFlightContractionBaseline& baseline) {
    ForgetRemovedParent();
    ForgetChangedElsewhere();
    {
        // A person without a stored baseline may have been given one by another program since.
        SqlSavepoint write(Database()->GetHandle());
        if (!Began(write) || !PersonOfRowStillStored(baseline.Person()) ||
            (baseline.Person() && !BaselineUnchanged(baseline.Person())) ||
            !baselinesCtrl_->Add(baseline) || !Released(write))
            return nullptr;
    }
    CKyvFlightContractionBaseline& stored = baselines_[baseline.Person()];
    stored = baseline;
    return &stored;
}

bool CKyvBDataManager::BaselineUnchanged(CKyvPerson* person) {
    SqlStatement stmt(Database()->GetHandle(),
                      "SELECT Ratio FROM ForceFlightContractionBaselines WHERE PersonID = ?");
    if (!stmt.Ok() || !stmt.BindInt(1, person->ID()))
        return true; // the write itself then fails as its callers know
    const auto stored = baselines_.find(person);
    std::optional<double> changed;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        const double ratio = stmt.ColumnDouble(0);
        if (stored == baselines_.end() || ratio != stored->second.Ratio())
            changed = ratio;
    }
    if (rc != SQLITE_DONE) {
        classlib::ShowMessage(stmt.Error());
        return false;
    }
    if (!changed)
        return true;
    TellChangedElsewhere(Named(*person),
                         "\nFlight Time / Contraction Time Baseline: " +
                             classlib::FloatToStrF(*changed, classlib::FloatFormat::Fixed, 10, 2));
    CKyvFlightContractionBaseline now;
    now.SetPerson(person);
    now.SetRatio(*changed);
    baselines_[person] = now;
    person->SetFlightContractionBaseline(*changed);
    return false;
}

bool CKyvBDataManager::UpdateBaseline(CKyvFlightContractionBaseline& baseline) {
    CKyvPerson* person = baseline.Person();
    if (!person)
        return false;
    ForgetRemovedParent();
    ForgetChangedElsewhere();
    // The ratio as read is the stored baseline's: a copy with a new one must not be written over
    // another program's. (Changed in place, the stored one has nothing left to compare.)
    const auto stored = baselines_.find(person);
    const bool inPlace = stored != baselines_.end() && &stored->second == &baseline;
    {
        SqlSavepoint write(Database()->GetHandle());
        if (!Began(write) || !PersonOfRowStillStored(person) ||
            (!inPlace && !BaselineUnchanged(person)) || !baselinesCtrl_->Update(baseline))
            return false;
        // A person without a row would lose the ratio at the next start: give it one.
        if (sqlite3_changes(Database()->GetHandle()) == 0 && !baselinesCtrl_->Add(baseline))
            return false;
        if (!Released(write))
            return false;
    }
    person->SetFlightContractionBaseline(baseline.Ratio());
    baselines_[person] = baseline;
    return true;
}

bool CKyvBDataManager::RemoveBaseline(CKyvFlightContractionBaseline& baseline) {
    CKyvPerson* person = baseline.Person(); // the argument may be the stored baseline
    if (!baselinesCtrl_->Remove(baseline))
        return false;
    baselines_.erase(person);
    return true;
}

bool CKyvBDataManager::GetBaseline(CKyvFlightContractionBaseline& baseline) {
    const auto stored = baselines_.find(baseline.Person());
    if (stored == baselines_.end())
        return false;
    baseline = stored->second;
    return true;
}
