#pragma once

#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/CaKyvDataCtrl.h"
#include "data/ParadoxTable.h"

#include <list>
#include <string>

// The statements of the table Persons. Created, owned and deleted by the data manager of groups
// and persons; user-interface thread only.
class CPersonKyvDataCtrl final : public CaKyvDataCtrl<CKyvPerson> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
        "varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country "
        "varchar(50), Phone varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), "
        "DateOfBirth double, Height integer, Weight integer, Created double, AdditionalInfo "
        "text,CustomID varchar(50));";

    // Creates the table when it is missing and installs the change counter on it; the column
    // check is the data manager's call (EnsureColumn).
    explicit CPersonKyvDataCtrl(CKyvDatabase_SQLite* database);

    // Inserts the person with the current time as Created and the next free ID, both written
    // into the person, under the ID of the person's group (which must be set). Throws
    // classlib::Exception when the statement cannot be prepared.
    bool Add(CKyvPerson& person) override;
    // Deletes the person's row; the person's tests are not touched.
    bool Remove(CKyvPerson& person) override;
    // Rewrites every column but ID and Created.
    bool Update(CKyvPerson& person) override;

    // The person's row as it is in the file now, read as the loads read it, and its GroupID: 1
    // when there is one, 0 when there is none, -1 when it could not be read.
    int ReadRow(int id, CKyvPerson& person, int& groupID);
    // Every row whose GroupID is the ID, read as the loads read them (naming no group); false
    // when they could not be read.
    bool ReadGroupRows(int groupID, std::list<CKyvPerson>& persons);

    // Appends the persons whose GroupID is the group's ID, ordered by LastName, each naming the
    // group. False (the group unchanged) when they cannot be read.
    bool LoadGroupPersons(CKyvGroup& group);
    // Reads the whole table in one pass, ordered by LastName, and appends each person to the
    // group of the list whose ID is its GroupID, naming that group; persons of no listed group
    // are not read. The same result as LoadGroupPersons for every group, without a scan of the
    // table per group. False (every group unchanged) when they cannot be read. When `loaded` is
    // given, every person appended is added to it under its ID (and nobody when false).
    bool LoadAllPersons(std::list<CKyvGroup>& groups, CKyvPersonIndex* loaded = nullptr);
    // Adds a column that an older table lacks (the data manager: "Persons", "CustomID",
    // "varchar(50)"). 1 when the column is there afterwards, 0 after a message otherwise.
    int EnsureColumn(const std::string& table, const std::string& column, const std::string& type);
    // Appends the persons of the PERSONS table whose GroupID, as text, equals the group's OldID
    // to the group's persons. The weight is truncated to a whole number, the country kept as it
    // stands. A record that cannot be read is left out and noted on the table (SkipRecord).
    // False (the group as it was) when no person of the group could be read.
    static bool ImportOldPersons(ParadoxTable& table, CKyvGroup& group);
    bool CreateTable();
};
