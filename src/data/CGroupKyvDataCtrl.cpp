/*
 * Keeps groups in the Groups table and turns its rows back into CKyvGroup objects. Each operation
 * prepares its own statement on the handle of the shared database object, and the group passed in
 * carries the values both ways. A full load gathers the rows in a list of its own, repairs old
 * creation times through the ordinary update, and only then hands the groups to the caller. The
 * import from the Paradox format fills a list in memory and writes nothing to the database.
 */
#include "data/CGroupKyvDataCtrl.h"

#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "data/DataCtrlSupport.h"
#include "data/SqlRow.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kAddPrefix = "Adding a group.\n";

// The constructor and CreateTable both come here, so a table made by either has the same columns.
bool Create(CKyvDatabase_SQLite& database) {
    return datactrl::CreateTable(database, CGroupKyvDataCtrl::kCreateSql);
}

// The times of creation this program's versions can have written: from the day count 35000 (late
// 1995) to the last day the class library's dates hold. A note that is some other number (a
// year, a count, a room) is the user's.
constexpr double kEarliestCreated = 35000;
constexpr double kLatestCreated = 2958466; // 1 January 10000

// A creation time that an older version kept in AdditionalInfo: the whole text, blanks around
// it aside, must be a decimal number; a remark that merely begins with digits is no number.
std::optional<double> StoredNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    // The fixed format takes no exponent: "3.5e4" stops at the "e" and is refused below because
    // text is left over. "38000.25" is read to its end and accepted.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The finite test is needed because from_chars also accepts "inf" and "nan" as complete
    // numbers.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

CGroupKyvDataCtrl::CGroupKyvDataCtrl(CKyvDatabase_SQLite* database)
    : CaKyvDataCtrl<CKyvGroup>(database) {
    datactrl::PrepareTable(*database_, "Groups", true, &Create, [] {});
}

bool CGroupKyvDataCtrl::CreateTable() {
    return Create(*database_);
}

// The statement is prepared before an ID is asked for, so a failure there throws with the group
// untouched. After that the new ID and creation time stay in the argument even when binding or the
// insert fails; only a true result means that they belong to a row.
bool CGroupKyvDataCtrl::Add(CKyvGroup& group) {
    SqlStatement stmt(database_->GetHandle(),
                      "INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, "
                      "ContactPhone, ContactEmail, Created, AdditionalInfo) VALUES (?, ?, ?, ?, "
                      "?, ?, ?, ?)");
    if (!stmt.Ok())
        datactrl::ThrowAddFailure(kAddPrefix, stmt.Error());
    const int id = datactrl::NextID(*database_, "GROUPS", kAddPrefix);
    if (id == 0)
        return false;
    group.SetID(id);
    group.SetCreated(datactrl::CreatedNow());
    // The numbers follow the column list of the insert, which differs from that of Update: Created
    // is 7 in both, but the ID is 1 here and 8 there.
    if (!stmt.BindInt(1, group.ID()) || !stmt.BindText(2, group.Name()) ||
        !stmt.BindText(3, group.ContactLastName()) || !stmt.BindText(4, group.ContactFirstName()) ||
        !stmt.BindText(5, group.ContactPhone()) || !stmt.BindText(6, group.ContactEmail()) ||
        !stmt.BindDouble(7, group.Created()) || !stmt.BindText(8, group.AdditionalInfo()))
        return false;
    return datactrl::FinishInsert(stmt, kAddPrefix);
}

// Deletes the group's own row only; CBaseKyvDataManager::RemoveGroup removes the persons first.
bool CGroupKyvDataCtrl::Remove(CKyvGroup& group) {
    return datactrl::RunByKey(*database_, "DELETE FROM Groups WHERE ID = ?", group.ID());
}

// Rewrites every column except the ID, so the argument must hold the complete group and not just
// the changed fields. An ID without a row is no error to SQLite and also gives true; the manager's
// UpdateGroup therefore checks the row beforehand.
bool CGroupKyvDataCtrl::Update(CKyvGroup& group) {
    SqlStatement stmt(database_->GetHandle(),
                      "UPDATE Groups SET Name = ?, ContactLastName = ?, ContactFirstName = ?, "
                      "ContactPhone = ?, ContactEmail = ?, AdditionalInfo = ?, Created = ? WHERE "
                      "ID = ?");
    if (!stmt.Ok())
        return datactrl::Fail(stmt.Error());
    if (!stmt.BindText(1, group.Name()) || !stmt.BindText(2, group.ContactLastName()) ||
        !stmt.BindText(3, group.ContactFirstName()) || !stmt.BindText(4, group.ContactPhone()) ||
        !stmt.BindText(5, group.ContactEmail()) || !stmt.BindText(6, group.AdditionalInfo()) ||
        !stmt.BindDouble(7, group.Created()) || !stmt.BindInt(8, group.ID()))
        return false;
    if (!stmt.StepDone())
        return datactrl::Fail(stmt.Error());
    return true;
}

