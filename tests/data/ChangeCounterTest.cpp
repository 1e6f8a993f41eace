/*
 * Tests how a connection tells another program's changes to the database file from its own.
 * Triggers installed by the table controllers raise a counter in the file, and each connection
 * object keeps a count of its own changes to hold against it. The fixture opens one file twice, as
 * "mine" and "theirs", writes through either set of controllers and asks both connections whether
 * anything changed. Asking has an effect: a reported difference is taken over, so the same
 * question asked again answers that nothing changed. The later tests use files and connections of
 * their own, among them one without triggers.
 */
#include "common/TempDatabase.h"

#include "data/CGroupKyvDataCtrl.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvElasticityDataCtrl.h"
#include "data/CKyvFlightContractionBaselineDataCtrl.h"
#include "data/CKyvGDADataCtrl.h"
#include "data/CPersonKyvDataCtrl.h"
#include "data/SqlSavepoint.h"

#include <gtest/gtest.h>

namespace {

using dbtest::DatabaseFile;

// The controllers of one program's connection: constructing them installs the triggers.
struct Program {
    // Members are built in the order they are declared, which this list follows, so the triggers
    // are installed on db in that order.
    explicit Program(CKyvDatabase_SQLite* db)
        : groups(db), persons(db), tests(db), elasticity(db), gda(db), baselines(db) {}
    CGroupKyvDataCtrl groups;
    CPersonKyvDataCtrl persons;
    CKyvBTestDataCtrl tests;
    CKyvElasticityDataCtrl elasticity;
    CKyvGDADataCtrl gda;
    CKyvFlightContractionBaselineDataCtrl baselines;
};

// Two programs on one file. Members are destroyed in reverse order, so each Program goes before
// the connection its controllers were built on, and the file goes last.
class ChangeCounter : public testing::Test {
protected:
    void SetUp() override {
        mine_ = file_.Open("Kyv Database v.2.0");
        myTables_ = std::make_unique<Program>(mine_.get());
        theirs_ = file_.Open("Kyv Database v.2.0");
        theirTables_ = std::make_unique<Program>(theirs_.get());
        group_.SetID(1);
        person_.SetID(1);
        // Both connections have to start level. Opening the file a second time and installing the
        // controllers there must not look like a change to either side, or the later expectations
        // would start from a false report.
        ASSERT_TRUE(mine_->IsUnchanged());
        ASSERT_TRUE(theirs_->IsUnchanged());
    }

