/*
 * Holds the groups of a database and their persons in memory beside their rows, and keeps the two
 * in step. Adding and removing go to the file first; the records in memory change once the write
 * has gone through. Because other programs may share the file, updates and removals first compare
 * the row's creation time with the one read, and updates from a copy also compare its fields. A
 * reload reads into a list of its own and swaps it in only when the read succeeded. The import of
 * an old Paradox database uses the same lookup and add calls as normal editing.
 */
#include "data/CBaseKyvDataManager.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "data/ParadoxTable.h"
#include "data/SqlRow.h"
#include "data/SqlSavepoint.h"
#include "data/SqlStatement.h"

#include <sqlite3.h>

#include <cstddef>
#include <exception>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// The stored records are never const; the group hands its persons out read-only only so that
// nobody reorders its list behind its cursor.
CKyvPerson* Stored(const CKyvPerson& person) {
    return const_cast<CKyvPerson*>(&person);
}

// IDs and creation times take no part, so an imported group that has no row yet can match a stored
// one by its content alone.
bool EqualGroups(const CKyvGroup& a, const CKyvGroup& b) {
    return a.Name() == b.Name() && a.ContactLastName() == b.ContactLastName() &&
           a.ContactFirstName() == b.ContactFirstName() && a.ContactPhone() == b.ContactPhone() &&
           a.ContactEmail() == b.ContactEmail() && a.AdditionalInfo() == b.AdditionalInfo();
}

// The numbers are compared exactly: the same name with another weight counts as a different
// person. The group is not compared either; FindEqualPerson narrows the search to one group
// beforehand.
bool EqualPersons(const CKyvPerson& a, const CKyvPerson& b) {
    return a.LastName() == b.LastName() && a.FirstName() == b.FirstName() &&
           a.StreetAddress() == b.StreetAddress() && a.PostCode() == b.PostCode() &&
           a.Town() == b.Town() && a.Country() == b.Country() && a.Phone() == b.Phone() &&
           a.EMail() == b.EMail() && a.Sex() == b.Sex() &&
           a.AdditionalInfo() == b.AdditionalInfo() && a.DateOfBirth() == b.DateOfBirth() &&
           a.Height() == b.Height() && a.Weight() == b.Weight();
}

} // namespace

// Shows the error itself, so the callers can chain it with && and simply return false.
bool CBaseKyvDataManager::Began(const SqlSavepoint& write) {
    if (write.Ok())
        return true;
    classlib::ShowMessage(write.Error());
    return false;
}

// The last link of a write: a caller that stops earlier leaves the savepoint unreleased, and
// changes its records in memory only after this has returned true.
bool CBaseKyvDataManager::Released(SqlSavepoint& write) {
    if (write.Release())
        return true;
    classlib::ShowMessage(write.Error());
    return false;
}

// Asks whether the row under this ID is still the record that was read. With Created as identity
// the query is SELECT 1, the quoted Created, FROM the table WHERE ID = ?. Other covers a missing
// row as well as one with different values; Unreadable means that the question failed and fills
// the error text if the caller wants it.
CBaseKyvDataManager::RowState CBaseKyvDataManager::StateOfRow(const char* table, int id,
                                                              const std::vector<RowValue>& identity,
                                                              std::string* error) {
    // The constant keeps the column list valid when no identity is given, and it shifts the rest
    // by one: identity[0] is read from column 1, identity[1] from column 2.
    std::string columns = "1";
    for (const RowValue& value : identity)
        columns += ", " + QuoteIdentifier(value.column);
    SqlStatement stmt(database_->GetHandle(),
                      "SELECT " + columns + " FROM " + QuoteIdentifier(table) + " WHERE ID = ?");
    // A question that cannot be asked (no such table) is left to the write itself, whose own
    // statement then fails the way its callers know.
    if (!stmt.Ok())
        return RowState::Same;
    if (!stmt.BindInt(1, id)) {
        if (error)
            *error = stmt.Error();
        return RowState::Unreadable;
    }
    switch (stmt.Step()) {
    case SQLITE_ROW:
        break;
    case SQLITE_DONE:
        return RowState::Other;
    default:
        if (error)
            *error = stmt.Error();
        return RowState::Unreadable;
    }
    const SqlRow row(stmt.Handle());
    for (std::size_t i = 0; i < identity.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        const auto& value = identity[i].value;
        // Each value is compared in the type it was read in, anything but int and double as text.
        // Doubles must match exactly, so the caller has to pass the value as it came from the row,
        // not a recomputed or rounded one.
        const bool same = std::visit(
            [&row, column](const auto& read) {
                using Value = std::decay_t<decltype(read)>;
                if constexpr (std::is_same_v<Value, int>)
                    return row.Int(column) == read;
                else if constexpr (std::is_same_v<Value, double>)
                    return row.Double(column) == read;
                else
                    return row.Text(column) == read;
            },
            value);
        if (!same)
            return RowState::Other; // the ID was handed out again
    }
    return RowState::Same;
}

