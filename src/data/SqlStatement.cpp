/*
 * Prepares one SQL statement, binds its values, steps it and reads its rows, turning SQLite's
 * failures into a stored text and code. A statement that failed to prepare stays null, and each
 * later call checks for that, so the constructor's error survives until the caller asks. Binds and
 * steps first consult a process-wide list of injected faults, guarded by a mutex. The free
 * functions at the end word connection errors, run SQL without results and quote names.
 */
#include "data/SqlStatement.h"

#include "data/SqlRow.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

// One planned failure: it concerns statements whose text starts with sqlPrefix, and lets skip
// matching calls through before it fires. An empty prefix matches every statement.
struct InjectedFault {
    SqlStatement::Fault where;
    std::string sqlPrefix;
    int skip;
};

std::mutex& FaultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<InjectedFault>& Faults() {
    static std::vector<InjectedFault> faults;
    return faults;
}

// How many injected faults wait, read without the lock so that every step and bind of a run
// without faults stays free of it.
std::atomic<int> pendingFaults{0};

// Folds only the letters A to Z, so the result doesn't depend on the locale, and bytes of UTF-8
// characters must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
    if (!db_) {
        error_ = "no database connection";
        code_ = SQLITE_MISUSE;
        return;
    }
    // The null last argument drops the unparsed rest, so only the first statement in the text is
    // compiled.
    const int rc =
        sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, nullptr);
    // Text holding only blanks or a comment prepares with SQLITE_OK but yields no statement. That
    // counts as a failure too, and SQLITE_ERROR replaces the code that would otherwise say
    // success.
    if (rc != SQLITE_OK || !stmt_) {
        error_ = SqlErrorText(db_);
        code_ = rc == SQLITE_OK ? SQLITE_ERROR : rc;
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(stmt_);
}

void SqlStatement::InjectFault(Fault where, std::string sqlPrefix, int skip) {
    std::lock_guard lock(FaultMutex());
    Faults().push_back({where, std::move(sqlPrefix), skip});
    pendingFaults = static_cast<int>(Faults().size());
}

void SqlStatement::ClearFaults() {
    std::lock_guard lock(FaultMutex());
    Faults().clear();
    pendingFaults = 0;
}

// The first entry that matches both place and prefix decides the call. With skip 2, two matching
// calls pass while the count goes 2, 1, 0; the third fires and removes the entry, so a fault
// strikes once. A later entry for the same calls waits until then.
bool SqlStatement::FaultFires(Fault where) const {
    if (pendingFaults.load(std::memory_order_relaxed) == 0)
        return false;
    std::lock_guard lock(FaultMutex());
    auto& faults = Faults();
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->where != where || sql_.compare(0, it->sqlPrefix.size(), it->sqlPrefix) != 0)
            continue;
        if (it->skip > 0) {
            --it->skip;
            return false;
        }
        faults.erase(it);
        pendingFaults = static_cast<int>(faults.size());
        return true;
    }
    return false;
}

// Takes the text from the result code, not from the connection, so an injected code reads like a
// real one. A successful bind leaves an earlier error in place.
bool SqlStatement::CheckBind(int rc) {
    if (rc == SQLITE_OK)
        return true;
    error_ = sqlite3_errstr(rc);
    code_ = rc;
    return false;
}

bool SqlStatement::BindInt(int index, int value) {
    if (!stmt_)
        return false;
    if (FaultFires(Fault::Bind))
        return CheckBind(SQLITE_IOERR);
    return CheckBind(sqlite3_bind_int(stmt_, index, value));
}

bool SqlStatement::BindDouble(int index, double value) {
    if (!stmt_)
        return false;
    if (FaultFires(Fault::Bind))
        return CheckBind(SQLITE_IOERR);
    return CheckBind(sqlite3_bind_double(stmt_, index, value));
}

