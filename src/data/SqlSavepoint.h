#pragma once

#include <string>

struct sqlite3;

// A group of writes that lands in the file whole or not at all. It is a savepoint, so it works
// both on its own (releasing it commits) and inside a transaction that a caller has begun (the
// synchronisation's batch), where releasing it keeps its writes in that transaction.
//
// Created on the stack by the data manager operation that writes several rows; rolled back by
// its destructor unless Release succeeded. User-interface thread only, like the connection.
class SqlSavepoint {
public:
    explicit SqlSavepoint(sqlite3* db);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint&) = delete;
    SqlSavepoint& operator=(const SqlSavepoint&) = delete;

    // True when the savepoint could be set.
    bool Ok() const { return active_; }
    // Keeps the writes (commits them when no transaction was open); false, with every write
    // since the savepoint undone, when that fails. Error() then tells why.
    bool Release();
    const std::string& Error() const { return error_; }

private:
    void Undo();

    sqlite3* db_;
    bool outermost_ = false; // no transaction was open: releasing commits
    bool active_ = false;
    std::string error_;
};
