#include "data/SqlSavepoint.h"

#include "data/SqlStatement.h"

#include <sqlite3.h>

SqlSavepoint::SqlSavepoint(sqlite3* db) : db_(db) {
    outermost_ = db_ && sqlite3_get_autocommit(db_) != 0;
    active_ = ExecSql(db_, "SAVEPOINT kyv_write;", &error_);
}

SqlSavepoint::~SqlSavepoint() {
    Undo();
}

bool SqlSavepoint::Release() {
    if (!active_)
        return false;
    if (ExecSql(db_, "RELEASE kyv_write;", &error_)) {
        active_ = false;
        return true;
    }
    // A commit that failed (a lock another program holds) leaves the transaction open.
    const std::string error = error_;
    Undo();
    error_ = error;
    return false;
}

void SqlSavepoint::Undo() {
    if (!active_)
        return;
    active_ = false;
    if (outermost_) {
        if (!sqlite3_get_autocommit(db_))
            ExecSql(db_, "ROLLBACK;");
        return;
    }
    ExecSql(db_, "ROLLBACK TO kyv_write; RELEASE kyv_write;");
}
