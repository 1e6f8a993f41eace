#pragma once

#include "data/CBaseKyvDataManager.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvBTestPerformanceDataCtrl.h"
#include "data/CKyvElasticityDataCtrl.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFlightContractionBaseline.h"
#include "data/CKyvFlightContractionBaselineDataCtrl.h"
#include "data/CKyvGDADataCtrl.h"
#include "data/CKyvTestCursor.h"
#include "data/CKyvTestrefDataCtrl.h"
#include "data/CKyvVersionDataCtrl.h"
#include "data/KyvTestMaps.h"
#include "data/TestKind.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The data manager of this program: the groups and persons of its base, plus every test of every
// person (jump and fatigue tests, elasticity tests, general data acquisitions) and each person's
// flight/contraction baseline. Tests are loaded without their recordings, which are read when a
// view first needs them. Every change goes to the file first and to the stored copies second;
// adding a test with its recordings, and removing one, is all or nothing in the file, and the
// stored copies change only when the file did.
//
// Ownership: created by the application controller or the synchronisation dialog over an open
// database object (see the base); owns its table controllers and every stored test and baseline,
// which it destroys before the base part. User-interface thread only.
//
// Pointers: a pointer to a stored test or baseline (from an Add operation, a walk or a finder)
// stays valid until that record is removed through this manager, until a reload that succeeds, or
// until the manager is destroyed; adding or removing other records never moves it. A stored test's
// recordings live in the test and move when recordings are added to it. A stored elasticity test
// refers to two stored jump tests; when one of them is removed, the elasticity test's pointer to
// it becomes null, as for a part that did not load.
//
// Walks: one cursor per kind, shared by every caller and by the finders; a walk over one kind
// must not call anything that walks the same kind. A walk may remove the test it was just given.
class CKyvBDataManager : public CBaseKyvDataManager {
public:
    // The name under which this program registers itself in the tables it shares.
    static constexpr const char* kSoftware = "Pexil";

    // Loads every group and person (base), registers this program's version and test tables,
    // then loads every test and, when that succeeded, every baseline.
    explicit CKyvBDataManager(std::unique_ptr<CKyvDatabase_SQLite> database);
    ~CKyvBDataManager() override;

    // Reads every group, person, test and baseline again, all from one committed state of the
    // file: every table is read inside one read transaction (on each connection that reads),
    // whose read locks are all taken before the first table is read, so that no other program
    // can commit in between. All or nothing: false, with every stored record (and every walk's
    // place) kept exactly as it was, when anything could not be read. A lock of another program
    // is waited for (and asked about) as by every statement, unless a NoLockWait scope lives.
    bool Reload() override;
    // Re-creates the test controllers and loads every test and baseline of the stored persons
    // again. False, with every stored test and baseline kept, when they could not be read.
    bool ReloadTests() override;
    // Reload once a read of the file, tried without waiting for another program's lock,
    // succeeds: false, with every stored record (and every walk's place) kept as it was, when
    // another program holds the file, also when it took the file after that first read, or when
    // anything could not be read. `beforeReload` runs once the file was found free, before any
    // stored record is let go (the caller's pointers); the reload may still be refused after it.
    bool ReloadUnlessBusy(const std::function<void()>& beforeReload = {});
    // 1 when every test was read, -1 when a table could not be read (the maps then hold what was
    // read so far).
    int LoadAllTests();
    // 1 when every baseline was read (each person also takes its ratio), -1 otherwise.
    int LoadAllBaselines();
    // Adds this program's row to TestReferences for each of its test tables that no program
    // lists yet.
    void EnsureTestReferences();
    // A string of this program's version information; "FileVersion" is the version recorded in
    // SoftwareVersion. Empty for a key it does not hold.
    static std::string GetVersionString(const std::string& key);

    // Stores the test and all its recordings (their rows name its new ID, written into the
    // argument with Created when that was 0), then a copy whose recordings name the copy. Null,
    // with nothing written and nothing stored, when any row fails; an insert that cannot be
    // prepared throws, with the same result.
    CKyvFTest* AddTest(CKyvFTest& test);
    // Stores the elasticity test; with `withParts` its two jump tests first, and the stored copy
    // then refers to their stored copies; without, its parts must already be stored here. All or
    // nothing, as AddTest. Null also when a part is missing.
    CKyvFElasticityTest* AddElasticityTest(CKyvFElasticityTest& test, bool withParts);
    // As AddTest, for a general data acquisition and its channel recordings.
    CKyvFGDATest* AddGDATest(CKyvFGDATest& test);

    // Removes the test's recordings and row and clears it from the elasticity rows that name it
    // as a part (all or nothing), then every stored test of the person with its ID; an
    // elasticity test that used one loses that part. False when a row
    // could not be removed, or when the person has no stored jump tests.
    bool RemoveTest(CKyvFTest& test);
    // Removes the elasticity test's row (its parts stay), then its stored copies.
    bool RemoveElasticityTest(CKyvFElasticityTest& test);
    // As RemoveTest, for a general data acquisition.
    bool RemoveGDATest(CKyvFGDATest& test);

