/*
 * Checks how the data manager stores, finds, reloads and removes groups and persons, and how it
 * groups writes into a transaction, against an SQLite file. Tests change records through the
 * manager and then compare what it holds with the file, often by matching Describe of the manager
 * against file_.Fresh(). A second connection, RawConnection, plays another program: it writes
 * rows, renames tables, reads what is committed or holds a lock. Two parameterized suites pin down
 * which fields make a group or a person equal. Expected failures need their message answer or
 * injected fault set before the call that fails.
 */
#include "ManagerFixture.h"

#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "data/CGroupKyvDataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using classlib::MessageButton;
using dbtest::RawConnection;
using dmtest::Describe;
using dmtest::MakeGroup;
using dmtest::MakePerson;
using testing_support::Responder;

// Gives each test its own file_ and a manager opened on it. Members are destroyed in reverse order
// of declaration, so manager_ goes before file_; keep that order when adding members.
class GroupsAndPersons : public testing::Test {
protected:
    // Manager also fills in db_, which tests use to reach the manager's own connection. It is a
    // plain pointer that this fixture does not delete.
    void SetUp() override { manager_ = file_.Manager(&db_); }

    // Returns the manager's stored record, not the local group, which ends with this call. The
    // check is an EXPECT because googletest's ASSERT macros work only in functions returning void,
    // so on failure the caller gets null.
    CKyvGroup* AddGroup(const std::string& name) {
        CKyvGroup group = MakeGroup(name);
        CKyvGroup* stored = manager_->AddGroup(group);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    // The person refers to its group by pointer, so group must be a live object, normally the one
    // AddGroup returned. As there, the result is the stored record, or null after a reported
    // failure.
    CKyvPerson* AddPerson(CKyvGroup* group, const std::string& lastName,
                          const std::string& firstName = "Anna") {
        CKyvPerson person = MakePerson(group, lastName, firstName);
        CKyvPerson* stored = manager_->AddPerson(person);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    // NextGroup takes no argument: the manager itself remembers the position. Calling this in the
    // middle of another group walk would therefore restart and use up that walk.
    std::vector<std::string> GroupNames() {
        std::vector<std::string> names;
        for (CKyvGroup* g = manager_->FirstGroup(); g; g = manager_->NextGroup())
            names.push_back(g->Name());
        return names;
    }

    dmtest::ManagerFile file_;
    CKyvDatabase_SQLite* db_ = nullptr;
    std::unique_ptr<CKyvBDataManager> manager_;
};

TEST_F(GroupsAndPersons, LoadsWhatAnotherProgramWroteIntoAnOlderPersonsTable) {
    // The manager is closed before the rows are written, so they can only come in through the load
    // of the manager opened below.
    manager_.reset();
    {
        RawConnection raw(file_.Path());
        raw.ExecFixture("older_persons_table.sql");
    }
    // This call does not refresh db_, so the rest of the test must not use it. In the byte order
    // expected next, "Zeta" precedes "beta" because 'Z' is 90 and 'b' is 98.
    manager_ = file_.Manager();

    // Groups by name in byte order, persons by last name, each naming its stored group.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Alpha", "Zeta", "beta"}));
    CKyvGroup* alpha = manager_->FirstGroup();
    ASSERT_NE(alpha, nullptr);
    CKyvPerson* adams = alpha->FirstPerson();
    ASSERT_NE(adams, nullptr);
    EXPECT_EQ(adams->LastName(), "Adams");
    EXPECT_EQ(adams->Group(), alpha);
    EXPECT_EQ(adams->CustomID(), "");
    EXPECT_EQ(adams->Weight(), 60000);
    CKyvPerson* smith = alpha->NextPerson();
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->LastName(), "smith");
    EXPECT_EQ(smith->Group(), alpha);
    EXPECT_EQ(alpha->NextPerson(), nullptr);
    // Continues the group walk started at alpha. Walking alpha's persons in between does not move
    // it, since that position is kept apart from the manager's.
    CKyvGroup* zeta = manager_->NextGroup();
    ASSERT_NE(zeta, nullptr);
    ASSERT_EQ(zeta->Persons().size(), 1u);
    EXPECT_EQ(zeta->Persons().front().Group(), zeta);
    EXPECT_EQ(zeta->AdditionalInfo(), "late");
    CKyvGroup* beta = manager_->NextGroup();
    ASSERT_NE(beta, nullptr);
    EXPECT_TRUE(beta->Persons().empty());
    EXPECT_EQ(beta->AdditionalInfo(), "");

    RawConnection raw(file_.Path());
    // SQLite puts a column added by ALTER TABLE at the end, which is why CustomID is looked for as
    // the last one.
    EXPECT_EQ(raw.Columns("Persons").back(), "CustomID");
}

TEST_F(GroupsAndPersons, ReloadFindsAGroupAnotherProgramAddedInNameOrder) {
    AddGroup("Beta");
    AddGroup("Delta");
    {
        RawConnection raw(file_.Path());
        // With no column list, the values must match the table's columns in number and order. The
        // person below names its columns instead and joins this group through GroupID 9.
        raw.Exec("INSERT INTO Groups VALUES (9, 'Gamma', '', '', '', '', 1.0, '')");
        raw.Exec("INSERT INTO Persons (ID, LastName, GroupID) VALUES (30, 'Novak', 9)");
    }
    // Rows from another connection stay unseen until a reload: the manager answers from the
    // records it holds, not from the file.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Beta", "Delta"}));
    EXPECT_TRUE(manager_->Reload());
    EXPECT_TRUE(manager_->ReloadTests());
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Beta", "Delta", "Gamma"}));
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// The steps form one sequence and cannot be reordered: they share group and person, captured by
// reference because the pointers are set only when the adding steps run. Once a record is removed,
// no later step may use its pointer. The last step removes a group that still holds Arnes, leaving
// one group, Throwers, and no persons.
TEST_F(GroupsAndPersons, EveryChangeReachesTheFileAndTheStoredCopies) {
    CKyvGroup* group = nullptr;
    CKyvPerson* person = nullptr;
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"add group", [&] { group = AddGroup("Sprinters"); }},
        {"update group",
         [&] {
             group->SetName("Hurdlers");
             EXPECT_TRUE(manager_->UpdateGroup(*group));
         }},
        {"add person", [&] { person = AddPerson(group, "Berg"); }},
        {"add second person", [&] { AddPerson(group, "Arnes"); }},
        {"update person",
         [&] {
             person->SetTown("Maribor");
             person->SetCustomID("B-2");
             EXPECT_TRUE(manager_->UpdatePerson(*person));
         }},
        {"remove person", [&] { EXPECT_TRUE(manager_->RemovePerson(*person)); }},
        {"add another group", [&] { AddGroup("Throwers"); }},
        {"remove group with its person", [&] { EXPECT_TRUE(manager_->RemoveGroup(*group)); }},
    };
    std::string before = Describe(*manager_);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        const std::string now = Describe(*manager_);
        // Comparing with the file alone would also pass if a step did nothing in either place, so
        // each step must also change the description left by the one before.
        EXPECT_NE(now, before) << "the step changed nothing in memory";
        EXPECT_EQ(now, file_.Fresh());
        before = now;
    }
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("Groups"), 1);
    EXPECT_EQ(raw.Count("Persons"), 0);
}

