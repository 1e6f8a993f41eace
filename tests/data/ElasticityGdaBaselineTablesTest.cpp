/*
 * Tests the tables for elasticity tests, GDA tests and flight contraction baselines through their
 * controllers. Records are added and loaded back into maps keyed by the person's address, while a
 * raw connection to the same file checks the rows themselves. Elasticity tests are stored with the
 * IDs of two jumps and get pointers to them again on loading, so the jumps have to be in their map
 * beforehand. Failures are part of the contract: adding an elasticity or GDA test throws when its
 * table is missing, whereas the baseline controller just returns false.
 */
#include "common/TempDatabase.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "data/CKyvBTestDataCtrl.h"
#include "data/CKyvElasticityDataCtrl.h"
#include "data/CKyvFlightContractionBaselineDataCtrl.h"
#include "data/CKyvGDADataCtrl.h"
#include "data/CKyvGroup.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

namespace {

using dbtest::DatabaseFile;
using dbtest::RawConnection;

class TestTables : public testing::Test {
protected:
    // The controllers are made after the database is open, since each works on that connection.
    // The person's ID 6 is the PersonID the raw rows below use, and the ratio 0.5 is there to show
    // whether loading a baseline replaces it.
    void SetUp() override {
        db_ = file_.Open();
        tests_ = std::make_unique<CKyvBTestDataCtrl>(db_.get());
        elasticity_ = std::make_unique<CKyvElasticityDataCtrl>(db_.get());
        gda_ = std::make_unique<CKyvGDADataCtrl>(db_.get());
        baselines_ = std::make_unique<CKyvFlightContractionBaselineDataCtrl>(db_.get());
        person_.SetID(6);
        person_.SetFlightContractionBaseline(0.5);
    }

    // Builds a jump in memory without storing it. That is enough for the elasticity tests, which
    // need a jump's ID and address but no row in the jump table.
    CKyvFTest Jump(int id, TestKind type) {
        CKyvFTest test(&person_);
        test.SetID(id);
        test.SetType(type);
        return test;
    }

    DatabaseFile file_;
    std::unique_ptr<CKyvDatabase_SQLite> db_;
    std::unique_ptr<CKyvBTestDataCtrl> tests_;
    std::unique_ptr<CKyvElasticityDataCtrl> elasticity_;
    std::unique_ptr<CKyvGDADataCtrl> gda_;
    std::unique_ptr<CKyvFlightContractionBaselineDataCtrl> baselines_;
    CKyvGroup group_;
    CKyvPerson person_{&group_};
};

TEST_F(TestTables, ElasticityTestNamesItsPartsByTheirIds) {
    CKyvFTest counter = Jump(7, TestKind::CounterMovement);
    CKyvFTest squat = Jump(9, TestKind::Squat);
    CKyvFElasticityTest test(&person_);
    test.SetCounterTest(&counter);
    test.SetSquatTest(&squat);
    test.SetName("Pair");
    test.SetInfo("i");
    test.SetSupervisor("s");
    // This ID does not survive: Add numbers the row itself and writes the new number, 1, back into
    // the object.
    test.SetID(30);
    // The test was given no creation time. Taken just before Add, this value shows that the time
    // it ends up with is the present one.
    const double before = classlib::Now();
    ASSERT_TRUE(elasticity_->Add(test));
    EXPECT_EQ(test.ID(), 1);
    EXPECT_GE(test.Created(), before);

    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT CounterID || ',' || SquatID || ',' || PersonID FROM "
                         "ForceElasticityTests"),
              "7,9,6");

    CKyvFTestMap jumps;
    // The jump with ID 3 stands in front on purpose: the counter part is then the second element,
    // so matching by position or by type alone would pick the wrong one.
    jumps[&person_] = {Jump(3, TestKind::CounterMovement), Jump(7, TestKind::CounterMovement),
                       Jump(9, TestKind::Squat)};
    CKyvFElasticityTestMap map;
    ASSERT_TRUE(elasticity_->LoadPersonTests(&person_, map, jumps));
    ASSERT_EQ(map[&person_].size(), 1u);
    const CKyvFElasticityTest& back = map[&person_].front();
    EXPECT_EQ(back.ID(), 1);
    EXPECT_EQ(back.Kind(), TestKind::Elasticity);
    EXPECT_EQ(back.TypeName(), "Elasticity");
    EXPECT_EQ(back.Name(), "Pair");
    EXPECT_EQ(back.Info(), "i");
    EXPECT_EQ(back.Supervisor(), "s");
    EXPECT_DOUBLE_EQ(back.Created(), test.Created());
    // The loaded test points at the very elements of the jumps map, not at copies. That map must
    // outlive the elasticity tests, and its elements must not move.
    EXPECT_EQ(back.CounterTest(), &*std::next(jumps[&person_].begin()));
    EXPECT_EQ(back.SquatTest(), &jumps[&person_].back());

    // Deleting it leaves the parts alone.
    EXPECT_TRUE(elasticity_->Remove(test));
    EXPECT_EQ(raw.Count("ForceElasticityTests"), 0);
}

