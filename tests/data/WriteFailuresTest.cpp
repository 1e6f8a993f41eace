/*
 * Checks what the data controllers do when SQLite fails under them: the call returns false, the
 * expected message or none is shown, the file stays as it was, and a failed read changes nothing
 * in memory. The failures are faults injected into SqlStatement for statements with a given SQL
 * prefix, or real locks held by a second connection. That raw connection also dumps the file
 * before and after, and equal dumps prove that nothing was left behind. The scripted responder
 * supplies the button for a message and records its text, so an answer has to be queued before the
 * call that shows one.
 */
#include "common/TempDatabase.h"

#include "common/ScriptedResponder.h"
#include "data/CGroupKyvDataCtrl.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvBTestPerformanceDataCtrl.h"
#include "data/CKyvElasticityDataCtrl.h"
#include "data/CKyvFlightContractionBaselineDataCtrl.h"
#include "data/CKyvGDADataCtrl.h"
#include "data/CKyvTestrefDataCtrl.h"
#include "data/CKyvVersionDataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"
#include "data/SqlSavepoint.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using classlib::MessageButton;
using dbtest::DatabaseFile;
using dbtest::RawConnection;
using testing_support::Responder;
using Fault = SqlStatement::Fault;

// A file with one row of every kind, and the controllers over it.
class WriteFailures : public testing::Test {
protected:
    // Rows are added parents first: group, person, tests, then what refers to the tests. An ASSERT
    // that fails here keeps the test body from running, so no test starts on a half-filled file.
    void SetUp() override {
        db_ = file_.Open();
        // Bounds the retries on a busy file. The locked-file test depends on it, because there the
        // other connection keeps its lock until the call has returned.
        db_->SetBusyRetryLimit(3);
        groups_ = std::make_unique<CGroupKyvDataCtrl>(db_.get());
        persons_ = std::make_unique<CPersonKyvDataCtrl>(db_.get());
        versions_ = std::make_unique<CKyvVersionDataCtrl>(db_.get());
        testrefs_ = std::make_unique<CKyvTestrefDataCtrl>(db_.get());
        tests_ = std::make_unique<CKyvBTestDataCtrl>(db_.get());
        elasticity_ = std::make_unique<CKyvElasticityDataCtrl>(db_.get());
        gda_ = std::make_unique<CKyvGDADataCtrl>(db_.get());
        performances_ = std::make_unique<CKyvBTestPerformanceDataCtrl>(db_.get());
        baselines_ = std::make_unique<CKyvFlightContractionBaselineDataCtrl>(db_.get());

        group_.SetName("Team");
        ASSERT_TRUE(groups_->Add(group_));
        person_.SetLastName("Novak");
        ASSERT_TRUE(persons_->Add(person_));
        counter_.SetType(TestKind::CounterMovement);
        squat_.SetType(TestKind::Squat);
        ASSERT_TRUE(tests_->Add(counter_));
        ASSERT_TRUE(tests_->Add(squat_));
        recording_.SetData({1.0f, 2.0f});
        counter_.AddPerformance(recording_);
        ASSERT_TRUE(performances_->Add(recording_));
        // The elasticity test points to two tests of the fixture, so both are stored before it is
        // added.
        elastic_.SetCounterTest(&counter_);
        elastic_.SetSquatTest(&squat_);
        ASSERT_TRUE(elasticity_->Add(elastic_));
        gdaTest_.SetType(TestKind::GDASum);
        ASSERT_TRUE(gda_->Add(gdaTest_));
        baseline_.SetPerson(&person_);
        baseline_.SetRatio(0.9);
        ASSERT_TRUE(baselines_->Add(baseline_));
        reference_.SetSoftware("Pexil");
        reference_.SetTableName("ForceTests");
        ASSERT_TRUE(testrefs_->Add(reference_));
        ASSERT_TRUE(versions_->Add("Pexil", "1.0"));
    }
    // Faults are set through static calls and belong to no single statement or fixture. Clearing
    // them here also covers a test that an ASSERT ended early, whose fault would otherwise strike
    // the next one.
    void TearDown() override { SqlStatement::ClearFaults(); }

