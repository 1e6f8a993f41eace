#pragma once

#include "data/CGroupKyvDataCtrl.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/CKyvPersonIndex.h"
#include "data/CPersonKyvDataCtrl.h"
#include "data/CaKyvConvertForm.h"
#include "data/SqlSavepoint.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

// The in-memory mirror of the groups and persons of one database, and the one door through which
// they are changed: every change goes to the file first and to the copies here second, and a
// change that does not reach the file leaves the copies as they were. The base of
// CKyvBDataManager, which adds the tests and baselines.
//
// Ownership: created by the application controller (the main database) or the synchronisation
// dialog (the second database) over a database object that is already open; it owns that object,
// the table controllers and every group and person it holds, and destroys the controllers, then
// the database object, then the records. User-interface thread only; two managers share nothing.
//
// Pointers: a pointer to a stored group or person (from AddGroup, AddPerson, FirstGroup,
// NextGroup, FindEqualPerson or a group's own walk) stays valid until that record is removed
// through this manager, until Reload, or until the manager is destroyed. Adding or removing other
// records never moves it.
//
// Reload destroys every stored person, and the test maps of the derived manager are keyed by
// them: the derived manager's Reload reads the tests with them, and keeps every record when
// anything could not be read.
//
// Walks: the group cursor is one for every caller, and the finders walk with it; a walk over the
// groups must not call anything that walks them again. Removing the group a walk was last given
// is allowed.
//
// Freeing: the records a reload replaces are destroyed on a thread of their own once the new
// ones are loaded (ReleaseRetired), or once the caller's KeepRetired scope ends, so that the
// caller does not wait for it. Nothing refers to them by then: the manager has let go of them,
// and the contract above has every caller drop its pointers at a reload. Their destructors
// touch nothing but their own memory.
class CBaseKyvDataManager {
public:
    virtual ~CBaseKyvDataManager();
    CBaseKyvDataManager(const CBaseKyvDataManager&) = delete;
    CBaseKyvDataManager& operator=(const CBaseKyvDataManager&) = delete;

    // The owned database object, for the shell's change poll, integrity check and information.
    CKyvDatabase_SQLite* Database() const { return database_.get(); }

    // While one lives, the records that reloads replace are kept, and handed to be destroyed on
    // their thread (see Freeing) when the last one ends: what the caller does right after a
    // reload, such as showing the new records, then does not share the allocator and the memory
    // with their freeing. Scopes nest; each ends before the manager does.
    class KeepRetired {
    public:
        explicit KeepRetired(CBaseKyvDataManager& manager) : manager_(manager) {
            ++manager_.keepRetired_;
        }
        ~KeepRetired() {
            if (--manager_.keepRetired_ == 0)
                manager_.ReleaseRetired();
        }
        KeepRetired(const KeepRetired&) = delete;
        KeepRetired& operator=(const KeepRetired&) = delete;

    private:
        CBaseKyvDataManager& manager_;
    };

    // Re-creates the controllers and loads every group and person again. False, with every
    // stored group and person kept as it was (the group cursor too), when they could not be read.
    virtual bool Reload();
    // Every group ordered by name, each with its persons ordered by last name. Always true: a
    // load that fails leaves the list as far as it got.
    bool LoadGroups();

    // Inserts the group (its new ID and Created are written into the argument) and stores a copy
    // with its persons, who then name the stored group. Null when the row could not be stored;
    // an insert that cannot be prepared throws, and nothing is stored either way.
    CKyvGroup* AddGroup(CKyvGroup& group);
    // Writes the group's row from the argument: a copy of the stored group with the new values
    // (the editor's), or the stored group itself changed in place. False, with nothing written,
    // when another program has removed the group (its row is gone, or its ID now belongs to
    // another group: see ParentRemoved), or, for a copy, when another program changed the row
    // since the stored group was read (see ChangedElsewhere). The user has been told either way.
    bool UpdateGroup(CKyvGroup& group);
    // Removes every person of the group (each with its tests), then the group; also the persons
    // and tests that other programs stored under the group since it was read. Stops at the first
    // failure with false; what was removed before stays removed. False, with nothing removed,
    // when another program has removed the group.
    bool RemoveGroup(CKyvGroup& group);

