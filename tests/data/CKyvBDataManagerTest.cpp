#include "ManagerFixture.h"

#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using classlib::MessageButton;
using dbtest::RawConnection;
using dmtest::Describe;
using dmtest::MakeGDATest;
using dmtest::MakeGroup;
using dmtest::MakeJumpTest;
using dmtest::MakePerson;
using testing_support::Responder;

using dmtest::TestsAndBaselines;

TEST_F(TestsAndBaselines, LoadsTheTestsAnotherProgramWrote) {
    const std::string anna = std::to_string(anna_->ID()), bo = std::to_string(bo_->ID());
    manager_.reset();
    {
        RawConnection raw(file_.Path());
        raw.Exec("INSERT INTO ForceTests VALUES (5, 1, " + anna +
                 ", 44000.5, 'SJ', 'i', 's', 640, 0, 1200, NULL)");
        raw.Exec("INSERT INTO ForceTests VALUES (3, 0, " + anna +
                 ", 44000.25, 'CMJ', 'i', 's', 641, 0, 1200, NULL)");
        raw.Exec("INSERT INTO ForceTests VALUES (4, 10, " + bo +
                 ", 44001.0, 'Fatigue', '', '', 700, 0, 1200, X'0A000000F6FFFFFF')");
        raw.Exec("INSERT INTO ForceTests VALUES (6, 0, 999, 44002.0, 'Nobody', '', '', 1, 0, "
                 "1200, NULL)");
        raw.Exec("INSERT INTO ForceElasticityTests VALUES (1, " + anna +
                 ", 44003.0, 3, 5, 'E1', '', '')");
        raw.Exec("INSERT INTO ForceElasticityTests VALUES (2, " + anna +
                 ", 44004.0, 3, 77, 'E2', '', '')");
        raw.Exec("INSERT INTO ForceGDATests VALUES (3, " + bo +
                 ", 'Channels', 44005.0, '', '', 500, 9)");
        // Two recordings of jump test 3, one of acquisition 3: the same ID in another table.
        raw.Exec("INSERT INTO ForceTestPerformances VALUES (3, 0, X'0000803F00000040', 0, "
                 "'ForceTests', NULL, NULL)");
        raw.Exec("INSERT INTO ForceTestPerformances VALUES (3, 1, X'00004040', 0, 'ForceTests', "
                 "NULL, NULL)");
        raw.Exec("INSERT INTO ForceTestPerformances VALUES (3, 0, X'00008040', 2, "
                 "'ForceGDATests', NULL, NULL)");
        raw.Exec("INSERT INTO ForceFlightContractionBaselines (PersonID, Ratio) VALUES (" + anna +
                 ", 0.8)");
        raw.Exec("INSERT INTO ForceFlightContractionBaselines (PersonID, Ratio) VALUES (" + anna +
                 ", 1.1)");
    }
    manager_ = file_.Manager();
    group_ = manager_->FirstGroup();
    anna_ = group_->FirstPerson();
    bo_ = group_->NextPerson();

    // Tests by person in ID order, with their kind names; the row of no person is not loaded.
    CKyvFTest* cmj = manager_->FirstTest(anna_);
    ASSERT_NE(cmj, nullptr);
    EXPECT_EQ(cmj->ID(), 3);
    EXPECT_EQ(cmj->TypeName(), "Counter Movement");
    EXPECT_EQ(cmj->Person(), anna_);
    EXPECT_TRUE(cmj->Performances().empty());
    CKyvFTest* sj = manager_->NextTest();
    ASSERT_NE(sj, nullptr);
    EXPECT_EQ(sj->ID(), 5);
    EXPECT_EQ(sj->TypeName(), "Squat");
    EXPECT_EQ(manager_->NextTest(), nullptr);
    CKyvFTest* fatigue = manager_->FirstTest(bo_);
    ASSERT_NE(fatigue, nullptr);
    EXPECT_EQ(fatigue->TypeName(), "Fatigue");
    EXPECT_EQ(fatigue->Coordinates(), (std::vector<std::int32_t>{10, -10}));

    // Elasticity parts are the stored jump tests; a part with no match stays unset.
    CKyvFElasticityTest* e1 = manager_->FirstElasticityTest(anna_);
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->CounterTest(), cmj);
    EXPECT_EQ(e1->SquatTest(), sj);
    EXPECT_EQ(e1->TypeName(), "Elasticity");
    CKyvFElasticityTest* e2 = manager_->NextElasticityTest();
    ASSERT_NE(e2, nullptr);
    EXPECT_EQ(e2->CounterTest(), cmj);
    EXPECT_EQ(e2->SquatTest(), nullptr);

    CKyvFGDATest* gda = manager_->FirstGDATest(bo_);
    ASSERT_NE(gda, nullptr);
    EXPECT_EQ(gda->Type(), 9);
    EXPECT_EQ(gda->TypeName(), "GDA");
    EXPECT_EQ(manager_->FirstGDATest(anna_), nullptr);

    // The last baseline row wins, and the person takes its ratio.
    EXPECT_DOUBLE_EQ(anna_->FlightContractionBaseline(), 1.1);
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    ASSERT_TRUE(manager_->GetBaseline(baseline));
    EXPECT_DOUBLE_EQ(baseline.Ratio(), 1.1);
    EXPECT_DOUBLE_EQ(bo_->FlightContractionBaseline(), 0.0);

    // Recordings come on demand, each naming the test that asked.
    ASSERT_TRUE(manager_->LoadTestPerformances(*cmj));
    ASSERT_EQ(cmj->Performances().size(), 2u);
    EXPECT_EQ(cmj->Performances()[0].Data(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(cmj->Performances()[1].Data(), (std::vector<float>{3.0f}));
    EXPECT_EQ(cmj->Performances()[1].Test(), cmj);
    ASSERT_TRUE(manager_->LoadGDATestPerformances(*gda));
    ASSERT_EQ(gda->Performances().size(), 1u);
    EXPECT_EQ(gda->Performances()[0].Data(), (std::vector<float>{4.0f}));
    EXPECT_EQ(gda->Performances()[0].DataType(), 2);
}

TEST_F(TestsAndBaselines, EveryChangeReachesTheFileAndTheStoredCopies) {
    CKyvFTest* cmj = nullptr;
    CKyvFTest* squat = nullptr;
    CKyvFElasticityTest* composed = nullptr;
    CKyvFElasticityTest* withParts = nullptr;
    CKyvFGDATest* gda = nullptr;
    CKyvFlightContractionBaseline baseline;
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"add jump test", [&] { cmj = AddJump(anna_, TestKind::CounterMovement, "CMJ", 3); }},
        {"add squat test", [&] { squat = AddJump(anna_, TestKind::Squat, "SJ", 2); }},
        {"add fatigue test", [&] { AddJump(bo_, TestKind::Fatigue, "Fatigue", 4); }},
        {"compose elasticity test of stored tests",
         [&] {
             CKyvFElasticityTest test(anna_);
             test.SetType(TestKind::Elasticity);
             test.SetName("Composed");
             test.SetCounterTest(cmj);
             test.SetSquatTest(squat);
             composed = manager_->AddElasticityTest(test, false);
             ASSERT_NE(composed, nullptr);
             EXPECT_EQ(composed->CounterTest(), cmj);
         }},
        {"add elasticity test with its parts", [&] { withParts = AddElasticity(bo_, "Measured"); }},
        {"add acquisition",
         [&] {
             CKyvFGDATest test = MakeGDATest(bo_, TestKind::GDA, "Four channels", 4);
             gda = manager_->AddGDATest(test);
             ASSERT_NE(gda, nullptr);
         }},
        {"add baseline",
         [&] {
             baseline.SetPerson(anna_);
             baseline.SetRatio(0.9);
             ASSERT_NE(manager_->AddBaseline(baseline), nullptr);
             // Adding does not touch the person; a load gives the person the ratio.
             anna_->SetFlightContractionBaseline(0.9);
         }},
        {"update baseline",
         [&] {
             baseline.SetRatio(1.2);
             EXPECT_TRUE(manager_->UpdateBaseline(baseline));
         }},
        {"remove elasticity test", [&] { EXPECT_TRUE(manager_->RemoveElasticityTest(*composed)); }},
        {"remove acquisition", [&] { EXPECT_TRUE(manager_->RemoveGDATest(*gda)); }},
        {"remove jump test", [&] { EXPECT_TRUE(manager_->RemoveTest(*squat)); }},
        {"remove baseline",
         [&] {
             EXPECT_TRUE(manager_->RemoveBaseline(baseline));
             anna_->SetFlightContractionBaseline(0.0);
         }},
        {"remove person with tests", [&] { EXPECT_TRUE(manager_->RemovePerson(*bo_)); }},
    };
    std::string before = Describe(*manager_);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        const std::string now = Describe(*manager_);
        EXPECT_NE(now, before) << "the step changed nothing in memory";
        EXPECT_EQ(now, file_.Fresh());
        before = now;
    }
    (void)withParts;
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("ForceTests"), 1);
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 3);
    EXPECT_EQ(raw.Count("ForceElasticityTests"), 0);
    EXPECT_EQ(raw.Count("ForceGDATests"), 0);
    EXPECT_EQ(raw.Count("ForceFlightContractionBaselines"), 0);
}

