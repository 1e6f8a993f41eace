// Adding tests through the data manager: every change reaches the file and the stored copies,
// all or nothing.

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
using dmtest::MakeJumpTest;
using testing_support::Responder;

using dmtest::TestsAndBaselines;

// Runs a chain of changes and after each one compares the manager's memory with a fresh reading of
// the file. The steps depend on their order, as later ones use the tests stored by earlier ones.
TEST_F(TestsAndBaselines, EveryChangeReachesTheFileAndTheStoredCopies) {
    // These point at the manager's own stored copies and are used several steps later, so the test
    // also relies on stored tests keeping their address while others are added.
    CKyvFTest* cmj = nullptr;
    CKyvFTest* squat = nullptr;
    CKyvFElasticityTest* composed = nullptr;
    CKyvFElasticityTest* withParts = nullptr;
    CKyvFGDATest* gda = nullptr;
    // Lives outside the steps because the same object is added, updated and finally removed.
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
             // With `false` the parts are taken as already stored and the new test refers to them,
             // so its counter test must be the very object `cmj` points to.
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
             // The person is not set by hand here, so the step passes only if the update itself
             // changes what `Describe` reports.
             EXPECT_TRUE(manager_->UpdateBaseline(baseline));
         }},
        {"remove elasticity test", [&] { EXPECT_TRUE(manager_->RemoveElasticityTest(*composed)); }},
        {"remove acquisition", [&] { EXPECT_TRUE(manager_->RemoveGDATest(*gda)); }},
        {"remove jump test", [&] { EXPECT_TRUE(manager_->RemoveTest(*squat)); }},
        {"remove baseline",
         [&] {
             EXPECT_TRUE(manager_->RemoveBaseline(baseline));
             // As after adding, the person's ratio is brought in line by hand; a fresh load finds
             // no baseline any more.
             anna_->SetFlightContractionBaseline(0.0);
         }},
        {"remove person with tests", [&] { EXPECT_TRUE(manager_->RemovePerson(*bo_)); }},
    };
    // Taken before the first step, so that step too has a state to differ from.
    std::string before = Describe(*manager_);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        const std::string now = Describe(*manager_);
        // Without this a step that did nothing would pass, because memory and file would still
        // agree.
        EXPECT_NE(now, before) << "the step changed nothing in memory";
        EXPECT_EQ(now, file_.Fresh());
        before = now;
    }
    (void)withParts;
    RawConnection raw(file_.Path());
    // What is left is Anna's "CMJ" with its 3 recordings. The squat test and the acquisition were
    // removed singly, and the fatigue test and "Measured" went with Bo, recordings included.
    EXPECT_EQ(raw.Count("ForceTests"), 1);
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 3);
    EXPECT_EQ(raw.Count("ForceElasticityTests"), 0);
    EXPECT_EQ(raw.Count("ForceGDATests"), 0);
    EXPECT_EQ(raw.Count("ForceFlightContractionBaselines"), 0);
}

TEST_F(TestsAndBaselines, ACopiedTestIsStoredUnderItsNewIDAndItsCopyNamesItself) {
    // Takes ID 1, so the copy added next must get 2, which differs from the 40 it brings along.
    AddJump(anna_, TestKind::Drop, "First", 1);
    CKyvFTest original = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 3);
    original.SetID(40);
    CKyvFTest copy(original); // its recordings still name `original`
    CKyvFTest* stored = manager_->AddTest(copy);
    ASSERT_NE(stored, nullptr);
    // Adding writes the new ID into the caller's object as well as into the stored one.
    EXPECT_EQ(copy.ID(), 2);
    EXPECT_EQ(stored->ID(), 2);
    ASSERT_EQ(stored->Performances().size(), 3u);
    // Stored recordings must name the stored test and the caller's recordings the caller's copy.
    // Had either kept naming `original`, they would lead to a test with ID 40.
    for (const CKyvFTestPerformance& recording : stored->Performances())
        EXPECT_EQ(recording.Test(), stored);
    for (const CKyvFTestPerformance& recording : copy.Performances())
        EXPECT_EQ(recording.Test(), &copy);

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM ForceTestPerformances WHERE TestID = 2 AND "
                         "Parent = 'ForceTests'"),
              "3");
    // A second manager on the same file has to load everything anew, so the comparison below is
    // with what was written.
    auto fresh = file_.Manager();
    CKyvPerson* person = fresh->FirstGroup()->FirstPerson();
    // `FirstTest` starts the walk and yields "First"; its result is replaced at once, as the
    // copied test comes second.
    CKyvFTest* loaded = fresh->FirstTest(person);
    loaded = fresh->NextTest();
    ASSERT_NE(loaded, nullptr);
    CKyvFTest target(*loaded);
    ASSERT_TRUE(fresh->LoadTestPerformances(target));
    ASSERT_EQ(target.Performances().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Recordings are numbered from 0 and must come back in the order they had, each with its
        // own data.
        EXPECT_EQ(target.Performances()[i].ExecuteNumber(), static_cast<int>(i));
        EXPECT_EQ(target.Performances()[i].Data(), stored->Performances()[i].Data());
    }
}

// Tests and acquisitions share one table of recordings, so a `TestID` alone does not tell whose a
// recording is; the `Parent` column names the owner's table.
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