    // The order of these members matters, as they are destroyed in reverse: the controllers hold a
    // raw pointer to the database and must go before it, and the connection must close before its
    // file goes.
    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    std::unique_ptr<CGroupKyvDataCtrl> groups_;
    std::unique_ptr<CPersonKyvDataCtrl> persons_;
    std::unique_ptr<CKyvVersionDataCtrl> versions_;
    std::unique_ptr<CKyvTestrefDataCtrl> testrefs_;
    std::unique_ptr<CKyvBTestDataCtrl> tests_;
    std::unique_ptr<CKyvElasticityDataCtrl> elasticity_;
    std::unique_ptr<CKyvGDADataCtrl> gda_;
    std::unique_ptr<CKyvBTestPerformanceDataCtrl> performances_;
    std::unique_ptr<CKyvFlightContractionBaselineDataCtrl> baselines_;

    // Declared from owner to owned, since the later records take the address of group_ or person_
    // in their initialisers.
    CKyvGroup group_;
    CKyvPerson person_{&group_};
    CKyvFTest counter_{&person_};
    CKyvFTest squat_{&person_};
    CKyvFTestPerformance recording_;
    CKyvFElasticityTest elastic_{&person_};
    CKyvFGDATest gdaTest_{&person_};
    CKyvFlightContractionBaseline baseline_;
    CKyvTestref reference_;
};

// One operation and the fault that is to break it. The skip is the number of matching calls let
// through first: with 0 the first one fails, with 3 the fourth, so a bind fault can hit a
// parameter in the middle of the statement.
struct FaultCase {
    const char* name;
    Fault where;
    const char* sqlPrefix;
    int skip;
    // The message shown, "" for none.
    const char* message;
    std::function<bool()> run;
};