TEST_F(TestsAndBaselines, ACopiedTestIsStoredUnderItsNewIDAndItsCopyNamesItself) {
    AddJump(anna_, TestKind::Drop, "First", 1);
    CKyvFTest original = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 3);
    original.SetID(40);
    CKyvFTest copy(original); // its recordings still name `original`
    CKyvFTest* stored = manager_->AddTest(copy);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(copy.ID(), 2);
    EXPECT_EQ(stored->ID(), 2);
    ASSERT_EQ(stored->Performances().size(), 3u);
    for (const CKyvFTestPerformance& recording : stored->Performances())
        EXPECT_EQ(recording.Test(), stored);
    for (const CKyvFTestPerformance& recording : copy.Performances())
        EXPECT_EQ(recording.Test(), &copy);

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM ForceTestPerformances WHERE TestID = 2 AND "
                         "Parent = 'ForceTests'"),
              "3");
    auto fresh = file_.Manager();
    CKyvPerson* person = fresh->FirstGroup()->FirstPerson();
    CKyvFTest* loaded = fresh->FirstTest(person);
    loaded = fresh->NextTest();
    ASSERT_NE(loaded, nullptr);
    CKyvFTest target(*loaded);
    ASSERT_TRUE(fresh->LoadTestPerformances(target));
    ASSERT_EQ(target.Performances().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target.Performances()[i].ExecuteNumber(), static_cast<int>(i));
        EXPECT_EQ(target.Performances()[i].Data(), stored->Performances()[i].Data());
    }
}