// Runs the same failure for each way of storing recordings. Every kind has four, so a failure at
// the third finds some already inserted and one still to come.
class AllOrNothing : public TestsAndBaselines,
                     public testing::WithParamInterface<AllOrNothingCase> {
protected:
    // Adds a test of the kind with four recordings in all; true when it was stored.
    bool Add() {
        switch (GetParam().kind) {
        case Kind::Jump:
        case Kind::Fatigue: {
            const TestKind type =
                GetParam().kind == Kind::Jump ? TestKind::CounterMovement : TestKind::Fatigue;
            CKyvFTest test = MakeJumpTest(anna_, type, "New", 4);
            return manager_->AddTest(test) != nullptr;
        }
        case Kind::GDA: {
            CKyvFGDATest test = MakeGDATest(anna_, TestKind::GDA, "New", 4);
            return manager_->AddGDATest(test) != nullptr;
        }
        case Kind::ElasticityWithParts: {
            // Two recordings in each part, so the third insert falls into the second part, when
            // the first part is already written and has to be undone with it.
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
    // Gives file and memory something to keep, so a rollback that removed too much would show.
    AddJump(bo_, TestKind::Squat, "Earlier", 2);
    // A connection of its own, which sees what was committed and not what the manager's connection
    // still holds open.
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    const std::string memory = Describe(*manager_);

    // The count is of inserts that still succeed: two recordings go in and the third fails.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances", 2);
    // Queued before the call, because the message appears while `Add` is running.
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(Add());
    ASSERT_EQ(Responder().Shown().size(), 1u);
    // Compares the beginning of the message; what follows the first line is left open.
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
    // Two recordings of the earlier test and four new ones; leftovers of the failed attempts would
    // raise the number.
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 2 + 4);
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

const AllOrNothingCase kAllOrNothingCases[] = {
    {"Jump", Kind::Jump},
    {"Fatigue", Kind::Fatigue},
    {"GDA", Kind::GDA},
    {"ElasticityWithParts", Kind::ElasticityWithParts},
};

// The case name becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, AllOrNothing, testing::ValuesIn(kAllOrNothingCases),
                         [](const testing::TestParamInfo<AllOrNothingCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(TestsAndBaselines, ARecordingsInsertThatCannotBePreparedThrowsAndStoresNothing) {
    {
        RawConnection raw(file_.Path());
        // With the table renamed, the insert cannot even be prepared. The inner block closes this
        // connection before the test goes on.
        raw.Exec("ALTER TABLE ForceTestPerformances RENAME TO Elsewhere");
    }
    RawConnection raw(file_.Path());
    // Taken after the renaming, so the comparison covers just what the failed add did.
    const std::string file = raw.Dump();
    CKyvFTest test = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 2);
    // Unlike a failing step, which shows a message and returns null, this failure reaches the
    // caller as an exception. It is caught by hand to look at its text.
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
    // A low limit keeps the manager from retrying the blocked commit for long.
    db_->SetBusyRetryLimit(2);
    RawConnection reader(file_.Path());
    const std::string file = reader.Dump();
    {
        // An unfinished SELECT keeps SQLite's shared lock on the file, so the writer can prepare
        // its changes but not commit them. The lock ends with this block, when the statement is
        // destroyed.
        SqlStatement reading(reader.Handle(), "SELECT * FROM sqlite_master");
        // The lock is taken by the first step, so the statement must have delivered a row before
        // the test is added.
        ASSERT_EQ(reading.Step(), SQLITE_ROW);
        Responder().Answer(MessageButton::Ok);
        CKyvFTest test = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 2);
        EXPECT_EQ(manager_->AddTest(test), nullptr);
        EXPECT_EQ(Responder().Shown().size(), 1u);
    }
    EXPECT_EQ(reader.Dump(), file);
    EXPECT_EQ(manager_->FirstTest(anna_), nullptr);
    // Autocommit is on again when no transaction is open, so the refused one was rolled back and
    // later changes do not land in it.
    EXPECT_TRUE(sqlite3_get_autocommit(db_->GetHandle()));
}

// Inside a batch, adding a test must join the open transaction and leave the commit to
// `EndTransaction`.
TEST_F(TestsAndBaselines, ATestAddedInsideABatchLandsWithTheBatch) {
    ASSERT_EQ(manager_->BeginTransaction(), 0);
    AddJump(anna_, TestKind::CounterMovement, "CMJ", 2);
    {
        RawConnection raw(file_.Path());
        // Another connection sees nothing yet, as the batch is not committed.
        EXPECT_EQ(raw.Count("ForceTests"), 0);
    }
    ASSERT_EQ(manager_->EndTransaction(), 0);
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("ForceTests"), 1);
    EXPECT_EQ(raw.Count("ForceTestPerformances"), 2);
}

// The squat part is missing, and the test is refused both when the parts are stored already and
// when they are to be stored along with it.
TEST_F(TestsAndBaselines, AnElasticityTestNeedsBothParts) {
    CKyvFTest* counter = AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
    CKyvFElasticityTest test(anna_);
    test.SetCounterTest(counter);
    RawConnection raw(file_.Path());
    const std::string file = raw.Dump();
    EXPECT_EQ(manager_->AddElasticityTest(test, false), nullptr);
    EXPECT_EQ(manager_->AddElasticityTest(test, true), nullptr);
    // Also shows that the second call did not store the counter test again before it gave up.
    EXPECT_EQ(raw.Dump(), file);
    EXPECT_EQ(manager_->FirstElasticityTest(anna_), nullptr);
}

} // namespace
