/*
 * Moves persons between CKyvPerson objects and rows of the table Persons, and takes them over from
 * an older Paradox table. Writing binds the object's fields to numbered parameters; reading looks
 * the columns up by name once per statement and then fills one person per row. The list reads
 * collect into lists of their own and hand them over only after the last row, so a failed read
 * leaves the caller's groups and lists as they were. Add and Update need a person that names a
 * group, because GroupID is taken from it.
 */
#include "data/CPersonKyvDataCtrl.h"

#include "data/DataCtrlSupport.h"
#include "data/SqlRow.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <list>
#include <unordered_map>
#include <utility>

namespace {

constexpr const char* kAddPrefix = "Adding a person.\n";

// A free function, so that the constructor can pass its address to PrepareTable; the member
// CreateTable goes through it too, which keeps one definition of the table.
bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CPersonKyvDataCtrl::kCreateSql);
}

// Positions of the columns a person is read from (column 9, GroupID, is not read into it).
struct PersonColumns {
    // The statements select every column, so positions follow the table as it stands in the file,
    // where a column added by EnsureColumn comes last whatever its place in kCreateSql. Finding
    // the positions once per statement spares a search by name on each row.
    explicit PersonColumns(const SqlStatement& stmt)
        : id(stmt.Column("ID")), lastName(stmt.Column("LastName")),
          firstName(stmt.Column("FirstName")), street(stmt.Column("StreetAddress")),
          postCode(stmt.Column("PostCode")), town(stmt.Column("Town")),
          country(stmt.Column("Country")), phone(stmt.Column("Phone")), email(stmt.Column("EMail")),
          sex(stmt.Column("Sex")), birth(stmt.Column("DateOfBirth")), height(stmt.Column("Height")),
          weight(stmt.Column("Weight")), created(stmt.Column("Created")),
          info(stmt.Column("AdditionalInfo")), customID(stmt.Column("CustomID")) {}
    int id, lastName, firstName, street, postCode, town, country, phone, email, sex, birth, height,
        weight, created, info, customID;
};

// Fills a person constructed in place from the current row; each text is copied once, out of
// SQLite, and moved into the person.
void ReadPerson(const SqlStatement& stmt, const PersonColumns& c, CKyvPerson& person) {
    // The statement must stand on a row, so this may run only after Step has given SQLITE_ROW.
    const SqlRow row(stmt.Handle());
    person.SetID(row.Int(c.id));
    person.SetLastName(row.Text(c.lastName));
    person.SetFirstName(row.Text(c.firstName));
    person.SetStreetAddress(row.Text(c.street));
    person.SetPostCode(row.Text(c.postCode));
    person.SetTown(row.Text(c.town));
    person.SetCountry(row.Text(c.country));
    person.SetPhone(row.Text(c.phone));
    person.SetEMail(row.Text(c.email));
    person.SetSex(row.Text(c.sex));
    person.SetDateOfBirth(row.Double(c.birth));
    person.SetHeight(row.Int(c.height));
    person.SetWeight(row.Int(c.weight));
    person.SetCreated(row.Double(c.created));
    person.SetAdditionalInfo(row.Text(c.info));
    person.SetCustomID(row.Text(c.customID));
}

} // namespace

CPersonKyvDataCtrl::CPersonKyvDataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvPerson>(database) {
    datactrl::PrepareTable(*database_, "Persons", true, &Create, [] {});
}

bool CPersonKyvDataCtrl::CreateTable() {
    return Create(*database_);
}

int CPersonKyvDataCtrl::EnsureColumn(const std::string& table, const std::string& column,
                                     const std::string& type) {
    return datactrl::EnsureColumn(*database_, table, column, type);
}

