#pragma once

#include "data/CKyvFlightContractionBaseline.h"
#include "data/CKyvPersonIndex.h"
#include "data/CaKyvDataCtrl.h"
#include "data/KyvTestMaps.h"

// The statements of the table ForceFlightContractionBaselines, keyed by the person's ID (SQLite
// numbers the rows). Every failure is answered with false, never with a message or an
// exception. Created, owned and deleted by the data manager of tests; user-interface thread
// only.
class CKyvFlightContractionBaselineDataCtrl final
    : public CaKyvDataCtrl<CKyvFlightContractionBaseline> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE ForceFlightContractionBaselines( ID integer primary key AUTOINCREMENT, "
        "PersonID integer, Ratio double);";

    // Creates the table when it is missing and installs the change counter on it.
    explicit CKyvFlightContractionBaselineDataCtrl(CKyvDatabase_SQLite* database);

    // Inserts a row of the baseline's person (which must be set); the baseline's ID is left as
    // it was.
    bool Add(CKyvFlightContractionBaseline& baseline) override;
    // Deletes every row of the baseline's person.
    bool Remove(CKyvFlightContractionBaseline& baseline) override;
    // Writes the ratio into every row of the baseline's person.
    bool Update(CKyvFlightContractionBaseline& baseline) override;

    // Reads the person's rows, the last one winning; when there is one, the person's map entry
    // becomes it and the person takes its ratio. False (nothing changed) when they cannot be
    // read.
    bool LoadPersonBaseline(CKyvPerson* person, CKyvBaselineMap& baselines);
    // Reads the whole table in one pass: LoadPersonBaseline for every person of `persons`,
    // without a scan of the table per person. False (nothing changed) when it cannot be read.
    bool LoadAllBaselines(const CKyvPersonIndex& persons, CKyvBaselineMap& baselines);
    bool CreateTable();

private:
    bool Run(const char* sql, int personID, const double* ratio, bool ratioFirst);
};
