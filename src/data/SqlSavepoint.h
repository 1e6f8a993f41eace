#pragma once

#include <string>

struct sqlite3;

// The one scope of writes that lands in the file whole or not at all. On its own it is a
// transaction that takes the file's write lock at its start (releasing it commits); inside
// another one (the synchronisation's batch, the database object's transaction) it is a
// savepoint, where releasing it keeps its writes in the outer scope and undoing it undoes only
// its own.
//
// Taking the write lock first is what lets a write wait for another program: a transaction that
// reads before it writes holds the read lock when it asks for the write lock, and SQLite cannot
// wait then (the other writer may be waiting for that very read lock) but fails at once. Begun
// this way, the wait happens at the start, with no lock held, through the connection's busy
// handler. A scope made for reading (Kind::Read) begins without taking any lock: its first read
// takes the read lock, held until it ends.
//
// Created on the stack by an operation that writes several rows, or held as a member by the
// owner of a batch; movable, never copied. Undone by its destructor unless Release succeeded.
// User-interface thread only, like the connection.
class SqlSavepoint {
public:
    enum class Kind { Write, Read };
    explicit SqlSavepoint(sqlite3* db, Kind kind = Kind::Write);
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
    bool savepoint_ = true;  // a savepoint, not a transaction of its own
    bool active_ = false;
    std::string error_;
    int code_ = 0;
};