// Turns the row's state into a yes or no and tells the user about every no. Only a row that is
// gone or replaced sets parentRemoved_; a failed read says nothing about the row, so it just shows
// its error.
bool CBaseKyvDataManager::StillStored(const char* table, int id,
                                      const std::vector<RowValue>& identity,
                                      const std::string& what) {
    std::string error;
    switch (StateOfRow(table, id, identity, &error)) {
    case RowState::Same:
        return true;
    case RowState::Other:
        parentRemoved_ = true;
        classlib::ShowMessage(what + "\nwas removed by another program that uses this database.");
        return false;
    case RowState::Unreadable:
        break;
    }
    classlib::ShowMessage(error);
    return false;
}

bool CBaseKyvDataManager::GroupStillStored(CKyvGroup& group) {
    // The stored group is the one read, whatever the argument carries.
    const CKyvGroup* stored = StoredGroupWithID(group.ID());
    const CKyvGroup& read = stored ? *stored : group;
    // If group 7 is deleted elsewhere and a new group gets ID 7, its Created differs from the one
    // read, and the group here counts as removed.
    return StillStored("Groups", group.ID(), {{"Created", read.Created()}}, Named(read));
}

// Without a stored counterpart (no group, or a group that is not stored) the argument's own
// creation time is compared.
bool CBaseKyvDataManager::PersonStillStored(CKyvPerson& person) {
    const CKyvPerson* stored = StoredPerson(person);
    const CKyvPerson& read = stored ? *stored : person;
    return StillStored("Persons", person.ID(), {{"Created", read.Created()}}, Named(read));
}

namespace {

// "Town: Maribor" for each field whose text the file holds now, differing from the one read.
struct Changes {
    // Each entry starts with its own line break, so the text can be appended straight to a
    // heading, and an empty string means that nothing differs.
    std::string lines;
    void Text(const char* label, const std::string& now, const std::string& read) {
        if (now != read)
            lines += std::string("\n") + label + ": " + (now.empty() ? "(empty)" : now);
    }
    // Compares the raw numbers, not the shown text, so a change too small to appear in the
    // formatted value still counts.
    void Number(const char* label, double now, double read, const std::string& shown) {
        if (now != read)
            lines += std::string("\n") + label + ": " + shown;
    }
};

} // namespace

void CBaseKyvDataManager::TellChangedElsewhere(const std::string& what,
                                               const std::string& changes) {
    // The update calls clear this flag at their start, so after a false result it tells a change
    // made elsewhere from another failure.
    changedElsewhere_ = true;
    classlib::ShowMessage(
        what +
        "\nwas changed by another program that uses this database since it was read here. "
        "Nothing was written.\n\nStored now:" +
        changes + "\n\nOpen it again to make your changes.");
}

// Compares the row as it is now with the stored group as it was read; the caller's new values play
// no part. On a difference the stored group takes over the row's values, so a later attempt is
// measured against what the user has just been shown.
bool CBaseKyvDataManager::GroupUnchanged(CKyvGroup& stored) {
    CKyvGroup row;
    const int read = groupsCtrl_->ReadRow(stored.ID(), row);
    // ReadRow answers below zero for an error and zero for no row.
    if (read < 0) {
        classlib::ShowMessage(SqlErrorText(database_->GetHandle()));
        return false;
    }
    if (read == 0)
        return true; // told by the identity check before
    Changes changes;
    changes.Text("Group name", row.Name(), stored.Name());
    changes.Text("Contact first name", row.ContactFirstName(), stored.ContactFirstName());
    changes.Text("Contact last name", row.ContactLastName(), stored.ContactLastName());
    changes.Text("Phone", row.ContactPhone(), stored.ContactPhone());
    changes.Text("E-mail", row.ContactEmail(), stored.ContactEmail());
    changes.Text("Additional info", row.AdditionalInfo(), stored.AdditionalInfo());
    if (changes.lines.empty())
        return true;
    TellChangedElsewhere(Named(stored), changes.lines);
    stored.SetName(row.Name());
    stored.SetContactFirstName(row.ContactFirstName());
    stored.SetContactLastName(row.ContactLastName());
    stored.SetContactPhone(row.ContactPhone());
    stored.SetContactEmail(row.ContactEmail());
    stored.SetAdditionalInfo(row.AdditionalInfo());
    return false;
}