TEST_F(TestsAndBaselines, AnAcquisitionsRecordingsAreStoredUnderItsTable) {
    CKyvFGDATest test = MakeGDATest(anna_, TestKind::GDASum, "Sum", 1);
    CKyvFGDATest* stored = manager_->AddGDATest(test);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Performances()[0].Test(), stored);
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT Parent FROM ForceTestPerformances WHERE TestID = " +
                         std::to_string(test.ID())),
              "ForceGDATests");
}

enum class Kind { Jump, Fatigue, GDA, ElasticityWithParts };

struct AllOrNothingCase {
    const char* name;
    Kind kind;
};

class AllOrNothing : public TestsAndBaselines,
                     public testing::WithParamInterface<AllOrNothingCase> {
protected:
    // Adds a test of the kind with four recordings in all; true when it was stored.
    bool Add() {
        switch (GetParam().kind) {
        case Kind::Jump:
        case Kind::Fatigue: {
            const int type =
                GetParam().kind == Kind::Jump ? TestKind::CounterMovement : TestKind::Fatigue;
            CKyvFTest test = MakeJumpTest(anna_, type, "New", 4);
            return manager_->AddTest(test) != nullptr;
        }
        case Kind::GDA: {
            CKyvFGDATest test = MakeGDATest(anna_, TestKind::GDA, "New", 4);
            return manager_->AddGDATest(test) != nullptr;
        }
        case Kind::ElasticityWithParts: {
            CKyvFTest counter = MakeJumpTest(anna_, TestKind::CounterMovement, "cm", 2);
            CKyvFTest squat = MakeJumpTest(anna_, TestKind::Squat, "sj", 2);
            CKyvFElasticityTest test(anna_);
            test.SetCounterTest(&counter);
            test.SetSquatTest(&squat);
            return manager_->AddElasticityTest(test, true) != nullptr;
        }
        }
        return false;
    }
};

