#pragma once

struct sqlite3;

// A transaction on one connection that is rolled back unless Commit succeeded, so that an
// operation that fails half-way leaves the file as it was.
//
// Created on the stack by the operation that writes several rows; destroyed at its end.
class SqlTransaction {
public:
    explicit SqlTransaction(sqlite3* db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // True when the transaction could be begun.
    bool Ok() const { return active_; }
    // Commits; false (and rolled back) when the commit fails or the transaction never began.
    bool Commit();
    // Rolls back now; nothing happens when the transaction is no longer active.
    void Rollback();

private:
    sqlite3* db_;
    bool active_ = false;
};