// Works as GroupUnchanged does, with the group membership compared as well.
bool CBaseKyvDataManager::PersonUnchanged(CKyvPerson& stored) {
    // The row is read without a group; the ID of its group comes back separately, to be compared
    // with that of the stored person's group.
    CKyvPerson row(nullptr);
    int groupID = 0;
    const int read = personsCtrl_->ReadRow(stored.ID(), row, groupID);
    if (read < 0) {
        classlib::ShowMessage(SqlErrorText(database_->GetHandle()));
        return false;
    }
    if (read == 0)
        return true; // told by the identity check before
    Changes changes;
    changes.Text("First name", row.FirstName(), stored.FirstName());
    changes.Text("Last name", row.LastName(), stored.LastName());
    changes.Text("Street address", row.StreetAddress(), stored.StreetAddress());
    changes.Text("Post code", row.PostCode(), stored.PostCode());
    changes.Text("Town", row.Town(), stored.Town());
    changes.Text("Country", row.Country(), stored.Country());
    changes.Text("Phone", row.Phone(), stored.Phone());
    changes.Text("E-mail", row.EMail(), stored.EMail());
    changes.Text("Person ID", row.CustomID(), stored.CustomID());
    changes.Text("Sex", row.Sex(), stored.Sex());
    changes.Number("Birth date", row.DateOfBirth(), stored.DateOfBirth(),
                   classlib::DateToString(row.DateOfBirth()));
    changes.Number("Height", row.Height(), stored.Height(), std::to_string(row.Height()) + " cm");
    // The weight is divided by 1000 for display only: a stored 72500 is 72.5 kg.
    changes.Number("Weight", row.Weight(), stored.Weight(),
                   classlib::FloatToStr(row.Weight() / 1000.0) + " kg");
    changes.Text("Additional info", row.AdditionalInfo(), stored.AdditionalInfo());
    // A stored person without a group cannot count as moved.
    const bool moved = stored.Group() && groupID != stored.Group()->ID();
    if (moved)
        changes.lines += "\nGroup: another group";
    if (changes.lines.empty())
        return true;
    TellChangedElsewhere(Named(stored), changes.lines);
    // The stored person takes the row; one moved to another group is moved by the next reload.
    CKyvGroup* group = stored.Group();
    // The assignment below replaces the whole record, so the values that must outlast it are set
    // aside here and put back afterwards, together with the group pointer.
    const double ratio = stored.FlightContractionBaseline();
    const std::string oldID = stored.OldID();
    stored = row;
    stored.SetGroup(group);
    stored.SetFlightContractionBaseline(ratio);
    stored.SetOldID(oldID);
    return false;
}

std::string CBaseKyvDataManager::Named(const CKyvPerson& person) {
    return "Person '" + person.FirstName() + " " + person.LastName() + "'";
}

std::string CBaseKyvDataManager::Named(const CKyvGroup& group) {
    return "Group '" + group.Name() + "'";
}

// groups_ has to be declared before cursor_ in the class, because members are built in that order
// and the cursor starts at the list's end. The controllers take a plain pointer to the database,
// and the column is ensured through the person controller, so this order is fixed. No records are
// read here; LoadStoredGroups does that.
CBaseKyvDataManager::CBaseKyvDataManager(std::unique_ptr<CKyvDatabase_SQLite> database)
    : cursor_(groups_.end()), database_(std::move(database)) {
    CreateGroupAndPersonControllers();
    EnsurePersonColumn("Persons", "CustomID", "varchar(50)");
}

// Indexes the persons while they are loaded, so no second pass is needed, and seals the index once
// the last one is in.
void CBaseKyvDataManager::LoadStoredGroups(const std::function<void()>& beforePersons) {
    LoadGroups(&loadedPersons_, beforePersons);
    loadedPersons_.Seal();
}