    // Inserts the person (new ID and Created written into the argument) and stores a copy in the
    // stored group with the ID of the person's group, naming that group. Null, with nothing
    // written, when no stored group has that ID or another program has removed the group's row;
    // null when the row could not be stored; an insert that cannot be prepared throws.
    CKyvPerson* AddPerson(CKyvPerson& person);
    // Writes the person's row from the argument, a copy of the stored person or the stored
    // person itself, as UpdateGroup. False, with nothing written, when another program has
    // removed the person or the group it names, or changed the person's row since it was read.
    bool UpdatePerson(CKyvPerson& person);
    // Whether the last UpdateGroup, UpdatePerson or write of a baseline refused because another
    // program had changed the row since it was read here. The user has been told, with what is
    // stored now, and the stored record holds it from then on (a person moved to another group
    // waits for the reload).
    bool ChangedElsewhere() const { return changedElsewhere_; }

    // Whether the last write that names a record it belongs to (a person's group, a test's
    // person or parts, a baseline's person, or the record an update rewrites) failed because
    // another program had removed that record from the file. The user has been told (a message,
    // gathered by a caller that gathers). False again at the start of the next such write.
    bool ParentRemoved() const { return parentRemoved_; }
    // Removes the person's tests and baseline, then the person: all or nothing in the file, and
    // the stored copies change only when the file did. Every row of the file that names the
    // person goes, also those that other programs stored since the last reload. False when the
    // removal is refused (another program holds the person's rows, or has removed the person)
    // or a row could not be removed, after a message either way; nothing is removed then.
    bool RemovePerson(CKyvPerson& person);

    // The stored group with the ID; null when there is none. (Leaves the group cursor alone.)
    CKyvGroup* FindGroup(int id) { return StoredGroupWithID(id); }

    // Null when there is no group; the cursor then stands on the second.
    CKyvGroup* FirstGroup();
    // Null at the end.
    CKyvGroup* NextGroup();

    // The first stored group whose six texts equal the argument's, byte for byte (ID, Created,
    // OldID and persons are not compared); its ID is written into the argument.
    bool FindEqualGroup(CKyvGroup& group);
    // The first stored person, in the stored group with the ID of the argument's group, whose
    // texts, date of birth, height and weight equal the argument's (CustomID, Created, OldID and
    // the baseline are not compared); its ID is written into the argument.
    CKyvPerson* FindEqualPerson(CKyvPerson& person);

    // A batch of writes (the synchronisation's), a savepoint that the writes' own savepoints
    // nest in: SQLite's result code, 0 when done; an error while a batch is open.
    int BeginTransaction();
    // Commits the batch. A commit that fails is rolled back, its SQLite error shown, and its code
    // returned; the stored copies of what the batch added then differ from the file until the
    // caller reloads, as it does after every batch. Without an open batch: an error, shown.
    int EndTransaction();
    // Adds a column that an older table lacks; the Persons controller's answer.
    int EnsurePersonColumn(const std::string& table, const std::string& column,
                           const std::string& type);

    // Removes every test and the baseline of the person, the person staying; all or nothing as
    // RemovePerson.
    bool RemovePersonTests(CKyvPerson& person);
    // Re-creates the test controllers and loads every test again; follows every Reload.
    virtual bool ReloadTests() = 0;

