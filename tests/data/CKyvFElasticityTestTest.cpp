/*
 * Checks the test that is composed of a counter test and a squat test. It refers to both parts by
 * pointer and does not own them, so copies share the same parts and destroying one leaves them
 * whole. The parts therefore have to outlive every object that points to them.
 */
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvPerson.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CKyvFElasticityTestTest, ConstructorSetsPersonAndNoParts) {
    CKyvPerson person(nullptr);
    CKyvFElasticityTest t(&person);
    EXPECT_EQ(t.Person(), &person);
    EXPECT_EQ(t.CounterTest(), nullptr);
    EXPECT_EQ(t.SquatTest(), nullptr);
    EXPECT_TRUE(t.Name().empty());
    EXPECT_TRUE(t.Coordinates().empty());
}

// The old ID is copied here, unlike in CKyvFGDATest, while the coordinates are left out.
TEST(CKyvFElasticityTestTest, CopyKeepsOldIDAndBothPartsButNotCoordinates) {
    CKyvPerson person(nullptr);
    CKyvFTest counter(&person);
    CKyvFTest squat(&person);
    CKyvFElasticityTest source(&person);
    source.SetID(21);
    source.SetCreated(45001.0);
    source.SetName("Pair");
    source.SetSupervisor("Kim");
    source.SetInfo("composed");
    source.SetTypeName("Elasticity");
    source.SetType(TestKind::Elasticity);
    source.SetOldID("e-1");
    source.SetCoordinates({5, 6});
    EXPECT_TRUE(source.SetCounterTest(&counter));
    EXPECT_TRUE(source.SetSquatTest(&squat));

    CKyvFElasticityTest assigned(nullptr);
    // Gives the target coordinates of its own, so finding none afterwards shows that assignment
    // clears them instead of skipping them.
    assigned.SetCoordinates({9});
    assigned = source;
    // The second element is copied from assigned, so it passes through assignment and then the
    // copy constructor.
    const CKyvFElasticityTest copies[] = {CKyvFElasticityTest(source), assigned};
    for (const CKyvFElasticityTest& copy : copies) {
        EXPECT_EQ(copy.ID(), 21);
        EXPECT_EQ(copy.Person(), &person);
        EXPECT_EQ(copy.Created(), 45001.0);
        EXPECT_EQ(copy.Name(), "Pair");
        EXPECT_EQ(copy.Supervisor(), "Kim");
        EXPECT_EQ(copy.Info(), "composed");
        EXPECT_EQ(copy.TypeName(), "Elasticity");
        EXPECT_EQ(copy.Kind(), TestKind::Elasticity);
        EXPECT_EQ(copy.OldID(), "e-1");
        EXPECT_TRUE(copy.Coordinates().empty());
        EXPECT_EQ(copy.CounterTest(), &counter); // the parts are shared, not copied
        EXPECT_EQ(copy.SquatTest(), &squat);
    }
    EXPECT_EQ(source.Coordinates(), (std::vector<std::int32_t>{5, 6}));
}

TEST(CKyvFElasticityTestTest, DestroyingItLeavesBothPartsIntact) {
    CKyvPerson person(nullptr);
    CKyvFTest counter(&person);
    CKyvFTest squat(&person);
    CKyvFTestPerformance jump;
    jump.SetData({1, 2, 3});
    counter.AddPerformance(jump);
    squat.AddPerformance(jump);
    counter.SetName("cmj");
    {
        auto e = std::make_unique<CKyvFElasticityTest>(&person);
        e->SetCounterTest(&counter);
        e->SetSquatTest(&squat);
        CKyvFElasticityTest copy(*e);
        // The original goes first while the copy still points to both parts; the copy follows at
        // the end of the block.
        e.reset();
        EXPECT_EQ(copy.CounterTest(), &counter);
    }
    EXPECT_EQ(counter.Name(), "cmj");
    ASSERT_NE(counter.FirstPerformance(), nullptr);
    EXPECT_EQ(counter.FirstPerformance()->Data(), (std::vector<float>{1, 2, 3}));
    ASSERT_NE(squat.FirstPerformance(), nullptr);
    // jump was made without a test, so CKyvFTest's AddPerformance must have set the stored copy's
    // test to squat itself.
    EXPECT_EQ(squat.FirstPerformance()->Test(), &squat);
}
