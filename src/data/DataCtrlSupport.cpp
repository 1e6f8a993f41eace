/*
 * Wraps SQLite statements for the table controllers and turns their failures into messages, false
 * or 0 results, or an exception. Fail is the common end of the reporting helpers: it shows the
 * text and returns false, so a helper can report and leave in one statement. For an insert, NextID
 * supplies the key, CreatedNow the time, and FinishInsert runs the statement the caller has
 * prepared.
 */
#include "data/DataCtrlSupport.h"

#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <mutex>

namespace datactrl {

void ThrowAddFailure(const char* prefix, const std::string& error) {
    throw classlib::Exception(std::string(prefix) + error);
}

bool Fail(const std::string& text) {
    classlib::ShowMessage(text);
    return false;
}

bool CreateTable(CKyvDatabase_SQLite& database, const char* sql) {
    return ExecSql(database.GetHandle(), sql);
}

int EnsureColumn(CKyvDatabase_SQLite& database, const std::string& table, const std::string& column,
                 const std::string& type) {
    {
        // Preparing alone makes SQLite resolve the column name, so Ok() answers without reading a
        // row.
        SqlStatement probe(database.GetHandle(), "SELECT COUNT(" + column + ") FROM " + table);
        if (probe.Ok())
            return 1;
    }
    SqlStatement alter(database.GetHandle(),
                       "ALTER TABLE " + table + " ADD " + column + " " + type);
    if (!alter.Ok() || !alter.StepDone()) {
        Fail(alter.Error());
        return 0;
    }
    return 1;
}

bool RunByKey(CKyvDatabase_SQLite& database, const char* sql, int key, bool quiet) {
    SqlStatement stmt(database.GetHandle(), sql);
    if (!stmt.Ok())
        return quiet ? false : Fail(stmt.Error());
    if (!stmt.BindInt(1, key))
        return false;
    if (!stmt.StepDone())
        return quiet ? false : Fail(stmt.Error());
    return true;
}

int NextID(CKyvDatabase_SQLite& database, const char* table, const char* prefix) {
    const int id = database.GetNextID(table);
    if (id > 0)
        return id;
    sqlite3* db = database.GetHandle();
    // sqlite3_errcode describes the connection's latest call, so nothing may use the connection
    // between GetNextID and this line.
    const int code = db ? sqlite3_errcode(db) : SQLITE_MISUSE;
    // A question answered without an SQLite error: the table's largest ID leaves no next one.
    const bool noneLeft = code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
    Fail(std::string(prefix) +
         (noneLeft ? "The table holds the largest ID there is." : SqlErrorText(db)));
    return 0;
}

classlib::DateTime CreatedNow() {
    constexpr double kMillisecond = 1.0 / 86400000.0; // in days
    static std::mutex guard;
    static classlib::DateTime last = 0;
    classlib::DateTime now = classlib::Now();
    const std::lock_guard<std::mutex> lock(guard);
    // The clock was read before the lock, so another thread may have moved `last` past it. That
    // case and an equal tick both give `last` plus 1 ms: three calls in one tick return t, t + 1
    // ms and t + 2 ms.
    if (now <= last)
        now = last + kMillisecond;
    last = now;
    return now;
}

bool FinishInsert(SqlStatement& stmt, const char* prefix) {
    if (stmt.StepDone())
        return true;
    return Fail(std::string(prefix) + stmt.Error());
}

} // namespace datactrl
