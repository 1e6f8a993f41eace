#include "data/CKyvBDataManager.h"

#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "data/ParadoxTable.h"
#include "data/SqlSavepoint.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <set>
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

// The fields of an old test besides its name, type and time of creation, as the import stores them.
bool SameOldFields(const CKyvFTest& a, const CKyvFTest& b) {
    return a.Info() == b.Info() && a.Supervisor() == b.Supervisor() &&
           a.PersonWeight() == b.PersonWeight() && a.DropHeight() == b.DropHeight() &&
           a.SamplingRate() == b.SamplingRate();
}

bool SameOldFields(const CKyvFGDATest& a, const CKyvFGDATest& b) {
    return a.Info() == b.Info() && a.Supervisor() == b.Supervisor() &&
           a.SamplingRate() == b.SamplingRate();
}

bool SamePart(const CKyvFTest* a, const CKyvFTest* b) {
    return a && b ? a->ID() == b->ID() : a == b;
}

bool SameOldFields(const CKyvFElasticityTest& a, const CKyvFElasticityTest& b) {
    return a.Info() == b.Info() && a.Supervisor() == b.Supervisor() &&
           SamePart(a.CounterTest(), b.CounterTest()) && SamePart(a.SquatTest(), b.SquatTest());
}

// The stored test of the person that an old test read by the import already is, or null: equal
// name, type and time of creation. An old test without a time of creation was given the time of
// its first import, so its other fields stand in for the time. A stored test in `taken` is
// another old test's of this import and is passed over, so that two old tests alike in all these
// fields (two rows, two old IDs) stay two, and a second import finds each of them again.
template <class Test>
Test* ImportedMatch(std::map<CKyvPerson*, std::list<Test>>& tests, const Test& test,
                    CKyvPerson* person, const std::set<int>& taken) {
    const auto entry = tests.find(person);
    if (!person || entry == tests.end())
        return nullptr;
    for (Test& stored : entry->second) {
        if (taken.count(stored.ID()) || stored.Name() != test.Name() ||
            stored.Type() != test.Type())
            continue;
        if (test.Created() != 0 ? stored.Created() == test.Created() : SameOldFields(stored, test))
            return &stored;
    }
    return nullptr;
}

// The records of an old test table whose person is none of `persons` (their old IDs); a record
// that cannot be read is left to the table's own report.
int RecordsOfOtherPersons(ParadoxTable& table, const std::set<std::string>& persons) {
    int count = 0;
    for (int row = 0; row < table.RecordCount(); ++row) {
        try {
            if (table.ReadRecord(row) && persons.count(table.Text("PersonID")) == 0)
                ++count;
        } catch (const ParadoxTable::Error&) {
        }
    }
    return count;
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
    CreateControllers(true);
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
    DeleteControllers();
}