TEST_F(GroupsAndPersons, AGroupAddedWithPersonsHasThemNameTheStoredGroup) {
    CKyvGroup group = MakeGroup("Jumpers");
    group.AddPerson(MakePerson(&group, "Kos"));
    group.AddPerson(MakePerson(&group, "Lah"));
    // The persons in group point to the caller's object. The stored copies have to point to the
    // stored group instead, or they would be left with a dangling pointer once the local group is
    // gone.
    CKyvGroup* stored = manager_->AddGroup(group);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ID(), group.ID());
    ASSERT_EQ(stored->Persons().size(), 2u);
    for (const CKyvPerson& p : stored->Persons())
        EXPECT_EQ(p.Group(), stored);
    for (const CKyvPerson& p : group.Persons())
        EXPECT_EQ(p.Group(), &group); // the caller's object is left as it was
}

TEST_F(GroupsAndPersons, APersonNamingACopyOfTheGroupGoesIntoTheStoredGroup) {
    CKyvGroup* stored = AddGroup("Jumpers");
    // The copy has the stored group's ID but another address, and is taken while the group has no
    // persons. The manager must therefore go by ID, and the copy must stay empty after the add.
    CKyvGroup copy(*stored);
    CKyvPerson person = MakePerson(&copy, "Kos");
    CKyvPerson* added = manager_->AddPerson(person);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Group(), stored);
    EXPECT_EQ(stored->Persons().size(), 1u);
    EXPECT_TRUE(copy.Persons().empty());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// No stored group has the ID 42, so there is nowhere to put the person. The dumps before and after