    // Imports the groups and persons of a database in the earlier Paradox format (the folder of
    // its tables GROUPS, PERSONS, FTests, ETests and PfGDA), and with `withTests` every imported
    // person's tests: groups and persons equal to stored ones are not written again. Reports
    // its steps to the form, and to ReportConversionProblem each table or record that could not
    // be read (what could be read is imported). A row refused because another program holds
    // the database stops the import there, told once (the refused write's own message and one
    // report line); its tests are not imported then. False when something could not be read or
    // written, or the import of the tests failed (which tells of its own failure). Nothing is
    // ever written to the old files. The stored lists then hold what was written;
    // the caller reloads as after any import.
    bool ConvertOldDatabase(const std::string& folder, CaKyvConvertForm& form, bool withTests);
    // The tests of every imported person, each with its recordings whole or not at all; a test
    // found equal to a stored one of the person is not written again. False, after the message
    // "Error converting '<first> <last>'-person's content!", when a write failed: the import
    // ends there and what was written stays. Also false when a test table or some of its records
    // could not be read, which is told to the form's ReportConversionProblem.
    virtual bool ConvertPersonContent(const std::string& folder, std::list<CKyvGroup>& groups,
                                      CaKyvConvertForm& form, int personCount) = 0;

protected:
    // Takes the open database object; the derived constructor then loads every group and
    // person with LoadStoredGroups.
    explicit CBaseKyvDataManager(std::unique_ptr<CKyvDatabase_SQLite> database);
    // The groups and persons at construction (see TakeLoadedPersons); `beforePersons`, when
    // given, runs once the groups are read and before their persons are.
    void LoadStoredGroups(const std::function<void()>& beforePersons);

    // Every row of the file that names the person's ID in the tables of tests, recordings and
    // baselines (also those other programs stored since the last reload), deleted inside the
    // caller's savepoint, which has checked that the person's row is the one read; false, after
    // a message, when the removal is refused or a row could not be deleted. The stored copies
    // stay.
    virtual bool DeletePersonTestRows(CKyvPerson& person) = 0;
    // Drops the stored copies of the person's tests and baseline, once their rows are gone.
    virtual void ForgetPersonTests(CKyvPerson& person) = 0;

    // A savepoint that could not be set or kept is a failure the user is told of (the
    // controllers report their own); false then.
    static bool Began(const SqlSavepoint& write);
    static bool Released(SqlSavepoint& write);

    // A column of a row with the value it was read with, as the loads read it (NULL reads as 0,
    // 0.0 or the empty text).
    struct RowValue {
        const char* column; // a fixed name of the program's
        std::variant<int, double, std::string> value;
    };
    // The changes of other programs reach the stored copies only at the next reload, and a
    // removed record's ID is handed out again, so a write that names a record checks, inside
    // its own savepoint, that the record's row is still the one read: the row with its ID holds
    // the values of `identity` (what tells the record from a later one of that ID: its creation
    // time, and for a test its person, kind and name). True when it does, or when the question
    // cannot even be put (the write's own statement then fails as its callers expect).
    // Otherwise false after a message, which says that another program removed `what`
    // (ParentRemoved then answers true) or why the file could not be read. ForgetRemovedParent
    // starts each such write.
    bool StillStored(const char* table, int id, const std::vector<RowValue>& identity,
                     const std::string& what);
    // The same without a message: Same, Other (no such row, or it holds another record now) or
    // Unreadable.
    enum class RowState { Same, Other, Unreadable };
    RowState StateOfRow(const char* table, int id, const std::vector<RowValue>& identity,
                        std::string* error = nullptr);
    // StillStored for a stored group or person: its ID and its creation time as read.
    bool GroupStillStored(CKyvGroup& group);
    bool PersonStillStored(CKyvPerson& person);
    void ForgetRemovedParent() { parentRemoved_ = false; }
    // The message of an update refused because another program changed `what`: "\nField: value"
    // for each value stored now (ChangedElsewhere then answers true).
    void TellChangedElsewhere(const std::string& what, const std::string& changes);
    void ForgetChangedElsewhere() { changedElsewhere_ = false; }
    // "Person 'Anna Berg'", "Group 'Jumpers'": a record as the messages name it.
    static std::string Named(const CKyvPerson& person);
    static std::string Named(const CKyvGroup& group);