void CKyvBDataManager::CreateControllers(bool constructing) {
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

void CKyvBDataManager::DeleteControllers() {
    testrefCtrl_.reset();
    testsCtrl_.reset();
    elasticityCtrl_.reset();
    gdaCtrl_.reset();
    recordingsCtrl_.reset();
    versionCtrl_.reset();
    baselinesCtrl_.reset();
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
    DeleteControllers();
    CreateControllers(false);
    // Every table of tests from one committed state, as in Reload.
    const CKyvDatabase_SQLite::LoadReader reader(*Database());
    std::optional<SqlSavepoint> reading;
    ReadLock loads;
    if (!BeginReading(reading, loads))
        return false;
    LoadedTests loaded;
    if (!ReadTests(IndexPersons(), loaded))
        return false;
    loads.End();
    reading->Release(); // nothing was written: there is nothing to fail
    TakeTests(std::move(loaded));
    ReleaseRetired();
    return true;
}

bool CKyvBDataManager::Reload() {
    return ReloadWhole({});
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
    return ReloadWhole({});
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

bool CKyvBDataManager::ReloadWhole(const std::function<void()>& beforeReload) {
    // The controllers are made again outside a transaction: they may create tables and the
    // connection's triggers, which inside one would fail for good on a table another program
    // renamed. They hold no records, so a lock met here costs nothing that is stored.
    RecreateControllers();
    DeleteControllers();
    CreateControllers(false);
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
    if (beforeReload)
        beforeReload();
    std::list<CKyvGroup> groups;
    CKyvPersonIndex persons;
    CKyvBTestDataCtrl::BegunLoad begun;
    if (!ReadGroups(groups, persons, [&] { begun = testsCtrl_->BeginLoadingAllTests(); }))
        return false;
    LoadedTests loaded;
    if (!ReadTests(persons, loaded, std::move(begun)))
        return false;
    loads.End();
    // Nothing but a repair of old creation times writes in it; a refused commit only undoes that.
    reading->Release();
    // Everything was read: the read records take the place of the stored ones.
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
    const bool tests = begun ? testsCtrl_->LoadAllTests(std::move(begun), persons, loaded.tests)
                             : testsCtrl_->LoadAllTests(persons, loaded.tests);
    return tests && elasticityCtrl_->LoadAllTests(persons, loaded.elasticityTests, loaded.tests) &&
           gdaCtrl_->LoadAllTests(persons, loaded.gdaTests) &&
           baselinesCtrl_->LoadAllBaselines(persons, loaded.baselines);
}

void CKyvBDataManager::TakeTests(LoadedTests&& loaded) {
    // Nothing refers to the old tests any more; they are destroyed on a thread of their own.
    testCursor_.Reset();
    elasticityCursor_.Reset();
    gdaCursor_.Reset();
    Retire(std::move(elasticityTests_));
    Retire(std::move(tests_));
    Retire(std::move(gdaTests_));
    Retire(std::move(baselines_));
    tests_ = std::move(loaded.tests);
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
    if (!(begun ? testsCtrl_->LoadAllTests(std::move(begun), persons, tests_)
                : testsCtrl_->LoadAllTests(persons, tests_)))
        return -1;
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

template <class Record> void CKyvBDataManager::RecordFinder::Table<Record>::Build() {
    built = true;
    int largest = -1;
    for (const auto& [id, record] : sorted)
        largest = std::max(largest, id);
    // IDs are the table's largest plus one, so nearly dense: then a plain table by ID.
    if (largest >= 0 && static_cast<size_t>(largest) <= 2 * sorted.size() + 1024) {
        byID.assign(static_cast<size_t>(largest) + 1, nullptr);
        for (const auto& [id, record] : sorted)
            if (id >= 0 && !byID[static_cast<size_t>(id)])
                byID[static_cast<size_t>(id)] = record;
        sorted.clear();
        return;
    }
    // Of records with one ID the first keeps it.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

template <class Record> Record* CKyvBDataManager::RecordFinder::Table<Record>::Find(int id) const {
    if (!byID.empty())
        return id >= 0 && static_cast<size_t>(id) < byID.size() ? byID[static_cast<size_t>(id)]
                                                                : nullptr;
    const auto found = std::lower_bound(
        sorted.begin(), sorted.end(), id,
        [](const std::pair<int, Record*>& entry, int key) { return entry.first < key; });
    return found != sorted.end() && found->first == id ? found->second : nullptr;
}

template <class Record>
Record* CKyvBDataManager::RecordFinder::Find(Table<Record>& table,
                                             std::map<CKyvPerson*, std::list<Record>>& map,
                                             int id) {
    if (!table.built) {
        // The records lie far apart in memory, and a list gives its next record only once the
        // one before is read: walked one after the other, every record would be waited for in
        // turn. Some lists are walked side by side instead, so that their records are fetched
        // together; each record still takes its place in the manager's order.
        struct Walk {
            typename std::list<Record>::iterator at, end;
            std::size_t place;
        };
        std::vector<Walk> walks;
        walks.reserve(map.size());
        std::size_t count = 0;
        for (auto& [person, tests] : map) {
            walks.push_back({tests.begin(), tests.end(), count});
            count += tests.size();
        }
        table.sorted.resize(count);
        constexpr std::size_t kSideBySide = 16; // lists
        for (std::size_t first = 0; first < walks.size(); first += kSideBySide) {
            const std::size_t last = std::min(walks.size(), first + kSideBySide);
            for (bool more = true; more;) {
                more = false;
                for (std::size_t w = first; w < last; ++w) {
                    Walk& walk = walks[w];
                    if (walk.at == walk.end)
                        continue;
                    Record& test = *walk.at++;
                    table.sorted[walk.place++] = {test.ID(), &test};
                    more = true;
                }
            }
        }
        table.Build();
    }
    return table.Find(id);
}

CKyvGroup* CKyvBDataManager::RecordFinder::Group(int id) {
    return manager_.FindGroup(id);
}

CKyvPerson* CKyvBDataManager::RecordFinder::Person(int id) {
    if (!personsIndexed_) {
        persons_ = manager_.IndexPersons();
        personsIndexed_ = true;
    }
    return persons_.Find(id);
}

CKyvFTest* CKyvBDataManager::RecordFinder::Test(int id) {
    return Find(tests_, manager_.tests_, id);
}

CKyvFGDATest* CKyvBDataManager::RecordFinder::GDATest(int id) {
    return Find(gdaTests_, manager_.gdaTests_, id);
}

CKyvFElasticityTest* CKyvBDataManager::RecordFinder::ElasticityTest(int id) {
    return Find(elasticityTests_, manager_.elasticityTests_, id);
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

bool CKyvBDataManager::ConvertOldTests(ParadoxTable& jumps, ParadoxTable& elasticity,
                                       ParadoxTable& gda, const CKyvPerson& old, CKyvPerson* person,
                                       int& partsMissing) {
    // Each jump test's old ID with the stored test that holds it now, for the elasticity parts.
    std::vector<std::pair<std::string, CKyvFTest*>> written;
    std::list<CKyvFTest> jumpTests;
    CKyvBTestDataCtrl::ImportOldTests(jumps, old, person, jumpTests);
    std::set<int> taken; // the stored tests of this kind that old tests of this person now are
    for (CKyvFTest& test : jumpTests) {
        CKyvFTest* stored = ImportedMatch(tests_, test, person, taken);
        if (stored)
            test.SetID(stored->ID());
        else if (!(stored = AddTest(test)))
            return false;
        taken.insert(stored->ID());
        written.emplace_back(test.OldID(), stored);
    }

    std::list<CKyvFElasticityTest> elasticityTests;
    CKyvElasticityDataCtrl::ImportOldTests(elasticity, old, person, elasticityTests, written,
                                           partsMissing);
    taken.clear();
    for (CKyvFElasticityTest& test : elasticityTests) {
        CKyvFElasticityTest* stored = ImportedMatch(elasticityTests_, test, person, taken);
        if (!stored && !(stored = AddElasticityTest(test, false)))
            return false;
        taken.insert(stored->ID());
    }

    std::list<CKyvFGDATest> gdaTests;
    CKyvGDADataCtrl::ImportOldTests(gda, old, person, gdaTests);
    taken.clear();
    for (CKyvFGDATest& test : gdaTests) {
        CKyvFGDATest* stored = ImportedMatch(gdaTests_, test, person, taken);
        if (!stored && !(stored = AddGDATest(test)))
            return false;
        taken.insert(stored->ID());
    }
    return true;
}

bool CKyvBDataManager::ConvertPersonContent(const std::string& folder, std::list<CKyvGroup>& groups,
                                            CaKyvConvertForm& form, int personCount) {
    ParadoxTable jumps, elasticity, gda;
    // A table that cannot be opened gives its readers nothing: no tests of that kind.
    jumps.Open(folder, "FTests");
    elasticity.Open(folder, "ETests");
    gda.Open(folder, "PfGDA");
    // The persons whose tests are imported: those read from the old files and stored here.
    std::set<std::string> imported;
    for (CKyvGroup& group : groups)
        for (CKyvPerson* old = group.FirstPerson(); old; old = group.NextPerson())
            if (StoredPerson(*old))
                imported.insert(old->OldID());
    // At the end, on every way out: what of the tables could not be read.
    bool whole = true;
    int partsMissing = 0;
    const auto report = [&] {
        const std::pair<ParadoxTable*, const char*> tables[] = {
            {&jumps, "FTests"}, {&elasticity, "ETests"}, {&gda, "PfGDA"}};
        for (const auto& [table, name] : tables) {
            const std::string damage = table->DamageReport(name);
            if (!damage.empty()) {
                form.ReportConversionProblem(damage);
                whole = false;
            }
            // Told, not lost without a word: their person could not be read or imported.
            const int orphans = RecordsOfOtherPersons(*table, imported);
            if (orphans > 0) {
                form.ReportConversionProblem(
                    "Table " + std::string(name) + ": " + std::to_string(orphans) + " of " +
                    std::to_string(table->RecordCount()) +
                    " records belong to a person that could not be imported; they were left out.");
                whole = false;
            }
        }
        // Told, not lost without a word: their parts were not read or not imported.
        if (partsMissing > 0) {
            form.ReportConversionProblem(
                "Table ETests: " + std::to_string(partsMissing) + " of " +
                std::to_string(elasticity.RecordCount()) +
                " records name a jump test that could not be imported; they were left out.");
            whole = false;
        }
        return whole;
    };
    int personIndex = 0;
    for (CKyvGroup& group : groups) {
        form.ShowConversionStatus("Converting person specific content...");
        for (CKyvPerson* old = group.FirstPerson(); old; old = group.NextPerson()) {
            form.ShowConversionProgress(personIndex++, personCount);
            CKyvPerson* person = StoredPerson(*old);
            if (!person)
                continue; // the person's row could not be written
            bool converted = false;
            try {
                converted = ConvertOldTests(jumps, elasticity, gda, *old, person, partsMissing);
            } catch (const classlib::Exception&) {
            }
            if (!converted) {
                classlib::ShowMessage("Error converting '" + old->FirstName() + " " +
                                      old->LastName() + "'-person's content!");
                report();
                return false;
            }
        }
    }
    return report();
}
