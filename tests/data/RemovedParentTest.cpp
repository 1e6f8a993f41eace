// Two programs on one database file: one removes a record while the other still holds its copy
// (another program's removals reach a manager only at its next reload). A write of the other
// that names the removed record must write nothing and say why, or its row would be taken over
// by the next record given the removed one's ID.

#include "ManagerFixture.h"

#include "classlib/Messages.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFlightContractionBaseline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dbtest::RawConnection;
using dmtest::Describe;
using dmtest::MakeGDATest;
using dmtest::MakeGroup;
using dmtest::MakeJumpTest;
using dmtest::MakePerson;
using dmtest::TestsAndBaselines;

bool Mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// What the first program (A, the fixture's manager) holds when the second (B) removes a record.
struct Held {
    CKyvBDataManager& a;
    CKyvGroup* group;
    CKyvPerson* bo; // the person with the largest ID
    CKyvFTest* counter;
    CKyvFTest* squat;
};

struct RemovedParentCase {
    const char* name;
    // What B removes, given B's own copies found by A's IDs.
    std::function<void(CKyvBDataManager& b, const Held& held)> remove;
    // A's write that names the removed record; true when it reports success.
    std::function<bool(const Held& held)> write;
    const char* named; // what the message names
};

void RemovePerson(CKyvBDataManager& b, const Held& held) {
    CKyvBDataManager::RecordFinder find(b);
    CKyvPerson* person = find.Person(held.bo->ID());
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(b.RemovePerson(*person));
}

void RemoveGroup(CKyvBDataManager& b, const Held& held) {
    CKyvGroup* group = b.FindGroup(held.group->ID());
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(b.RemoveGroup(*group));
}

void RemoveSquat(CKyvBDataManager& b, const Held& held) {
    CKyvBDataManager::RecordFinder find(b);
    CKyvFTest* squat = find.Test(held.squat->ID());
    ASSERT_NE(squat, nullptr);
    ASSERT_TRUE(b.RemoveTest(*squat));
}

CKyvFElasticityTest ElasticityOf(CKyvPerson* person, CKyvFTest* counter, CKyvFTest* squat) {
    CKyvFElasticityTest test(person);
    test.SetType(TestKind::Elasticity);
    test.SetName("Pair");
    test.SetCounterTest(counter);
    test.SetSquatTest(squat);
    return test;
}

