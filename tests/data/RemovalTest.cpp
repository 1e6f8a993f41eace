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
using dmtest::TestsAndBaselines;
using testing_support::Responder;

TEST_F(TestsAndBaselines, RemovingTheNewestPartDoesNotHandItsIDToTheElasticityTest) {
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Pair");
    CKyvFTest* squat = elasticity->SquatTest();
    ASSERT_NE(squat, nullptr);
    const int squatID = squat->ID(); // the largest ID: the next test is given it again
    ASSERT_TRUE(manager_->RemoveTest(*squat));
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT SquatID FROM ForceElasticityTests"), "NULL");
    EXPECT_NE(raw.Scalar("SELECT CounterID FROM ForceElasticityTests"), "NULL");

    CKyvFTest* next = AddJump(anna_, TestKind::Squat, "Next", 1);
    ASSERT_EQ(next->ID(), squatID);
    EXPECT_EQ(elasticity->SquatTest(), nullptr);
    EXPECT_EQ(Describe(*manager_), file_.Fresh()); // a reload gives the part to nobody either
}

TEST_F(TestsAndBaselines, AJumpTestThatCannotBeClearedFromItsElasticityTestStays) {
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Pair");
    CKyvFTest* counter = elasticity->CounterTest();
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);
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
    const char* sqlPrefix;
};

class PersonRemovalFailure : public TestsAndBaselines,
                             public testing::WithParamInterface<FailingStepCase> {};

TEST_P(PersonRemovalFailure, RemovesNothingAndSaysSo) {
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
    EXPECT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);

    // The tests alone: the same.
    Responder().Reset();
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
    ASSERT_TRUE(manager_->RemovePerson(*anna_));
    const std::string ofAnna = " WHERE PersonID = " + std::to_string(id);
    for (const char* table :
         {"ForceTests", "ForceElasticityTests", "ForceGDATests", "ForceFlightContractionBaselines"})
        EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM " + std::string(table) + ofAnna), "0") << table;
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 0);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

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
                         [](const testing::TestParamInfo<FailingStepCase>& info) {
                             return std::string(info.param.name);
                         });

// The registrations of the programs sharing the file cannot be read whole: the removal is refused
// as when another program holds the person's rows.
struct UnreadRegistrationCase {
    const char* name;
    const char* sqlPrefix;
    int skip;
};

class UnreadRegistrations : public TestsAndBaselines,
                            public testing::WithParamInterface<UnreadRegistrationCase> {};

TEST_P(UnreadRegistrations, RefuseTheRemoval) {
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    {
        RawConnection raw(file_.Path());
        raw.Exec("CREATE TABLE OtherTests (ID integer, PersonID integer)");
        raw.Exec("INSERT INTO OtherTests VALUES (1, " + std::to_string(anna_->ID()) + ")");
        raw.Exec("INSERT INTO TestReferences VALUES (60, 1.0, 'Balance Lab', 'OtherTests')");
    }
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);
    SqlStatement::InjectFault(SqlStatement::Fault::Step, GetParam().sqlPrefix, GetParam().skip);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemovePerson(*anna_));
    SqlStatement::ClearFaults();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].text.rfind("Person 'Anna Berg'\ncannot be removed", 0), 0u)
        << Responder().Shown()[0].text;
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);
}

const UnreadRegistrationCase kUnreadRegistrations[] = {
    {"TheList", "SELECT * FROM TestReferences", 0},
    // This program's three tables are looked up first, then the other program's.
    {"AnotherProgramsTable", "select * from sqlite_master where type='table' and name=?", 3},
};

INSTANTIATE_TEST_SUITE_P(Reads, UnreadRegistrations, testing::ValuesIn(kUnreadRegistrations),
                         [](const testing::TestParamInfo<UnreadRegistrationCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