CBaseKyvDataManager::~CBaseKyvDataManager() {
    // A std::thread destroyed while still joinable ends the program. After it, the open batch goes
    // before the connection it belongs to, and the controllers go before the database they point
    // to.
    if (releaser_.joinable())
        releaser_.join();
    batch_.reset();
    groupsCtrl_.reset();
    personsCtrl_.reset();
    database_.reset();
}

void CBaseKyvDataManager::CreateGroupAndPersonControllers() {
    groupsCtrl_ = std::make_unique<CGroupKyvDataCtrl>(database_.get());
    personsCtrl_ = std::make_unique<CPersonKyvDataCtrl>(database_.get());
}

// Frees the replaced records on a thread of its own, so that the caller need not wait for it. The
// previous thread is joined first, since assigning to a joinable std::thread ends the program.
// While keepRetired_ is above zero the records stay for a later call.
void CBaseKyvDataManager::ReleaseRetired() {
    if (releaser_.joinable())
        releaser_.join();
    if (retired_.empty() || keepRetired_ > 0)
        return;
    try {
        releaser_ = std::thread([records = std::move(retired_)]() mutable { records.clear(); });
    } catch (const std::system_error&) {
        // Without a thread they go here and now. (A moved-from vector is left empty.)
    }
    retired_.clear();
}

// Replaces the controllers first and then reads through the new ones. On false the old groups are
// still in place.
bool CBaseKyvDataManager::Reload() {
    RecreateGroupAndPersonControllers();
    return ReloadGroups();
}

// The column check is repeated because the person controller is a new object.
void CBaseKyvDataManager::RecreateGroupAndPersonControllers() {
    groupsCtrl_.reset();
    personsCtrl_.reset();
    CreateGroupAndPersonControllers();
    EnsurePersonColumn("Persons", "CustomID", "varchar(50)");
}

bool CBaseKyvDataManager::ReloadGroups(const std::function<void()>& beforePersons) {
    // Read beside the stored records, which stay (with the walk's place) when the read fails.
    std::list<CKyvGroup> loaded;
    CKyvPersonIndex persons;
    if (!ReadGroups(loaded, persons, beforePersons))
        return false;
    // Moving a std::list hands over its nodes, so the groups keep their addresses and the persons'
    // pointers to them stay valid.
    TakeGroups(std::move(loaded));
    return true;
}

// The groups must come first, since the persons are filed into them. The callback runs between the
// two reads, and only when the groups were read.
bool CBaseKyvDataManager::ReadGroups(std::list<CKyvGroup>& loaded, CKyvPersonIndex& persons,
                                     const std::function<void()>& beforePersons) {
    if (groupsCtrl_->LoadAll(loaded) != 1)
        return false;
    if (beforePersons)
        beforePersons();
    if (!personsCtrl_->LoadAllPersons(loaded, &persons))
        return false;
    persons.Seal();
    return true;
}

void CBaseKyvDataManager::TakeGroups(std::list<CKyvGroup>&& loaded) {
    // Freed once the new records are in (ReleaseRetired, after the tests' reload).
    Retire(std::move(groups_));
    groups_ = std::move(loaded);
    // The old position belonged to the replaced list. At the end, NextGroup gives null until
    // FirstGroup starts a new walk.
    cursor_ = groups_.end();
}

bool CBaseKyvDataManager::LoadGroups() {
    return LoadGroups(nullptr);
}

// Fills groups_ directly, unlike ReloadGroups. The index may be null, as it is from the overload
// without arguments. The reader lives until the function returns, so it spans both loads.
bool CBaseKyvDataManager::LoadGroups(CKyvPersonIndex* loaded,
                                     const std::function<void()>& beforePersons) {
    // The persons are read through the loads' connection (see LoadReader).
    const CKyvDatabase_SQLite::LoadReader reader(*database_);
    groupsCtrl_->LoadAll(groups_);
    if (beforePersons)
        beforePersons();
    // One pass over the persons for all groups, rather than a scan of the table per group.
    personsCtrl_->LoadAllPersons(groups_, loaded);
    return true;
}

