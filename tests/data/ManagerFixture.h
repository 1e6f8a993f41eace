#pragma once

// The fixtures of the data manager's test files: a manager over a database file in a temporary
// folder, a description of everything a manager holds (so that the copies in memory can be
// compared with what a fresh load finds in the file), and a manager over a file with one group of
// two persons.

#include "common/RecordFactory.h"
#include "common/TempDatabase.h"
#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dmtest {

// One line per stored record, sorted, so that two managers holding the same records in another
// order describe alike. Recordings are left out: a fresh load holds none.
inline std::string Describe(CKyvBDataManager& manager) {
    std::vector<std::string> lines;
    for (CKyvGroup* group = manager.FirstGroup(); group; group = manager.NextGroup()) {
        std::ostringstream g;
        g.precision(17);
        g << "G" << group->ID() << " " << group->Name() << "|" << group->ContactLastName() << "|"
          << group->ContactFirstName() << "|" << group->ContactPhone() << "|"
          << group->ContactEmail() << "|" << group->AdditionalInfo() << "|" << group->Created();
        lines.push_back(g.str());
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            std::ostringstream p;
            p.precision(17);
            const std::string key =
                "G" + std::to_string(group->ID()) + "/P" + std::to_string(person->ID());
            p << key << " group=" << (person->Group() == group ? "own" : "OTHER") << " "
              << person->LastName() << "|" << person->FirstName() << "|" << person->Town() << "|"
              << person->CustomID() << "|" << person->Height() << "|" << person->Weight() << "|"
              << person->Created() << "|ratio " << person->FlightContractionBaseline();
            lines.push_back(p.str());
            for (CKyvFTest* test = manager.FirstTest(person); test; test = manager.NextTest()) {
                std::ostringstream t;
                t.precision(17);
                t << key << "/T" << test->ID() << " " << test->Type() << " " << test->TypeName()
                  << "|" << test->Name() << "|" << test->Created() << "|" << test->PersonWeight()
                  << "|" << test->SamplingRate() << "|coords " << test->Coordinates().size()
                  << (test->Person() == person ? "" : " PERSON?");
                lines.push_back(t.str());
            }
            for (CKyvFElasticityTest* test = manager.FirstElasticityTest(person); test;
                 test = manager.NextElasticityTest()) {
                std::ostringstream e;
                e.precision(17);
                e << key << "/E" << test->ID() << " " << test->Name() << "|" << test->Created()
                  << "|counter "
                  << (test->CounterTest() ? std::to_string(test->CounterTest()->ID()) : "-")
                  << "|squat "
                  << (test->SquatTest() ? std::to_string(test->SquatTest()->ID()) : "-");
                lines.push_back(e.str());
            }
            for (CKyvFGDATest* test = manager.FirstGDATest(person); test;
                 test = manager.NextGDATest()) {
                std::ostringstream d;
                d.precision(17);
                d << key << "/D" << test->ID() << " " << test->Type() << "|" << test->Name() << "|"
                  << test->Created() << "|" << test->SamplingRate();
                lines.push_back(d.str());
            }
            CKyvFlightContractionBaseline baseline;
            baseline.SetPerson(person);
            if (manager.GetBaseline(baseline)) {
                std::ostringstream b;
                b.precision(17);
                b << key << "/B " << baseline.Ratio();
                lines.push_back(b.str());
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A database file in a temporary folder with managers over it.
class ManagerFile : public dbtest::DatabaseFile {
public:
    // A manager over a new database object on the file; `db` receives the object when given.
    std::unique_ptr<CKyvBDataManager> Manager(CKyvDatabase_SQLite** db = nullptr) {
        auto database = Open();
        if (db)
            *db = database.get();
        return std::make_unique<CKyvBDataManager>(std::move(database));
    }

    // What a fresh load of the file holds.
    std::string Fresh() { return Describe(*Manager()); }
};

// A manager over a file with one group of two persons.
class TestsAndBaselines : public testing::Test {
protected:
    void SetUp() override {
        manager_ = file_.Manager(&db_);
        CKyvGroup group = MakeGroup("Jumpers");
        group_ = manager_->AddGroup(group);
        ASSERT_NE(group_, nullptr);
        CKyvPerson anna = MakePerson(group_, "Berg", "Anna");
        anna_ = manager_->AddPerson(anna);
        CKyvPerson bo = MakePerson(group_, "Dahl", "Bo");
        bo_ = manager_->AddPerson(bo);
        ASSERT_NE(anna_, nullptr);
        ASSERT_NE(bo_, nullptr);
    }

    CKyvFTest* AddJump(CKyvPerson* person, int type, const std::string& name, int recordings) {
        CKyvFTest test = MakeJumpTest(person, type, name, recordings);
        CKyvFTest* stored = manager_->AddTest(test);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    // The stored elasticity test over two new jump tests stored with it.
    CKyvFElasticityTest* AddElasticity(CKyvPerson* person, const std::string& name) {
        CKyvFTest counter = MakeJumpTest(person, TestKind::CounterMovement, name + " cm", 2);
        CKyvFTest squat = MakeJumpTest(person, TestKind::Squat, name + " sj", 2);
        CKyvFElasticityTest test(person);
        test.SetType(TestKind::Elasticity);
        test.SetName(name);
        test.SetCounterTest(&counter);
        test.SetSquatTest(&squat);
        CKyvFElasticityTest* stored = manager_->AddElasticityTest(test, true);
        EXPECT_NE(stored, nullptr);
        return stored;
    }

    // Another program, "Balance Lab", registers its table and keeps a row of the person there.
    static void AnotherProgramKeepsRowsOf(dbtest::RawConnection& raw, CKyvPerson* person,
                                          const std::string& table, int reference) {
        raw.ExecFixture("another_program_keeps_rows.sql",
                        {{"software", "Balance Lab"},
                         {"table", table},
                         {"person", std::to_string(person->ID())},
                         {"reference", std::to_string(reference)}});
    }

    int CountTests(CKyvPerson* person) {
        int n = 0;
        for (CKyvFTest* t = manager_->FirstTest(person); t; t = manager_->NextTest())
            ++n;
        return n;
    }

    dmtest::ManagerFile file_;
    CKyvDatabase_SQLite* db_ = nullptr;
    std::unique_ptr<CKyvBDataManager> manager_;
    CKyvGroup* group_ = nullptr;
    CKyvPerson* anna_ = nullptr;
    CKyvPerson* bo_ = nullptr;
};

} // namespace dmtest