    // The stored persons by ID, for the derived manager's one-pass loads.
    CKyvPersonIndex IndexPersons();
    // The same, as the construction loaded them, without walking every group again; handed over
    // once, to the derived manager's constructor.
    CKyvPersonIndex TakeLoadedPersons() { return std::move(loadedPersons_); }
    // The stored copy of the person: the person itself when stored, else the stored person with
    // its ID in the stored group with its group's ID; null when there is none.
    CKyvPerson* StoredPerson(CKyvPerson& person);

    // Records the manager no longer holds, kept until ReleaseRetired hands them to be destroyed.
    // Taken by value: the caller moves its container in (for a list or a map, a few pointers).
    template <class Records> void Retire(Records records) {
        retired_.push_back(std::make_shared<Records>(std::move(records)));
    }
    // Destroys everything retired so far on a thread of its own; the one started before is
    // waited for first (it is long done by then), and the destructor waits for the last. While a
    // KeepRetired scope lives, only that wait is done.
    void ReleaseRetired();

    // Reload in its two steps: the controllers of the groups' and persons' tables again (which
    // may create tables, so never inside a transaction), then the groups and persons, read
    // beside the stored ones and taken only when the read succeeded (false otherwise, every
    // stored record kept).
    void RecreateGroupAndPersonControllers();
    // `beforePersons`, when given, runs once the groups are read and before their persons are.
    bool ReloadGroups(const std::function<void()>& beforePersons = {});
    // ReloadGroups in its two steps: every group with its persons read into `loaded` (and
    // `persons`, sealed), the stored ones untouched; then the read ones taken in place of the
    // stored ones, which are retired.
    bool ReadGroups(std::list<CKyvGroup>& loaded, CKyvPersonIndex& persons,
                    const std::function<void()>& beforePersons);
    void TakeGroups(std::list<CKyvGroup>&& loaded);

private:
    // The controllers of the Groups and Persons tables.
    void CreateGroupAndPersonControllers();
    bool LoadGroups(CKyvPersonIndex* loaded, const std::function<void()>& beforePersons = {});
    // Whether another program reads or writes the file, so that a write now would wait for it;
    // asked without waiting, outside a transaction (inside one: false).
    bool HeldByAnotherProgram();
    CKyvGroup* StoredGroupWithID(int id);
    // Inside the caller's savepoint: the row of `stored`, as read, is as it is in the file now;
    // otherwise false after the message of ChangedElsewhere, and `stored` takes the row.
    bool GroupUnchanged(CKyvGroup& stored);
    bool PersonUnchanged(CKyvPerson& stored);
    // Inside the caller's savepoint: the persons that the file keeps under the group and that
    // are not among the stored ones, each with their rows; false after a message.
    bool DeleteUnstoredPersons(CKyvGroup& group);
    // RemovePerson; with `goneIsRemoved` a person whose row another program removed is only
    // dropped from the stored ones (a group's removal).
    bool RemoveStoredPerson(CKyvPerson& person, bool goneIsRemoved);

    std::list<CKyvGroup> groups_;
    std::list<CKyvGroup>::iterator cursor_;
    std::unique_ptr<CKyvDatabase_SQLite> database_;
    std::optional<SqlSavepoint> batch_;
    std::unique_ptr<CGroupKyvDataCtrl> groupsCtrl_;
    std::unique_ptr<CPersonKyvDataCtrl> personsCtrl_;
    CKyvPersonIndex loadedPersons_; // sealed; empty once taken
    std::vector<std::shared_ptr<void>> retired_;
    std::thread releaser_;
    int keepRetired_ = 0; // KeepRetired scopes alive
    bool parentRemoved_ = false;
    bool changedElsewhere_ = false;
};
