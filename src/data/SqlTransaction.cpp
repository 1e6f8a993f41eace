#include "data/SqlTransaction.h"

#include "data/SqlStatement.h"

#include <sqlite3.h>

SqlTransaction::SqlTransaction(sqlite3* db) : db_(db) {
    active_ = ExecSql(db_, "BEGIN TRANSACTION;");
}

SqlTransaction::~SqlTransaction() {
    Rollback();
}

bool SqlTransaction::Commit() {
    if (!active_)
        return false;
    if (ExecSql(db_, "COMMIT;")) {
        active_ = false;
        return true;
    }
    Rollback();
    return false;
}

void SqlTransaction::Rollback() {
    if (!active_)
        return;
    active_ = false;
    // A failed COMMIT may already have ended the transaction; ROLLBACK is then refused.
    if (!sqlite3_get_autocommit(db_))
        ExecSql(db_, "ROLLBACK;");
}
