#pragma once

#include "data/CKyvFElasticityTest.h"
#include "data/CKyvPersonIndex.h"
#include "data/CaKyvDataCtrl.h"
#include "data/KyvTestMaps.h"
#include "data/ParadoxTable.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

// The statements of the table ForceElasticityTests. A row names its counter movement and squat
// tests by their IDs in ForceTests. Created, owned and deleted by the data manager of tests;
// user-interface thread only.
class CKyvElasticityDataCtrl final : public CaKyvDataCtrl<CKyvFElasticityTest> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE ForceElasticityTests ( ID integer primary key not null, PersonID integer, "
        "Created double, CounterID integer, SquatID integer, Name varchar(75), Info text, "
        "Supervisor varchar(75));";

    // Creates the table when it is missing and installs the change counter on it.
    explicit CKyvElasticityDataCtrl(CKyvDatabase_SQLite* database);

    // Inserts the test with the next free ID (and the current time when Created is 0), both
    // written into the test. Its person and both parts must be set, the parts already stored.
    // Throws classlib::Exception when the statement cannot be prepared.
    bool Add(CKyvFElasticityTest& test) override;
    // Deletes the test's row; its two parts are not touched.
    bool Remove(CKyvFElasticityTest& test) override;
    // A stored test is never rewritten: nothing happens, true.
    bool Update(CKyvFElasticityTest& test) override;
    // Clears (to NULL) the counter movement or squat part of every row that names the jump test
    // with the ID, so that a later test given the same ID does not become their part. False
    // after SQLite's error text when a row could not be written.
    bool ClearPart(int jumpTestID);
    // ClearPart for every jump test of the person in the file.
    bool ClearPartsOfPerson(int personID);
    // Deletes every row of the person, whoever wrote it.
    bool RemovePersonTests(int personID);

    // Reads the person's elasticity tests, linking each part to the person's test in `jumpTests`
    // with that ID (unset when there is none); when there is at least one, the person's entry
    // in `tests` becomes that list. False (the map unchanged) when they cannot be read.
    bool LoadPersonTests(CKyvPerson* person, CKyvFElasticityTestMap& tests,
                         CKyvFTestMap& jumpTests);
    // Reads the whole table in one pass and files each test under the person of `persons` with
    // its PersonID, linking the parts as LoadPersonTests does; the jump tests must be loaded
    // before. False (the map unchanged) when the tests cannot be read.
    bool LoadAllTests(const CKyvPersonIndex& persons, CKyvFElasticityTestMap& tests,
                      CKyvFTestMap& jumpTests);
    // Appends the ETests rows of the old person as elasticity tests of `person` whose parts are
    // the jump tests of `jumpTests` (old ID, jump test) named by CounterID and SquatID; a row
    // whose parts are not both there is left out and counted in `partsMissing`. A record that
    // cannot be read is left out and noted on the table (SkipRecord); false when one was, true
    // otherwise.
    static bool ImportOldTests(ParadoxTable& table, const CKyvPerson& old, CKyvPerson* person,
                               std::list<CKyvFElasticityTest>& tests,
                               const std::vector<std::pair<std::string, CKyvFTest*>>& jumpTests,
                               int& partsMissing);
    bool CreateTable();
};