// Runs all cases over the same fixture and compares with one dump taken at the start. A case that
// left anything in the file would therefore also fail the cases after it.
TEST_F(WriteFailures, AnInjectedFaultFailsTheOperationAndLeavesTheFileAsItWas) {
    auto& f = *this;
    const auto addGroup = [&f] {
        CKyvGroup group;
        group.SetName("New");
        return f.groups_->Add(group);
    };
    // The text expected for an injected step fault; where a controller adds words of its own, they
    // come before it.
    const std::string io = "disk I/O error";
    const FaultCase cases[] = {
        {"group insert, bind", Fault::Bind, "INSERT INTO Groups", 3, "", addGroup},
        {"group insert, step", Fault::Step, "INSERT INTO Groups", 0, "Adding a group.\n", addGroup},
        {"group insert, next ID", Fault::Step, "SELECT MAX(ID)", 0, "Adding a group.\n", addGroup},
        {"group update, step", Fault::Step, "UPDATE Groups", 0, "",
         [&f] {
             // The change is made to a copy, so group_ still matches its row when later cases use
             // it. The other update cases do the same.
             CKyvGroup changed = f.group_;
             changed.SetName("Renamed");
             return f.groups_->Update(changed);
         }},
        {"group delete, step", Fault::Step, "DELETE FROM Groups", 0, "",
         [&f] { return f.groups_->Remove(f.group_); }},
        {"person insert, bind", Fault::Bind, "INSERT INTO Persons", 9, "",
         [&f] {
             CKyvPerson person(&f.group_);
             return f.persons_->Add(person);
         }},
        {"person insert, step", Fault::Step, "INSERT INTO Persons", 0, "Adding a person.\n",
         [&f] {
             CKyvPerson person(&f.group_);
             return f.persons_->Add(person);
         }},
        {"person update, step", Fault::Step, "UPDATE Persons", 0, "",
         [&f] {
             CKyvPerson changed = f.person_;
             changed.SetLastName("Other");
             return f.persons_->Update(changed);
         }},
        {"test insert, step", Fault::Step, "INSERT INTO ForceTests", 0, "Adding a test.\n",
         [&f] {
             CKyvFTest test(&f.person_);
             return f.tests_->Add(test);
         }},
        {"test delete, step", Fault::Step, "DELETE FROM ForceTests", 0, "",
         [&f] { return f.tests_->Remove(f.counter_); }},
        {"recording insert, blob bind", Fault::Bind, "INSERT INTO ForceTestPerformances", 2, "",
         [&f] { return f.performances_->Add(f.recording_); }},
        {"recording insert, step", Fault::Step, "INSERT INTO ForceTestPerformances", 0,
         "Adding a performance.\n", [&f] { return f.performances_->Add(f.recording_); }},
        {"recordings delete, step", Fault::Step, "DELETE FROM ForceTestPerformances", 0, "",
         [&f] { return f.performances_->RemoveTestPerformances(f.counter_); }},
        {"elasticity insert, step", Fault::Step, "INSERT INTO ForceElasticityTests", 0,
         "Adding a e-test.\n",
         [&f] {
             // A copy goes to Add, so whatever the failed insert does to its argument stays out of
             // elastic_, which the delete case after it needs unchanged.
             CKyvFElasticityTest test = f.elastic_;
             return f.elasticity_->Add(test);
         }},
        {"elasticity delete, step", Fault::Step, "DELETE FROM ForceElasticityTests", 0, "",
         [&f] { return f.elasticity_->Remove(f.elastic_); }},
        {"gda insert, step", Fault::Step, "INSERT INTO ForceGDATests", 0, "Adding a gda test.\n",
         [&f] {
             CKyvFGDATest test(&f.person_);
             return f.gda_->Add(test);
         }},
        {"gda delete, bind", Fault::Bind, "DELETE FROM ForceGDATests", 0, "",
         [&f] { return f.gda_->Remove(f.gdaTest_); }},
        {"baseline insert, step", Fault::Step, "INSERT INTO ForceFlight", 0, "",
         [&f] { return f.baselines_->Add(f.baseline_); }},
        {"baseline update, step", Fault::Step, "UPDATE ForceFlight", 0, "",
         [&f] {
             CKyvFlightContractionBaseline changed = f.baseline_;
             changed.SetRatio(2.0);
             return f.baselines_->Update(changed);
         }},
        {"baseline delete, bind", Fault::Bind, "DELETE FROM ForceFlight", 0, "",
         [&f] { return f.baselines_->Remove(f.baseline_); }},
        {"testref insert, step", Fault::Step, "INSERT INTO TestReferences", 0,
         "Adding a testref.\n",
         [&f] {
             CKyvTestref reference = f.reference_;
             return f.testrefs_->Add(reference);
         }},
        {"testref delete, step", Fault::Step, "DELETE FROM TestReferences", 0, "",
         [&f] { return f.testrefs_->Remove(f.reference_); }},
        {"version insert, step", Fault::Step, "INSERT INTO SoftwareVersion", 0,
         "Adding a version.\n", [&f] { return f.versions_->Add("Pexil", "2"); }},
        {"version update, bind", Fault::Bind, "UPDATE SoftwareVersion", 2, "",
         [&f] { return f.versions_->Update("Pexil", "2"); }},
        {"version update, step", Fault::Step, "UPDATE SoftwareVersion", 0, "",
         [&f] { return f.versions_->Update("Pexil", "2"); }},
    };
    // Updates and deletes show SQLite's text alone.
    const std::set<std::string> plainMessages = {
        "group update, step",   "group delete, step",      "person update, step",
        "test delete, step",    "recordings delete, step", "elasticity delete, step",
        "testref delete, step", "version update, step"};
    // A connection of its own sees only what was committed, so the dump tells what reached the
    // file and not what db_ may still have pending.
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    for (const FaultCase& c : cases) {
        // An empty message in the table has two meanings, told apart by this set. "group update,
        // step" is in it and must show exactly the SQLite text; "group insert, bind" is not and
        // must show nothing.
        const bool plain = plainMessages.count(c.name) > 0;
        const bool shows = plain || *c.message != '\0';
        if (shows)
            Responder().Answer(MessageButton::Ok);
        // The fault is armed just before the run and cleared just after it. If the statement it
        // waits for never ran, it would otherwise stay armed and break a later case.
        SqlStatement::InjectFault(c.where, c.sqlPrefix, c.skip);
        EXPECT_FALSE(c.run()) << c.name;
        SqlStatement::ClearFaults();
        EXPECT_EQ(raw.Dump(), before) << c.name;
        if (shows) {
            // Fatal on purpose: the next line reads element 0, which does not exist if nothing was
            // shown.
            ASSERT_EQ(Responder().Shown().size(), 1u) << c.name;
            const std::string text = Responder().Shown()[0].text;
            if (plain)
                EXPECT_EQ(text, io) << c.name;
            else
                EXPECT_EQ(text.rfind(c.message, 0), 0u) << c.name << ": " << text;
        } else {
            // The bind faults and the baseline's insert and update end here: the returned false is
            // their only sign.
            EXPECT_TRUE(Responder().Shown().empty()) << c.name;
        }
        // Empties the record, so that the count of one message holds for the next case alone.
        Responder().Reset();
    }
    EXPECT_EQ(Responder().ShownTexts().size(), 0u);
}

