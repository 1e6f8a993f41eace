// Removing tests and persons through the data manager: all or nothing in the file, the stored
// copies following the file, and never a person whose rows another program may keep.

#include "ManagerFixture.h"

#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using classlib::MessageButton;
using dbtest::RawConnection;
using dmtest::Describe;
using dmtest::MakeGDATest;
using dmtest::MakeJumpTest;
using dmtest::TestsAndBaselines;
using testing_support::Responder;

// If the parts have the IDs 1 and 2, removing the squat frees 2 and the next test gets it. A
// SquatID still set to 2 would make that unrelated test part of the pair, so the reference must be
// cleared both in the file and in memory.
TEST_F(TestsAndBaselines, RemovingTheNewestPartDoesNotHandItsIDToTheElasticityTest) {
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Pair");
    CKyvFTest* squat = elasticity->SquatTest();
    ASSERT_NE(squat, nullptr);
    const int squatID = squat->ID(); // the largest ID: the next test is given it again
    ASSERT_TRUE(manager_->RemoveTest(*squat));
    RawConnection raw(file_.Path());
    // The helper returns an SQL null as the text "NULL". The counter part must keep its reference,
    // as only the removed test is cleared.
    EXPECT_EQ(raw.Scalar("SELECT SquatID FROM ForceElasticityTests"), "NULL");
    EXPECT_NE(raw.Scalar("SELECT CounterID FROM ForceElasticityTests"), "NULL");

    CKyvFTest* next = AddJump(anna_, TestKind::Squat, "Next", 1);
    ASSERT_EQ(next->ID(), squatID);
    EXPECT_EQ(elasticity->SquatTest(), nullptr);
    EXPECT_EQ(Describe(*manager_), file_.Fresh()); // a reload gives the part to nobody either
}

// Removing a jump test takes two changes in the file, clearing the reference in the pair and
// deleting the test. When the first fails, the test must stay too, or the pair would refer to a
// missing row.
TEST_F(TestsAndBaselines, AJumpTestThatCannotBeClearedFromItsElasticityTestStays) {
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Pair");
    CKyvFTest* counter = elasticity->CounterTest();
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);
    // Makes the statement that starts with this text fail when it is executed. The failure leads
    // to a message, whose answer has to be scripted beforehand.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "UPDATE ForceElasticityTests");
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemoveTest(*counter));
    SqlStatement::ClearFaults();
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);
    EXPECT_EQ(elasticity->CounterTest(), counter);
}

// A person with every kind of record, whose removal fails at one statement.
struct FailingStepCase {
    const char* name;
    // The start of the SQL statement that is made to fail, matched against what the manager
    // executes.
    const char* sqlPrefix;
};

class PersonRemovalFailure : public TestsAndBaselines,
                             public testing::WithParamInterface<FailingStepCase> {};

TEST_P(PersonRemovalFailure, RemovesNothingAndSaysSo) {
    // Anna gets a record of every kind, so that each statement in the table of failing steps is
    // really reached during her removal.
    AddJump(anna_, TestKind::Drop, "Drop", 2);
    AddElasticity(anna_, "Pair");
    CKyvFGDATest gda = MakeGDATest(anna_, TestKind::GDA, "Channels", 2);
    ASSERT_NE(manager_->AddGDATest(gda), nullptr);
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    baseline.SetRatio(0.8);
    ASSERT_TRUE(manager_->UpdateBaseline(baseline));
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);

    SqlStatement::InjectFault(SqlStatement::Fault::Step, GetParam().sqlPrefix);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemovePerson(*anna_));
    // Exactly one message: the failure is told, and not a second time by an outer step of the
    // removal.
    EXPECT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);

    // The tests alone: the same.
    Responder().Reset();
    // Removing only the tests leaves the person's row alone, so a fault on that statement would
    // not be met and the call would succeed. The baseline does belong to this removal, which is
    // why its case is not left out.
    if (std::string(GetParam().sqlPrefix) != "DELETE FROM Persons") {
        SqlStatement::InjectFault(SqlStatement::Fault::Step, GetParam().sqlPrefix);
        Responder().Answer(MessageButton::Ok);
        EXPECT_FALSE(manager_->RemovePersonTests(*anna_));
        EXPECT_EQ(Responder().Shown().size(), 1u);
        EXPECT_EQ(raw.Dump(), file);
        EXPECT_EQ(Describe(*manager_), memory);
    }
    SqlStatement::ClearFaults();

    // Once nothing fails, everything goes.
    const int id = anna_->ID();
    // The same removal now succeeds, which shows that the failed attempts left neither the file
    // nor the memory in a state that blocks a later one.
    ASSERT_TRUE(manager_->RemovePerson(*anna_));
    const std::string ofAnna = " WHERE PersonID = " + std::to_string(id);
    for (const char* table :
         {"ForceTests", "ForceElasticityTests", "ForceGDATests", "ForceFlightContractionBaselines"})
        EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM " + std::string(table) + ofAnna), "0") << table;
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 0);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// One row for each kind of statement in the removal. The prefixes do not overlap: "DELETE FROM
// ForceTests" does not match the deletion from ForceTestPerformances, as the two differ right
// after "ForceTest".
const FailingStepCase kFailingSteps[] = {
    {"Recordings", "DELETE FROM ForceTestPerformances"},
    {"ElasticityPart", "UPDATE ForceElasticityTests"},
    {"JumpTest", "DELETE FROM ForceTests"},
    {"ElasticityTest", "DELETE FROM ForceElasticityTests"},
    {"Acquisition", "DELETE FROM ForceGDATests"},
    {"Baseline", "DELETE FROM ForceFlightContractionBaselines"},
    {"Person", "DELETE FROM Persons"},
};