// Gives 1 when the row was read, 0 when no row has the ID and -1 on an error, and changes the
// group only for 1. It shows no message itself, and takes the values as the file has them, without
// the repair that LoadAll makes.
int CGroupKyvDataCtrl::ReadRow(int id, CKyvGroup& group) {
    SqlStatement stmt(database_->GetHandle(), "SELECT * FROM Groups WHERE ID = ?");
    if (!stmt.Ok() || !stmt.BindInt(1, id))
        return -1;
    const int rc = stmt.Step();
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? 0 : -1;
    const SqlRow row(stmt.Handle());
    group.SetID(row.Int(stmt.Column("ID")));
    group.SetName(row.Text(stmt.Column("Name")));
    group.SetContactLastName(row.Text(stmt.Column("ContactLastName")));
    group.SetContactFirstName(row.Text(stmt.Column("ContactFirstName")));
    group.SetContactPhone(row.Text(stmt.Column("ContactPhone")));
    group.SetContactEmail(row.Text(stmt.Column("ContactEmail")));
    group.SetCreated(row.Double(stmt.Column("Created")));
    group.SetAdditionalInfo(row.Text(stmt.Column("AdditionalInfo")));
    return 1;
}

int CGroupKyvDataCtrl::LoadAll(std::list<CKyvGroup>& groups) {
    SqlStatement stmt(database_->GetHandle(), "Select * FROM GROUPS ORDER BY Name ASC");
    if (!stmt.Ok()) {
        datactrl::Fail(stmt.Error());
        return 0;
    }
    // The select names no columns, so their positions are looked up by name, once for all rows.
    const int id = stmt.Column("ID"), name = stmt.Column("Name"),
              lastName = stmt.Column("ContactLastName"),
              firstName = stmt.Column("ContactFirstName"), phone = stmt.Column("ContactPhone"),
              email = stmt.Column("ContactEmail"), created = stmt.Column("Created"),
              info = stmt.Column("AdditionalInfo");
    std::list<CKyvGroup> loaded;
    int rc;
    {
        const SqlConnectionLock lock(database_->GetHandle());
        const SqlRow row(stmt.Handle());
        while ((rc = stmt.Step()) == SQLITE_ROW) {
            CKyvGroup& group = loaded.emplace_back();
            group.SetID(row.Int(id));
            group.SetName(row.Text(name));
            group.SetContactLastName(row.Text(lastName));
            group.SetContactFirstName(row.Text(firstName));
            group.SetContactPhone(row.Text(phone));
            group.SetContactEmail(row.Text(email));
            group.SetCreated(row.Double(created));
            group.SetAdditionalInfo(row.Text(info));
        }
    }
    // Anything but the regular end discards the rows read so far: an error after 40 groups adds
    // none of them. An empty table ends regularly and gives 1.
    if (rc != SQLITE_DONE) {
        datactrl::Fail(stmt.Error());
        return 0;
    }
    // The select has reached its end and the lock is released by now, so the updates do not alter
    // a table that is still being walked. The name order holds, since the repair leaves names
    // alone.
    RepairCreatedDates(loaded);
    // Splicing moves the list nodes without copying, so the groups keep their addresses.
    groups.splice(groups.end(), loaded);
    return 1;
}

// Moves a creation time out of AdditionalInfo: " 38000.25 " becomes Created 38000.25 with the text
// emptied, and the row is rewritten. The emptied text is no number, so a repaired group is passed
// over at the next load.
bool CGroupKyvDataCtrl::RepairCreatedDates(std::list<CKyvGroup>& groups) {
    for (CKyvGroup& group : groups) {
        const std::optional<double> created = StoredNumber(group.AdditionalInfo());
        // The lower limit is included and the upper one is not: 35000 is taken, while 2958466 and
        // a note such as "2004" stay as text.
        if (!created || *created < kEarliestCreated || *created >= kLatestCreated)
            continue;
        const CKyvGroup before = group;
        group.SetCreated(*created);
        group.SetAdditionalInfo("");
        // A row that could not be rewritten (another program writes the file just now) keeps
        // its old form in memory too, and is repaired at a later load: nothing the user did
        // failed, so nothing is told, also not during a reload that the change poll started.
        classlib::MessageGathering quiet;
        const bool rewritten = Update(group);
        quiet.Finish();
        if (!rewritten)
            group = before;
    }
    return true;
}

// The old key goes into OldID; the ID is left for Add to assign. Groups are appended to the
// caller's list only at the end.
bool CGroupKyvDataCtrl::ImportOldGroups(ParadoxTable& table, std::list<CKyvGroup>& groups) {
    std::list<CKyvGroup> read;
    // A record that cannot be read is left out and noted on the table; the others are read.
    for (int row = 0; row < table.RecordCount(); ++row) {
        CKyvGroup& group = read.emplace_back();
        try {
            // A refused record is turned into the same exception as an unreadable field, so both
            // take the one path below.
            if (!table.ReadRecord(row))
                throw ParadoxTable::Error("The record cannot be read.");
            group.SetOldID(table.Text("ID"));
            group.SetName(table.Text("Name"));
            group.SetContactFirstName(table.Text("ContactFirstName"));
            group.SetContactLastName(table.Text("ContactLastName"));
            group.SetContactPhone(table.Text("ContactPhone"));
            group.SetAdditionalInfo(table.Text("AdditionalInfo"));
            group.SetContactEmail(table.Text("ContactEmail"));
            group.SetCreated(table.DateTime("Created"));
        } catch (const ParadoxTable::Error&) {
            // The group was put in the list before it was filled, so it is the last element here,
            // and removing it leaves no half-read group behind.
            read.pop_back();
            table.SkipRecord(row);
        }
    }
    // False means that not one record was read, which includes a table without records. With one
    // bad record out of five, four are appended and the answer is true.
    if (read.empty())
        return false;
    groups.splice(groups.end(), read);
    return true;
}