// Writes the row first and keeps a copy only when that succeeded. A null result means that nothing
// was added to the list; the caller goes on with the returned group, not with its own object.
CKyvGroup* CBaseKyvDataManager::AddGroup(CKyvGroup& group) {
    try {
        if (!groupsCtrl_->Add(group))
            return nullptr;
    } catch (const classlib::Exception&) {
        throw; // the statement could not be prepared: the caller shows it
    } catch (const std::exception& error) {
        classlib::ShowMessage(error.what());
        return nullptr;
    }
    // Adding to a std::list moves no other element, so pointers to groups handed out earlier stay
    // valid.
    CKyvGroup& stored = groups_.emplace_back(group);
    // The copied persons still name the caller's group.
    for (CKyvPerson* person = stored.FirstPerson(); person; person = stored.NextPerson())
        person->SetGroup(&stored);
    return &stored;
}

// Writes the row only: when the argument is a copy, its values are not carried into the stored
// group here.
bool CBaseKyvDataManager::UpdateGroup(CKyvGroup& group) {
    ForgetRemovedParent();
    changedElsewhere_ = false;
    // A copy carries the new values, and the stored group is still what was read: the row must
    // still be that. (Changed in place, the stored group has nothing left to compare.)
    CKyvGroup* stored = StoredGroupWithID(group.ID());
    SqlSavepoint write(database_->GetHandle());
    // The order matters: identity first, then content, then the write, all within one savepoint.
    // The first failure ends the chain, and the step that failed has the say about the message.
    return Began(write) && GroupStillStored(group) &&
           (!stored || stored == &group || GroupUnchanged(*stored)) && groupsCtrl_->Update(group) &&
           Released(write);
}

// Works in stages: a check of the group, its stored persons one by one, the remaining rows in one
// write, and last the list. Each person is a write of its own, so a failure midway returns false
// with the earlier persons already removed and the group still there.
bool CBaseKyvDataManager::RemoveGroup(CKyvGroup& group) {
    ForgetRemovedParent();
    CKyvGroup* stored = StoredGroupWithID(group.ID());
    CKyvGroup& target = stored ? *stored : group;
    // Nothing goes when the group is not the one read any more.
    {
        SqlSavepoint check(database_->GetHandle());
        if (!Began(check) || !GroupStillStored(target) || !Released(check))
            return false;
    }
    // The persons stored here go one by one (a person another program removed is gone
    // already); then, with the group's row, those that the file keeps under it besides.
    if (stored) {
        // Starts again at the first person each time, because a successful removal takes that
        // person out of the group; the loop ends when the group is empty.
        while (CKyvPerson* person = stored->FirstPerson())
            if (!RemoveStoredPerson(*person, true))
                return false;
    }
    const int id = group.ID(); // the argument is usually the stored group destroyed below
    {
        // The identity is asked again, since the group may have been removed elsewhere while its
        // persons were being deleted.
        SqlSavepoint write(database_->GetHandle());
        if (!Began(write) || !GroupStillStored(target) || !DeleteUnstoredPersons(target) ||
            !groupsCtrl_->Remove(target) || !Released(write))
            return false;
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (it->ID() != id) {
            ++it;
            continue;
        }
        // Erasing invalidates an iterator to the erased element, so a cursor there moves on to the
        // next one: with A, B, C and the cursor at B, removing B leaves it at C, and the walk goes
        // on without a gap.
        const bool cursorHere = it == cursor_;
        it = groups_.erase(it);
        if (cursorHere)
            cursor_ = it;
    }
    return true;
}

// Returns null without a message when the person names no group or one that is not stored;
// failures of the savepoint or the identity check are shown.
CKyvPerson* CBaseKyvDataManager::AddPerson(CKyvPerson& person) {
    // The copy goes into the stored group, never into a group object of the caller's.
    CKyvGroup* group = person.Group() ? StoredGroupWithID(person.Group()->ID()) : nullptr;
    if (!group)
        return nullptr;
    ForgetRemovedParent();
    {
        SqlSavepoint write(database_->GetHandle());
        if (!Began(write) || !GroupStillStored(*group) || !personsCtrl_->Add(person) ||
            !Released(write))
            return nullptr;
    }
    // The copy is taken after the write, so it includes whatever the controller set in the person.
    // Its group pointer must name the stored group, because the caller's group object may be a
    // different one.
    CKyvPerson* stored = group->AddPerson(person);
    stored->SetGroup(group);
    return stored;
}

