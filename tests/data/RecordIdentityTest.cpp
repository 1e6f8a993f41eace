// Two programs on one database file, where a record's ID is handed out again: new IDs are the
// largest ID + 1, so once the record with the largest ID is removed, the next new record gets
// its ID. A program that still shows the removed record (the other's changes reach it only at
// its next reload) must not take the new record for it: its write, update or removal reaches
// only the row it read, or nothing is written and the user is told. A removal takes every row
// of the file that belongs to the removed record, also rows the other program wrote since the
// last reload, so that no new record starts with another's data. And an update writes nothing
// over what the other program changed since the row was read.

#include "ManagerFixture.h"

#include "classlib/Messages.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFlightContractionBaseline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dbtest::RawConnection;
using dmtest::Describe;
using dmtest::MakeGDATest;
using dmtest::MakeGroup;
using dmtest::MakeJumpTest;
using dmtest::MakePerson;
using dmtest::TestsAndBaselines;

// Succeeds when one text holds the whole part; a part split over two texts does not count. With no
// texts the result is false, so expecting a mention also demands that a message was gathered at
// all.
bool Mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// What station B (the fixture's manager, not reloaded) holds while station A changes the file.
// Each of Bo, the squat test, the acquisition and the elasticity test has the largest ID of its
// table, so that A's next new record of the kind is given it again.
struct Held {
    // Held refers to B's manager and does not own it. The pointers beside it are B's copies, so
    // code acting for station A must look up its own copy by ID instead of passing these to A's
    // manager.
    CKyvBDataManager& b;
    CKyvGroup* group;
    CKyvPerson* bo;
    // StaleEdit fills in only b, group and bo and leaves this pointer and the three after it null,
    // so its cases must not touch them.
    CKyvFTest* counter;
    CKyvFTest* squat;
    CKyvFGDATest* gda;
    CKyvFElasticityTest* elasticity;
};

// A removes one of B's records and adds a new one, which is given the removed one's ID.
using Replace = std::function<void(CKyvBDataManager& a, const Held& held)>;

// A failed ASSERT leaves only this helper, not the test that called it: the test is marked as
// failed but runs on to its own checks. The same holds for the other Replace functions, which
// return void because ASSERT needs that.
void ReplacePerson(CKyvBDataManager& a, const Held& held) {
    CKyvBDataManager::RecordFinder find(a);
    CKyvPerson* bo = find.Person(held.bo->ID());
    ASSERT_NE(bo, nullptr);
    ASSERT_TRUE(a.RemovePerson(*bo));
    CKyvPerson newcomer = MakePerson(a.FindGroup(held.group->ID()), "Newcomer", "N");
    CKyvPerson* stored = a.AddPerson(newcomer);
    ASSERT_NE(stored, nullptr);
    // The precondition of the whole case: if the newcomer got another ID, B's later write would
    // miss him anyway and the case would prove nothing.
    ASSERT_EQ(stored->ID(), held.bo->ID());
    // The newcomer also gets a test, so that a removal by B that goes by the person's ID alone
    // would take a row of his and show up in the dump.
    CKyvFTest test = MakeJumpTest(stored, TestKind::Drop, "Newcomer's drop", 1);
    ASSERT_NE(a.AddTest(test), nullptr);
}

// A loads the group from the file, removes it with its members and stores another one. The new
// group gets its ID and a member, so that B's outdated group now points at somebody else's group.
void ReplaceGroup(CKyvBDataManager& a, const Held& held) {
    ASSERT_TRUE(a.RemoveGroup(*a.FindGroup(held.group->ID())));
    CKyvGroup group = MakeGroup("Newcomers");
    CKyvGroup* stored = a.AddGroup(group);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->ID(), held.group->ID());
    CKyvPerson member = MakePerson(stored, "Member", "M");
    ASSERT_NE(a.AddPerson(member), nullptr);
}

// Finds A's own copy of Anna. Held has no pointer to her, so she is looked up by last name among
// the members of the held group. The group must still be in A's manager, as it is not checked for
// null; the result is null when no member has the name.
CKyvPerson* AnnaOf(CKyvBDataManager& a, const Held& held) {
    CKyvGroup* group = a.FindGroup(held.group->ID());
    for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson())
        if (person->LastName() == "Berg")
            return person;
    return nullptr;
}