    // Append the test's stored recordings to it; for a test that holds none.
    bool LoadTestPerformances(CKyvFTest& test);
    bool LoadGDATestPerformances(CKyvFGDATest& test);

    // The person's first stored test of the kind (the cursor then on the second), null when the
    // person has none; Next gives the one at the cursor, null at the end of the person's list.
    CKyvFTest* FirstTest(CKyvPerson* person);
    CKyvFTest* NextTest();
    CKyvFElasticityTest* FirstElasticityTest(CKyvPerson* person);
    CKyvFElasticityTest* NextElasticityTest();
    CKyvFGDATest* FirstGDATest(CKyvPerson* person);
    CKyvFGDATest* NextGDATest();

    // The first elasticity test, in group, person and list order, other than `skip`, whose
    // counter movement or squat test is that very jump test; null when none.
    CKyvFElasticityTest* FindElasticityTestUsing(const CKyvFTest* test,
                                                 const CKyvFElasticityTest* skip);

    // The first of the person's tests of the kind with the same Name (byte for byte), Created
    // and Type as the argument; its ID is written into the argument. False for a null person.
    bool FindEqualTest(CKyvFTest& test, CKyvPerson* person);
    bool FindEqualElasticityTest(CKyvFElasticityTest& test, CKyvPerson* person);
    bool FindEqualGDATest(CKyvFGDATest& test, CKyvPerson* person);

    bool ConvertPersonContent(const std::string& folder, std::list<CKyvGroup>& groups,
                              CaKyvConvertForm& form, int personCount) override;

    // Inserts a row for the baseline's person and stores a copy as the person's baseline; null
    // when the row could not be written, or when another program has given the person a ratio
    // other than the stored one since (see ChangedElsewhere).
    CKyvFlightContractionBaseline* AddBaseline(CKyvFlightContractionBaseline& baseline);
    // Writes the ratio into the person's rows, or adds a row when the person has none; then the
    // person and the stored baseline take it. False without a person or when nothing could be
    // written; also, for a copy (not the stored baseline itself), when another program has
    // changed the person's ratio since it was read (see ChangedElsewhere).
    bool UpdateBaseline(CKyvFlightContractionBaseline& baseline);
    // Deletes the person's rows and the stored baseline; runs while the person still exists.
    bool RemoveBaseline(CKyvFlightContractionBaseline& baseline);
    // Copies the stored baseline of the argument's person into the argument; false (the argument
    // unchanged) when the person has none.
    bool GetBaseline(CKyvFlightContractionBaseline& baseline);

private:
    // Records of one kind by ID, from a list of (ID, record) pairs; of two records with one ID
    // the first in the manager's order (the person's, then the list's) is found, whatever the
    // order of the pairs among persons.
    template <class Record> struct IDTable {
        bool built = false;
        std::vector<Record*> byID;                   // when the IDs are nearly dense
        std::vector<std::pair<int, Record*>> sorted; // otherwise, by ID; the pairs until built
        void Build();
        Record* Find(int id);
    };

public:
    // Finds stored records by ID, for a caller that finds many at once (the browser after a
    // reload, for what it lists). Each kind is indexed on its first lookup, by one walk over the
    // records of that kind, but for the jump tests while the manager keeps their index of the
    // last load (see keptTests_); groups are few and found without an index. Null for an ID the
    // manager does not hold; of two records with one ID the first in the manager's order.
    // The finder points into the stored records as they are when it indexes them: it is made,
    // used and dropped before anything adds, removes or reloads a record.
    class RecordFinder {
    public:
        explicit RecordFinder(CKyvBDataManager& manager) : manager_(manager) {}
        CKyvGroup* Group(int id);
        CKyvPerson* Person(int id);
        CKyvFTest* Test(int id);
        CKyvFGDATest* GDATest(int id);
        CKyvFElasticityTest* ElasticityTest(int id);
        // The stored test of the kind with the ID, looked up where that kind is kept; null when
        // the manager holds none, or its test of that ID is of another kind.
        CKyvFBaseTest* Test(TestKind kind, int id);

    private:
        template <class Record> using Table = IDTable<Record>;
        template <class Record>
        Record* Find(Table<Record>& table, std::map<CKyvPerson*, std::list<Record>>& map, int id);

