#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

// One prepared SQLite statement, finalized when the object goes out of scope. Every table
// operation prepares its own statement through this class, binds its values by position from 1,
// steps it and reads columns by name, so that a table whose columns another program ordered
// differently still loads right. Texts are read as UTF-8 (see DecodeStoredText).
//
// Created and destroyed by the operation that uses it, on the thread that uses the connection;
// it must not outlive the connection's Close.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // True when the statement could be prepared.
    bool Ok() const { return stmt_ != nullptr; }
    // The connection the statement was prepared on (null when none was given).
    sqlite3* Connection() const { return db_; }
    // The prepared statement itself (null when it could not be prepared), for reading rows
    // through SqlRow.
    sqlite3_stmt* Handle() const { return stmt_; }
    // The error text of the last failed prepare, bind or step ("" when none failed).
    const std::string& Error() const { return error_; }
    // The SQLite result code of that failure (SQLITE_OK when none failed).
    int ErrorCode() const { return code_; }

    bool BindInt(int index, int value);
    bool BindDouble(int index, double value);
    // The bytes are copied; an empty text is bound as the empty text, never as NULL.
    bool BindText(int index, std::string_view text);
    // An empty blob is bound as NULL.
    bool BindBlob(int index, const std::vector<unsigned char>& bytes);
    bool BindNull(int index);

    // Steps once: SQLITE_ROW, SQLITE_DONE or an error code (the error text is kept).
    int Step();
    // Steps once and answers whether the statement ran to its end.
    bool StepDone();

    // Position of the result column with this name, compared without regard to ASCII case as
    // SQLite compares names; -1 when there is none.
    int Column(std::string_view name) const;
    int ColumnCount() const;
    std::string ColumnName(int column) const;
    // Column readers; a position of -1 or a NULL value reads as 0, 0.0, "" or an empty blob.
    int ColumnInt(int column) const;
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::span<const unsigned char> ColumnBlob(int column) const;
    bool ColumnIsNull(int column) const;

    // Test seam: makes the next bind or step of a statement whose SQL begins with sqlPrefix
    // fail with SQLITE_IOERR, after letting `skip` such calls pass. Each injected fault fires
    // once; ClearFaults drops those that have not fired.
    enum class Fault { Bind, Step };
    static void InjectFault(Fault where, std::string sqlPrefix, int skip = 0);
    static void ClearFaults();

private:
    bool CheckBind(int rc);
    bool FaultFires(Fault where) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    std::string error_;
    int code_ = 0;
    mutable std::vector<std::string> names_; // column names, filled at the first Column call
};

// Holds the connection's own mutex while it lives. Every step and every column read takes that
// mutex; within the span they find it held by their own thread, which is a counter instead of a
// lock. For reading a whole table row by row. The connection is used by one thread at a time
// (a whole-table load steps on a thread of its own while the caller waits), so nobody else waits
// while it is held. Does nothing for a null connection or one without a mutex.
class SqlConnectionLock {
public:
    explicit SqlConnectionLock(sqlite3* db);
    ~SqlConnectionLock();
    SqlConnectionLock(const SqlConnectionLock&) = delete;
    SqlConnectionLock& operator=(const SqlConnectionLock&) = delete;

private:
    sqlite3_mutex* mutex_ = nullptr;
};

// The connection's last error as the user is told it. A write to a file that was deleted or
// renamed while open fails as "attempt to write a readonly database", which points at
// permissions; it is told as the file being gone instead. A lock of another program that could
// not be waited out is told as that, naming the file, rather than in SQLite's words.
std::string SqlErrorText(sqlite3* db);
// What the user is told of a lock of another program on the file at `path`.
std::string LockedByAnotherProgramText(const std::string& path);

// Runs SQL that returns no rows (one or more statements); true on success, the error text in
// *error when given.
bool ExecSql(sqlite3* db, const std::string& sql, std::string* error = nullptr);

// A name written as an SQL identifier: in double quotes, inner double quotes doubled.
std::string QuoteIdentifier(std::string_view name);