bool CBaseKyvDataManager::UpdatePerson(CKyvPerson& person) {
    ForgetRemovedParent();
    changedElsewhere_ = false;
    // As UpdateGroup: a copy is checked against the stored person, as read.
    CKyvPerson* stored = StoredPerson(person);
    SqlSavepoint write(database_->GetHandle());
    // The group the person names is checked too, so that a person is not written into a group
    // another program has removed. As in UpdateGroup, only the row is written.
    return Began(write) && PersonStillStored(person) &&
           (!person.Group() || GroupStillStored(*person.Group())) &&
           (!stored || stored == &person || PersonUnchanged(*stored)) &&
           personsCtrl_->Update(person) && Released(write);
}

bool CBaseKyvDataManager::RemovePerson(CKyvPerson& person) {
    // With false, a person whose row is already gone is reported and the call fails.
    return RemoveStoredPerson(person, false);
}

// Deletes the person's test rows and its own row in one savepoint, then drops both from memory.
// With goneIsRemoved, as when a whole group is removed, a vanished row counts as done: the file is
// left alone and only the memory is cleared.
bool CBaseKyvDataManager::RemoveStoredPerson(CKyvPerson& person, bool goneIsRemoved) {
    ForgetRemovedParent();
    // The tests are filed under the stored person; a copy handed over finds them through it.
    CKyvPerson* stored = StoredPerson(person);
    CKyvPerson& target = stored ? *stored : person;
    {
        SqlSavepoint write(database_->GetHandle());
        if (!Began(write))
            return false;
        bool gone = false;
        if (goneIsRemoved) {
            std::string error;
            switch (StateOfRow("Persons", target.ID(), {{"Created", target.Created()}}, &error)) {
            case RowState::Same:
                break;
            case RowState::Other:
                gone = true; // nothing of the file is this person's any more
                break;
            case RowState::Unreadable:
                classlib::ShowMessage(error);
                return false;
            }
        } else if (!PersonStillStored(target)) {
            return false;
        }
        if (!gone && (!DeletePersonTestRows(target) || !personsCtrl_->Remove(target)))
            return false;
        if (!Released(write))
            return false;
    }
    // The tests are dropped first, because they are found through the person, which the next step
    // takes out of its group.
    ForgetPersonTests(target);
    if (stored)
        stored->Group()->RemovePerson(*stored);
    return true;
}

// Deletes persons that the file has under the group but the memory does not, such as those another
// program added since the load. It opens no savepoint of its own; RemoveGroup calls it inside one,
// after the stored persons are gone.
bool CBaseKyvDataManager::DeleteUnstoredPersons(CKyvGroup& group) {
    std::list<CKyvPerson> rows;
    if (!personsCtrl_->ReadGroupRows(group.ID(), rows)) {
        classlib::ShowMessage(SqlErrorText(database_->GetHandle()));
        return false;
    }
    for (CKyvPerson& row : rows) {
        // Gives the row a group for the calls below, pointing at the caller's group object.
        row.SetGroup(&group);
        if (!DeletePersonTestRows(row) || !personsCtrl_->Remove(row))
            return false;
    }
    return true;
}

// Removes the tests but keeps the person. The ones in memory are forgotten only after the rows are
// gone, so a failure leaves both as they were.
bool CBaseKyvDataManager::RemovePersonTests(CKyvPerson& person) {
    ForgetRemovedParent();
    {
        SqlSavepoint write(database_->GetHandle());
        if (!Began(write) || !PersonStillStored(person) || !DeletePersonTestRows(person) ||
            !Released(write))
            return false;
    }
    ForgetPersonTests(person);
    return true;
}

// Starts the one walk that all callers share. FindEqualGroup and FindEqualPerson use it too, so
// calling them in the middle of a walk moves its place.
CKyvGroup* CBaseKyvDataManager::FirstGroup() {
    if (groups_.empty())
        return nullptr;
    cursor_ = std::next(groups_.begin());
    return &groups_.front();
}

CKyvGroup* CBaseKyvDataManager::NextGroup() {
    if (cursor_ == groups_.end())
        return nullptr;
    CKyvGroup* group = &*cursor_;
    // The cursor moves past the group before it is returned, so the caller may remove that group
    // and still go on walking.
    ++cursor_;
    return group;
}

// On a match the argument takes the ID of the first equal stored group, so its persons can then be
// filed there; otherwise its ID is left alone.
bool CBaseKyvDataManager::FindEqualGroup(CKyvGroup& group) {
    for (CKyvGroup* stored = FirstGroup(); stored; stored = NextGroup()) {
        if (EqualGroups(*stored, group)) {
            group.SetID(stored->ID());
            return true;
        }
    }
    return false;
}

