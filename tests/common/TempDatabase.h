#pragma once

// The temporary database of the data tests: a database file in a temporary folder, a second raw
// connection to it (another program's), the SQL files of tests/fixtures run on that connection,
// and a dump of every row to tell whether a failed operation changed it.

#include "common/TempDir.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbtest {

// A raw connection of "another program" to the same file.
class RawConnection {
public:
    explicit RawConnection(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    ~RawConnection() { sqlite3_close_v2(db_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* Handle() const { return db_; }

    void Exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(ExecSql(db_, sql, &error)) << sql << ": " << error;
    }

    // The first column of the first row as text ("" when there is no row, "NULL" for NULL).
    std::string Scalar(const std::string& sql) {
        SqlStatement stmt(db_, sql);
        EXPECT_TRUE(stmt.Ok()) << sql << ": " << stmt.Error();
        if (stmt.Step() != SQLITE_ROW)
            return "";
        return stmt.ColumnIsNull(0) ? "NULL" : stmt.ColumnText(0);
    }

    // Runs a file of tests/fixtures, each {name} in it replaced by its value first.
    void ExecFixture(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& values = {}) {
        std::ifstream in(std::string(PEXIL_FIXTURES_DIR) + "/" + name);
        ASSERT_TRUE(in) << "no fixture " << name;
        std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [key, value] : values) {
            const std::string placeholder = "{" + key + "}";
            for (size_t at = sql.find(placeholder); at != std::string::npos;
                 at = sql.find(placeholder, at + value.size()))
                sql.replace(at, placeholder.size(), value);
        }
        Exec(sql);
    }

    int Count(const std::string& table) {
        return std::stoi(Scalar("SELECT COUNT(*) FROM " + table));
    }

    // The raw bytes of a blob column of the first row; nothing for NULL.
    std::vector<unsigned char> Blob(const std::string& sql) {
        SqlStatement stmt(db_, sql);
        EXPECT_TRUE(stmt.Ok()) << sql << ": " << stmt.Error();
        if (stmt.Step() != SQLITE_ROW)
            return {};
        const auto bytes = stmt.ColumnBlob(0);
        return {bytes.begin(), bytes.end()};
    }

    // The declared column names of a table, in order.
    std::vector<std::string> Columns(const std::string& table) {
        SqlStatement stmt(db_, "SELECT * FROM " + table);
        std::vector<std::string> names;
        for (int i = 0; i < stmt.ColumnCount(); ++i)
            names.push_back(stmt.ColumnName(i));
        return names;
    }

    // Every table with every row, as text: equal dumps mean an unchanged file.
    std::string Dump() {
        std::vector<std::string> tables;
        {
            SqlStatement list(db_,
                              "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
            while (list.Step() == SQLITE_ROW)
                tables.push_back(list.ColumnText(0));
        }
        std::string dump;
        for (const std::string& table : tables) {
            dump += "[" + table + "]\n";
            SqlStatement rows(db_, "SELECT * FROM " + QuoteIdentifier(table) + " ORDER BY rowid");
            const int columns = rows.ColumnCount();
            while (rows.Step() == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    if (rows.ColumnIsNull(c)) {
                        dump += "NULL|";
                        continue;
                    }
                    const auto bytes = rows.ColumnBlob(c);
                    dump += std::string(bytes.begin(), bytes.end()) + "|";
                }
                dump += "\n";
            }
        }
        return dump;
    }

private:
    sqlite3* db_ = nullptr;
};

// A database file in its own temporary folder, opened by a database object.
class DatabaseFile {
public:
    DatabaseFile() : path_((dir_ / "kyv.s3db").string()) {}

    const std::string& Path() const { return path_; }

    std::unique_ptr<CKyvDatabase_SQLite> Open(const char* name = "Kyv Database v.2.0") {
        auto db = std::make_unique<CKyvDatabase_SQLite>(name);
        EXPECT_TRUE(db->Open(path_));
        return db;
    }

private:
    testing_support::TempDir dir_;
    std::string path_;
};

} // namespace dbtest
