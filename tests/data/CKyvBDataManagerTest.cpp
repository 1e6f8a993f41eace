// The data manager's loads, reloads, registrations and baselines.

#include "ManagerFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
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
    EXPECT_EQ(gda->Kind(), TestKind::GDASum);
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
    EXPECT_EQ(gda->Performances()[0].DataType(), RecordingUnit::Raw);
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

// A reload that cannot read one of the tables keeps every stored record, the baselines too:
// nothing may be written later from records that a reload left half read.
TEST_F(TestsAndBaselines, AReloadThatCannotReadATableKeepsEveryRecord) {
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(anna_);
    baseline.SetRatio(0.7);
    ASSERT_TRUE(manager_->UpdateBaseline(baseline));
    AddJump(anna_, TestKind::Squat, "SJ", 1);
    ASSERT_TRUE(manager_->Reload());
    const std::string held = Describe(*manager_);
    for (const char* table : {"SELECT * FROM ForceGDATests", "SELECT * FROM ForceFlight",
                              "SELECT * FROM ForceElasticityTests"}) {
        SCOPED_TRACE(table);
        for (const bool whole : {true, false}) {
            SqlStatement::InjectFault(SqlStatement::Fault::Step, table);
            EXPECT_FALSE(whole ? manager_->Reload() : manager_->ReloadTests());
            SqlStatement::ClearFaults();
            EXPECT_EQ(Describe(*manager_), held);
            CKyvPerson* anna = manager_->FirstGroup()->FirstPerson();
            CKyvFlightContractionBaseline probe;
            probe.SetPerson(anna);
            EXPECT_TRUE(manager_->GetBaseline(probe));
            EXPECT_DOUBLE_EQ(anna->FlightContractionBaseline(), 0.7);
        }
    }
    ASSERT_TRUE(manager_->Reload());
    EXPECT_TRUE(manager_->ReloadTests());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

// Every field of every stored test, person by person in ID order: what a reload must hold as a
// fresh load does, recordings (which a load leaves out) counted.
std::string EveryField(CKyvBDataManager& manager) {
    std::vector<CKyvPerson*> persons;
    for (CKyvGroup* group = manager.FirstGroup(); group; group = manager.NextGroup())
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson())
            persons.push_back(person);
    std::sort(persons.begin(), persons.end(),
              [](const CKyvPerson* a, const CKyvPerson* b) { return a->ID() < b->ID(); });
    std::ostringstream out;
    out.precision(17);
    const auto common = [&out](const CKyvFBaseTest& test, CKyvPerson* person) {
        out << test.ID() << " " << test.Type() << " " << test.TypeName() << "|" << test.Name()
            << "|" << test.Info() << "|" << test.Supervisor() << "|" << test.Created() << "|"
            << test.OldID() << "|coords";
        for (std::int32_t c : test.Coordinates())
            out << " " << c;
        out << (test.Person() == person ? "" : "|PERSON?");
    };
    for (CKyvPerson* person : persons) {
        out << "P" << person->ID() << "\n";
        for (CKyvFTest* test = manager.FirstTest(person); test; test = manager.NextTest()) {
            out << " T";
            common(*test, person);
            out << "|" << test->PersonWeight() << "|" << test->DropHeight() << "|"
                << test->SamplingRate() << "|recordings " << test->Performances().size() << "\n";
        }
        for (CKyvFElasticityTest* test = manager.FirstElasticityTest(person); test;
             test = manager.NextElasticityTest()) {
            out << " E";
            common(*test, person);
            for (const CKyvFTest* part : {test->CounterTest(), test->SquatTest()}) {
                out << "|part ";
                if (!part) {
                    out << "-";
                    continue;
                }
                // A part is one of the stored tests of its person.
                bool stored = false;
                for (CKyvFTest* t = manager.FirstTest(part->Person()); t; t = manager.NextTest())
                    stored = stored || t == part;
                out << part->ID() << (stored ? "" : " NOT STORED");
            }
            out << "\n";
        }
        for (CKyvFGDATest* test = manager.FirstGDATest(person); test;
             test = manager.NextGDATest()) {
            out << " D";
            common(*test, person);
            out << "|" << test->SamplingRate() << "|recordings " << test->Performances().size()
                << "\n";
        }
    }
    return out.str();
}

// A reload reads each person's tests as they now are: a test that is still there, one that
// moved to another person and one that is new, and nothing of what the records held before
// stays (coordinates, recordings, texts, parts), whatever kind of test it is.
TEST_F(TestsAndBaselines, AReloadReadsTheTestsAsTheyNowAreKeepingNothingOfTheOldRecords) {
    CKyvFTest* fatigue = AddJump(anna_, TestKind::Fatigue, "fatigue", 2);
    CKyvFTest* counter = AddJump(anna_, TestKind::CounterMovement, "cm", 1);
    AddJump(anna_, TestKind::Squat, "sj", 0);
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "elasticity");
    CKyvFTest* bos = AddJump(bo_, TestKind::Drop, "drop", 1);
    CKyvFGDATest gda = dmtest::MakeGDATest(anna_, TestKind::GDASum, "gda", 2);
    ASSERT_NE(manager_->AddGDATest(gda), nullptr);
    ASSERT_FALSE(fatigue->Performances().empty());
    ASSERT_FALSE(fatigue->Coordinates().empty());
    ASSERT_NE(elasticity, nullptr);
    const int counterID = counter->ID();

    {
        // Another program: the fatigue test goes, Bo's test becomes Anna's, Anna gets one more,
        // the counter movement test loses its remark and the elasticity test its squat part.
        dbtest::RawConnection raw(file_.Path());
        const std::string anna = std::to_string(anna_->ID());
        raw.Exec("DELETE FROM ForceTests WHERE ID = " + std::to_string(fatigue->ID()));
        raw.Exec("UPDATE ForceTests SET PersonID = " + anna +
                 " WHERE ID = " + std::to_string(bos->ID()));
        raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID, Created, Name, Info, Supervisor, "
                 "PersonWeight, DropHeight, SamplingRate) VALUES (900, 1, " +
                 anna + ", 45100.5, 'late squat', 'tired', 'Dr. Kos', 640, 0, 1000)");
        raw.Exec("UPDATE ForceTests SET Info = '', Supervisor = '' WHERE ID = " +
                 std::to_string(counterID));
        raw.Exec("UPDATE ForceElasticityTests SET SquatID = NULL");
    }
    ASSERT_TRUE(manager_->Reload());
    ASSERT_TRUE(manager_->ReloadTests());
    EXPECT_EQ(EveryField(*manager_), EveryField(*file_.Manager()));
    EXPECT_EQ(Describe(*manager_), file_.Fresh());

    CKyvGroup* group = manager_->FirstGroup();
    CKyvPerson* anna = group->FirstPerson();
    CKyvPerson* bo = group->NextPerson();
    ASSERT_EQ(anna->LastName(), "Berg");
    std::vector<const void*> records;
    for (CKyvFTest* t = manager_->FirstTest(anna); t; t = manager_->NextTest())
        records.push_back(t);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(manager_->FirstTest(anna)->Name(), "cm");
    EXPECT_EQ(manager_->FirstTest(bo), nullptr);

    // The records filled again are found, changed and removed as any others.
    CKyvBDataManager::RecordFinder finder(*manager_);
    EXPECT_EQ(static_cast<const void*>(finder.Test(counterID)), records[0]);
    ASSERT_TRUE(manager_->RemoveTest(*manager_->FirstTest(anna)));
    EXPECT_EQ(EveryField(*manager_), EveryField(*file_.Manager()));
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