TEST_P(AllOrNothing, AFailureAtTheThirdRecordingLeavesFileAndMemoryAsTheyWere) {
    AddJump(bo_, TestKind::Squat, "Earlier", 2);
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);

    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances", 2);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(Add());
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].text.rfind("Adding a performance.\n", 0), 0u);
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);

    // A bind that fails at the third recording: the same, without a message.
    SqlStatement::InjectFault(SqlStatement::Fault::Bind, "INSERT INTO ForceTestPerformances", 14);
    EXPECT_FALSE(Add());
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);
    SqlStatement::ClearFaults();

    // And then the same test is stored whole.
    EXPECT_TRUE(Add());
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 2 + 4);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

const AllOrNothingCase kAllOrNothingCases[] = {
    {"Jump", Kind::Jump},
    {"Fatigue", Kind::Fatigue},
    {"GDA", Kind::GDA},
    {"ElasticityWithParts", Kind::ElasticityWithParts},
};

INSTANTIATE_TEST_SUITE_P(Kinds, AllOrNothing, testing::ValuesIn(kAllOrNothingCases),
                         [](const testing::TestParamInfo<AllOrNothingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TestsAndBaselines, ARecordingsInsertThatCannotBePreparedThrowsAndStoresNothing) {
    {
        RawConnection raw(file_.Path());
        raw.Exec("ALTER TABLE ForceTestPerformances RENAME TO Elsewhere");
    }
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    CKyvFTest test = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 2);
    try {
        manager_->AddTest(test);
        ADD_FAILURE() << "no exception";
    } catch (const classlib::Exception& error) {
        EXPECT_EQ(error.Message().rfind("Adding a performance.\n", 0), 0u);
    }
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(manager_->FirstTest(anna_), nullptr);
}

TEST_F(TestsAndBaselines, ATestWhoseCommitIsRefusedIsNotStored) {
    db_->SetBusyRetryLimit(2);
    RawConnection reader(file_.Path());
    const std::string file = reader.Dump();
    {
        SqlStatement reading(reader.Handle(), "SELECT * FROM sqlite_master");
        ASSERT_EQ(reading.Step(), SQLITE_ROW);
        Responder().Answer(MessageButton::Ok);
        CKyvFTest test = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 2);
        EXPECT_EQ(manager_->AddTest(test), nullptr);
        EXPECT_EQ(Responder().Shown().size(), 1u);
    }
    EXPECT_EQ(reader.Dump(), file);
    EXPECT_EQ(manager_->FirstTest(anna_), nullptr);
    EXPECT_TRUE(sqlite3_get_autocommit(db_->GetHandle()));
}

TEST_F(TestsAndBaselines, ATestAddedInsideABatchLandsWithTheBatch) {
    ASSERT_EQ(manager_->BeginTransaction(), 0);
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    {
        RawConnection raw(file_.Path());
        EXPECT_EQ(raw.Count("ForceTests"), 0);
    }
    ASSERT_EQ(manager_->EndTransaction(), 0);
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("ForceTests"), 1);
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 2);
}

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

TEST_F(TestsAndBaselines, UpdatingTheBaselineOfAPersonWithoutOneStoresARow) {
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    baseline.SetRatio(0.75);
    ASSERT_TRUE(manager_->UpdateBaseline(baseline));
    EXPECT_DOUBLE_EQ(anna_->FlightContractionBaseline(), 0.75);
    RawConnection raw(file_.Path());
    const std::string rows =
        "SELECT COUNT(*) FROM ForceFlightContractionBaselines WHERE PersonID = " +
        std::to_string(anna_->ID());
    EXPECT_EQ(raw.Scalar(rows), "1");

    // Updating again rewrites that row.
    baseline.SetRatio(1.25);
    ASSERT_TRUE(manager_->UpdateBaseline(baseline));
    EXPECT_EQ(raw.Scalar(rows), "1");
    EXPECT_EQ(raw.Scalar("SELECT Ratio FROM ForceFlightContractionBaselines"), "1.25");
    EXPECT_EQ(Describe(*manager_), file_.Fresh());

    auto fresh = file_.Manager();
    CKyvPerson* person = fresh->FirstGroup()->FirstPerson();
    EXPECT_DOUBLE_EQ(person->FlightContractionBaseline(), 1.25);
}

