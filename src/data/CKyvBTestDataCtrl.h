#pragma once

#include "data/CKyvFTest.h"
#include "data/CKyvPersonIndex.h"
#include "data/CaKyvDataCtrl.h"
#include "data/KyvTestMaps.h"
#include "data/ParadoxTable.h"

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CKyvPerson;

// The statements of the table ForceTests: jump tests (counter movement, squat, drop) and
// fatigue tests; their recordings are CKyvBTestPerformanceDataCtrl's. Created, owned and deleted
// by the data manager of tests; user-interface thread only.
class CKyvBTestDataCtrl final : public CaKyvDataCtrl<CKyvFTest> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE ForceTests ( ID integer primary key not null, Type integer, PersonID "
        "integer, Created double, Name varchar(75), Info text, Supervisor varchar(75), "
        "PersonWeight integer, DropHeight integer, SamplingRate integer, Coordinates blob);";

    // Creates the table when it is missing; adds Coordinates to an older table; installs the
    // change counter.
    explicit CKyvBTestDataCtrl(CKyvDatabase_SQLite* database);

    // Inserts the test with the next free ID (and the current time when Created is 0), both
    // written into the test, whose person must be set. Throws classlib::Exception when the
    // statement cannot be prepared.
    bool Add(CKyvFTest& test) override;
    // Deletes the test's row; the recordings are not touched.
    bool Remove(CKyvFTest& test) override;
    // Deletes every row of the person, whoever wrote it; the recordings are removed before.
    bool RemovePersonTests(int personID);
    // A stored test is never rewritten: nothing happens, true.
    bool Update(CKyvFTest& test) override;

    // Reads the person's tests; when there is at least one, the person's entry in the map
    // becomes that list. False (the map unchanged) when they cannot be read.
    bool LoadPersonTests(CKyvPerson* person, CKyvFTestMap& tests);
    // Reads the whole table in one pass and files each test under the person of `persons` with
    // its PersonID (rows of other persons are skipped): the same result as LoadPersonTests for
    // every person, without a scan of the table per person. False (the map unchanged) when the
    // tests cannot be read. With `made`, every test read is listed in it with its ID, in the
    // table's order (see datactrl::LoadByPerson).
    using MadeTests = std::vector<std::pair<int, CKyvFTest*>>;
    bool LoadAllTests(const CKyvPersonIndex& persons, CKyvFTestMap& tests,
                      MadeTests* made = nullptr);
    // The same load begun before the persons are
    // read: its first rows are read here, the rest through the loads' connection on a thread of
    // its own (see datactrl::PersonRows), which is lent to it until the load is finished by
    // LoadAllTests below or dropped; the other loads meanwhile read through the program's
    // connection. Null, with nothing begun, when the
    // loads read through the program's connection (no CKyvDatabase_SQLite::LoadReader lives, or
    // it could not open its own) or the first rows cannot be read at once (another program's
    // lock is not waited for here: the load is then done the usual way).
    class AllTestsLoad;
    struct DropLoad {
        void operator()(AllTestsLoad* load) const;
    };
    using BegunLoad = std::unique_ptr<AllTestsLoad, DropLoad>;
    BegunLoad BeginLoadingAllTests();
    bool LoadAllTests(BegunLoad begun, const CKyvPersonIndex& persons, CKyvFTestMap& tests,
                      MadeTests* made = nullptr);
    // Appends the FTests rows of the old person (PersonID as text equal to its OldID) as tests
    // of `person`, each with its two recordings (Jump1Data, Jump2Data as ExecuteNumber 0, 1).
    // A record that cannot be read (a field, or a recording's blob) is left out and noted on
    // the table (SkipRecord); false when one was, true otherwise, also when there is none.
    static bool ImportOldTests(ParadoxTable& table, const CKyvPerson& old, CKyvPerson* person,
                               std::list<CKyvFTest>& tests);
    // The blob's whole 4-byte little-endian floats.
    static void ReadOldBlob(const std::vector<unsigned char>& blob, std::vector<float>& values);
    bool CreateTable();
    // Adds a column to an older ForceTests; 1 when it is there afterwards, 0 after a message.
    int EnsureColumn(const std::string& column, const std::string& type);
};