// Writes a test and three recordings under one savepoint and lets the last insert fail. The test
// and the first two recordings were written without error, so equal dumps show that leaving the
// scope took them back.
TEST_F(WriteFailures, ATestAndItsRecordingsInOneTransactionAreAllOrNothing) {
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    CKyvFTest test(&person_);
    test.SetType(TestKind::Drop);
    for (int jump = 0; jump < 3; ++jump) {
        CKyvFTestPerformance recording;
        recording.SetExecuteNumber(jump);
        recording.SetData({static_cast<float>(jump)});
        test.AddPerformance(recording);
    }
    // The third recording cannot be written.
    SqlStatement::InjectFault(Fault::Step, "INSERT INTO ForceTestPerformances", 2);
    Responder().Answer(MessageButton::Ok);
    {
        SqlSavepoint transaction(db_->GetHandle());
        // Without an open savepoint the writes would be committed one by one, and the comparison
        // below would say nothing about the transaction.
        ASSERT_TRUE(transaction.Ok());
        ASSERT_TRUE(tests_->Add(test));
        bool all = true;
        // Add stands to the left of && so that it runs for every recording, even after one has
        // failed; the other way round the loop would stop writing at the first failure.
        for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance())
            all = performances_->Add(*p) && all;
        EXPECT_FALSE(all);
    }
    EXPECT_EQ(raw.Dump(), before);
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Adding a performance.\ndisk I/O error"});
}

