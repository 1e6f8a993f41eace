/*
 * Checks a test that holds one recording per sensor channel: adding recordings, walking them and
 * copying the whole. Added recordings are stored as copies, and their test pointer is left as the
 * caller set it. The walk uses a cursor inside the test, which FirstPerformance puts at the start
 * and NextPerformance moves on.
 */
#include "data/CKyvFGDATest.h"
#include "data/CKyvPerson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The sensor number is kept as the execute number, which is how the walks below recognise a
// channel.
CKyvFTestPerformance Channel(CKyvFBaseTest* test, int sensor, std::vector<float> data) {
    CKyvFTestPerformance p(test);
    p.SetExecuteNumber(sensor);
    p.SetDataType(RecordingUnit::Raw);
    p.SetData(std::move(data));
    return p;
}

// Starts with FirstPerformance, so it gives the full list wherever the cursor stood before, and
// leaves the cursor past the end.
std::vector<int> WalkNumbers(CKyvFGDATest& test) {
    std::vector<int> numbers;
    for (CKyvFTestPerformance* p = test.FirstPerformance(); p != nullptr;
         p = test.NextPerformance())
        numbers.push_back(p->ExecuteNumber());
    return numbers;
}

} // namespace

TEST(CKyvFGDATestTest, ConstructorSetsPersonWithoutRecordings) {
    CKyvPerson person(nullptr);
    CKyvFGDATest t(&person);
    EXPECT_EQ(t.Person(), &person);
    EXPECT_TRUE(t.Performances().empty());
    EXPECT_TRUE(t.Name().empty());
    EXPECT_EQ(t.Created(), 0.0);
    EXPECT_TRUE(t.SetSamplingRate(250));
    EXPECT_EQ(t.SamplingRate(), 250);
}

TEST(CKyvFGDATestTest, FirstPerformanceWithoutPerformancesIsNull) {
    CKyvFGDATest t(nullptr);
    EXPECT_EQ(t.FirstPerformance(), nullptr);
    EXPECT_EQ(t.NextPerformance(), nullptr);
}

// The owner is not adjusted on adding: null stays null and a pointer to another test stays.
// Callers who need the link must set it first, as Channel does.
TEST(CKyvFGDATestTest, AddPerformanceLeavesTheTestAsTheCallerSetIt) {
    CKyvFGDATest t(nullptr);
    CKyvFGDATest other(nullptr);

    CKyvFTestPerformance unowned;
    CKyvFTestPerformance* stored = t.AddPerformance(unowned);
    EXPECT_EQ(stored->Test(), nullptr);
    EXPECT_EQ(unowned.Test(), nullptr);

    CKyvFTestPerformance own = Channel(&t, 1, {1});
    EXPECT_EQ(t.AddPerformance(own)->Test(), &t);

    CKyvFTestPerformance foreign = Channel(&other, 2, {2});
    EXPECT_EQ(t.AddPerformance(foreign)->Test(), &other);
    EXPECT_EQ(foreign.Test(), &other);
    EXPECT_EQ(t.Performances().size(), 3u);
}

TEST(CKyvFGDATestTest, AddPerformanceStoresAnIndependentCopy) {
    CKyvFGDATest t(nullptr);
    CKyvFTestPerformance p = Channel(&t, 0, {5, 6});
    CKyvFTestPerformance* stored = t.AddPerformance(p);
    // The returned pointer leads to the element inside the container, not to p, so later changes
    // to p do not show in it.
    EXPECT_EQ(stored, &t.Performances().back());
    p.Data()[0] = -1.0f;
    EXPECT_EQ(stored->Data(), (std::vector<float>{5, 6}));
}

TEST(CKyvFGDATestTest, WalkGivesTheChannelsInOrderThenKeepsReturningNull) {
    CKyvFGDATest t(nullptr);
    for (int sensor : {0, 1, 2, 3})
        t.AddPerformance(Channel(&t, sensor, {}));
    EXPECT_EQ(WalkNumbers(t), (std::vector<int>{0, 1, 2, 3}));
    // Past the end the walk stays there and does not wrap round to channel 0.
    EXPECT_EQ(t.NextPerformance(), nullptr);
    EXPECT_EQ(t.NextPerformance(), nullptr);
}

TEST(CKyvFGDATestTest, CopyLeavesOldIDAndCoordinatesEmptyAndCopiesTheRest) {
    CKyvPerson person(nullptr);
    CKyvFGDATest source(&person);
    source.SetID(4);
    source.SetCreated(45000.5);
    source.SetName("Balance");
    source.SetSupervisor("Ole");
    source.SetInfo("eyes closed");
    source.SetTypeName("GDA");
    source.SetType(TestKind::GDASum);
    source.SetOldID("g-9");
    source.SetCoordinates({1, 2});
    source.SetSamplingRate(600);
    source.AddPerformance(Channel(&source, 0, {1, 2, 3}));
    source.FirstPerformance();

    for (int round = 0; round < 2; ++round) {
        CKyvFGDATest assigned(nullptr);
        // The target already holds channel 3, so a size of 1 below shows that assignment replaces
        // the recordings and does not append to them.
        assigned.AddPerformance(Channel(&assigned, 3, {}));
        if (round == 1)
            assigned = source;
        // In the second round the assigned object is copied once more, so its values pass through
        // both operations.
        const CKyvFGDATest copy = round == 0 ? CKyvFGDATest(source) : assigned;
        SCOPED_TRACE(round == 0 ? "copy constructor" : "assignment");
        EXPECT_EQ(copy.ID(), 4);
        EXPECT_EQ(copy.Person(), &person);
        EXPECT_EQ(copy.Created(), 45000.5);
        EXPECT_EQ(copy.Name(), "Balance");
        EXPECT_EQ(copy.Supervisor(), "Ole");
        EXPECT_EQ(copy.Info(), "eyes closed");
        EXPECT_EQ(copy.TypeName(), "GDA");
        EXPECT_EQ(copy.Kind(), TestKind::GDASum);
        EXPECT_TRUE(copy.OldID().empty());
        EXPECT_TRUE(copy.Coordinates().empty());
        EXPECT_EQ(copy.SamplingRate(), 600);
        ASSERT_EQ(copy.Performances().size(), 1u);
        // Copied recordings still point to the source test, not to the copy, so that pointer is
        // valid only as long as the source lives.
        EXPECT_EQ(copy.Performances()[0].Test(), &source);
        EXPECT_EQ(copy.Performances()[0].Data(), (std::vector<float>{1, 2, 3}));
    }
    // The source keeps its own values.
    EXPECT_EQ(source.OldID(), "g-9");
    EXPECT_EQ(source.Coordinates(), (std::vector<std::int32_t>{1, 2}));
}

TEST(CKyvFGDATestTest, CopyDoesNotTakeOverTheCursor) {
    CKyvFGDATest source(nullptr);
    for (int sensor : {0, 1})
        source.AddPerformance(Channel(&source, sensor, {}));
    // Puts the source's cursor on channel 0, so its next step gives channel 1.
    source.FirstPerformance();
    CKyvFGDATest copy(source);
    // The copy starts without a position: NextPerformance gives null until FirstPerformance is
    // called on it. Walking the copy does not move the source's cursor either.
    EXPECT_EQ(copy.NextPerformance(), nullptr);
    EXPECT_EQ(WalkNumbers(copy), (std::vector<int>{0, 1}));
    EXPECT_EQ(source.NextPerformance()->ExecuteNumber(), 1);
}