// show that the refusal comes without leaving a row behind.
TEST_F(GroupsAndPersons, APersonOfAGroupThatIsNotStoredIsRefusedWithoutAWrite) {
    CKyvGroup foreign = MakeGroup("Elsewhere");
    foreign.SetID(42);
    CKyvPerson person = MakePerson(&foreign, "Kos");
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    EXPECT_EQ(manager_->AddPerson(person), nullptr);
    EXPECT_EQ(raw.Dump(), before);
}

TEST_F(GroupsAndPersons, AnInsertThatCannotBePreparedPassesToTheCallerAndStoresNothing) {
    CKyvGroup* group = AddGroup("Jumpers");
    {
        RawConnection raw(file_.Path());
        // With the tables renamed, the INSERT statements name tables that no longer exist, so
        // SQLite rejects them on preparing. That failure reaches the caller as an exception,
        // unlike a failing bind or step, which the next test expects as a null result.
        raw.Exec("ALTER TABLE Groups RENAME TO OldGroups");
        raw.Exec("ALTER TABLE Persons RENAME TO OldPersons");
    }
    ASSERT_EQ(db_->FindTable("Groups"), 1); // the manager's connection sees the new schema
    CKyvGroup another = MakeGroup("Throwers");
    EXPECT_THROW(manager_->AddGroup(another), classlib::Exception);
    CKyvPerson person = MakePerson(group, "Kos");
    EXPECT_THROW(manager_->AddPerson(person), classlib::Exception);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Jumpers"}));
    EXPECT_TRUE(group->Persons().empty());
}

TEST_F(GroupsAndPersons, AGroupOrPersonWhoseRowIsNotWrittenIsNotStored) {
    CKyvGroup* group = AddGroup("Jumpers");
    Responder().Answer(MessageButton::Ok);
    // The two faults strike at different stages: the group's insert fails when it is run, the
    // person's while its values are bound. Both must end in null with nothing added in memory, so
    // that memory and file still agree.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO Groups");
    CKyvGroup another = MakeGroup("Throwers");
    EXPECT_EQ(manager_->AddGroup(another), nullptr);
    SqlStatement::InjectFault(SqlStatement::Fault::Bind, "INSERT INTO Persons");
    CKyvPerson person = MakePerson(group, "Kos");
    EXPECT_EQ(manager_->AddPerson(person), nullptr);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Jumpers"}));
    EXPECT_TRUE(group->Persons().empty());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// Removal goes through the persons in order and is not all or nothing. Arnes is removed and stays
// removed, Berg is held by another program's rows and stops it, and Cerar is never reached. The
// group remains with Berg and Cerar, in memory as in the file, and one message is shown.
TEST_F(GroupsAndPersons, RemovingAGroupStopsAtAPersonWhoseTestsCannotBeRemoved) {
    CKyvGroup* group = AddGroup("Jumpers");
    AddPerson(group, "Arnes", "Ana");
    CKyvPerson* second = AddPerson(group, "Berg", "Bo");
    AddPerson(group, "Cerar", "Cene");
    {
        RawConnection raw(file_.Path());
        raw.ExecFixture("another_program_keeps_rows.sql", {{"software", "Other Program"},
                                                           {"table", "OtherTests"},
                                                           {"person", std::to_string(second->ID())},
                                                           {"reference", "50"}});
    }
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemoveGroup(*group));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    std::vector<std::string> left;
    for (const CKyvPerson& p : group->Persons())
        left.push_back(p.LastName());
    EXPECT_EQ(left, (std::vector<std::string>{"Berg", "Cerar"}));
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Jumpers"}));
}

