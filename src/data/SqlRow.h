#pragma once

// Reading the columns of a statement's current row straight from SQLite, for the table
// controllers' loops over many rows; not for use outside src/data. SqlStatement's column readers
// are these, so both read alike.

#include "data/TextDecoding.h"

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A view of one prepared statement's current row; valid while the statement lives. A position of
// -1, a null statement or a NULL value reads as 0, 0.0, "" or an empty blob. A value read from the
// row is used at once, on the connection's own thread (see CKyvDatabase_SQLite), before the next
// call on the statement.
class SqlRow {
public:
    explicit SqlRow(sqlite3_stmt* stmt) : stmt_(stmt) {}

    int Int(int column) const {
        return column < 0 || !stmt_ ? 0 : sqlite3_column_int(stmt_, column);
    }
    std::int64_t Int64(int column) const {
        return column < 0 || !stmt_ ? 0 : sqlite3_column_int64(stmt_, column);
    }
    double Double(int column) const {
        return column < 0 || !stmt_ ? 0.0 : sqlite3_column_double(stmt_, column);
    }
    // The text as UTF-8 (see DecodeStoredText).
    std::string Text(int column) const {
        const std::string_view bytes = RawText(column);
        // Plain text, as most is, needs no look at its characters.
        return IsAscii(bytes) ? std::string(bytes) : DecodeStoredText(bytes);
    }
    // The text's bytes as stored, not decoded. The column's value is fetched once and its bytes
    // and length read from it, one call on the connection instead of two.
    std::string_view RawText(int column) const {
        if (column < 0 || !stmt_)
            return {};
        sqlite3_value* value = sqlite3_column_value(stmt_, column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!text)
            return {};
        return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
    }
    std::span<const unsigned char> Blob(int column) const {
        if (column < 0 || !stmt_)
            return {};
        sqlite3_value* value = sqlite3_column_value(stmt_, column);
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        const int length = sqlite3_value_bytes(value);
        if (!bytes || length <= 0)
            return {};
        return {bytes, static_cast<std::size_t>(length)};
    }
    bool IsNull(int column) const {
        return column < 0 || !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }

private:
    sqlite3_stmt* stmt_;
};