TEST_F(TestTables, PartsThatDoNotLoadStayUnset) {
    RawConnection raw(file_.Path());
    // Each row names one jump that is in the map and one that is not: row 1 has 7 but lacks 42,
    // row 2 has 9 but lacks 99. Both rows still load, with a null pointer for the part that was
    // not found.
    raw.Exec("INSERT INTO ForceElasticityTests (ID, PersonID, Created, CounterID, SquatID, Name) "
             "VALUES (1, 6, 40000.0, 7, 42, 'a'), (2, 6, 40001.0, 99, 9, 'b')");
    CKyvFTestMap jumps;
    jumps[&person_] = {Jump(7, TestKind::CounterMovement), Jump(9, TestKind::Squat)};
    CKyvFElasticityTestMap map;
    ASSERT_TRUE(elasticity_->LoadPersonTests(&person_, map, jumps));
    ASSERT_EQ(map[&person_].size(), 2u);
    EXPECT_EQ(map[&person_].front().CounterTest(), &jumps[&person_].front());
    EXPECT_EQ(map[&person_].front().SquatTest(), nullptr);
    EXPECT_EQ(map[&person_].back().CounterTest(), nullptr);
    EXPECT_EQ(map[&person_].back().SquatTest(), &jumps[&person_].back());

    // With no jumps loaded at all, the tests still arrive, but both parts are unset. Code that
    // uses a loaded elasticity test has to allow for null parts.
    CKyvFTestMap none;
    CKyvFElasticityTestMap alone;
    ASSERT_TRUE(elasticity_->LoadPersonTests(&person_, alone, none));
    ASSERT_EQ(alone[&person_].size(), 2u);
    EXPECT_EQ(alone[&person_].front().CounterTest(), nullptr);
    EXPECT_EQ(alone[&person_].front().SquatTest(), nullptr);
}

TEST_F(TestTables, ElasticityTestWithoutBothPartsIsNotInserted) {
    CKyvFTest counter = Jump(7, TestKind::CounterMovement);
    CKyvFElasticityTest test(&person_);
    test.SetCounterTest(&counter);
    EXPECT_FALSE(elasticity_->Add(test));
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Count("ForceElasticityTests"), 0);
    EXPECT_TRUE(elasticity_->Update(test));
}

TEST_F(TestTables, GdaRoundTripAndItsOwnNumbering) {
    // A jump is stored first to show that the tables number their rows apart: the jump and the GDA
    // test below both receive ID 1.
    CKyvFTest jump = Jump(0, TestKind::Squat);
    ASSERT_TRUE(tests_->Add(jump));
    CKyvFGDATest test(&person_);
    test.SetType(TestKind::GDASum);
    test.SetSamplingRate(1200);
    test.SetName("Channels");
    test.SetInfo("info");
    test.SetSupervisor("sup");
    // A creation time set beforehand is kept by Add, unlike a missing one, which is filled in.
    test.SetCreated(39000.5);
    ASSERT_TRUE(gda_->Add(test));
    EXPECT_EQ(test.ID(), 1);
    EXPECT_EQ(jump.ID(), 1);
    EXPECT_DOUBLE_EQ(test.Created(), 39000.5);

    CKyvFGDATestMap map;
    ASSERT_TRUE(gda_->LoadPersonTests(&person_, map));
    ASSERT_EQ(map[&person_].size(), 1u);
    const CKyvFGDATest& back = map[&person_].front();
    EXPECT_EQ(back.Kind(), TestKind::GDASum);
    // The type name is the same for the family, while Kind still tells GDASum from the others.
    EXPECT_EQ(back.TypeName(), "GDA");
    EXPECT_EQ(back.SamplingRate(), 1200);
    EXPECT_EQ(back.Name(), "Channels");
    EXPECT_EQ(back.Info(), "info");
    EXPECT_EQ(back.Supervisor(), "sup");
    EXPECT_DOUBLE_EQ(back.Created(), 39000.5);
    EXPECT_EQ(back.Person(), &person_);

    EXPECT_TRUE(gda_->Update(test));
    EXPECT_TRUE(gda_->Remove(test));
    CKyvFGDATestMap empty;
    ASSERT_TRUE(gda_->LoadPersonTests(&person_, empty));
    // A person without tests gets no entry in the map, not even an empty list.
    EXPECT_TRUE(empty.empty());
}

