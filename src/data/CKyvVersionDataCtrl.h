#pragma once

#include <string>

class CKyvDatabase_SQLite;

// The statements of the table SoftwareVersion, where every program sharing the file records
// its version. Created, owned and deleted by the data manager of tests; user-interface thread
// only.
class CKyvVersionDataCtrl {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE SoftwareVersion ( Software varchar(100), Version varchar(50), Created "
        "double, LastChange double);";

    // Creates the table when it is missing.
    explicit CKyvVersionDataCtrl(CKyvDatabase_SQLite* database);
    CKyvVersionDataCtrl(const CKyvVersionDataCtrl&) = delete;
    CKyvVersionDataCtrl& operator=(const CKyvVersionDataCtrl&) = delete;

    // Adds a row for the program, made and changed now. Throws classlib::Exception when the
    // statement cannot be prepared.
    bool Add(const std::string& software, const std::string& version);
    // Writes the version into every row of the program.
    bool Update(const std::string& software, const std::string& version);
    // The version of the program's last row; `version` keeps what it held when there is none.
    bool GetVersion(const std::string& software, std::string& version);
    bool CreateTable();

private:
    CKyvDatabase_SQLite* database_;
};
