/*
 * Runs one prepared statement per call to insert, change or read a program's version in the table
 * SoftwareVersion. Its constructor looks for the table and can create it, and the other methods
 * take its presence for granted. Nothing is kept between calls but the pointer to the database.
 */
#include "data/CKyvVersionDataCtrl.h"

#include "classlib/DateTime.h"
#include "data/DataCtrlSupport.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

namespace {

constexpr const char* kAddPrefix = "Adding a version.\n";

} // namespace

CKyvVersionDataCtrl::CKyvVersionDataCtrl(CKyvDatabase_SQLite* database) : database_(database) {
    if (database_->FindTable("SoftwareVersion") == 1)
        CreateTable();
}

bool CKyvVersionDataCtrl::CreateTable() {
    return datactrl::CreateTable(*database_, kCreateSql);
}

bool CKyvVersionDataCtrl::Add(const std::string& software, const std::string& version) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO SoftwareVersion (Software, Version, Created, LastChange) "
                      "values (?, ?, ?, ?)");
    // A statement that cannot be prepared ends in an exception here, while a value that cannot be
    // bound below gives false.
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    if (!stmt.BindText(1, software) || !stmt.BindText(2, version) ||
        !stmt.BindDouble(3, classlib::Now()) || !stmt.BindDouble(4, classlib::Now()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CKyvVersionDataCtrl::Update(const std::string& software, const std::string& version) {
    SqlStatement stmt(database_->GetHandle(),
                      "UPDATE SoftwareVersion SET Version = ?, LastChange = ? WHERE Software = ?");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    if (!stmt.BindText(1, version) || !stmt.BindDouble(2, classlib::Now()) ||
        !stmt.BindText(3, software))
        return false;
    // An UPDATE that matches no row completes normally in SQLite, so true does not prove that the
    // program has a row.
    if (!stmt.StepDone())
        return datactrl::Fail(stmt.Error());
    return true;
}

bool CKyvVersionDataCtrl::GetVersion(const std::string& software, std::string& version) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM SoftwareVersion WHERE Software = ?");
    if (!stmt.Ok() || !stmt.BindText(1, software))
        return false;
    const int column = stmt.Column("Version");
    // Starts as the caller's text and is handed back only after SQLITE_DONE, so a failed step
    // leaves `version` alone. With rows 1.0 and then 1.1, the loop ends on 1.1.
    std::string found = version;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        found = stmt.ColumnText(column);
    if (rc != SQLITE_DONE)
        return false;
    version = std::move(found);
    return true;
}