// A walk may remove the group it was just given, in the middle (B) or at the end (D). After the
// removal g must not be read again; the loop goes on only through the manager, which must then
// give C after B and null after D.
TEST_F(GroupsAndPersons, RemovingTheGroupAWalkWasLastGivenKeepsTheWalk) {
    for (const char* name : {"A", "B", "C", "D"})
        AddGroup(name);
    std::vector<std::string> seen;
    for (CKyvGroup* g = manager_->FirstGroup(); g; g = manager_->NextGroup()) {
        seen.push_back(g->Name());
        if (g->Name() == "B" || g->Name() == "D") {
            EXPECT_TRUE(manager_->RemoveGroup(*g));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(GroupsAndPersons, AnEmptyDatabaseHasNothingToFind) {
    EXPECT_EQ(manager_->FirstGroup(), nullptr);
    EXPECT_EQ(manager_->NextGroup(), nullptr);
    CKyvGroup group = MakeGroup("Jumpers");
    EXPECT_FALSE(manager_->FindEqualGroup(group));
    CKyvPerson person = MakePerson(&group, "Kos");
    EXPECT_EQ(manager_->FindEqualPerson(person), nullptr);
}

// One row changes a probe that starts equal to the stored group and says whether it should still
// match. The text in what also becomes part of the test's name.
struct GroupCase {
    const char* what;
    void (*change)(CKyvGroup&);
    bool equal;
};

class FindEqualGroup : public GroupsAndPersons, public testing::WithParamInterface<GroupCase> {};

// FindEqualGroup reports a match by writing the stored group's ID into the probe. Starting from
// 500 shows both outcomes: a match replaces it, a mismatch must leave it alone. The stored group
// has a person and the probe has none, so persons do not count.
TEST_P(FindEqualGroup, ComparesTheSixTextsExactly) {
    CKyvGroup* stored = AddGroup("Jumpers");
    AddPerson(stored, "Kos");
    CKyvGroup probe = MakeGroup("Jumpers");
    probe.SetID(500);
    GetParam().change(probe);
    EXPECT_EQ(manager_->FindEqualGroup(probe), GetParam().equal);
    EXPECT_EQ(probe.ID(), GetParam().equal ? stored->ID() : 500);
}

// A row expecting false proves something only if its value differs from what MakeGroup sets, so
// check these rows when changing MakeGroup. The comparison is exact: "Jumpers " with its blank and
// "jumpers" are both different from "Jumpers".
const GroupCase kGroupCases[] = {
    {"same", [](CKyvGroup&) {}, true},
    {"other created", [](CKyvGroup& g) { g.SetCreated(12.5); }, true},
    {"other old id", [](CKyvGroup& g) { g.SetOldID("17"); }, true},
    {"no persons but stored has one", [](CKyvGroup&) {}, true},
    {"name", [](CKyvGroup& g) { g.SetName("Jumpers2"); }, false},
    {"name case", [](CKyvGroup& g) { g.SetName("jumpers"); }, false},
    {"contact last name", [](CKyvGroup& g) { g.SetContactLastName("K"); }, false},
    {"contact first name", [](CKyvGroup& g) { g.SetContactFirstName("M"); }, false},
    {"phone", [](CKyvGroup& g) { g.SetContactPhone(""); }, false},
    {"email", [](CKyvGroup& g) { g.SetContactEmail("Coach@example.org"); }, false},
    {"additional info", [](CKyvGroup& g) { g.SetAdditionalInfo("Mondays"); }, false},
    {"trailing blank", [](CKyvGroup& g) { g.SetName("Jumpers "); }, false},
};

INSTANTIATE_TEST_SUITE_P(Fields, FindEqualGroup, testing::ValuesIn(kGroupCases),
                         [](const testing::TestParamInfo<GroupCase>& tested) {
                             // Googletest does not accept blanks in these names, so "other old id"
                             // becomes other_old_id. Names must stay unique after this
                             // replacement. The cast matters because isalnum is undefined for
                             // negative char values.
                             std::string name = tested.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(GroupsAndPersons, TheFirstEqualGroupInListOrderWins) {
    // Loaded groups (in name order) come before groups added in this run.
    AddGroup("Same");
    AddGroup("Other");
    manager_->Reload();
    manager_->ReloadTests();
    // Called only to place the walk on the first group, so that NextGroup gives the second.
    manager_->FirstGroup(); // "Other"
    CKyvGroup* loaded = manager_->NextGroup();
    ASSERT_EQ(loaded->Name(), "Same");
    const int loadedID = loaded->ID();
    CKyvGroup twin = MakeGroup("Same");
    // Adding does not refuse an equal group. The list is now Other, Same, Same, and the search
    // below must stop at the loaded one, not at twin.
    ASSERT_NE(manager_->AddGroup(twin), nullptr);
    EXPECT_NE(twin.ID(), loadedID);
    CKyvGroup probe = MakeGroup("Same");
    EXPECT_TRUE(manager_->FindEqualGroup(probe));
    EXPECT_EQ(probe.ID(), loadedID);
}

struct PersonCase {
    const char* what;
    void (*change)(CKyvPerson&);
    bool equal;
};

class FindEqualPerson : public GroupsAndPersons, public testing::WithParamInterface<PersonCase> {};

// Arnes is stored first, so the search has to pass a person that differs before it reaches Kos. A
// match gives the stored record and also writes its ID into the probe; otherwise the result is
// null and the probe keeps 900.
TEST_P(FindEqualPerson, ComparesTextsBirthHeightAndWeight) {
    CKyvGroup* group = AddGroup("Jumpers");
    AddPerson(group, "Arnes");
    CKyvPerson* stored = AddPerson(group, "Kos");
    CKyvPerson probe = MakePerson(group, "Kos");
    probe.SetID(900);
    GetParam().change(probe);
    CKyvPerson* found = manager_->FindEqualPerson(probe);
    EXPECT_EQ(found, GetParam().equal ? stored : nullptr);
    EXPECT_EQ(probe.ID(), GetParam().equal ? stored->ID() : 900);
}

// Custom ID, creation time, old ID and baseline do not take part in the comparison. The other rows
// each change one compared field, and need a value different from the one MakePerson sets.
const PersonCase kPersonCases[] = {
    {"same", [](CKyvPerson&) {}, true},
    {"custom id", [](CKyvPerson& p) { p.SetCustomID("other"); }, true},
    {"created", [](CKyvPerson& p) { p.SetCreated(1.0); }, true},
    {"old id", [](CKyvPerson& p) { p.SetOldID("5"); }, true},
    {"baseline", [](CKyvPerson& p) { p.SetFlightContractionBaseline(1.3); }, true},
    {"last name case", [](CKyvPerson& p) { p.SetLastName("kos"); }, false},
    {"first name", [](CKyvPerson& p) { p.SetFirstName("Ana"); }, false},
    {"street", [](CKyvPerson& p) { p.SetStreetAddress("Main Street 2"); }, false},
    {"post code", [](CKyvPerson& p) { p.SetPostCode("2000"); }, false},
    {"town", [](CKyvPerson& p) { p.SetTown("Celje"); }, false},
    {"country", [](CKyvPerson& p) { p.SetCountry("Austria"); }, false},
    {"phone", [](CKyvPerson& p) { p.SetPhone("+386 2"); }, false},
    {"email", [](CKyvPerson& p) { p.SetEMail("ANNA@example.org"); }, false},
    {"sex", [](CKyvPerson& p) { p.SetSex("M"); }, false},
    {"additional info", [](CKyvPerson& p) { p.SetAdditionalInfo(""); }, false},
    {"date of birth", [](CKyvPerson& p) { p.SetDateOfBirth(33000.5); }, false},
    {"height", [](CKyvPerson& p) { p.SetHeight(173); }, false},
    {"weight", [](CKyvPerson& p) { p.SetWeight(64501); }, false},
};

INSTANTIATE_TEST_SUITE_P(Fields, FindEqualPerson, testing::ValuesIn(kPersonCases),
                         [](const testing::TestParamInfo<PersonCase>& tested) {
                             std::string name = tested.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The group's ID alone decides where to look. Kos is in First, so asking through Second finds
// nothing, a copy of First finds him, and a group that is also named First but has ID 77 does not.
TEST_F(GroupsAndPersons, APersonIsLookedForOnlyInTheGroupWithItsGroupsID) {
    CKyvGroup* first = AddGroup("First");
    CKyvGroup* second = AddGroup("Second");
    AddPerson(first, "Kos");
    CKyvPerson inSecond = MakePerson(second, "Kos");
    EXPECT_EQ(manager_->FindEqualPerson(inSecond), nullptr);
    // A group object of the caller's with the stored group's ID is as good as the stored one.
    CKyvGroup copy(*first);
    CKyvPerson viaCopy = MakePerson(&copy, "Kos");
    EXPECT_NE(manager_->FindEqualPerson(viaCopy), nullptr);
    CKyvGroup unknown = MakeGroup("First");
    unknown.SetID(77);
    CKyvPerson viaUnknown = MakePerson(&unknown, "Kos");
    EXPECT_EQ(manager_->FindEqualPerson(viaUnknown), nullptr);
}

// Callers keep pointers to stored records, so adding or removing others must not move them. Keep
// ends with 39 persons: Keeper and 40 mates make 41, less Mate 3 and Mate 30. Of the 40 other
// groups, the 20 at even positions are removed.
TEST_F(GroupsAndPersons, StoredRecordsStayWhereTheyAreWhileOthersComeAndGo) {
    CKyvGroup* group = AddGroup("Keep");
    CKyvPerson* person = AddPerson(group, "Keeper");
    std::vector<CKyvGroup*> others;
    for (int i = 0; i < 40; ++i) {
        CKyvGroup* other = AddGroup("Other " + std::to_string(i));
        AddPerson(group, "Mate " + std::to_string(i));
        AddPerson(other, "Guest");
        others.push_back(other);
    }
    for (size_t i = 0; i < others.size(); i += 2)
        ASSERT_TRUE(manager_->RemoveGroup(*others[i]));
    // Persons are removed during the walk over them, so here too NextPerson has to carry on after
    // the person it last gave is gone.
    for (CKyvPerson* p = group->FirstPerson(); p; p = group->NextPerson())
        if (p->LastName() == "Mate 3" || p->LastName() == "Mate 30") {
            ASSERT_TRUE(manager_->RemovePerson(*p));
        }

    CKyvGroup* found = nullptr;
    for (CKyvGroup* g = manager_->FirstGroup(); g; g = manager_->NextGroup())
        if (g->Name() == "Keep")
            found = g;
    EXPECT_EQ(found, group);
    EXPECT_EQ(group->Name(), "Keep");
    EXPECT_EQ(group->FirstPerson(), person);
    EXPECT_EQ(person->LastName(), "Keeper");
    EXPECT_EQ(person->Group(), group);
    EXPECT_EQ(group->Persons().size(), 39u);
}

TEST_F(GroupsAndPersons, ABatchCommitsWhole) {
    EXPECT_EQ(manager_->BeginTransaction(), 0);
    AddGroup("One");
    AddGroup("Two");
    {
        // Another connection does not see the batch before it ends.
        RawConnection raw(file_.Path());
        // The inner block closes this connection before the commit, so it cannot hold a lock that
        // the commit needs.
        EXPECT_EQ(raw.Count("Groups"), 0);
    }
    EXPECT_EQ(manager_->EndTransaction(), 0);
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("Groups"), 2);
}

TEST_F(GroupsAndPersons, ABatchWhoseCommitFailsIsRolledBackAndReported) {
    // The reader below does not let go while EndTransaction runs, so retrying cannot help; the
    // limit bounds how often it is tried.
    db_->SetBusyRetryLimit(2);
    EXPECT_EQ(manager_->BeginTransaction(), 0);
    AddGroup("One");
    RawConnection reader(file_.Path());
    {
        // A reader in the middle of a statement holds the lock the commit needs.
        SqlStatement reading(reader.Handle(), "SELECT * FROM sqlite_master");
        // Stopping after one row keeps the statement active, and with it SQLite's shared lock on
        // the file. Running it to the end would release the lock and let the commit succeed.
        ASSERT_EQ(reading.Step(), SQLITE_ROW);
        Responder().Answer(MessageButton::Ok);
        EXPECT_EQ(manager_->EndTransaction(), SQLITE_BUSY);
        ASSERT_EQ(Responder().Shown().size(), 1u);
        EXPECT_EQ(Responder().Shown()[0].text, LockedByAnotherProgramText(file_.Path()));
    }
    EXPECT_EQ(reader.Count("Groups"), 0);
    // Nothing of the batch is left pending on the connection either.
    EXPECT_TRUE(sqlite3_get_autocommit(db_->GetHandle()));
    // The held records are read again from the file, where the group One was never committed, so
    // no group may be left.
    manager_->Reload();
    manager_->ReloadTests();
    EXPECT_EQ(manager_->FirstGroup(), nullptr);
}

} // namespace