TEST_F(TestsAndBaselines, ABaselineIsOnlyGivenForAPersonThatHasOne) {
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(bo_);
    baseline.SetID(7);
    baseline.SetRatio(3.5);
    EXPECT_FALSE(manager_->GetBaseline(baseline));
    EXPECT_EQ(baseline.ID(), 7);
    EXPECT_DOUBLE_EQ(baseline.Ratio(), 3.5);
    CKyvFlightContractionBaseline none;
    EXPECT_FALSE(manager_->UpdateBaseline(none));
    EXPECT_EQ(manager_->AddBaseline(none), nullptr);
}

TEST_F(TestsAndBaselines, APersonWithTestsInAnotherProgramIsNotRemoved) {
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    {
        RawConnection raw(file_.Path());
        raw.Exec("CREATE TABLE \"Other Tests\" (ID integer, PersonID integer)");
        raw.Exec("INSERT INTO \"Other Tests\" VALUES (1, " + std::to_string(anna_->ID()) + ")");
        raw.Exec("INSERT INTO TestReferences VALUES (60, 1.0, 'Balance Lab', 'Other Tests')");
    }
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(manager_->RemovePerson(*anna_));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].text,
              "Person 'Anna Berg'\nhas test(s) in the 'Balance Lab'.\n\nPlease first remove "
              "test(s) from the other software.");
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(Describe(*manager_), memory);
}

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
        raw.Exec("CREATE TABLE OtherTests (ID integer, PersonID integer)");
        raw.Exec("INSERT INTO OtherTests VALUES (1, " + std::to_string(bo_->ID()) + ")");
        raw.Exec("INSERT INTO TestReferences VALUES (61, 1.0, 'Balance Lab', 'OtherTests')");
    }
    const int id = anna_->ID();
    EXPECT_TRUE(manager_->RemovePerson(*anna_));
    RawConnection raw(file_.Path());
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
    EXPECT_EQ(manager_->FindElasticityTestUsing(counter, elasticity), nullptr);

    ASSERT_TRUE(manager_->RemoveTest(*counter));
    EXPECT_EQ(elasticity->CounterTest(), nullptr);
    EXPECT_EQ(elasticity->SquatTest(), squat);
    EXPECT_EQ(manager_->FindElasticityTestUsing(squat, nullptr), elasticity);
    // What memory holds now is what a load of the file gives: the part is missing.
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

TEST_F(TestsAndBaselines, AnElasticityTestNeedsBothParts) {
    CKyvFTest* counter = AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
    CKyvFElasticityTest test(anna_);
    test.SetCounterTest(counter);
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    EXPECT_EQ(manager_->AddElasticityTest(test, false), nullptr);
    EXPECT_EQ(manager_->AddElasticityTest(test, true), nullptr);
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(manager_->FirstElasticityTest(anna_), nullptr);
}

