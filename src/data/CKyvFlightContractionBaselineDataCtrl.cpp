/*
 * Writes and reads the reference ratios of persons. Add, Remove and Update each refuse a baseline
 * without a person and pass their statement to Run, which prepares, binds and executes it. The two
 * loads first gather rows in local objects and touch the caller's map and the persons only after
 * the last row was read, so a failed read leaves both as they were. A loaded ratio goes to two
 * places that must agree: the map entry and the person itself.
 */
#include "data/CKyvFlightContractionBaselineDataCtrl.h"

#include "data/CKyvPerson.h"
#include "data/DataCtrlSupport.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <map>

namespace {

constexpr const char* kTable = "ForceFlightContractionBaselines";

} // namespace

CKyvFlightContractionBaselineDataCtrl::CKyvFlightContractionBaselineDataCtrl(
    CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvFlightContractionBaseline>(database) {
    // A FindTable result of 1 is the case in which the table gets created; when that fails, the
    // constructor ends without installing the change counter.
    if (database_->FindTable(kTable) == 1 && !CreateTable())
        return;
    database_->InstallChangeCounter(kTable);
}

bool CKyvFlightContractionBaselineDataCtrl::CreateTable() {
    return datactrl::CreateTable(*database_, kCreateSql);
}

bool CKyvFlightContractionBaselineDataCtrl::Run(const char* sql, int personID, const double* ratio,
                                                bool ratioFirst) {
    SqlStatement stmt(database_->GetHandle(), sql);
    if (!stmt.Ok())
        return false;
    // SQLite numbers the placeholders from 1 in the order they stand in the statement. The insert
    // has the person at 1 and the ratio at 2, the update the ratio at 1 and the person at 2;
    // without a ratio the person is the only one, at 1.
    const int personIndex = ratio && ratioFirst ? 2 : 1;
    if (!stmt.BindInt(personIndex, personID))
        return false;
    if (ratio && !stmt.BindDouble(ratioFirst ? 1 : 2, *ratio))
        return false;
    return stmt.StepDone();
}

bool CKyvFlightContractionBaselineDataCtrl::Add(CKyvFlightContractionBaseline& baseline) {
    if (!baseline.Person())
        return false;
    const double ratio = baseline.Ratio();
    return Run("INSERT INTO ForceFlightContractionBaselines(PersonID, Ratio) VALUES (?, ?);",
               baseline.Person()->ID(), &ratio, false);
}

bool CKyvFlightContractionBaselineDataCtrl::Remove(CKyvFlightContractionBaseline& baseline) {
    if (!baseline.Person())
        return false;
    return Run("DELETE FROM ForceFlightContractionBaselines WHERE PersonID = ?;",
               baseline.Person()->ID(), nullptr, false);
}

bool CKyvFlightContractionBaselineDataCtrl::Update(CKyvFlightContractionBaseline& baseline) {
    if (!baseline.Person())
        return false;
    const double ratio = baseline.Ratio();
    return Run("UPDATE ForceFlightContractionBaselines SET Ratio = ? WHERE PersonID = ?;",
               baseline.Person()->ID(), &ratio, true);
}

bool CKyvFlightContractionBaselineDataCtrl::LoadPersonBaseline(CKyvPerson* person,
                                                               CKyvBaselineMap& baselines) {
    SqlStatement stmt(database_->GetHandle(),
                      "SELECT * FROM ForceFlightContractionBaselines WHERE PersonID = ?;");
    if (!stmt.Ok() || !person || !stmt.BindInt(1, person->ID()))
        return false;
    const int id = stmt.Column("ID"), ratio = stmt.Column("Ratio");
    // One object serves all rows, each overwriting the one before, so the last row's ID and ratio
    // remain.
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(person);
    bool found = false;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        baseline.SetID(stmt.ColumnInt(id));
        baseline.SetRatio(stmt.ColumnDouble(ratio));
        found = true;
    }
    if (rc != SQLITE_DONE)
        return false;
    if (found) {
        baselines[person] = baseline;
        person->SetFlightContractionBaseline(baseline.Ratio());
    }
    return true;
}

bool CKyvFlightContractionBaselineDataCtrl::LoadAllBaselines(const CKyvPersonIndex& persons,
                                                             CKyvBaselineMap& baselines) {
    SqlStatement stmt(database_->LoadHandle(), "SELECT * FROM ForceFlightContractionBaselines;");
    if (!stmt.Ok())
        return false;
    const int id = stmt.Column("ID"), personID = stmt.Column("PersonID"),
              ratio = stmt.Column("Ratio");
    // Rows come in ID order; of several rows of one person the last one wins.
    std::map<CKyvPerson*, CKyvFlightContractionBaseline> found;
    const SqlConnectionLock lock(stmt.Connection());
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        CKyvPerson* person = persons.Find(stmt.ColumnInt(personID));
        // A row whose person is not in the index is passed over and does not make the load fail.
        if (!person)
            continue;
        // The first row of a person creates the entry and later rows overwrite it: ratios 0.5 and
        // then 0.7 leave 0.7.
        CKyvFlightContractionBaseline& baseline = found[person];
        baseline.SetPerson(person);
        baseline.SetID(stmt.ColumnInt(id));
        baseline.SetRatio(stmt.ColumnDouble(ratio));
    }
    if (rc != SQLITE_DONE)
        return false;
    for (const auto& [person, baseline] : found) {
        baselines[person] = baseline;
        person->SetFlightContractionBaseline(baseline.Ratio());
    }
    return true;
}
