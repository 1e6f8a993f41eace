/*
 * Stores, reads and deletes the rows that name test tables, and asks those tables about a person.
 * The constructor makes sure the reference table is there before the other methods use it.
 * HasPersonRows and PurgeReferences both start from FindTable, whose answer is 0 for a table that
 * exists, 1 for one that is missing and -1 when the lookup failed; they treat a failed lookup as
 * unknown, not as missing.
 */
#include "data/CKyvTestrefDataCtrl.h"

#include "classlib/DateTime.h"
#include "data/DataCtrlSupport.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

namespace {

constexpr const char* kAddPrefix = "Adding a testref.\n";

} // namespace

CKyvTestrefDataCtrl::CKyvTestrefDataCtrl(CKyvDatabase_SQLite* database) : database_(database) {
    // Only a table known to be missing is created; after a failed lookup nothing is attempted.
    if (database_->FindTable("TestReferences") == 1)
        CreateTable();
}

bool CKyvTestrefDataCtrl::CreateTable() {
    return datactrl::CreateTable(*database_, kCreateSql);
}

bool CKyvTestrefDataCtrl::Add(CKyvTestref& reference) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO TestReferences (ID, Created, Software, TableName) values (?, "
                      "?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    // An ID of 0 means none could be obtained; the reference is then still unchanged.
    const int id = datactrl::NextID(*database_, "TestReferences", kAddPrefix);
    if (id == 0)
        return false;
    // The ID and the time are written before the insert runs, so they stay in the reference even
    // when a later step returns false.
    reference.SetID(id);
    if (reference.Created() == 0)
        reference.SetCreated(classlib::Now());
    if (!stmt.BindInt(1, reference.ID()) || !stmt.BindDouble(2, reference.Created()) ||
        !stmt.BindText(3, reference.Software()) || !stmt.BindText(4, reference.TableName()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

// The row is found by ID alone; the other fields play no part.
bool CKyvTestrefDataCtrl::Remove(CKyvTestref& reference) {
    return datactrl::RunByKey(*database_, "DELETE FROM TestReferences WHERE ID = ?",
                              reference.ID());
}

int CKyvTestrefDataCtrl::LoadAll(std::vector<CKyvTestref>& references) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM TestReferences");
    if (!stmt.Ok())
        return 0;
    // Columns are looked up by name, so their order in the table does not matter.
    const int id = stmt.Column("ID"), created = stmt.Column("Created"),
              software = stmt.Column("Software"), tableName = stmt.Column("TableName");
    // Rows are gathered here first, so that an error halfway leaves the caller's list untouched.
    std::vector<CKyvTestref> loaded;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) {
        CKyvTestref& reference = loaded.emplace_back();
        reference.SetID(stmt.ColumnInt(id));
        reference.SetCreated(stmt.ColumnDouble(created));
        reference.SetSoftware(stmt.ColumnText(software));
        reference.SetTableName(stmt.ColumnText(tableName));
    }
    // The loop also ends on an error, and only SQLITE_DONE proves that all rows were read. An
    // empty table gives 1 with nothing appended, which sets it apart from the failure value 0.
    if (rc != SQLITE_DONE)
        return 0;
    references.insert(references.end(), loaded.begin(), loaded.end());
    return 1;
}

bool CKyvTestrefDataCtrl::HasPersonRows(const CKyvTestref& reference, const CKyvPerson& person) {
    // Looking the table up first also brings this connection's view of the schema up to date,
    // so that a busy file is told from a missing table.
    switch (database_->FindTable(reference.TableName())) {
    case 1:
        return false;
    case -1:
        return true;
    default:
        break;
    }
    // The table name comes from another program's row: it is only ever an identifier.
    SqlStatement stmt(database_->GetHandle(), "SELECT PersonID FROM " +
                                                  QuoteIdentifier(reference.TableName()) +
                                                  " WHERE PersonID = ? LIMIT 1");
    if (!stmt.Ok()) {
        // A busy file is no answer; a missing table or column is.
        const int code = stmt.ErrorCode() & 0xFF;
        // The mask above reduces an extended result code to its primary one: SQLITE_BUSY_SNAPSHOT,
        // 517, becomes 5, which is SQLITE_BUSY.
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }
    if (!stmt.BindInt(1, person.ID()))
        return false;
    // Only a search that ran to its end without a row gives false; a found row and a read error
    // both give true.
    return stmt.Step() != SQLITE_DONE;
}

// With three references whose lookups answer 0, 1 and -1, the list keeps the first, the second's
// row is deleted, the third's row stays in the table, and `unchecked` becomes 1.
bool CKyvTestrefDataCtrl::PurgeReferences(std::vector<CKyvTestref>& references, int* unchecked) {
    std::vector<CKyvTestref> kept;
    if (unchecked)
        *unchecked = 0;
    for (CKyvTestref& reference : references) {
        switch (database_->FindTable(reference.TableName())) {
        case 0:
            kept.push_back(reference);
            break;
        case 1:
            Remove(reference);
            break;
        default:
            if (unchecked) // could not be looked up: its row stays
                ++*unchecked;
            break;
        }
    }
    // Replaces the caller's elements, so pointers and iterators into the old list are invalid
    // afterwards.
    references = std::move(kept);
    return true;
}