bool CPersonKyvDataCtrl::Add(CKyvPerson& person) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, "
                      "Town, Country, Phone, Email, GroupID, Sex, DateOfBirth, Height, Weight, "
                      "AdditionalInfo, Created, CustomID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    // Tested before an ID is asked for, so a person without a group comes back unchanged.
    if (!person.Group())
        return false;
    const int id = datactrl::NextID(*database_, "PERSONS", kAddPrefix);
    if (id == 0)
        return false;
    // Both values are set before the insert, since the binds below read them back from the person.
    // When a bind or the insert then fails, the person keeps them, so a set ID alone does not
    // prove that a row exists.
    person.SetCreated(datactrl::CreatedNow());
    person.SetID(id);
    // The numbers follow the column list of the INSERT, not the table: AdditionalInfo is 15 and
    // Created 16 here, while kCreateSql names them the other way round. A column put into the
    // middle of the list shifts every number after it.
    if (!stmt.BindInt(1, person.ID()) || !stmt.BindText(2, person.LastName()) ||
        !stmt.BindText(3, person.FirstName()) || !stmt.BindText(4, person.StreetAddress()) ||
        !stmt.BindText(5, person.PostCode()) || !stmt.BindText(6, person.Town()) ||
        !stmt.BindText(7, person.Country()) || !stmt.BindText(8, person.Phone()) ||
        !stmt.BindText(9, person.EMail()) || !stmt.BindInt(10, person.Group()->ID()) ||
        !stmt.BindText(11, person.Sex()) || !stmt.BindDouble(12, person.DateOfBirth()) ||
        !stmt.BindInt(13, person.Height()) || !stmt.BindInt(14, person.Weight()) ||
        !stmt.BindText(15, person.AdditionalInfo()) || !stmt.BindDouble(16, person.Created()) ||
        !stmt.BindText(17, person.CustomID()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

bool CPersonKyvDataCtrl::Remove(CKyvPerson& person) {
    return datactrl::RunByKey(*database_, "DELETE FROM Persons WHERE ID = ?", person.ID());
}

bool CPersonKyvDataCtrl::Update(CKyvPerson& person) {
    SqlStatement stmt(database_->GetHandle(),
                      "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, "
                      "PostCode = ?, Town = ?, Country = ?, Phone = ?, Email = ?, GroupID = ?, "
                      "Sex = ?, DateOfBirth = ?, Height = ?, Weight = ?, AdditionalInfo = ?, "
                      "CustomID = ? WHERE ID = ?");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    if (!person.Group())
        return false;
    // GroupID comes from the group the person names now, so this call also stores a move to
    // another group. The ID is number 16, the last, because it belongs to the WHERE clause.
    if (!stmt.BindText(1, person.LastName()) || !stmt.BindText(2, person.FirstName()) ||
        !stmt.BindText(3, person.StreetAddress()) || !stmt.BindText(4, person.PostCode()) ||
        !stmt.BindText(5, person.Town()) || !stmt.BindText(6, person.Country()) ||
        !stmt.BindText(7, person.Phone()) || !stmt.BindText(8, person.EMail()) ||
        !stmt.BindInt(9, person.Group()->ID()) || !stmt.BindText(10, person.Sex()) ||
        !stmt.BindDouble(11, person.DateOfBirth()) || !stmt.BindInt(12, person.Height()) ||
        !stmt.BindInt(13, person.Weight()) || !stmt.BindText(14, person.AdditionalInfo()) ||
        !stmt.BindText(15, person.CustomID()) || !stmt.BindInt(16, person.ID()))
        return false;
    if (!stmt.StepDone())
        return datactrl::Fail(stmt.Error());
    return true;
}

int CPersonKyvDataCtrl::ReadRow(int id, CKyvPerson& person, int& groupID) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM Persons WHERE ID = ?");
    if (!stmt.Ok() || !stmt.BindInt(1, id))
        return -1;
    const PersonColumns columns(stmt);
    const int rc = stmt.Step();
    // SQLITE_DONE at the first step means that no row has this ID, hence 0; another code is a
    // failure, hence -1. Either way `person` and `groupID` are untouched. One step is enough, as
    // ID is the primary key.
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? 0 : -1;
    ReadPerson(stmt, columns, person);
    groupID = SqlRow(stmt.Handle()).Int(stmt.Column("GroupID"));
    return 1;
}

bool CPersonKyvDataCtrl::ReadGroupRows(int groupID, std::list<CKyvPerson>& persons) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM Persons WHERE GroupID = ?");
    if (!stmt.Ok() || !stmt.BindInt(1, groupID))
        return false;
    const PersonColumns columns(stmt);
    std::list<CKyvPerson> read;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        ReadPerson(stmt, columns, read.emplace_back(nullptr));
    if (rc != SQLITE_DONE)
        return false;
    // Relinks the nodes behind those already in the list, without copying a person.
    persons.splice(persons.end(), read);
    return true;
}

bool CPersonKyvDataCtrl::LoadGroupPersons(CKyvGroup& group) {
    SqlStatement stmt(database_->GetHandle(),
                      "SELECT * FROM PERSONS WHERE (GroupID = ?) ORDER BY LastName ASC");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    if (!stmt.BindInt(1, group.ID()))
        return false;
    const PersonColumns columns(stmt);
    std::list<CKyvPerson> loaded;
    int rc;
    {
        // Held over the whole loop, so that stepping and reading the columns of a row stay
        // together; the block ends it before the failure is reported or the group is changed.
        const SqlConnectionLock lock(database_->GetHandle());
        while ((rc = stmt.Step()) == SQLITE_ROW)
            ReadPerson(stmt, columns, loaded.emplace_back(&group));
    }
    if (rc != SQLITE_DONE)
        return datactrl::Fail(stmt.Error());
    group.AppendPersons(std::move(loaded));
    return true;
}