INSTANTIATE_TEST_SUITE_P(Steps, PersonRemovalFailure, testing::ValuesIn(kFailingSteps),
                         [](const testing::TestParamInfo<FailingStepCase>& tested) {
                             return std::string(tested.param.name);
                         });

// The recordings and the row of the test are deleted by separate statements. If only the second
// fails, the first must be undone as well, or the test would remain without its two recordings.
TEST_F(TestsAndBaselines, ATestWhoseRowCannotBeDeletedKeepsItsRecordings) {
    CKyvFTest* test = AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "DELETE FROM ForceTests");
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemoveTest(*test));
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(manager_->FirstTest(anna_), test);
}

// A person whose rows another program keeps, or may keep (its registrations cannot be read
// whole), is not removed: nothing changes, and the message says why.
struct RefusalCase {
    const char* name;
    const char* faultPrefix; // a read that fails, none when null
    // How many matching statements are let through before one fails; with 3, the fourth fails.
    int skip;
    const char* message; // the whole text, or its start when `whole` is false
    bool whole;
};

class RemovalRefused : public TestsAndBaselines, public testing::WithParamInterface<RefusalCase> {};

// Anna has rows in another program's table in all the cases. Without a fault they are found and
// named as the reason; with one the manager cannot tell whether such rows exist and must refuse as
// well.
TEST_P(RemovalRefused, LeavesFileAndMemoryAsTheyWere) {
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    {
        RawConnection raw(file_.Path());
        // The table's name contains a space, so the removal must also cope with registered names
        // that need quoting in SQL.
        AnotherProgramKeepsRowsOf(raw, anna_, "Other Tests", 60);
    }
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);
    if (GetParam().faultPrefix)
        SqlStatement::InjectFault(SqlStatement::Fault::Step, GetParam().faultPrefix,
                                  GetParam().skip);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemovePerson(*anna_));
    SqlStatement::ClearFaults();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string& shown = Responder().Shown()[0].text;
    if (GetParam().whole)
        EXPECT_EQ(shown, GetParam().message);
    else
        EXPECT_EQ(shown.rfind(GetParam().message, 0), 0u) << shown;
    // With position 0, rfind looks for a match at the very start only, so this checks how the text
    // begins and leaves the rest open.
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);
}

const RefusalCase kRefusals[] = {
    {"AnotherProgramKeepsRows", nullptr, 0,
     "Person 'Anna Berg'\nhas test(s) in the 'Balance Lab'.\n\nPlease first remove test(s) from "
     "the other software.",
     true},
    {"TheRegistrationsCannotBeRead", "SELECT * FROM TestReferences", 0,
     "Person 'Anna Berg'\ncannot be removed", false},
    // This program's three tables are looked up first, then the other program's.
    {"AnotherProgramsTableCannotBeLookedUp",
     "select * from sqlite_master where type='table' and name=?", 3,
     "Person 'Anna Berg'\ncannot be removed", false},
};

INSTANTIATE_TEST_SUITE_P(Reasons, RemovalRefused, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& tested) {
                             return std::string(tested.param.name);
                         });