// Each read is broken at a step, and its target must hold what it held before. The targets are
// prepared so that a partial load or a premature clearing would show.
TEST_F(WriteFailures, AFailedReadLeavesTheMemoryAsItWas) {
    CKyvFTest second(&person_);
    ASSERT_TRUE(tests_->Add(second));
    CKyvFTestMap map;
    map[&person_]; // an entry that must survive untouched
    // A skip of 1 lets the first step through, so the failure comes after a row was already read.
    // A loader that filled the map row by row would leave that row behind.
    SqlStatement::InjectFault(Fault::Step, "SELECT * FROM ForceTests", 1);
    EXPECT_FALSE(tests_->LoadPersonTests(&person_, map));
    EXPECT_TRUE(map[&person_].empty());

    // Carries the ID of counter_, which has a recording in the file, and already holds one in
    // memory. A count of 1 afterwards means that the list was neither cleared nor extended.
    CKyvFTest loaded(&person_);
    loaded.SetID(counter_.ID());
    CKyvFTestPerformance first;
    loaded.AddPerformance(first);
    SqlStatement::InjectFault(Fault::Step, "SELECT * FROM ForceTestPerformances", 0);
    EXPECT_FALSE(performances_->LoadTestPerformances(loaded));
    EXPECT_EQ(loaded.Performances().size(), 1u);

    std::list<CKyvGroup> groups;
    SqlStatement::InjectFault(Fault::Step, "Select * FROM GROUPS", 0);
    // This read and that of the persons have an answer queued for a message; the other reads here
    // run without one.
    Responder().Answer(MessageButton::Ok);
    EXPECT_EQ(groups_->LoadAll(groups), 0);
    EXPECT_TRUE(groups.empty());

    // Only the ID is set, so the list of persons starts empty and anything in it would come from
    // the failed load.
    CKyvGroup reread;
    reread.SetID(group_.ID());
    SqlStatement::InjectFault(Fault::Step, "SELECT * FROM PERSONS", 0);
    Responder().Answer(MessageButton::Ok);
    EXPECT_FALSE(persons_->LoadGroupPersons(reread));
    EXPECT_TRUE(reread.Persons().empty());

    CKyvBaselineMap baselines;
    SqlStatement::InjectFault(Fault::Step, "SELECT * FROM ForceFlight", 0);
    // Remembered before the call, because a baseline lives in two places, the map and the person,
    // and neither may change.
    const double ratio = person_.FlightContractionBaseline();
    EXPECT_FALSE(baselines_->LoadPersonBaseline(&person_, baselines));
    EXPECT_TRUE(baselines.empty());
    EXPECT_EQ(person_.FlightContractionBaseline(), ratio);

    // A text that is not empty tells an untouched result from one that was cleared.
    std::string version = "kept";
    SqlStatement::InjectFault(Fault::Step, "SELECT * FROM SoftwareVersion", 0);
    EXPECT_FALSE(versions_->GetVersion("Pexil", version));
    EXPECT_EQ(version, "kept");
}

// Uses real locks instead of injected faults. Under each lock an insert and an update must fail,
// the insert with its own words before the lock's text and the update with that text alone.
TEST_F(WriteFailures, InsertIntoALockedFileFailsAndReportsIt) {
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();
    const struct {
        const char* lock;
        const char* shown; // before the lock's text
    } locks[] = {
        // Another program writes: this one can read the next ID but not insert.
        {"BEGIN IMMEDIATE;", "Adding a group.\n"},
        // Another program holds the file alone: not even the next ID can be read.
        {"BEGIN EXCLUSIVE;", "Adding a group.\n"},
    };
    for (const auto& l : locks) {
        raw.Exec(l.lock);
        CKyvGroup group;
        group.SetName("Locked out");
        Responder().Answer(MessageButton::Ok);
        EXPECT_FALSE(groups_->Add(group)) << l.lock;
        const std::string locked = LockedByAnotherProgramText(file_.Path());
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{l.shown + locked}) << l.lock;
        Responder().Reset();

        Responder().Answer(MessageButton::Ok);
        CKyvGroup renamed = group_;
        renamed.SetName("Renamed");
        EXPECT_FALSE(groups_->Update(renamed)) << l.lock;
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{locked});
        Responder().Reset();
        // Ends the lock before the next round, since SQLite refuses a BEGIN inside an open
        // transaction.
        raw.Exec("ROLLBACK;");
        EXPECT_EQ(raw.Dump(), before) << l.lock;
    }
    // With the lock gone the same controller works again. The count of 2 is the fixture's group
    // and this one, so the refused inserts left no row.
    CKyvGroup group;
    EXPECT_TRUE(groups_->Add(group));
    EXPECT_EQ(raw.Count("Groups"), 2);
}

} // namespace