// Searches only the stored group whose ID the person's group carries, so an imported group must
// have received its stored ID first. A match also gives the person the stored ID.
CKyvPerson* CBaseKyvDataManager::FindEqualPerson(CKyvPerson& person) {
    if (!person.Group())
        return nullptr;
    const int groupID = person.Group()->ID();
    for (CKyvGroup* group = FirstGroup(); group; group = NextGroup()) {
        if (group->ID() != groupID)
            continue;
        for (CKyvPerson* stored = group->FirstPerson(); stored; stored = group->NextPerson()) {
            if (EqualPersons(*stored, person)) {
                person.SetID(stored->ID());
                return stored;
            }
        }
    }
    return nullptr;
}

// Opens a batch that stays open until EndTransaction. A second call is refused and leaves the open
// batch untouched.
int CBaseKyvDataManager::BeginTransaction() {
    if (batch_)
        return SQLITE_ERROR;
    batch_.emplace(database_->GetHandle());
    if (batch_->Ok())
        return SQLITE_OK;
    // The code has to be read before the reset destroys the savepoint that holds it.
    const int rc = batch_->ErrorCode();
    batch_.reset();
    return rc;
}

int CBaseKyvDataManager::EndTransaction() {
    // A moved-from optional still holds a value, so batch_ is reset as well; otherwise
    // BeginTransaction would take the batch for open. The local savepoint ends with this function,
    // whatever the release returns.
    std::optional<SqlSavepoint> batch = std::move(batch_);
    batch_.reset();
    if (!batch) {
        classlib::ShowMessage("No batch of writes is open.");
        return SQLITE_ERROR;
    }
    // Nothing of a batch whose commit is refused may stay.
    if (batch->Release())
        return SQLITE_OK;
    classlib::ShowMessage(batch->Error());
    return batch->ErrorCode();
}

int CBaseKyvDataManager::EnsurePersonColumn(const std::string& table, const std::string& column,
                                            const std::string& type) {
    return personsCtrl_->EnsureColumn(table, column, type);
}

// The index points at the stored persons themselves, not at copies, and is sealed after the last
// one is added.
CKyvPersonIndex CBaseKyvDataManager::IndexPersons() {
    CKyvPersonIndex index;
    for (const CKyvGroup& group : groups_)
        for (const CKyvPerson& person : group.Persons())
            index.Add(person.ID(), Stored(person));
    index.Seal();
    return index;
}

// Finds the stored record for a person that may be a copy. The object itself wins over another
// with the same ID, so with duplicate IDs a stored person still finds itself; a copy gets the
// first match. Only the group the person names now is searched.
CKyvPerson* CBaseKyvDataManager::StoredPerson(CKyvPerson& person) {
    CKyvGroup* group = person.Group() ? StoredGroupWithID(person.Group()->ID()) : nullptr;
    if (!group)
        return nullptr;
    CKyvPerson* sameID = nullptr;
    for (const CKyvPerson& stored : group->Persons()) {
        if (&stored == &person)
            return &person;
        if (!sameID && stored.ID() == person.ID())
            sameID = Stored(stored);
    }
    return sameID;
}

// The pointer stays good while other groups are added or removed, since the groups live in a
// std::list.
CKyvGroup* CBaseKyvDataManager::StoredGroupWithID(int id) {
    for (CKyvGroup& group : groups_)
        if (group.ID() == id)
            return &group;
    return nullptr;
}