// The counterpart to RemovalRefused: a registration alone is no reason to refuse. Its table must
// exist and hold rows of this very person.
TEST_F(TestsAndBaselines, AStaleRegistrationAndOtherPersonsRowsDoNotBlockTheRemoval) {
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    CKyvFGDATest gda = MakeGDATest(anna_, TestKind::GDASensor2, "One channel", 1);
    ASSERT_NE(manager_->AddGDATest(gda), nullptr);
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    baseline.SetRatio(0.9);
    ASSERT_TRUE(manager_->UpdateBaseline(baseline));
    {
        RawConnection raw(file_.Path());
        // A table of another program that is gone, and one that only holds someone else's rows.
        raw.Exec("INSERT INTO TestReferences VALUES (60, 1.0, 'Balance Lab', 'DroppedTests')");
        AnotherProgramKeepsRowsOf(raw, bo_, "OtherTests", 61);
    }
    const int id = anna_->ID();
    EXPECT_TRUE(manager_->RemovePerson(*anna_));
    RawConnection raw(file_.Path());
    // The registration whose table is gone is deleted along with the removal, while the one of the
    // existing table stays, since its program still uses it for Bo.
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM TestReferences WHERE TableName = 'DroppedTests'"),
              "0");
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM TestReferences WHERE TableName = 'OtherTests'"),
              "1");
    const std::string ofAnna = " WHERE PersonID = " + std::to_string(id);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM Persons WHERE ID = " + std::to_string(id)), "0");
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM ForceTests" + ofAnna), "0");
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM ForceGDATests" + ofAnna), "0");
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM ForceFlightContractionBaselines" + ofAnna), "0");
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 0);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// Bo has no jump tests at all, so the removal must not depend on finding one before it goes on to
// the acquisitions.
TEST_F(TestsAndBaselines, APersonWithOnlyAcquisitionsIsRemovedWithThem) {
    CKyvFGDATest four = MakeGDATest(bo_, TestKind::GDA, "Four", 4);
    CKyvFGDATest sum = MakeGDATest(bo_, TestKind::GDASum, "Sum", 1);
    ASSERT_NE(manager_->AddGDATest(four), nullptr);
    ASSERT_NE(manager_->AddGDATest(sum), nullptr);
    AddJump(anna_, TestKind::Squat, "Anna's", 2);
    const int bo = bo_->ID();
    ASSERT_TRUE(manager_->RemovePerson(*bo_));
    RawConnection raw(file_.Path());
    EXPECT_EQ(
        raw.Scalar("SELECT COUNT(*) FROM ForceGDATests WHERE PersonID = " + std::to_string(bo)),
        "0");
    // Jump tests and acquisitions keep their recordings in one table, where Parent names the table
    // the owner is in. Looking at the acquisitions' part alone shows that none of Bo's recordings
    // is left without an owner.
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM ForceTestPerformances WHERE Parent = "
                         "'ForceGDATests'"),
              "0");
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM Persons WHERE ID = " + std::to_string(bo)), "0");
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 2); // Anna's recordings stay
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

TEST_F(TestsAndBaselines, RemovingAJumpTestClearsTheElasticityPartThatUsedIt) {
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Pair");
    CKyvFTest* counter = elasticity->CounterTest();
    CKyvFTest* squat = elasticity->SquatTest();
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(manager_->FindElasticityTestUsing(counter, nullptr), elasticity);
    // The second argument is a pair to leave out of the search. As no other pair uses this test,
    // nothing is found.
    EXPECT_EQ(manager_->FindElasticityTestUsing(counter, elasticity), nullptr);

    ASSERT_TRUE(manager_->RemoveTest(*counter));
    EXPECT_EQ(elasticity->CounterTest(), nullptr);
    EXPECT_EQ(elasticity->SquatTest(), squat);
    // The pair stays in use with one part missing, and the search still finds it by the part it
    // has left.
    EXPECT_EQ(manager_->FindElasticityTestUsing(squat, nullptr), elasticity);
    // What memory holds now is what a load of the file gives: the part is missing.
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// The walk keeps its position inside the manager between the calls. Removing the current test must
// move that position along, so that the next call neither touches the removed test nor skips the
// one after it.
TEST_F(TestsAndBaselines, AWalkMayRemoveTheTestItWasJustGiven) {
    for (const char* name : {"One", "Two", "Three"})
        AddJump(anna_, TestKind::Drop, name, 1);
    AddJump(bo_, TestKind::Drop, "Other", 1);
    std::vector<std::string> seen;
    for (CKyvFTest* test = manager_->FirstTest(anna_); test; test = manager_->NextTest()) {
        seen.push_back(test->Name());
        ASSERT_TRUE(manager_->RemoveTest(*test));
    }
    // A position that is not adjusted after the first removal would typically skip "Two" and give
    // "One" and "Three".
    EXPECT_EQ(seen, (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(manager_->FirstTest(anna_), nullptr);
    EXPECT_EQ(CountTests(bo_), 1);

    AddElasticity(anna_, "Only");
    CKyvFElasticityTest* only = manager_->FirstElasticityTest(anna_);
    ASSERT_NE(only, nullptr);
    ASSERT_TRUE(manager_->RemoveElasticityTest(*only));
    // Here the removed test was the only one, so the walk has to end instead of going on from a
    // record that is gone.
    EXPECT_EQ(manager_->NextElasticityTest(), nullptr);
    EXPECT_EQ(manager_->FirstElasticityTest(anna_), nullptr);
    // Its parts stay.
    EXPECT_EQ(CountTests(anna_), 2);
}

// The test has an ID but was not stored, and Bo has no tests. The removal must cope with a person
// without a list to search and report failure.
TEST_F(TestsAndBaselines, RemovingATestOfAPersonWithoutTestsFails) {
    CKyvFTest test = MakeJumpTest(bo_, TestKind::Drop, "Never stored", 0);
    test.SetID(12);
    EXPECT_FALSE(manager_->RemoveTest(test));
}

} // namespace