bool CPersonKyvDataCtrl::LoadAllPersons(std::list<CKyvGroup>& groups, CKyvPersonIndex* loaded) {
    SqlStatement stmt(database_->LoadHandle(), "SELECT * FROM PERSONS ORDER BY LastName ASC");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    struct Pending {
        CKyvGroup* group;
        std::list<CKyvPerson> persons;
    };
    std::unordered_map<int, Pending> pending;
    pending.reserve(groups.size());
    // The map points at the caller's groups, so the list must keep them while this runs. Of two
    // groups with the same ID, try_emplace keeps the first, and only that one receives persons.
    for (CKyvGroup& group : groups)
        pending.try_emplace(group.ID(), Pending{&group, {}});
    const PersonColumns columns(stmt);
    const int groupID = stmt.Column("GroupID");
    int rc;
    {
        // Locks the connection the statement was prepared on, which comes from LoadHandle here and
        // not from GetHandle.
        const SqlConnectionLock lock(stmt.Connection());
        while ((rc = stmt.Step()) == SQLITE_ROW) {
            const auto found = pending.find(SqlRow(stmt.Handle()).Int(groupID));
            if (found == pending.end())
                continue; // a person of no loaded group is not loaded, as per group
            Pending& entry = found->second;
            // Rows arrive sorted over the whole table, and appending keeps that order within each
            // group: rows A (group 2), B (group 1), C (group 2) give group 2 the list A, C.
            CKyvPerson& person = entry.persons.emplace_back(entry.group);
            ReadPerson(stmt, columns, person);
            // Added only after ReadPerson, which sets the ID used as the key. The index holds the
            // address of a list element, which stays the same while the list grows or is moved.
            if (loaded)
                loaded->Add(person.ID(), &person);
        }
    }
    // The persons read so far are freed with `pending`, so the index must not keep their
    // addresses. It is replaced by an empty one, which also drops entries it held before the call.
    if (rc != SQLITE_DONE) {
        if (loaded)
            *loaded = CKyvPersonIndex();
        return datactrl::Fail(stmt.Error());
    }
    // The map has no useful order, but each group gets just its own list, so the order of the
    // groups does not matter.
    for (auto& [id, entry] : pending)
        entry.group->AppendPersons(std::move(entry.persons));
    return true;
}

bool CPersonKyvDataCtrl::ImportOldPersons(ParadoxTable& table, CKyvGroup& group) {
    std::list<CKyvPerson> read;
    // A record that cannot be read is left out and noted on the table; the others are read.
    for (int row = 0; row < table.RecordCount(); ++row) {
        try {
            // A false result is turned into the exception that the field reads can raise, so one
            // handler notes both kinds of failure.
            if (!table.ReadRecord(row))
                throw ParadoxTable::Error("The record cannot be read.");
            // A record of another group is passed over without being noted as skipped.
            if (table.Text("GroupID") != group.OldID())
                continue;
        } catch (const ParadoxTable::Error&) {
            table.SkipRecord(row);
            continue;
        }
        // Added before its fields are read; if one of them fails, this half-filled person is still
        // the last element and pop_back takes out exactly that one.
        CKyvPerson& person = read.emplace_back(&group);
        try {
            // The old key is kept as text in OldID; no new ID is given here.
            person.SetOldID(table.Text("ID"));
            person.SetFirstName(table.Text("FirstName"));
            person.SetLastName(table.Text("LastName"));
            person.SetStreetAddress(table.Text("StreetAddress"));
            person.SetPostCode(table.Text("PostCode"));
            person.SetTown(table.Text("Town"));
            person.SetCountry(table.Text("Country"));
            person.SetPhone(table.Text("Phone"));
            person.SetEMail(table.Text("Email"));
            person.SetSex(table.Text("Sex"));
            person.SetDateOfBirth(table.DateTime("DateOfBirth"));
            // The old weight's unit is not known: it is kept as a whole number.
            person.SetWeight(table.WholeNumber("Weight"));
            person.SetHeight(table.WholeNumber("Height"));
            person.SetAdditionalInfo(table.Text("AdditionalInfo"));
            person.SetCreated(table.DateTime("Created"));
        } catch (const ParadoxTable::Error&) {
            read.pop_back();
            table.SkipRecord(row);
        }
    }
    // The group is touched only after the last record, and AddPerson is handed each person in
    // table order.
    for (const CKyvPerson& person : read)
        group.AddPerson(person);
    return !read.empty();
}