TEST_F(TestTables, FailedPreparesOfElasticityAndGda) {
    ASSERT_TRUE(
        ExecSql(db_->GetHandle(), "DROP TABLE ForceElasticityTests; DROP TABLE ForceGDATests;"));
    CKyvFTest counter = Jump(7, TestKind::CounterMovement);
    CKyvFElasticityTest etest(&person_);
    // One jump can serve as both parts here, as the statement already fails while being prepared
    // and no row is written.
    etest.SetCounterTest(&counter);
    etest.SetSquatTest(&counter);
    etest.SetID(3);
    CKyvFGDATest gtest(&person_);
    gtest.SetID(4);
    try {
        elasticity_->Add(etest);
        ADD_FAILURE() << "no exception";
    } catch (const classlib::Exception& e) {
        // The message is the controller's own sentence, a line break and then SQLite's error text,
        // so a change to either sentence has to be made here too.
        EXPECT_EQ(e.Message(), "Adding a e-test.\nno such table: ForceElasticityTests");
    }
    try {
        gda_->Add(gtest);
        ADD_FAILURE() << "no exception";
    } catch (const classlib::Exception& e) {
        EXPECT_EQ(e.Message(), "Adding a gda test.\nno such table: ForceGDATests");
    }
    // A failed Add leaves the ID as it was; it is replaced only once the row has been inserted.
    EXPECT_EQ(etest.ID(), 3);
    EXPECT_EQ(gtest.ID(), 4);
    CKyvFTestMap jumps;
    CKyvFElasticityTestMap emap;
    CKyvFGDATestMap gmap;
    EXPECT_FALSE(elasticity_->LoadPersonTests(&person_, emap, jumps));
    EXPECT_FALSE(gda_->LoadPersonTests(&person_, gmap));
    // Remove reports its failure in a message box. The two answers must be queued before the calls
    // that use them, one for each box.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(elasticity_->Remove(etest));
    EXPECT_FALSE(gda_->Remove(gtest));
    EXPECT_EQ(testing_support::Responder().Shown().size(), 2u);
}

TEST_F(TestTables, TheLastBaselineRowOfAPersonWins) {
    CKyvFlightContractionBaseline first;
    first.SetPerson(&person_);
    first.SetRatio(0.8);
    first.SetID(55);
    ASSERT_TRUE(baselines_->Add(first));
    EXPECT_EQ(first.ID(), 55);
    // The copy also carries ID 55. Add leaves the object's ID alone here, while the rows get
    // numbers of their own, so 55 matches neither row.
    CKyvFlightContractionBaseline second = first;
    second.SetRatio(1.1);
    ASSERT_TRUE(baselines_->Add(second));

    CKyvBaselineMap map;
    ASSERT_TRUE(baselines_->LoadPersonBaseline(&person_, map));
    ASSERT_EQ(map.count(&person_), 1u);
    EXPECT_DOUBLE_EQ(map[&person_].Ratio(), 1.1);
    EXPECT_EQ(map[&person_].ID(), 2);
    EXPECT_EQ(map[&person_].Person(), &person_);
    // Loading does more than fill the map: it also writes the ratio into the person, replacing the
    // 0.5 from the setup.
    EXPECT_DOUBLE_EQ(person_.FlightContractionBaseline(), 1.1);

    RawConnection raw(file_.Path());
    second.SetRatio(0.95);
    ASSERT_TRUE(baselines_->Update(second));
    // Update goes by person and not by row ID, so both rows change to 0.95. Remove works the same
    // way and deletes the two together.
    EXPECT_EQ(raw.Scalar("SELECT group_concat(Ratio) FROM ForceFlightContractionBaselines"),
              "0.95,0.95");
    ASSERT_TRUE(baselines_->Remove(second));
    EXPECT_EQ(raw.Count("ForceFlightContractionBaselines"), 0);
}

TEST_F(TestTables, PersonWithoutBaselineKeepsItsRatio) {
    CKyvBaselineMap map;
    ASSERT_TRUE(baselines_->LoadPersonBaseline(&person_, map));
    EXPECT_TRUE(map.empty());
    // With no row to load, the person is not touched: the ratio stays at 0.5 instead of falling to
    // 0.
    EXPECT_DOUBLE_EQ(person_.FlightContractionBaseline(), 0.5);
}

TEST_F(TestTables, BaselineFailuresAreQuiet) {
    // A baseline without a person cannot be assigned to a row, so all three calls refuse it. The
    // same calls are then repeated with a person but without the table.
    CKyvFlightContractionBaseline orphan;
    EXPECT_FALSE(baselines_->Add(orphan));
    EXPECT_FALSE(baselines_->Update(orphan));
    EXPECT_FALSE(baselines_->Remove(orphan));
    ASSERT_TRUE(ExecSql(db_->GetHandle(), "DROP TABLE ForceFlightContractionBaselines;"));
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(&person_);
    EXPECT_FALSE(baselines_->Add(baseline));
    EXPECT_FALSE(baselines_->Update(baseline));
    EXPECT_FALSE(baselines_->Remove(baseline));
    CKyvBaselineMap map;
    EXPECT_FALSE(baselines_->LoadPersonBaseline(&person_, map));
    EXPECT_TRUE(testing_support::Responder().Shown().empty());
}

} // namespace
