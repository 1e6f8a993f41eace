#pragma once

// Helpers shared by the table controllers; not for use outside src/data.

#include "classlib/DateTime.h"

#include <string>

class CKyvDatabase_SQLite;
class SqlStatement;

namespace datactrl {

// Throws the class library's exception with the prefix followed by the error text.
[[noreturn]] void ThrowAddFailure(const char* prefix, const std::string& error);

// Shows the text in the class library's message box; always false, for `return Fail(...)`.
bool Fail(const std::string& text);

// Makes sure the table exists: creates it when missing, then runs the column checks and
// installs the change counter on it (when `watched`). The counter is installed right after a
// creation too, so that this program's own first changes to a new table are not taken for
// another program's.
template <class ColumnChecks>
void PrepareTable(CKyvDatabase_SQLite& database, const char* table, bool watched,
                  bool (*createTable)(CKyvDatabase_SQLite&), ColumnChecks columnChecks);

// Runs a CREATE statement; the error text is dropped unseen.
bool CreateTable(CKyvDatabase_SQLite& database, const char* sql);

// Adds a column to a table that lacks it; 1 when the column is there afterwards, 0 (after a
// message) when it could not be added. Table, column and type are fixed texts of the program.
int EnsureColumn(CKyvDatabase_SQLite& database, const std::string& table, const std::string& column,
                 const std::string& type);

// A statement with one integer key bound as parameter 1, stepped to its end. Without `quiet`
// a statement that cannot be prepared or run shows SQLite's error text.
bool RunByKey(CKyvDatabase_SQLite& database, const char* sql, int key, bool quiet = false);

// The next ID of a table for an insert; 0 after a message with the prefix when there is none.
int NextID(CKyvDatabase_SQLite& database, const char* table, const char* prefix);

// The creation time of a new row: now, but always later than the last one this program gave,
// so that a record removed and another added in the same tick of the clock (which gives the new
// one the old one's ID) do not look alike either. Any thread.
classlib::DateTime CreatedNow();

// Steps a prepared insert to its end; false after a message with the prefix when it did not
// finish.
bool FinishInsert(SqlStatement& stmt, const char* prefix);

} // namespace datactrl

#include "data/CKyvDatabase_SQLite.h"

template <class ColumnChecks>
void datactrl::PrepareTable(CKyvDatabase_SQLite& database, const char* table, bool watched,
                            bool (*createTable)(CKyvDatabase_SQLite&), ColumnChecks columnChecks) {
    const bool created = database.FindTable(table) == 1 && createTable(database);
    if (!created)
        columnChecks();
    if (watched)
        database.InstallChangeCounter(table);
}
