// Finding and walking the stored tests, and the stored tests' addresses staying put.

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dmtest::MakeGDATest;
using dmtest::MakeJumpTest;

using dmtest::TestsAndBaselines;

// One way of altering a probe that starts out equal to a stored test. The function takes the base
// class, so the same case runs on a jump test and on a GDA test.
struct EqualTestCase {
    const char* what;
    void (*change)(CKyvFBaseTest&);
    bool equal;
};

class FindEqualTest : public TestsAndBaselines,
                      public testing::WithParamInterface<EqualTestCase> {};

TEST_P(FindEqualTest, ComparesNameCreatedAndType) {
    // A test that does not fit is stored first, so the search has to go past the first entry of
    // the person.
    AddJump(anna_, TestKind::Squat, "Other", 1);
    CKyvFTest* stored = AddJump(anna_, TestKind::CounterMovement, "CMJ", 1);
    // The probe has no performances while the stored test has one; that difference must not count.
    // Its ID 300 is a marker that shows whether the search wrote to it.
    CKyvFTest probe = MakeJumpTest(anna_, TestKind::CounterMovement, "CMJ", 0);
    probe.SetID(300);
    GetParam().change(probe);
    EXPECT_EQ(manager_->FindEqualTest(probe, anna_), GetParam().equal);
    // A match writes the stored test's ID into the probe, and a failed search leaves the probe's
    // own ID alone.
    EXPECT_EQ(probe.ID(), GetParam().equal ? stored->ID() : 300);
    // The person passed in decides whose tests are searched, not the one the probe belongs to. A
    // null person is allowed and finds nothing.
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
    {"type", [](CKyvFBaseTest& t) { t.SetType(TestKindOf(t.Type() + 1)); }, false},
};

INSTANTIATE_TEST_SUITE_P(Fields, FindEqualTest, testing::ValuesIn(kEqualTestCases),
                         [](const testing::TestParamInfo<EqualTestCase>& tested) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and wants them unique, so "name case" becomes "name_case". The cast
                             // is needed because isalnum is undefined for negative char values.
                             std::string name = tested.param.what;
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

// Callers keep plain pointers to stored records, so the storage must not move a record when others
// are added or removed. The test takes one pointer of each sort, causes plenty of traffic around
// them and then reads through the old pointers.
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
    // Every third of the 30 jumps goes, at index 0, 3 and so on up to 27. That is 10 removals
    // spread through the list, which leaves 20.
    for (size_t i = 0; i < others.size(); i += 3)
        ASSERT_TRUE(manager_->RemoveTest(*others[i]));

    EXPECT_EQ(manager_->FirstTest(anna_), keep);
    EXPECT_EQ(keep->Name(), "Keep");
    ASSERT_EQ(keep->Performances().size(), 2u);
    // A performance points back at its test, and that pointer would also be stale if the test had
    // moved.
    EXPECT_EQ(keep->Performances()[1].Test(), keep);
    EXPECT_EQ(manager_->FirstGDATest(anna_), gda);
    EXPECT_EQ(gda->Performances().size(), 4u);
    EXPECT_EQ(manager_->FirstElasticityTest(anna_), elasticity);
    EXPECT_EQ(elasticity->CounterTest()->Name(), "Keep cm");
    EXPECT_DOUBLE_EQ(storedBaseline->Ratio(), 1.0);
    EXPECT_EQ(storedBaseline->Person(), anna_);
    // The kept jump, the two jumps that form the elasticity test and the 20 others that remain.
    EXPECT_EQ(CountTests(anna_), 1 + 2 + 20);
}