TEST_F(TestsAndBaselines, AWalkMayRemoveTheTestItWasJustGiven) {
    for (const char* name : {"One", "Two", "Three"})
        AddJump(anna_, TestKind::Drop, name, 1);
    AddJump(bo_, TestKind::Drop, "Other", 1);
    std::vector<std::string> seen;
    for (CKyvFTest* test = manager_->FirstTest(anna_); test; test = manager_->NextTest()) {
        seen.push_back(test->Name());
        ASSERT_TRUE(manager_->RemoveTest(*test));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(manager_->FirstTest(anna_), nullptr);
    EXPECT_EQ(CountTests(bo_), 1);

    AddElasticity(anna_, "Only");
    CKyvFElasticityTest* only = manager_->FirstElasticityTest(anna_);
    ASSERT_NE(only, nullptr);
    ASSERT_TRUE(manager_->RemoveElasticityTest(*only));
    EXPECT_EQ(manager_->NextElasticityTest(), nullptr);
    EXPECT_EQ(manager_->FirstElasticityTest(anna_), nullptr);
    // Its parts stay.
    EXPECT_EQ(CountTests(anna_), 2);
}

TEST_F(TestsAndBaselines, RemovingATestOfAPersonWithoutTestsFails) {
    CKyvFTest test = MakeJumpTest(bo_, TestKind::Drop, "Never stored", 0);
    test.SetID(12);
    EXPECT_FALSE(manager_->RemoveTest(test));
}

struct EqualTestCase {
    const char* what;
    void (*change)(CKyvFBaseTest&);
    bool equal;
};

class FindEqualTest : public TestsAndBaselines,
                      public testing::WithParamInterface<EqualTestCase> {};

TEST_P(FindEqualTest, ComparesNameCreatedAndType) {
    AddJump(anna_, TestKind::Squat, "Other", 1);
    CKyvFTest* stored = AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
    CKyvFTest probe = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 0);
    probe.SetID(300);
    GetParam().change(probe);
    EXPECT_EQ(manager_->FindEqualTest(probe, anna_), GetParam().equal);
    EXPECT_EQ(probe.ID(), GetParam().equal ? stored->ID() : 300);
    EXPECT_FALSE(manager_->FindEqualTest(probe, bo_));
    EXPECT_FALSE(manager_->FindEqualTest(probe, nullptr));

    CKyvFGDATest storedGDA = MakeGDATest(anna_, TestKind::GDA, "CMJ", 1);
    storedGDA.SetCreated(45000.25);
    ASSERT_NE(manager_->AddGDATest(storedGDA), nullptr);
    CKyvFGDATest gda = MakeGDATest(anna_, TestKind::GDA, "CMJ", 0);
    gda.SetCreated(45000.25);
    gda.SetID(300);
    GetParam().change(gda);
    EXPECT_EQ(manager_->FindEqualGDATest(gda, anna_), GetParam().equal);
}

const EqualTestCase kEqualTestCases[] = {
    {"same", [](CKyvFBaseTest&) {}, true},
    {"other info and supervisor",
     [](CKyvFBaseTest& t) {
         t.SetInfo("x");
         t.SetSupervisor("y");
     },
     true},
    {"name", [](CKyvFBaseTest& t) { t.SetName("CMJ 2"); }, false},
    {"name case", [](CKyvFBaseTest& t) { t.SetName("cmj"); }, false},
    {"created", [](CKyvFBaseTest& t) { t.SetCreated(45000.26); }, false},
    {"type", [](CKyvFBaseTest& t) { t.SetType(t.Type() + 1); }, false},
};