// The new test goes to Anna although the removed one was Bo's. The reused ID therefore leads to
// another person's test, and a removal by B that trusts the ID would delete Anna's squat.
void ReplaceSquat(CKyvBDataManager& a, const Held& held) {
    {
        CKyvBDataManager::RecordFinder find(a);
        ASSERT_TRUE(a.RemoveTest(*find.Test(held.squat->ID())));
    }
    CKyvFTest test = MakeJumpTest(AnnaOf(a, held), TestKind::Squat, "A's squat", 1);
    CKyvFTest* stored = a.AddTest(test);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->ID(), held.squat->ID());
}

// The same exchange among the acquisitions: Bo's is removed and Anna's new one takes over its ID.
void ReplaceGDA(CKyvBDataManager& a, const Held& held) {
    {
        CKyvBDataManager::RecordFinder find(a);
        ASSERT_TRUE(a.RemoveGDATest(*find.GDATest(held.gda->ID())));
    }
    CKyvFGDATest test = MakeGDATest(AnnaOf(a, held), TestKind::GDA, "A's channels", 1);
    CKyvFGDATest* stored = a.AddGDATest(test);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->ID(), held.gda->ID());
}

// Removing an elasticity test leaves its two jump tests in the file, so only the ID of the pair
// itself becomes free. The new pair is Anna's and brings two new parts, which get jump test IDs of
// their own.
void ReplaceElasticity(CKyvBDataManager& a, const Held& held) {
    CKyvPerson* anna = AnnaOf(a, held);
    {
        CKyvBDataManager::RecordFinder find(a);
        ASSERT_TRUE(a.RemoveElasticityTest(*find.ElasticityTest(held.elasticity->ID())));
    }
    CKyvFTest counter = MakeJumpTest(anna, TestKind::CounterMovement, "A's cm", 1);
    CKyvFTest squat = MakeJumpTest(anna, TestKind::Squat, "A's sj", 1);
    CKyvFElasticityTest test(anna);
    test.SetType(TestKind::Elasticity);
    test.SetName("A's pair");
    test.SetCounterTest(&counter);
    test.SetSquatTest(&squat);
    // With true the manager stores the two parts along with the pair; both are local tests that
    // have not been stored before.
    CKyvFElasticityTest* stored = a.AddElasticityTest(test, true);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->ID(), held.elasticity->ID());
}

// Builds a pair that is not stored yet. The parts come in as pointers, either to local tests still
// to be stored or to stored ones, and the callers keep them alive until the manager has returned.
CKyvFElasticityTest ElasticityOf(CKyvPerson* person, CKyvFTest* counter, CKyvFTest* squat) {
    CKyvFElasticityTest test(person);
    test.SetType(TestKind::Elasticity);
    test.SetName("Pair");
    test.SetCounterTest(counter);
    test.SetSquatTest(squat);
    return test;
}

struct ReusedIDCase {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    Replace replace;
    // B's write that names the replaced record; true when it reports success.
    std::function<bool(const Held& held)> write;
    // This is B's name for the record that is gone, not the name of the one now stored under its
    // ID. For a new test it is the parent, such as the person, that is named.
    const char* named; // what the message names
};