// Imports groups, then persons, then on request tests, and returns true only when nothing was lost
// on the way. Records equal to stored ones are matched instead of added, so repeating an import
// does not duplicate them.
bool CBaseKyvDataManager::ConvertOldDatabase(const std::string& folder, CaKyvConvertForm& form,
                                             bool withTests) {
    std::list<CKyvGroup> imported;
    // What could not be read is told to the form, table by table; what could be read is written.
    bool whole = true;
    const auto report = [&form, &whole](const ParadoxTable& table, const std::string& name) {
        const std::string damage = table.DamageReport(name);
        if (!damage.empty()) {
            form.ReportConversionProblem(damage);
            whole = false;
        }
    };
    {
        // The inner block closes the groups table before the persons table is opened. The report
        // is asked for even when opening failed.
        ParadoxTable groups;
        if (groups.Open(folder, "GROUPS"))
            CGroupKyvDataCtrl::ImportOldGroups(groups, imported);
        report(groups, "GROUPS");
    }
    form.ShowConversionStatus("Converting groups...");
    ParadoxTable persons;
    persons.Open(folder, "PERSONS");
    int groupIndex = 0;
    int personCount = 0;
    // Rows the database refused (a read-only file, or one locked by another program).
    int unwrittenGroups = 0;
    int unwrittenPersons = 0;
    // Once a row is refused for another program's lock, nothing more is tried: each write would
    // wait for the lock and tell of it again.
    bool locked = false;
    for (CKyvGroup& group : imported) {
        // Either way the imported group then carries the ID of its row.
        const bool stored = FindEqualGroup(group) || (!locked && AddGroup(group));
        // Matching needs only the memory, so after a lock a group that is already stored is still
        // found; just the adding stops.
        if (!stored) {
            ++unwrittenGroups;
            locked = locked || HeldByAnotherProgram();
        }
        // Persons are read for a group left out as well, so that they are part of the total.
        CPersonKyvDataCtrl::ImportOldPersons(persons, group);
        form.ShowConversionStatus("Converting persons...");
        form.ShowConversionProgress(groupIndex++, int(imported.size()));
        // This walk uses the imported group's own cursor, so the searches among the stored groups
        // do not disturb it.
        for (CKyvPerson* person = group.FirstPerson(); person; person = group.NextPerson()) {
            // With two groups of ten persons and one group refused, the total is 20, and the ten
            // left out are told through the group's message, not counted as unwritten persons.
            ++personCount;
            // The persons of a group left out are told with it.
            if (!stored || FindEqualPerson(*person))
                continue;
            // After a lock the remaining persons are counted without being tried.
            if (locked || !AddPerson(*person)) {
                ++unwrittenPersons;
                locked = locked || HeldByAnotherProgram();
            }
        }
    }
    report(persons, "PERSONS");
    if (locked) {
        form.ReportConversionProblem("The database is locked by another program: the import "
                                     "stopped at the first row it refused, and nothing after it "
                                     "was written.");
        whole = false;
    }
    if (unwrittenGroups > 0) {
        form.ReportConversionProblem(std::to_string(unwrittenGroups) + " of " +
                                     std::to_string(imported.size()) +
                                     " groups could not be written to the database; they were "
                                     "left out with their persons and tests.");
        whole = false;
    }
    if (unwrittenPersons > 0) {
        form.ReportConversionProblem(std::to_string(unwrittenPersons) + " of " +
                                     std::to_string(personCount) +
                                     " persons could not be written to the database; they were "
                                     "left out with their tests.");
        whole = false;
    }
    // Persons whose group could not be imported would vanish with their tests without a word.
    std::set<std::string> groupIDs;
    // The persons table refers to groups by their old IDs, so those are collected here, not the
    // IDs of the new rows.
    for (const CKyvGroup& group : imported)
        groupIDs.insert(group.OldID());
    int orphans = 0;
    for (int row = 0; row < persons.RecordCount(); ++row) {
        try {
            // A person whose GroupID is not among the imported groups was never reached by the
            // loop above, which goes group by group.
            if (persons.ReadRecord(row) && groupIDs.count(persons.Text("GroupID")) == 0)
                ++orphans;
        } catch (const ParadoxTable::Error&) {
            // Counted among the records that could not be read.
        }
    }
    if (orphans > 0) {
        form.ReportConversionProblem("Table PERSONS: " + std::to_string(orphans) + " of " +
                                     std::to_string(persons.RecordCount()) +
                                     " records belong to a group that could not be imported; "
                                     "they were left out with their tests.");
        whole = false;
    }
    // The tests are skipped after a lock, as their writes would wait for it again.
    if (withTests && !locked && !ConvertPersonContent(folder, imported, form, personCount))
        whole = false;
    return whole;
}

// Needs a connection with no transaction open: inside one, SQLite refuses BEGIN with a general
// error, and the answer would be false whatever others hold.
bool CBaseKyvDataManager::HeldByAnotherProgram() {
    // Only a write of one's own can be started while nobody else reads or writes; tried without
    // waiting, and undone at once.
    CKyvDatabase_SQLite::NoLockWait noWait(*database_);
    sqlite3* db = database_->GetHandle();
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // The low byte is the primary code, so extended codes count too: SQLITE_BUSY_RECOVERY is 261,
    // and 261 & 0xff is 5, SQLITE_BUSY. Other errors, such as a file that cannot be opened, are
    // not taken for a lock.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}