const RemovedParentCase kCases[] = {
    {"JumpTestOfARemovedPerson", RemovePerson,
     [](const Held& h) {
         CKyvFTest test = MakeJumpTest(h.bo, TestKind::CounterMovement, "CMJ", 2);
         return h.a.AddTest(test) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"GdaTestOfARemovedPerson", RemovePerson,
     [](const Held& h) {
         CKyvFGDATest test = MakeGDATest(h.bo, TestKind::GDA, "GDA", 2);
         return h.a.AddGDATest(test) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"ElasticityTestWithItsPartsOfARemovedPerson", RemovePerson,
     [](const Held& h) {
         CKyvFTest counter = MakeJumpTest(h.bo, TestKind::CounterMovement, "cm", 1);
         CKyvFTest squat = MakeJumpTest(h.bo, TestKind::Squat, "sj", 1);
         CKyvFElasticityTest test = ElasticityOf(h.bo, &counter, &squat);
         return h.a.AddElasticityTest(test, true) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"ElasticityTestOfARemovedPart", RemoveSquat,
     [](const Held& h) {
         CKyvFElasticityTest test = ElasticityOf(h.bo, h.counter, h.squat);
         return h.a.AddElasticityTest(test, false) != nullptr;
     },
     "Test 'sj'"},
    {"BaselineAddedForARemovedPerson", RemovePerson,
     [](const Held& h) {
         CKyvFlightContractionBaseline baseline;
         baseline.SetPerson(h.bo);
         baseline.SetRatio(0.7);
         return h.a.AddBaseline(baseline) != nullptr;
     },
     "Person 'Bo Dahl'"},
    {"BaselineUpdatedForARemovedPerson", RemovePerson,
     [](const Held& h) {
         CKyvFlightContractionBaseline baseline;
         baseline.SetPerson(h.bo);
         baseline.SetRatio(0.7);
         return h.a.UpdateBaseline(baseline);
     },
     "Person 'Bo Dahl'"},
    {"PersonAddedToARemovedGroup", RemoveGroup,
     [](const Held& h) {
         CKyvPerson person = MakePerson(h.group, "Ek", "Cleo");
         return h.a.AddPerson(person) != nullptr;
     },
     "Group 'Jumpers'"},
    {"RemovedPersonEdited", RemovePerson,
     [](const Held& h) {
         h.bo->SetTown("Maribor");
         return h.a.UpdatePerson(*h.bo);
     },
     "Person 'Bo Dahl'"},
    {"RemovedGroupEdited", RemoveGroup,
     [](const Held& h) {
         h.group->SetContactPhone("+49 30 9999");
         return h.a.UpdateGroup(*h.group);
     },
     "Group 'Jumpers'"},
};

void PrintTo(const RemovedParentCase& c, std::ostream* out) {
    *out << c.name;
}

class RemovedParent : public TestsAndBaselines,
                      public testing::WithParamInterface<RemovedParentCase> {};

TEST_P(RemovedParent, TheWriteStoresNothingAndSaysThatAnotherProgramRemovedIt) {
    const RemovedParentCase& c = GetParam();
    CKyvFTest* counter = AddJump(bo_, TestKind::CounterMovement, "cm", 1);
    CKyvFTest* squat = AddJump(bo_, TestKind::Squat, "sj", 1);
    const Held held{*manager_, group_, bo_, counter, squat};
    {
        auto b = file_.Manager();
        c.remove(*b, held);
    }
    RawConnection raw(file_.Path());
    const std::string before = raw.Dump();

    std::vector<std::string> told;
    bool written = true;
    {
        classlib::MessageGathering gathering;
        written = c.write(held);
        told = gathering.Finish();
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(manager_->ParentRemoved());
    EXPECT_EQ(raw.Dump(), before);
    EXPECT_TRUE(Mentions(told, c.named)) << testing::PrintToString(told);
    EXPECT_TRUE(Mentions(told, "removed by another program")) << testing::PrintToString(told);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedParent, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RemovedParentCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(TestsAndBaselines, ATestOfARemovedPersonNeverTurnsUpUnderTheNextPersonGivenItsID) {
    const int boID = bo_->ID(); // the largest: the next person is given it again
    auto b = file_.Manager();
    {
        CKyvBDataManager::RecordFinder find(*b);
        ASSERT_TRUE(b->RemovePerson(*find.Person(boID)));
    }
    CKyvFTest test = MakeJumpTest(bo_, TestKind::CounterMovement, "Recorded before", 2);
    {
        classlib::MessageGathering gathering;
        EXPECT_EQ(manager_->AddTest(test), nullptr);
        gathering.Finish();
    }
    CKyvPerson newcomer = MakePerson(b->FindGroup(group_->ID()), "Ek", "Cleo");
    CKyvPerson* stored = b->AddPerson(newcomer);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->ID(), boID);
    EXPECT_EQ(file_.Fresh().find("Recorded before"), std::string::npos) << file_.Fresh();

    // Saved for a person who exists, the same test is stored, and nothing is said to be gone.
    test.SetPerson(anna_);
    ASSERT_NE(manager_->AddTest(test), nullptr);
    EXPECT_FALSE(manager_->ParentRemoved());
    RawConnection raw(file_.Path());
    EXPECT_EQ(raw.Scalar("SELECT PersonID FROM ForceTests WHERE Name = 'Recorded before'"),
              std::to_string(anna_->ID()));
}

TEST_F(TestsAndBaselines, WritesWhoseRecordsAreStillThereAreNotTakenForRemoved) {
    auto b = file_.Manager(); // another program on the file that removes nothing
    CKyvFTest test = MakeJumpTest(bo_, TestKind::CounterMovement, "CMJ", 1);
    EXPECT_NE(manager_->AddTest(test), nullptr);
    bo_->SetTown("Maribor");
    EXPECT_TRUE(manager_->UpdatePerson(*bo_));
    EXPECT_TRUE(manager_->UpdateGroup(*group_));
    EXPECT_FALSE(manager_->ParentRemoved());
    EXPECT_EQ(Describe(*manager_), file_.Fresh());
}

} // namespace