        CKyvBDataManager& manager_;
        bool personsIndexed_ = false;
        CKyvPersonIndex persons_;
        Table<CKyvFTest> tests_;
        Table<CKyvFGDATest> gdaTests_;
        Table<CKyvFElasticityTest> elasticityTests_;
    };

protected:
    // Refuses, with a message, when another program registered in TestReferences may keep rows
    // of the person (also when the registrations cannot be read); otherwise deletes the rows of
    // every test of the person (an elasticity row of another person that names one loses that
    // part) and the person's baseline rows.
    bool DeletePersonTestRows(CKyvPerson& person) override;
    void ForgetPersonTests(CKyvPerson& person) override;

private:
    // Inside the caller's savepoint: the row of the person that a new row names is still the
    // one read (see StillStored); true without a person.
    bool PersonOfRowStillStored(CKyvPerson* person);
    // Inside the caller's savepoint: the test's row is still the one read: its ID with its
    // person, creation time, name and (but for an elasticity test) kind.
    bool TestStillStored(const CKyvFTest& test);
    bool TestStillStored(const CKyvFGDATest& test);
    bool TestStillStored(const CKyvFElasticityTest& test);
    // Inside the caller's savepoint: the person's baseline rows hold the stored baseline's ratio
    // (none when none is stored); otherwise false after the message of ChangedElsewhere, and the
    // stored baseline and the person take the ratio stored now.
    bool BaselineUnchanged(CKyvPerson* person);
    // True, after the refusal message, when the person must not be removed.
    bool RefusePersonRemoval(CKyvPerson& person);
    // The rows of one test and of its recordings; a jump test's row is also cleared from the
    // elasticity rows that name it as a part.
    bool DeleteTestRows(CKyvFTest& test);
    bool DeleteGDATestRows(CKyvFGDATest& test);
    // The controllers of this program's tables: SoftwareVersion (whose row of this program is
    // added or brought up to date), TestReferences (see EnsureTestReferences), the tests, their
    // recordings and the baselines.
    void CreateTestControllers(bool constructing);
    void DeleteTestControllers();
    // Both, outside a transaction: they may create tables and the connection's triggers.
    void RecreateTestControllers();
    // Every test and baseline of a load, read beside the stored ones.
    struct LoadedTests {
        CKyvFTestMap tests;
        CKyvBTestDataCtrl::MadeTests madeTests; // every one of `tests`, as read
        CKyvFElasticityTestMap elasticityTests;
        CKyvFGDATestMap gdaTests;
        CKyvBaselineMap baselines;
    };
    // Begins the read transaction of a reload on the program's connection (`reading`) and, when
    // the loads have a connection of their own, on that one (`loads`), each holding the file's
    // read lock. False, with neither begun, when a lock could not be had.
    class ReadLock;
    bool BeginReading(std::optional<SqlSavepoint>& reading, ReadLock& loads);
    // Every test and baseline of `persons` into `loaded`; with `begun`, the jump tests are those
    // of that load. False when a table could not be read.
    bool ReadTests(const CKyvPersonIndex& persons, LoadedTests& loaded,
                   CKyvBTestDataCtrl::BegunLoad begun = nullptr);
    // The loaded tests and baselines in place of the stored ones, which are retired.
    void TakeTests(LoadedTests&& loaded);
    // The read sequence of Reload and ReloadTests, once their controllers are made again: every
    // test and baseline (`withGroups`: every group and person first) read inside the read
    // transactions of BeginReading, then taken in place of the stored records, which are freed
    // on a thread of their own. False, with every stored record kept, when anything could not
    // be read.
    bool ReadAndTake(bool withGroups);
    // Whether another program holds the file: one read, tried without waiting.
    bool FileBusy();
    // LoadAllTests and LoadAllBaselines over one index of the stored persons.
    // With `begun`, the jump tests are those of that load.
    int LoadTests(const CKyvPersonIndex& persons, CKyvBTestDataCtrl::BegunLoad begun = nullptr);
    int LoadBaselines(const CKyvPersonIndex& persons);
    // The old tests of one imported person, stored under `person`; false when a write failed.
    // Elasticity tests left out because a part is missing are counted in `partsMissing`.
    bool ConvertOldTests(ParadoxTable& jumps, ParadoxTable& elasticity, ParadoxTable& gda,
                         const CKyvPerson& old, CKyvPerson* person, int& partsMissing);
    // Clears the parts of every stored elasticity test that point at one of the removed tests.
    void ForgetParts(const std::vector<const CKyvFTest*>& removed);

    std::unique_ptr<CKyvBTestDataCtrl> testsCtrl_;
    std::unique_ptr<CKyvElasticityDataCtrl> elasticityCtrl_;
    std::unique_ptr<CKyvGDADataCtrl> gdaCtrl_;
    std::unique_ptr<CKyvBTestPerformanceDataCtrl> recordingsCtrl_;
    std::unique_ptr<CKyvVersionDataCtrl> versionCtrl_;
    std::unique_ptr<CKyvTestrefDataCtrl> testrefCtrl_;
    std::unique_ptr<CKyvFlightContractionBaselineDataCtrl> baselinesCtrl_;

    CKyvFTestMap tests_;
    // The stored jump tests by ID, as the load that made them listed them (built into a table at
    // a finder's first lookup). Kept only while it holds every stored jump test and nothing
    // else: whatever adds or removes one (an Add, a removal of a test or of a person's tests, a
    // load into stored tests, a reload) drops it first, and a load into none keeps the new one.
    std::optional<IDTable<CKyvFTest>> keptTests_;
    // Drops keptTests_; before any change to tests_.
    void ForgetTestIndex() { keptTests_.reset(); }
    CKyvTestCursor<CKyvFTest> testCursor_;
    CKyvFElasticityTestMap elasticityTests_;
    CKyvTestCursor<CKyvFElasticityTest> elasticityCursor_;
    CKyvFGDATestMap gdaTests_;
    CKyvTestCursor<CKyvFGDATest> gdaCursor_;
    CKyvBaselineMap baselines_;
};