// The finder over many persons with lists of every length, their tests' IDs interleaved: each
// test is found by its ID, through a table by ID (jump tests, IDs nearly dense) or a sorted one
// (acquisitions, IDs far apart), and an ID no test has finds none.
TEST_F(TestsAndBaselines, TheFinderFindsEveryTestOfManyPersonsByID) {
    for (int i = 0; i < 38; ++i) {
        CKyvPerson person = dmtest::MakePerson(group_, "P" + std::to_string(i), "X");
        ASSERT_NE(manager_->AddPerson(person), nullptr);
    }
    // The IDs are copied out while the manager exists, because the person objects go with it. From
    // here on the fixture's pointers to the group and the persons must not be used.
    std::vector<int> persons;
    for (CKyvPerson* p = group_->FirstPerson(); p; p = group_->NextPerson())
        persons.push_back(p->ID());
    // The 38 added here and the fixture's own two.
    ASSERT_EQ(persons.size(), 40u);
    manager_.reset();
    {
        dbtest::RawConnection raw(file_.Path());
        // One transaction around the inserts spares SQLite a commit to disk for each row.
        raw.Exec("BEGIN");
        for (size_t k = 0; k < persons.size(); ++k) {
            const std::string person = std::to_string(persons[k]);
            // Person k gets k % 9 jumps with the IDs 100 + 40j + k. As k stays below 40, no ID
            // repeats and neighbouring IDs belong to different persons: k = 8 holds 108, 148 and
            // so on up to 388.
            for (size_t j = 0; j < k % 9; ++j) {
                const std::string id = std::to_string(100 + j * 40 + k);
                raw.Exec("INSERT INTO ForceTests (ID, Type, PersonID, Created, Name) VALUES (" +
                         id + ", 0, " + person + ", 45000, 'cm " + id + "')");
            }
            // The factor 7919 pulls the acquisition IDs apart: the person at k = 2 gets 115838 and
            // 432598. A table indexed by ID would be mostly empty here.
            for (size_t j = 0; j < k % 4; ++j)
                raw.Exec("INSERT INTO ForceGDATests (ID, PersonID, Name, Created, Type) VALUES (" +
                         std::to_string(100000 + (j * 40 + k) * 7919) + ", " + person +
                         ", 'gda', 45000, 9)");
        }
        raw.Exec("COMMIT");
    }
    manager_ = file_.Manager();
    // The finder is made after the reload, on the manager whose records it is to return.
    CKyvBDataManager::RecordFinder finder(*manager_);
    int jumps = 0, acquisitions = 0;
    for (CKyvGroup* g = manager_->FirstGroup(); g; g = manager_->NextGroup()) {
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson()) {
            // NextTest takes no argument and goes on from the last FirstTest, so the lookup in the
            // loop body must not disturb the manager's position.
            for (CKyvFTest* t = manager_->FirstTest(p); t; t = manager_->NextTest(), ++jumps)
                EXPECT_EQ(finder.Test(t->ID()), t) << t->ID();
            for (CKyvFGDATest* t = manager_->FirstGDATest(p); t;
                 t = manager_->NextGDATest(), ++acquisitions)
                EXPECT_EQ(finder.GDATest(t->ID()), t) << t->ID();
        }
    }
    // The totals prove that the loops really ran. The 40 persons give four full rounds of 0 to 8
    // and then 0, 1, 2, 3, which makes 150 jumps; the acquisitions come to 60.
    EXPECT_EQ(jumps, 4 * (0 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8) + (0 + 1 + 2 + 3));
    EXPECT_EQ(acquisitions, 10 * (0 + 1 + 2 + 3));
    // These lie around the ranges in use: 99 is below the lowest jump, 101, and 421 is above the
    // highest, 415. 100001 comes before the first acquisition, 107919, and 1 << 30 is beyond them
    // all.
    for (int missing : {-1, 0, 99, 101 + 8 * 40, 100001, 1 << 30}) {
        EXPECT_EQ(finder.Test(missing), nullptr) << missing;
        EXPECT_EQ(finder.GDATest(missing), nullptr) << missing;
        EXPECT_EQ(finder.ElasticityTest(missing), nullptr) << missing;
    }
}

TEST_F(TestsAndBaselines, TheFinderFindsATestByItsKindWhereThatKindIsKept) {
    CKyvFTest* squat = AddJump(anna_, TestKind::Squat, "SJ", 1);
    CKyvFTest* fatigue = AddJump(bo_, TestKind::Fatigue, "Hops", 1);
    CKyvFElasticityTest* elasticity = AddElasticity(anna_, "Pair");
    CKyvFGDATest acquisition = MakeGDATest(bo_, TestKind::GDASensor2, "Plate", 1);
    CKyvFGDATest* gda = manager_->AddGDATest(acquisition);
    ASSERT_NE(gda, nullptr);
    CKyvBDataManager::RecordFinder finder(*manager_);
    const struct {
        const CKyvFBaseTest* stored;
        TestKind other; // a kind kept in the same table, which the test is not
    } cases[] = {
        {squat, TestKind::CounterMovement},
        {fatigue, TestKind::Drop},
        {elasticity->CounterTest(), TestKind::Squat},
        {gda, TestKind::GDASum},
    };
    // The kind selects the table and must also agree with the record found. An ID that exists
    // under another kind of the same table therefore gives null, not the wrong test.
    for (const auto& c : cases) {
        EXPECT_EQ(finder.Test(c.stored->Kind(), c.stored->ID()), c.stored) << c.stored->Name();
        EXPECT_EQ(finder.Test(c.other, c.stored->ID()), nullptr) << c.stored->Name();
    }
    EXPECT_EQ(finder.Test(TestKind::Elasticity, elasticity->ID()), elasticity);
    EXPECT_EQ(finder.Test(TestKind::Elasticity, 1 << 30), nullptr);
    EXPECT_EQ(finder.Test(TestKind::Squat, 1 << 30), nullptr);
    EXPECT_EQ(finder.Test(TestKind::GDASensor2, 1 << 30), nullptr);
}

} // namespace
