#pragma once

#include "data/CKyvGroup.h"
#include "data/CaKyvDataCtrl.h"
#include "data/ParadoxTable.h"

#include <list>

// The statements of the table Groups. Created, owned and deleted by the data manager of groups
// and persons; user-interface thread only.
class CGroupKyvDataCtrl final : public CaKyvDataCtrl<CKyvGroup> {
public:
    static constexpr const char* kCreateSql =
        "CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), "
        "ContactLastName varchar(50), ContactFirstName varchar(25), ContactPhone varchar(20), "
        "ContactEmail varchar(50), Created double, AdditionalInfo text );";

    // Creates the table when it is missing and installs the change counter on it.
    explicit CGroupKyvDataCtrl(CKyvDatabase_SQLite* database);

    // Inserts the group with the next free ID and the current time as Created, both written
    // into the group. Throws classlib::Exception when the statement cannot be prepared.
    bool Add(CKyvGroup& group) override;
    // Deletes the group's row; its persons are not touched.
    bool Remove(CKyvGroup& group) override;
    // Rewrites every column but ID, Created included.
    bool Update(CKyvGroup& group) override;

    // The group's row as it is in the file now, read as LoadAll reads it: 1 when there is one,
    // 0 when there is none, -1 when it could not be read.
    int ReadRow(int id, CKyvGroup& group);

    // Appends every group ordered by Name, then repairs creation times kept in AdditionalInfo.
    // 0 (the list unchanged) when the groups cannot be read.
    int LoadAll(std::list<CKyvGroup>& groups);
    // A group whose AdditionalInfo is, as a whole, a non-zero number takes it as its Created;
    // its AdditionalInfo becomes empty and the row is rewritten. Always true.
    bool RepairCreatedDates(std::list<CKyvGroup>& groups);
    // Appends every group of the earlier database's GROUPS table, each with the old ID as its
    // OldID; a record that cannot be read is left out and noted on the table (SkipRecord).
    // False (the list as it was) when no group could be read.
    static bool ImportOldGroups(ParadoxTable& table, std::list<CKyvGroup>& groups);
    bool CreateTable();
};
