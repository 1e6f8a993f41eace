/*
 * Checks that a recording keeps its number, data type, test pointer and three float series apart
 * from each other and from its copies. Plain tests cover construction, copying, replacement and
 * the refusal of negative counts. One table of resize cases runs twice, against Data and then
 * against DataX and DataY together, so both resize methods are held to the same rules for growing,
 * shrinking and emptying.
 */
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvFTest.h"

#include "classlib/Exception.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

TEST(CKyvFTestPerformanceTest, ConstructorsGiveEmptySeries) {
    CKyvFTestPerformance plain;
    EXPECT_EQ(plain.Test(), nullptr);
    EXPECT_TRUE(plain.Data().empty());
    EXPECT_TRUE(plain.DataX().empty());
    EXPECT_TRUE(plain.DataY().empty());

    CKyvFTest test(nullptr);
    CKyvFTestPerformance owned(&test);
    EXPECT_EQ(owned.Test(), &test);
    EXPECT_TRUE(owned.Data().empty());
    EXPECT_TRUE(owned.DataX().empty());
    EXPECT_TRUE(owned.DataY().empty());
}

TEST(CKyvFTestPerformanceTest, CopyCopiesAllSixFieldsIndependently) {
    CKyvFTest test(nullptr);
    CKyvFTestPerformance p(&test);
    EXPECT_TRUE(p.SetExecuteNumber(3));
    EXPECT_TRUE(p.SetDataType(RecordingUnit::Raw));
    EXPECT_TRUE(p.SetData({1.5f, -2.0f, 3.25f}));
    EXPECT_TRUE(p.ResizeDataXY(2));
    p.DataX()[0] = 10.0f;
    p.DataX()[1] = 11.0f;
    p.DataY()[0] = -5.0f;
    p.DataY()[1] = -6.0f;

    // The three vectors are copied by value, but the test is copied as a plain pointer, so both
    // objects name the same test.
    CKyvFTestPerformance copy(p);
    EXPECT_EQ(copy.Test(), &test);
    EXPECT_EQ(copy.ExecuteNumber(), 3);
    EXPECT_EQ(copy.DataType(), RecordingUnit::Raw);
    EXPECT_EQ(copy.Data(), (std::vector<float>{1.5f, -2.0f, 3.25f}));
    EXPECT_EQ(copy.DataX(), (std::vector<float>{10.0f, 11.0f}));
    EXPECT_EQ(copy.DataY(), (std::vector<float>{-5.0f, -6.0f}));

    // Writing to the source through its mutable references shows that the copy has storage of its
    // own; shared storage would give 99 below.
    p.Data()[0] = 99.0f;
    p.DataX()[0] = 99.0f;
    p.DataY()[0] = 99.0f;
    EXPECT_EQ(copy.Data()[0], 1.5f);
    EXPECT_EQ(copy.DataX()[0], 10.0f);
    EXPECT_EQ(copy.DataY()[0], -5.0f);
}

TEST(CKyvFTestPerformanceTest, SetDataReplacesTheWholeSeries) {
    CKyvFTestPerformance p;
    p.SetData({1, 2, 3, 4});
    EXPECT_TRUE(p.SetData({7}));
    EXPECT_EQ(p.Data(), (std::vector<float>{7}));
    EXPECT_TRUE(p.SetData({}));
    EXPECT_TRUE(p.Data().empty());
}

TEST(CKyvFTestPerformanceTest, SetTestRepointsAndClears) {
    CKyvFTest a(nullptr);
    CKyvFTest b(nullptr);
    CKyvFTestPerformance p(&a);
    EXPECT_TRUE(p.SetTest(&b));
    EXPECT_EQ(p.Test(), &b);
    EXPECT_TRUE(p.SetTest(nullptr));
    EXPECT_EQ(p.Test(), nullptr);
}

struct ResizeCase {
    const char* name;
    std::vector<float> before;
    int count;
    std::vector<float> after;
};

const ResizeCase kResizeCases[] = {
    {"GrowFromEmpty", {}, 3, {0, 0, 0}},
    {"GrowAppendsZeros", {1, 2}, 4, {1, 2, 0, 0}},
    {"ShrinkKeepsTheFirstValues", {1, 2, 3, 4}, 2, {1, 2}},
    {"SameCountChangesNothing", {1, 2, 3}, 3, {1, 2, 3}},
    {"ZeroEmpties", {1, 2, 3}, 0, {}},
};

// GoogleTest finds this function by argument lookup and prints the case name in failure messages
// instead of the bytes of the struct.
void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class CKyvFTestPerformanceResizeTest : public testing::TestWithParam<ResizeCase> {};

TEST_P(CKyvFTestPerformanceResizeTest, ResizeDataActsOnDataOnly) {
    const ResizeCase& c = GetParam();
    CKyvFTestPerformance p;
    p.SetData(c.before);
    p.ResizeDataXY(5);
    // A marker in the last of the five coordinates. It would be lost if ResizeData also cut DataX,
    // for example in the case that shrinks to 2.
    p.DataX()[4] = 4.0f;
    EXPECT_TRUE(p.ResizeData(c.count));
    EXPECT_EQ(p.Data(), c.after);
    EXPECT_EQ(p.DataX().size(), 5u);
    EXPECT_EQ(p.DataX()[4], 4.0f);
    EXPECT_EQ(p.DataY().size(), 5u);
}

TEST_P(CKyvFTestPerformanceResizeTest, ResizeDataXYActsOnBothCoordinatesAndLeavesData) {
    const ResizeCase& c = GetParam();
    CKyvFTestPerformance p;
    p.SetData({9, 8, 7});
    // Start both coordinate series from the case's values, written in place.
    p.ResizeDataXY(static_cast<int>(c.before.size()));
    // Both series already have this length, so the indexes are in range; with an empty start the
    // loop does not run.
    for (std::size_t i = 0; i < c.before.size(); ++i) {
        p.DataX()[i] = c.before[i];
        p.DataY()[i] = c.before[i];
    }
    EXPECT_TRUE(p.ResizeDataXY(c.count));
    EXPECT_EQ(p.DataX(), c.after);
    EXPECT_EQ(p.DataY(), c.after);
    EXPECT_EQ(p.Data(), (std::vector<float>{9, 8, 7}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CKyvFTestPerformanceResizeTest, testing::ValuesIn(kResizeCases),
                         [](const testing::TestParamInfo<ResizeCase>& tested) {
                             // The text becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits or underscores.
                             return tested.param.name;
                         });

TEST(CKyvFTestPerformanceTest, NegativeCountIsRefusedAndLeavesTheSeries) {
    CKyvFTestPerformance p;
    p.SetData({1, 2});
    p.ResizeDataXY(1);
    // The count is signed, so a negative one can arrive. The refusal must come before any change,
    // because the sizes and values are compared afterwards.
    EXPECT_THROW(p.ResizeData(-1), classlib::Exception);
    EXPECT_THROW(p.ResizeDataXY(-4), classlib::Exception);
    EXPECT_EQ(p.Data(), (std::vector<float>{1, 2}));
    EXPECT_EQ(p.DataX().size(), 1u);
    EXPECT_EQ(p.DataY().size(), 1u);
}
