// The data manager's loads, reloads, registrations and baselines.

#include "ManagerFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using dbtest::RawConnection;
using dmtest::Describe;

using dmtest::TestsAndBaselines;

TEST_F(TestsAndBaselines, LoadsTheTestsAnotherProgramWrote) {
    const std::string anna = std::to_string(anna_->ID()), bo = std::to_string(bo_->ID());
    manager_.reset();
    {
        RawConnection raw(file_.Path());
        raw.ExecFixture("tests_of_another_program.sql", {{"anna", anna}, {"bo", bo}});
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

// The loads hold the connection while they read; when they are done, another thread gets it.
TEST_F(TestsAndBaselines, LoadingLeavesTheConnectionFreeForAnotherThread) {
    AddJump(anna_, TestKind::CounterMovement, "cm", 1);
    ASSERT_TRUE(manager_->Reload());
    ASSERT_TRUE(manager_->ReloadTests());
    EXPECT_EQ(CountTests(manager_->FirstGroup()->FirstPerson()), 1);
    sqlite3_mutex* mutex = sqlite3_db_mutex(db_->GetHandle());
    ASSERT_NE(mutex, nullptr);
    int rc = SQLITE_ERROR;
    std::thread other([&] {
        rc = sqlite3_mutex_try(mutex);
        if (rc == SQLITE_OK)
            sqlite3_mutex_leave(mutex);
    });
    other.join();
    EXPECT_EQ(rc, SQLITE_OK);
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
