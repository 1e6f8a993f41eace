#pragma once

// The fixtures of the data manager's test files: a manager over a file with one group of two
// persons, on the shared manager file of common/ManagerFile.h.

#include "common/ManagerFile.h"
#include "common/RecordFactory.h"
#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dmtest {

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

    CKyvFTest* AddJump(CKyvPerson* person, TestKind type, const std::string& name, int recordings) {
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