bool SqlStatement::BindText(int index, std::string_view text) {
    if (!stmt_)
        return false;
    if (FaultFires(Fault::Bind))
        return CheckBind(SQLITE_IOERR);
    // data() of an empty view may be null, which SQLite would store as NULL.
    const char* bytes = text.empty() ? "" : text.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go
    // away before the step.
    return CheckBind(
        sqlite3_bind_text(stmt_, index, bytes, static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

bool SqlStatement::BindBlob(int index, const std::vector<unsigned char>& bytes) {
    if (!stmt_)
        return false;
    if (FaultFires(Fault::Bind))
        return CheckBind(SQLITE_IOERR);
    // An empty vector is stored as NULL, whereas empty text stays an empty string.
    if (bytes.empty())
        return CheckBind(sqlite3_bind_null(stmt_, index));
    return CheckBind(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                                       SQLITE_TRANSIENT));
}

bool SqlStatement::BindNull(int index) {
    if (!stmt_)
        return false;
    if (FaultFires(Fault::Bind))
        return CheckBind(SQLITE_IOERR);
    return CheckBind(sqlite3_bind_null(stmt_, index));
}

int SqlStatement::Step() {
    if (!stmt_)
        return SQLITE_MISUSE;
    // An injected fault returns before sqlite3_step, so the statement doesn't run or advance.
    if (FaultFires(Fault::Step)) {
        error_ = sqlite3_errstr(SQLITE_IOERR);
        code_ = SQLITE_IOERR;
        return SQLITE_IOERR;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error_ = SqlErrorText(db_);
        code_ = rc;
    }
    return rc;
}

// For statements that return no rows: a row also gives false, but then no error is recorded.
bool SqlStatement::StepDone() {
    return Step() == SQLITE_DONE;
}

// The names are fetched at the first lookup and kept for the later ones. When two columns share a
// name, the leftmost wins. An unknown name gives -1, which the column readers accept and read as
// an empty value.
int SqlStatement::Column(std::string_view name) const {
    if (!stmt_)
        return -1;
    if (names_.empty()) {
        const int count = sqlite3_column_count(stmt_);
        names_.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const char* n = sqlite3_column_name(stmt_, i);
            names_.emplace_back(n ? n : "");
        }
    }
    for (size_t i = 0; i < names_.size(); ++i)
        if (EqualNoCase(names_[i], name))
            return static_cast<int>(i);
    return -1;
}

int SqlStatement::ColumnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

std::string SqlStatement::ColumnName(int column) const {
    const char* name = column < 0 || !stmt_ ? nullptr : sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

int SqlStatement::ColumnInt(int column) const {
    return SqlRow(stmt_).Int(column);
}

int64_t SqlStatement::ColumnInt64(int column) const {
    return SqlRow(stmt_).Int64(column);
}

double SqlStatement::ColumnDouble(int column) const {
    return SqlRow(stmt_).Double(column);
}

std::string SqlStatement::ColumnText(int column) const {
    return SqlRow(stmt_).Text(column);
}

std::span<const unsigned char> SqlStatement::ColumnBlob(int column) const {
    return SqlRow(stmt_).Blob(column);
}

bool SqlStatement::ColumnIsNull(int column) const {
    return SqlRow(stmt_).IsNull(column);
}

// SQLite's connection mutex is recursive, so the holding thread can go on calling SQLite while
// other threads wait. It is null when the connection runs without one.
SqlConnectionLock::SqlConnectionLock(sqlite3* db) : mutex_(db ? sqlite3_db_mutex(db) : nullptr) {
    sqlite3_mutex_enter(mutex_); // a null mutex is a no-op
}

SqlConnectionLock::~SqlConnectionLock() {
    sqlite3_mutex_leave(mutex_);
}

std::string SqlErrorText(sqlite3* db) {
    if (!db)
        return "no database connection";
    const int code = sqlite3_extended_errcode(db);
    const char* path = sqlite3_db_filename(db, "main");
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 0xff = 5, which is SQLITE_BUSY. Comparing the whole code would miss such variants.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return LockedByAnotherProgramText(path ? path : "");
    if (code != SQLITE_READONLY_DBMOVED)
        return sqlite3_errmsg(db);
    return std::string("The database file\n") + (path ? path : "") +
           "\nis gone: it was deleted or renamed while this program had it open. Nothing more "
           "can be written to it; choose the database again with Change Database.";
}

std::string LockedByAnotherProgramText(const std::string& path) {
    return "The database\n" + path +
           "\nis locked by another program.\n\nNothing was changed; try again when the other "
           "program has finished.";
}

// The text may hold several statements; SQLite runs them in order and stops at the first that
// fails, leaving the earlier ones done unless a transaction undoes them. Success empties the
// caller's error text, so no old message remains.
bool ExecSql(sqlite3* db, const std::string& sql, std::string* error) {
    if (!db) {
        if (error)
            *error = "no database connection";
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (error) {
        if (rc == SQLITE_OK)
            *error = "";
        else if (const int code = sqlite3_extended_errcode(db); code == SQLITE_READONLY_DBMOVED ||
                                                                (code & 0xff) == SQLITE_BUSY ||
                                                                (code & 0xff) == SQLITE_LOCKED)
            *error = SqlErrorText(db);
        else
            *error = message ? message : sqlite3_errstr(rc);
    }
    // The message is SQLite's allocation and must be freed here, after its text was copied; null
    // is accepted.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Doubles each quote inside the name, so a"b becomes "a""b" and the name can't end the identifier
// early.
std::string QuoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted.push_back(c);
        if (c == '"')
            quoted.push_back('"');
    }
    quoted.push_back('"');
    return quoted;
}