INSTANTIATE_TEST_SUITE_P(Fields, FindEqualTest, testing::ValuesIn(kEqualTestCases),
                         [](const testing::TestParamInfo<EqualTestCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(TestsAndBaselines, FindsAnEqualElasticityTestOfThePerson) {
    CKyvFElasticityTest* stored = AddElasticity(anna_, "Pair");
    CKyvFElasticityTest probe(anna_);
    probe.SetType(TestKind::Elasticity);
    probe.SetName("Pair");
    probe.SetCreated(stored->Created());
    EXPECT_TRUE(manager_->FindEqualElasticityTest(probe, anna_));
    EXPECT_EQ(probe.ID(), stored->ID());
    probe.SetName("pair");
    EXPECT_FALSE(manager_->FindEqualElasticityTest(probe, anna_));
}

TEST_F(TestsAndBaselines, StoredTestsStayWhereTheyAreWhileOthersComeAndGo) {
    CKyvFTest* keep = AddJump(anna_, TestKind::CounterMovement, "Keep", 2);
    CKyvFGDATest gdaTest = MakeGDATest(anna_, TestKind::GDA, "Keep", 4);
    CKyvFGDATest* gda = manager_->AddGDATest(gdaTest);
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Keep");
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    baseline.SetRatio(1.0);
    CKyvFlightContractionBaseline* storedBaseline = manager_->AddBaseline(baseline);
    ASSERT_NE(storedBaseline, nullptr);
    std::vector<CKyvFTest*> others;
    for (int i = 0; i < 30; ++i) {
        others.push_back(AddJump(anna_, TestKind::Squat, "Other " + std::to_string(i), 1));
        AddJump(bo_, TestKind::Squat, "Bo " + std::to_string(i), 1);
        CKyvFlightContractionBaseline more;
        more.SetPerson(bo_);
        more.SetRatio(i);
        ASSERT_TRUE(manager_->UpdateBaseline(more));
    }
    for (size_t i = 0; i < others.size(); i += 3)
        ASSERT_TRUE(manager_->RemoveTest(*others[i]));

    EXPECT_EQ(manager_->FirstTest(anna_), keep);
    EXPECT_EQ(keep->Name(), "Keep");
    ASSERT_EQ(keep->Performances().size(), 2u);
    EXPECT_EQ(keep->Performances()[1].Test(), keep);
    EXPECT_EQ(manager_->FirstGDATest(anna_), gda);
    EXPECT_EQ(gda->Performances().size(), 4u);
    EXPECT_EQ(manager_->FirstElasticityTest(anna_), elasticity);
    EXPECT_EQ(elasticity->CounterTest()->Name(), "Keep cm");
    EXPECT_DOUBLE_EQ(storedBaseline->Ratio(), 1.0);
    EXPECT_EQ(storedBaseline->Person(), anna_);
    EXPECT_EQ(CountTests(anna_), 1 + 2 + 20);
}

TEST_F(TestsAndBaselines, ReloadingWhenTheTestsCannotBeReadFailsAndLoadsNoBaselines) {
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    baseline.SetRatio(0.7);
    ASSERT_TRUE(manager_->UpdateBaseline(baseline));
    AddJump(anna_, TestKind::Squat, "SJ", 1);
    ASSERT_TRUE(manager_->Reload());
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "SELECT * FROM ForceGDATests");
    EXPECT_FALSE(manager_->ReloadTests());
    CKyvPerson* anna = manager_->FirstGroup()->FirstPerson();
    EXPECT_NE(manager_->FirstTest(anna), nullptr); // what was read before stays
    CKyvFlightContractionBaseline probe;
    probe.SetPerson(anna);
    EXPECT_FALSE(manager_->GetBaseline(probe));
    EXPECT_DOUBLE_EQ(anna->FlightContractionBaseline(), 0.0);

    ASSERT_TRUE(manager_->Reload());
    EXPECT_TRUE(manager_->ReloadTests());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

TEST_F(TestsAndBaselines, RegistersThisProgramsVersionAndTablesOnce) {
    RawConnection raw(file_.Path());
    const std::string version = CKyvBDataManager::GetVersionString("FileVersion");
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(CKyvBDataManager::GetVersionString("CompanyName"), "");
    EXPECT_EQ(raw.Scalar("SELECT Version FROM SoftwareVersion WHERE Software = 'Pexil'"), version);
    EXPECT_EQ(raw.Scalar("SELECT group_concat(TableName, ',') FROM (SELECT TableName FROM "
                         "TestReferences WHERE Software = 'Pexil' ORDER BY ID)"),
              "ForceElasticityTests,ForceGDATests,ForceTests");

    // A second start and a reload write nothing more.
    const std::string file = raw.Dump();
    file_.Manager();
    manager_->Reload();
    manager_->ReloadTests();
    EXPECT_EQ(raw.Dump(), file);
}

TEST_F(TestsAndBaselines, AnOlderRecordedVersionIsUpdated) {
    manager_.reset();
    {
        RawConnection raw(file_.Path());
        raw.Exec("UPDATE SoftwareVersion SET Version = '0.0.1', LastChange = 1.0");
        // Another program listing one of this program's tables: it is not listed again.
        raw.Exec("DELETE FROM TestReferences WHERE TableName = 'ForceGDATests'");
        raw.Exec("INSERT INTO TestReferences VALUES (70, 1.0, 'Balance Lab', 'ForceGDATests')");
    }
    manager_ = file_.Manager();
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT Version FROM SoftwareVersion"),
              CKyvBDataManager::GetVersionString("FileVersion"));
    EXPECT_GT(std::stod(raw.Scalar("SELECT LastChange FROM SoftwareVersion")), 1.0);
    EXPECT_EQ(raw.Count("SoftwareVersion"), 1);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM TestReferences WHERE TableName = 'ForceGDATests'"),
              "1");
}

} // namespace