    bool AddGroup(Program& program) {
        CKyvGroup group;
        group.SetName("G");
        return program.groups.Add(group);
    }

    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> mine_;
    std::unique_ptr<Program> myTables_;
    std::unique_ptr<CKyvDatabase_SQLite> theirs_;
    std::unique_ptr<Program> theirTables_;
    CKyvGroup group_;
    CKyvPerson person_{&group_};
};

TEST_F(ChangeCounter, AnotherConnectionsInsertIsSeenOnce) {
    ASSERT_TRUE(AddGroup(*theirTables_));
    EXPECT_TRUE(theirs_->IsUnchanged());
    // The order of these two calls matters: the first reports the foreign insert and takes it
    // over, the second finds nothing new.
    EXPECT_FALSE(mine_->IsUnchanged());
    EXPECT_TRUE(mine_->IsUnchanged());
}

TEST_F(ChangeCounter, OwnChangesOfEveryWatchedTableAreNotReported) {
    ASSERT_TRUE(AddGroup(*myTables_));
    CKyvPerson person(&group_);
    ASSERT_TRUE(myTables_->persons.Add(person));
    person.SetLastName("changed");
    ASSERT_TRUE(myTables_->persons.Update(person));
    ASSERT_TRUE(myTables_->persons.Remove(person));
    // Both jumps are added before the elasticity test, because that test is stored with the IDs of
    // its two parts.
    CKyvFTest counter(&person_), squat(&person_);
    ASSERT_TRUE(myTables_->tests.Add(counter));
    ASSERT_TRUE(myTables_->tests.Add(squat));
    CKyvFElasticityTest elasticity(&person_);
    elasticity.SetCounterTest(&counter);
    elasticity.SetSquatTest(&squat);
    ASSERT_TRUE(myTables_->elasticity.Add(elasticity));
    CKyvFGDATest gda(&person_);
    gda.SetType(TestKind::GDA);
    ASSERT_TRUE(myTables_->gda.Add(gda));
    EXPECT_TRUE(mine_->IsUnchanged());

    // Baselines are this program's own changes too.
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(&person_);
    baseline.SetRatio(1.2);
    ASSERT_TRUE(myTables_->baselines.Add(baseline));
    EXPECT_TRUE(mine_->IsUnchanged());
    baseline.SetRatio(1.3);
    ASSERT_TRUE(myTables_->baselines.Update(baseline));
    ASSERT_TRUE(myTables_->baselines.Remove(baseline));
    EXPECT_TRUE(mine_->IsUnchanged());

    // The other program sees every one of them.
    EXPECT_FALSE(theirs_->IsUnchanged());
    EXPECT_TRUE(theirs_->IsUnchanged());
}

// A write of one's own that is rolled back leaves the file's counter as it was: it is no change
// of another program's, and it does not hide one made in the same time.
TEST_F(ChangeCounter, AnOwnWriteThatIsRolledBackCountsForNothing) {
    // The rounds share one fixture, so each must end with mine_ level again; the second
    // IsUnchanged call below sees to that.
    for (const bool theyWrite : {false, true}) {
        SCOPED_TRACE(theyWrite ? "another program writes meanwhile" : "nobody else writes");
        {
            SqlSavepoint write(mine_->GetHandle());
            ASSERT_TRUE(write.Ok());
            ASSERT_TRUE(AddGroup(*myTables_));
            ASSERT_TRUE(AddGroup(*myTables_));
            write.Undo();
        }
        // They write two groups, as many as were rolled back. Had the own count kept the 2 undone
        // inserts, it would equal the file's 2 new ones and hide them.
        if (theyWrite) {
            ASSERT_TRUE(AddGroup(*theirTables_));
            ASSERT_TRUE(AddGroup(*theirTables_));
        }
        EXPECT_EQ(mine_->IsUnchanged(), !theyWrite);
        EXPECT_TRUE(mine_->IsUnchanged());
    }
    // A write that is kept counts as before.
    {
        SqlSavepoint write(mine_->GetHandle());
        ASSERT_TRUE(AddGroup(*myTables_));
        ASSERT_TRUE(write.Release());
    }
    EXPECT_TRUE(mine_->IsUnchanged());
    EXPECT_FALSE(theirs_->IsUnchanged());
}

TEST_F(ChangeCounter, EachObjectKeepsItsOwnCount) {
    ASSERT_TRUE(AddGroup(*myTables_));
    ASSERT_TRUE(AddGroup(*myTables_));
    // The synchronisation opens a second file with its own counter.
    DatabaseFile second;
    auto temp = second.Open("Temp Kyv Database");
    Program tempTables(temp.get());
    ASSERT_TRUE(AddGroup(tempTables));
    EXPECT_TRUE(temp->IsUnchanged());
    // Two inserts went to this file and one to the other. A count shared by the objects would
    // stand at 3 here and no longer agree with this file's counter.
    EXPECT_EQ(mine_->OwnChangeCount(), 2);
    EXPECT_TRUE(mine_->IsUnchanged());
    temp.reset();
    EXPECT_TRUE(mine_->IsUnchanged());
}

TEST_F(ChangeCounter, ReopeningStartsFromTheFilesCounter) {
    ASSERT_TRUE(AddGroup(*theirTables_));
    ASSERT_TRUE(AddGroup(*theirTables_));
    // The controllers were built on the connection that is about to be opened again, so they go
    // first.
    myTables_.reset();
    ASSERT_TRUE(mine_->Open(file_.Path()));
    // This connection wrote nothing itself; the 2 is the file's counter after their inserts, taken
    // as the starting point, so changes older than the opening are not reported.
    EXPECT_EQ(mine_->OwnChangeCount(), 2);
    EXPECT_TRUE(mine_->IsUnchanged());
}

TEST(ChangeCounterNewFile, OwnChangesToTablesCreatedInThisRunAreNotReported) {
    DatabaseFile file;
    auto db = file.Open();
    Program tables(db.get());
    CKyvGroup group;
    ASSERT_TRUE(tables.groups.Add(group));
    CKyvPerson person(&group);
    ASSERT_TRUE(tables.persons.Add(person));
    EXPECT_TRUE(db->IsUnchanged());
}

TEST(ChangeCounterNewFile, AConnectionWithoutTriggersGoesUnnoticed) {
    // A connection that never installed the triggers (the table controllers were not made on
    // it) changes rows without raising the file's counter.
    DatabaseFile file;
    auto db = file.Open();
    Program tables(db.get());
    dbtest::RawConnection raw(file.Path());
    raw.Exec("INSERT INTO Groups (ID, Name) VALUES (50, 'silent')");
    EXPECT_TRUE(db->IsUnchanged());
    // The counter still reads 0 after the raw insert, so creating the tables in this run did not
    // raise it either.
    EXPECT_EQ(raw.Scalar("SELECT n FROM counter_table"), "0");
}

} // namespace