// Each row pairs one replacement by A with one write by B that depends on the replaced record,
// either as the row to change or as the parent of a new row. A new kind of write is covered by
// adding a row here.
const ReusedIDCase kReusedIDCases[] = {
    {"PersonEdited", ReplacePerson,
     [](const Held& h) {
         CKyvPerson edited = *h.bo; // as the person editor hands it over
         edited.SetTown("Maribor");
         return h.b.UpdatePerson(edited);
     },
     "Person 'Bo Dahl'"},
    {"PersonRemoved", ReplacePerson, [](const Held& h) { return h.b.RemovePerson(*h.bo); },
     "Person 'Bo Dahl'"},
    {"PersonsTestsRemoved", ReplacePerson,
     [](const Held& h) { return h.b.RemovePersonTests(*h.bo); }, "Person 'Bo Dahl'"},
    {"JumpTestSaved", ReplacePerson,
     [](const Held& h) {
         // Here the outdated record is the parent. If B stored the test by Bo's ID, it would turn
         // up among the newcomer's tests.
         CKyvFTest test = MakeJumpTest(h.bo, TestKind::CounterMovement, "Recorded for Bo", 2);
         return h.b.AddTest(test) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"GdaTestSaved", ReplacePerson,
     [](const Held& h) {
         CKyvFGDATest test = MakeGDATest(h.bo, TestKind::GDA, "Recorded for Bo", 2);
         return h.b.AddGDATest(test) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"ElasticityTestSavedWithItsParts", ReplacePerson,
     [](const Held& h) {
         CKyvFTest counter = MakeJumpTest(h.bo, TestKind::CounterMovement, "cm2", 1);
         CKyvFTest squat = MakeJumpTest(h.bo, TestKind::Squat, "sj2", 1);
         // Three tests are at stake: the pair and both parts. The comparison of the dumps also
         // catches a part that was stored before the missing person was noticed.
         CKyvFElasticityTest test = ElasticityOf(h.bo, &counter, &squat);
         return h.b.AddElasticityTest(test, true) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"BaselineAdded", ReplacePerson,
     [](const Held& h) {
         CKyvFlightContractionBaseline baseline;
         baseline.SetPerson(h.bo);
         baseline.SetRatio(0.7);
         return h.b.AddBaseline(baseline) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"BaselineUpdated", ReplacePerson,
     [](const Held& h) {
         CKyvFlightContractionBaseline baseline;
         baseline.SetPerson(h.bo);
         baseline.SetRatio(0.7);
         return h.b.UpdateBaseline(baseline);
     },
     "Person 'Bo Dahl'"},
    {"PersonAddedToTheGroup", ReplaceGroup,
     [](const Held& h) {
         CKyvPerson person = MakePerson(h.group, "Ek", "Cleo");
         return h.b.AddPerson(person) != nullptr;
     },
     "Group 'Jumpers'"},
    {"GroupEdited", ReplaceGroup,
     [](const Held& h) {
         CKyvGroup edited;
         // ID and creation time come from B's copy, so the edit names the group B has read; the
         // phone number is the change B wants to save.
         edited.SetID(h.group->ID());
         edited.SetCreated(h.group->Created());
         edited.SetName("Jumpers");
         edited.SetContactPhone("+49 30 9999");
         return h.b.UpdateGroup(edited);
     },
     "Group 'Jumpers'"},
    {"GroupRemoved", ReplaceGroup, [](const Held& h) { return h.b.RemoveGroup(*h.group); },
     "Group 'Jumpers'"},
    {"JumpTestRemoved", ReplaceSquat, [](const Held& h) { return h.b.RemoveTest(*h.squat); },
     "Test 'sj'"},
    {"ElasticityTestOfStoredParts", ReplaceSquat,
     [](const Held& h) {
         // Bo and the counter movement test are still stored, only the squat was replaced. The
         // message must therefore name the test 'sj' and not the person. With false as second
         // argument the parts are taken as stored already.
         CKyvFElasticityTest test = ElasticityOf(h.bo, h.counter, h.squat);
         return h.b.AddElasticityTest(test, false) != nullptr;
     },
     "Test 'sj'"},
    {"GdaTestRemoved", ReplaceGDA, [](const Held& h) { return h.b.RemoveGDATest(*h.gda); },
     "Test 'Channels'"},
    {"ElasticityTestRemoved", ReplaceElasticity,
     [](const Held& h) { return h.b.RemoveElasticityTest(*h.elasticity); }, "Test 'Pair'"},
};

// GoogleTest finds this function by the type of its argument and prints the case's name instead of
// the bytes of the struct. It has to stay in the namespace of the struct.
void PrintTo(const ReusedIDCase& c, std::ostream* out) {
    *out << c.name;
}

class ReusedID : public TestsAndBaselines, public testing::WithParamInterface<ReusedIDCase> {
protected:
    // B's records, each the newest of its table.
    Held Hold() {
        // The pair goes first because it stores two jump tests of its own. If these get the IDs 1
        // and 2, 'cm' gets 3 and 'sj' gets 4, the largest. With the pair added last, one of its
        // parts would hold the largest ID and ReplaceSquat would fail its ID check.
        CKyvFElasticityTest* elasticity = AddElasticity(bo_, "Pair");
        CKyvFTest* counter = AddJump(bo_, TestKind::CounterMovement, "cm", 1);
        CKyvFTest* squat = AddJump(bo_, TestKind::Squat, "sj", 1);
        CKyvFGDATest gda = MakeGDATest(bo_, TestKind::GDA, "Channels", 2);
        CKyvFGDATest* storedGDA = manager_->AddGDATest(gda);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns a Held.
        EXPECT_NE(storedGDA, nullptr);
        return Held{*manager_, group_, bo_, counter, squat, storedGDA, elasticity};
    }
};

// B stores its records, A opens the file and replaces one, then B writes from its outdated copy. B
// is deliberately not reloaded in between, since a reload would remove the very situation under
// test.
TEST_P(ReusedID, TheWriteReachesOnlyTheRecordItReadOrNothingAndSaysSo) {
    const ReusedIDCase& c = GetParam();
    const Held held = Hold();
    {
        auto a = file_.Manager();
        c.replace(*a, held);
    }
    RawConnection raw(file_.Path());
    // Taken after A's changes and before B's write, so that an equal dump afterwards means B's
    // attempt left no trace, neither in the record nor in its parent or parts.
    const std::string before = raw.Dump();

    std::vector<std::string> told;
    // Starts as true so that the check below can pass only if the write has really run and
    // reported failure.
    bool written = true;
    {
        classlib::MessageGathering gathering;
        written = c.write(held);
        told = gathering.Finish();
    }
    EXPECT_FALSE(written);
    // Tells this refusal apart from the one in StaleEdit, where the record still exists with other
    // values and the flag must be false.
    EXPECT_TRUE(manager_->ParentRemoved());
    EXPECT_EQ(raw.Dump(), before);
    EXPECT_TRUE(Mentions(told, c.named)) << testing::PrintToString(told);
    EXPECT_TRUE(Mentions(told, "removed by another program")) << testing::PrintToString(told);
}

// The name function replaces GoogleTest's running numbers, so a failure reads Cases/ReusedID, the
// test's name and then, for example, PersonEdited.
INSTANTIATE_TEST_SUITE_P(Cases, ReusedID, testing::ValuesIn(kReusedIDCases),
                         [](const testing::TestParamInfo<ReusedIDCase>& tested) {
                             return std::string(tested.param.name);
                         });

// What station A stores for Bo (or, for a group's removal, for a new member) after station B
// last read the file.
struct LateRowsCase {
    const char* name;
    // Receives A's own copy of the person. What it stores must carry the text "Station A's test"
    // or the ratio 0.91, because the test searches the reloaded file for these two.
    std::function<void(CKyvBDataManager& a, CKyvPerson* person)> store;
};

const LateRowsCase kLateRows[] = {
    {"JumpTestWithRecordings",
     [](CKyvBDataManager& a, CKyvPerson* person) {
         CKyvFTest test = MakeJumpTest(person, TestKind::CounterMovement, "Station A's test", 2);
         ASSERT_NE(a.AddTest(test), nullptr);
     }},
    {"GdaTestWithRecordings",
     [](CKyvBDataManager& a, CKyvPerson* person) {
         CKyvFGDATest test = MakeGDATest(person, TestKind::GDA, "Station A's test", 2);
         ASSERT_NE(a.AddGDATest(test), nullptr);
     }},
    {"ElasticityTestWithItsParts",
     [](CKyvBDataManager& a, CKyvPerson* person) {
         CKyvFTest counter = MakeJumpTest(person, TestKind::CounterMovement, "A cm", 1);
         CKyvFTest squat = MakeJumpTest(person, TestKind::Squat, "A sj", 1);
         CKyvFElasticityTest test = ElasticityOf(person, &counter, &squat);
         // Replaces the name "Pair" by the text the test searches for. The parts keep their own
         // names; leftovers of them are caught by counting rows.
         test.SetName("Station A's test");
         ASSERT_NE(a.AddElasticityTest(test, true), nullptr);
     }},
    {"Baseline",
     [](CKyvBDataManager& a, CKyvPerson* person) {
         CKyvFlightContractionBaseline baseline;
         baseline.SetPerson(person);
         baseline.SetRatio(0.91);
         // The person has no ratio yet, so this update has to store a first one.
         ASSERT_TRUE(a.UpdateBaseline(baseline));
     }},
};

void PrintTo(const LateRowsCase& c, std::ostream* out) {
    *out << c.name;
}

class LateRows : public TestsAndBaselines, public testing::WithParamInterface<LateRowsCase> {
protected:
    // Every row of the file that names the person's ID, outside Persons.
    static int RowsOf(RawConnection& raw, int id) {
        // Goes by the ID in the file and not by a manager's lists, so that rows B has not heard of
        // are counted too. Recordings are not included; the tests count them separately.
        const std::string of = " WHERE PersonID = " + std::to_string(id);
        int rows = 0;
        for (const char* table : {"ForceTests", "ForceElasticityTests", "ForceGDATests",
                                  "ForceFlightContractionBaselines"})
            rows += std::stoi(raw.Scalar("SELECT COUNT(*) FROM " + std::string(table) + of));
        return rows;
    }
};

// B removes Bo while knowing nothing of the rows A has just stored, so the removal has to find
// them in the file. The second half then hands Bo's ID to a newcomer, who would inherit whatever
// was left behind.
TEST_P(LateRows, RemovingThePersonRemovesThemAndTheNextPersonOfTheIDStartsWithNothing) {
    const int boID = bo_->ID();
    // The counterpart to Bo's rows: Anna's test and its two recordings must survive, which shows
    // that the removal does not take too much.
    AddJump(anna_, TestKind::Squat, "Anna's own", 2);
    {
        auto a = file_.Manager();
        CKyvBDataManager::RecordFinder find(*a);
        GetParam().store(*a, find.Person(boID));
    }
    ASSERT_TRUE(manager_->RemovePerson(*bo_));
    RawConnection raw(file_.Path());
    EXPECT_EQ(RowsOf(raw, boID), 0);
    // Only Anna's recordings are left.
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 2);

    CKyvPerson newcomer = MakePerson(group_, "Newcomer", "N");
    CKyvPerson* stored = manager_->AddPerson(newcomer);
    ASSERT_NE(stored, nullptr);
    // Bo had the largest ID, so the newcomer must get it; otherwise the searches below would prove
    // nothing about inherited rows.
    ASSERT_EQ(stored->ID(), boID);
    const std::string fresh = file_.Fresh();
    EXPECT_EQ(fresh.find("Station A's test"), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("0.91"), std::string::npos) << fresh;
    EXPECT_EQ(Describe(*manager_), fresh);
}

// The late member exists only in the file and in A's manager. B's group does not list them, so
// removing just the members B knows would leave a person without a group, along with their tests.
TEST_P(LateRows, RemovingTheGroupRemovesAMemberAnotherStationAddedWithTheirRows) {
    int memberID = 0;
    {
        auto a = file_.Manager();
        CKyvPerson member = MakePerson(a->FindGroup(group_->ID()), "Member", "Late");
        CKyvPerson* stored = a->AddPerson(member);
        ASSERT_NE(stored, nullptr);
        memberID = stored->ID();
        GetParam().store(*a, stored);
    }
    ASSERT_TRUE(manager_->RemoveGroup(*group_));
    RawConnection raw(file_.Path());
    // Covers Anna, Bo and the late member at once, since the whole table must be empty.
    EXPECT_EQ(raw.Count("Persons"), 0);
    EXPECT_EQ(RowsOf(raw, memberID), 0);
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 0);

    CKyvGroup next = MakeGroup("Next group");
    CKyvGroup* stored = manager_->AddGroup(next);
    ASSERT_NE(stored, nullptr);
    const std::string fresh = file_.Fresh();
    EXPECT_EQ(fresh.find("Member"), std::string::npos) << fresh;
    EXPECT_EQ(Describe(*manager_), fresh);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LateRows, testing::ValuesIn(kLateRows),
                         [](const testing::TestParamInfo<LateRowsCase>& tested) {
                             return std::string(tested.param.name);
                         });

// Unlike in ReusedID, Bo's ID has not been given out again: the row is simply missing. Deleting no
// row must still count as failure and be told, not pass as a successful removal.
TEST_F(TestsAndBaselines, RemovingAPersonAnotherProgramRemovedTellsSoAndKeepsTheOthersRows) {
    // A removes Bo; B, not yet reloaded, removes him too: nothing of anybody else is touched.
    AddJump(anna_, TestKind::Squat, "Anna's own", 1);
    {
        auto a = file_.Manager();
        CKyvBDataManager::RecordFinder find(*a);
        ASSERT_TRUE(a->RemovePerson(*find.Person(bo_->ID())));
    }
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    classlib::MessageGathering gathering;
    EXPECT_FALSE(manager_->RemovePerson(*bo_));
    EXPECT_TRUE(Mentions(gathering.Finish(), "removed by another program"));
    EXPECT_EQ(raw.Dump(), before);
}

// Station A changes a record and saves; station B, whose editor was open on its copy, presses
// OK without changing anything.
struct StaleEditCase {
    const char* name;
    std::function<void(CKyvBDataManager& a, const Held& held)> change;
    std::function<bool(const Held& held)> edit; // B's update of an unchanged copy
    // Despite its name this is a whole query that returns a single value, not just a column.
    const char* column;                         // the column A changed
    // Compared as text, so a number is written the way the query returns it, such as "81500".
    const char* changed;                        // its value after A's change
    const char* named;
};

// Each change by A alters one field, and B's edit then hands over its older value of that field. A
// plain overwrite of the row would silently undo A's change.
const StaleEditCase kStaleEdits[] = {
    {"PersonsTown",
     [](CKyvBDataManager& a, const Held& held) {
         CKyvBDataManager::RecordFinder find(a);
         CKyvPerson edited = *find.Person(held.bo->ID());
         edited.SetTown("Maribor");
         ASSERT_TRUE(a.UpdatePerson(edited));
     },
     [](const Held& h) {
         CKyvPerson edited = *h.bo;
         return h.b.UpdatePerson(edited);
     },
     "SELECT Town FROM Persons WHERE LastName = 'Dahl'", "Maribor", "Person 'Bo Dahl'"},
    {"PersonsWeight",
     [](CKyvBDataManager& a, const Held& held) {
         CKyvBDataManager::RecordFinder find(a);
         CKyvPerson edited = *find.Person(held.bo->ID());
         edited.SetWeight(81500);
         ASSERT_TRUE(a.UpdatePerson(edited));
     },
     [](const Held& h) {
         CKyvPerson edited = *h.bo;
         edited.SetCustomID("B-9"); // a change of B's own does not carry the old weight back
         return h.b.UpdatePerson(edited);
     },
     "SELECT Weight FROM Persons WHERE LastName = 'Dahl'", "81500", "Person 'Bo Dahl'"},
    {"GroupsPhone",
     [](CKyvBDataManager& a, const Held& held) {
         // Every field is copied from A's group except the phone, so that the phone is the only
         // difference between the two stations.
         CKyvGroup edited;
         CKyvGroup* group = a.FindGroup(held.group->ID());
         edited.SetID(group->ID());
         edited.SetCreated(group->Created());
         edited.SetName(group->Name());
         edited.SetContactLastName(group->ContactLastName());
         edited.SetContactFirstName(group->ContactFirstName());
         edited.SetContactPhone("+49 30 5555");
         edited.SetContactEmail(group->ContactEmail());
         edited.SetAdditionalInfo(group->AdditionalInfo());
         ASSERT_TRUE(a.UpdateGroup(edited));
     },
     [](const Held& h) {
         CKyvGroup edited;
         edited.SetID(h.group->ID());
         edited.SetCreated(h.group->Created());
         edited.SetName(h.group->Name());
         edited.SetContactLastName(h.group->ContactLastName());
         edited.SetContactFirstName(h.group->ContactFirstName());
         // B's copy still has the old phone here. On the second call in the test the same line
         // hands over A's number, as B's group has been brought up to date by then.
         edited.SetContactPhone(h.group->ContactPhone());
         edited.SetContactEmail(h.group->ContactEmail());
         edited.SetAdditionalInfo(h.group->AdditionalInfo());
         return h.b.UpdateGroup(edited);
     },
     "SELECT ContactPhone FROM Groups", "+49 30 5555", "Group 'Jumpers'"},
};

void PrintTo(const StaleEditCase& c, std::ostream* out) {
    *out << c.name;
}

class StaleEdit : public TestsAndBaselines, public testing::WithParamInterface<StaleEditCase> {};

// The same edit is tried twice. The first attempt starts from outdated values and is refused,
// which also refreshes B's copy; the second starts from the refreshed copy and must go through.
TEST_P(StaleEdit, WritesNothingOverTheOtherStationsChangeAndShowsTheStoredValue) {
    const StaleEditCase& c = GetParam();
    const Held held{*manager_, group_, bo_, nullptr, nullptr, nullptr, nullptr};
    {
        auto a = file_.Manager();
        c.change(*a, held);
    }
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    std::vector<std::string> told;
    bool written = true;
    {
        classlib::MessageGathering gathering;
        written = c.edit(held);
        told = gathering.Finish();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(raw.Dump(), before);
    EXPECT_EQ(raw.Scalar(c.column), c.changed);
    EXPECT_TRUE(Mentions(told, c.named)) << testing::PrintToString(told);
    EXPECT_TRUE(Mentions(told, "changed by another program")) << testing::PrintToString(told);
    // The record is still there, only with other values, so the user must not be told that it was
    // removed.
    EXPECT_FALSE(manager_->ParentRemoved());
    // B now holds what is stored, so that its next edit starts from it and is written.
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
    // The edit copies B's record anew on this call. In the case of the weight, B's copy now holds
    // 81500, so the custom ID "B-9" is written and the weight stays as A set it.
    const bool writtenNow = c.edit(held);
    EXPECT_TRUE(writtenNow);
    EXPECT_EQ(raw.Scalar(c.column), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Fields, StaleEdit, testing::ValuesIn(kStaleEdits),
                         [](const testing::TestParamInfo<StaleEditCase>& tested) {
                             return std::string(tested.param.name);
                         });

// The counterpart to StaleEdit: the check for foreign changes must not mistake this station's own
// previous write for one. That could happen if the second update were compared with the row as
// first loaded.
TEST_F(TestsAndBaselines, AnEditOfARecordNobodyElseChangedIsWritten) {
    auto a = file_.Manager(); // another station that only reads
    CKyvPerson edited = *bo_;
    edited.SetTown("Celje");
    edited.SetWeight(71000);
    ASSERT_TRUE(manager_->UpdatePerson(edited));
    *bo_ = edited;
    // Edited again from the copy that holds the first edit: the row is what this station wrote.
    edited.SetTown("Koper");
    ASSERT_TRUE(manager_->UpdatePerson(edited));
    *bo_ = edited;
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT Town FROM Persons WHERE ID = " + std::to_string(bo_->ID())),
              "Koper");
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// Covers both ways a ratio can be outdated: Bo's was 0.63 when B read it and is now 0.8, and Anna
// had none but now has 0.8. The first would be overwritten by an update, the second by an add.
TEST_F(TestsAndBaselines, ABaselineRatioAnotherStationChangedIsNotWrittenOver) {
    CKyvFlightContractionBaseline mine;
    mine.SetPerson(bo_);
    mine.SetRatio(0.63);
    ASSERT_TRUE(manager_->UpdateBaseline(mine));
    {
        auto a = file_.Manager();
        CKyvBDataManager::RecordFinder find(*a);
        for (CKyvPerson* person : {find.Person(bo_->ID()), find.Person(anna_->ID())}) {
            CKyvFlightContractionBaseline theirs;
            theirs.SetPerson(person);
            theirs.SetRatio(0.8);
            ASSERT_TRUE(a->UpdateBaseline(theirs));
        }
    }
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    // Bo's editor hands over the ratio it showed; Anna had none here, and one is added.
    CKyvFlightContractionBaseline edited;
    edited.SetPerson(bo_);
    // Fills in the ratio B has in memory, 0.63, since B has not been reloaded after A's change.
    ASSERT_TRUE(manager_->GetBaseline(edited));
    CKyvFlightContractionBaseline added;
    added.SetPerson(anna_);
    added.SetRatio(0.63);
    std::vector<std::string> told;
    {
        classlib::MessageGathering gathering;
        EXPECT_FALSE(manager_->UpdateBaseline(edited));
        EXPECT_TRUE(manager_->ChangedElsewhere());
        // B knows of no ratio for Anna, so it takes the path for adding one. The row A stored must
        // stop it just as a changed ratio stops an update.
        EXPECT_EQ(manager_->AddBaseline(added), nullptr);
        EXPECT_TRUE(manager_->ChangedElsewhere());
        told = gathering.Finish();
    }
    EXPECT_EQ(raw.Dump(), before);
    // One message for each refused write, in the order of the calls, so told[0] is about Bo and
    // told[1] about Anna.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(Mentions(told, "Person 'Bo Dahl'\nwas changed by another program")) << told[0];
    EXPECT_TRUE(Mentions(told, "Person 'Anna Berg'\nwas changed by another program")) << told[1];
    EXPECT_TRUE(Mentions(told, "Baseline: 0")) << told[0];
    // The refused writes have also brought A's ratios into B's memory, for Anna as well, who had
    // none there before.
    EXPECT_DOUBLE_EQ(bo_->FlightContractionBaseline(), 0.8);
    EXPECT_DOUBLE_EQ(anna_->FlightContractionBaseline(), 0.8);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

} // namespace
