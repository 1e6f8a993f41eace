// Finding and walking the stored tests, and the stored tests' addresses staying put.

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dmtest::MakeGDATest;
using dmtest::MakeJumpTest;

using dmtest::TestsAndBaselines;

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

} // namespace
