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
// -1, a null statement or a NULL value reads as 0, 0.0, "" or an empty blob.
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
        if (column < 0 || !stmt_)
            return {};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!text)
            return {};
        const int length = sqlite3_column_bytes(stmt_, column);
        return DecodeStoredText(std::string_view(text, static_cast<std::size_t>(length)));
    }
    std::span<const unsigned char> Blob(int column) const {
        if (column < 0 || !stmt_)
            return {};
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
        const int length = sqlite3_column_bytes(stmt_, column);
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
