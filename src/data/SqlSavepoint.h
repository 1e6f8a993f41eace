#pragma once

#include <string>

struct sqlite3;

// The one scope of writes that lands in the file whole or not at all. It is a savepoint, so it
// works both on its own (releasing it commits) and inside another one (the synchronisation's
// batch, the database object's transaction), where releasing it keeps its writes in the outer
// scope and undoing it undoes only its own.
//
// Created on the stack by an operation that writes several rows, or held as a member by the
// owner of a batch; movable, never copied. Undone by its destructor unless Release succeeded.
// User-interface thread only, like the connection.
class SqlSavepoint {
public:
    explicit SqlSavepoint(sqlite3* db);
    ~SqlSavepoint();
    SqlSavepoint(SqlSavepoint&& other) noexcept;
    SqlSavepoint& operator=(SqlSavepoint&& other) noexcept;
    SqlSavepoint(const SqlSavepoint&) = delete;
    SqlSavepoint& operator=(const SqlSavepoint&) = delete;

    // True while the savepoint is set and neither released nor undone.
    bool Ok() const { return active_; }
    // Keeps the writes (commits them when no transaction was open); false, with every write
    // since the savepoint undone, when that fails or the savepoint is not set. Error() and
    // ErrorCode() then tell why.
    bool Release();
    // Undoes every write since the savepoint; nothing happens when it is no longer set.
    void Undo();
    const std::string& Error() const { return error_; }
    // SQLite's result code of the failed step (0 when nothing failed).
    int ErrorCode() const { return code_; }

private:
    bool Exec(const char* sql);

    sqlite3* db_ = nullptr;
    bool outermost_ = false; // no transaction was open: releasing commits
    bool active_ = false;
    std::string error_;
    int code_ = 0;
};
