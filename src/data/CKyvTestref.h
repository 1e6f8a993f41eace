/*
 * Carries one test reference between the database statements of CKyvTestrefDataCtrl and its
 * callers.
 */
#pragma once

#include "classlib/DateTime.h"

#include <string>

// One row of the table TestReferences: which program owns which test table.
class CKyvTestref {
public:
    CKyvTestref() = default;

    int ID() const { return id_; }
    const std::string& Software() const { return software_; }
    const std::string& TableName() const { return tableName_; }
    classlib::DateTime Created() const { return created_; }

    bool SetID(int id);
    bool SetSoftware(std::string text);
    bool SetTableName(std::string text);
    bool SetCreated(classlib::DateTime value);

private:
    // Stays 0 until CKyvTestrefDataCtrl::Add assigns an ID or LoadAll reads one.
    int id_ = 0;
    std::string software_;
    std::string tableName_;
    // 0 means not stamped yet: Add then puts in the current time.
    classlib::DateTime created_ = 0;
};
