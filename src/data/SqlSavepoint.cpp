/*
 * Runs a group of writes as a transaction, or as a savepoint when the connection already has one
 * open. The constructor picks the form from SQLite's autocommit state, and Release and Undo follow
 * that choice. A single active flag makes each scope end once, and moving hands that duty to the
 * new object.
 */
#include "data/SqlSavepoint.h"

#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <utility>

SqlSavepoint::SqlSavepoint(sqlite3* db, Kind kind) : db_(db) {
    outermost_ = db_ && sqlite3_get_autocommit(db_) != 0;
    // A read scope on its own sets both flags: it opens with SAVEPOINT, yet no outer transaction
    // exists, so RELEASE commits and Undo uses a full ROLLBACK.
    savepoint_ = !outermost_ || kind == Kind::Read;
    active_ = Exec(savepoint_ ? "SAVEPOINT kyv_write;" : "BEGIN IMMEDIATE;");
}

SqlSavepoint::~SqlSavepoint() {
    Undo();
}

SqlSavepoint::SqlSavepoint(SqlSavepoint&& other) noexcept
    : db_(other.db_), outermost_(other.outermost_), savepoint_(other.savepoint_),
      active_(std::exchange(other.active_, false)), error_(std::move(other.error_)),
      code_(other.code_) {}

SqlSavepoint& SqlSavepoint::operator=(SqlSavepoint&& other) noexcept {
    if (this != &other) {
        Undo();
        db_ = other.db_;
        outermost_ = other.outermost_;
        savepoint_ = other.savepoint_;
        active_ = std::exchange(other.active_, false);
        error_ = std::move(other.error_);
        code_ = other.code_;
    }
    return *this;
}

bool SqlSavepoint::Exec(const char* sql) {
    if (ExecSql(db_, sql, &error_)) {
        code_ = SQLITE_OK;
        return true;
    }
    code_ = db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE;
    return false;
}

bool SqlSavepoint::Release() {
    if (!active_) {
        if (error_.empty()) {
            error_ = "no savepoint is set";
            code_ = SQLITE_MISUSE;
        }
        return false;
    }
    if (Exec(savepoint_ ? "RELEASE kyv_write;" : "COMMIT;")) {
        active_ = false;
        return true;
    }
    // A commit that failed (a lock another program holds) leaves the transaction open.
    const std::string error = error_;
    const int code = code_;
    Undo();
    error_ = error;
    code_ = code;
    return false;
}

void SqlSavepoint::Undo() {
    if (!active_)
        return;
    active_ = false;
    // A failed commit may already have ended the transaction; ROLLBACK is then refused.
    if (outermost_) {
        if (!sqlite3_get_autocommit(db_))
            ExecSql(db_, "ROLLBACK;");
        return;
    }
    // ROLLBACK TO leaves the savepoint on SQLite's stack, so RELEASE must remove it. Nested scopes
    // share the name and SQLite picks the newest, so inner scopes must end first.
    ExecSql(db_, "ROLLBACK TO kyv_write; RELEASE kyv_write;");
}
