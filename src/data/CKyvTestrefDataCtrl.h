#pragma once

#include "data/CKyvPerson.h"
#include "data/CKyvTestref.h"

#include <vector>

class CKyvDatabase_SQLite;

// The statements of the table TestReferences, which every program sharing the file uses to list
// its test tables. Created, owned and deleted by the data manager of tests; user-interface
// thread only.
class CKyvTestrefDataCtrl {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE TestReferences ( ID integer primary key not null, Created double, "
        "Software varchar(100), TableName varchar(100));";

    // Creates the table when it is missing; no change counter.
    explicit CKyvTestrefDataCtrl(CKyvDatabase_SQLite* database);
    CKyvTestrefDataCtrl(const CKyvTestrefDataCtrl&) = delete;
    CKyvTestrefDataCtrl& operator=(const CKyvTestrefDataCtrl&) = delete;

    // Inserts the reference with the next free ID (and the current time when Created is 0),
    // both written into it. Throws classlib::Exception when the statement cannot be prepared.
    bool Add(CKyvTestref& reference);
    bool Remove(CKyvTestref& reference);
    // Appends every reference in ID order; 0 (the list unchanged) when they cannot be read.
    int LoadAll(std::vector<CKyvTestref>& references);
    // Whether the listed table holds a row whose PersonID is the person's ID. A table that
    // cannot be asked (gone, or without PersonID) holds none; one that cannot be read to the
    // answer (a busy file) is taken to hold one, so that the person is not removed on a guess.
    bool HasPersonRows(const CKyvTestref& reference, const CKyvPerson& person);
    // Drops from the list the references whose table is gone, deleting their rows, and those
    // whose table could not be looked up, keeping their rows; these are counted in `unchecked`
    // when given (the list then does not tell every program that may hold rows). Always true.
    bool PurgeReferences(std::vector<CKyvTestref>& references, int* unchecked = nullptr);
    bool CreateTable();

private:
    CKyvDatabase_SQLite* database_;
};
