#pragma once

#include "data/CKyvFGDATest.h"
#include "data/CKyvPersonIndex.h"
#include "data/CaKyvDataCtrl.h"
#include "data/KyvTestMaps.h"
#include "data/ParadoxTable.h"

#include <list>
#include <vector>

// The statements of the table ForceGDATests; the channel recordings are
// CKyvBTestPerformanceDataCtrl's. Created, owned and deleted by the data manager of tests;
// user-interface thread only.
class CKyvGDADataCtrl final : public CaKyvDataCtrl<CKyvFGDATest> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE ForceGDATests ( ID integer primary key not null, PersonID integer, Name "
        "varchar(75), Created double, Info text, Supervisor varchar(75), Samplingrate integer, "
        "Type integer);";

    // Creates the table when it is missing and installs the change counter on it.
    explicit CKyvGDADataCtrl(CKyvDatabase_SQLite* database);

    // Inserts the acquisition with the next free ID (and the current time when Created is 0),
    // both written into it; its person must be set. Throws classlib::Exception when the
    // statement cannot be prepared.
    bool Add(CKyvFGDATest& test) override;
    // Deletes the acquisition's row; its recordings are removed separately, before it.
    bool Remove(CKyvFGDATest& test) override;
    // Deletes every row of the person, whoever wrote it; the recordings are removed before.
    bool RemovePersonTests(int personID);
    // A stored acquisition is never rewritten: nothing happens, true.
    bool Update(CKyvFGDATest& test) override;

    // Reads the person's acquisitions (without recordings); when there is at least one, the
    // person's entry in the map becomes that list. False (the map unchanged) when they cannot
    // be read.
    bool LoadPersonTests(CKyvPerson* person, CKyvFGDATestMap& tests);
    // Reads the whole table in one pass and files each acquisition under the person of `persons`
    // with its PersonID. False (the map unchanged) when they cannot be read.
    bool LoadAllTests(const CKyvPersonIndex& persons, CKyvFGDATestMap& tests);
    // Appends the PfGDA rows of the old person as acquisitions of `person` with the recordings
    // their type takes (all four sensors, one sensor or the sum). A record that cannot be read
    // (a field, or a recording's blob) is left out and noted on the table (SkipRecord); false
    // when one was, true otherwise, also when there is none.
    static bool ImportOldTests(ParadoxTable& table, const CKyvPerson& old, CKyvPerson* person,
                               std::list<CKyvFGDATest>& tests);
    static void ReadOldBlob(const std::vector<unsigned char>& blob, std::vector<float>& values);
    // A new recording of the test with the blob's values, the data type and the number.
    static CKyvFTestPerformance* ReadOldRecord(CKyvFGDATest& test, RecordingUnit unit,
                                               const std::vector<unsigned char>& blob,
                                               int executeNumber);
    bool CreateTable();
};
