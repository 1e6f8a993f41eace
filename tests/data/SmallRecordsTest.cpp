/*
 * Checks small value records and the mapping from stored test codes to kinds, names and record
 * classes. The copy tests change the source after copying, so a copy that still shared its values
 * would show. The kind tests run once for each row of a table that holds the codes 0 to 10 and one
 * code beyond either end. Two plain tests add texts that match no kind and the numeric values of
 * the enumerators.
 */
#include "data/CKyvFTest.h"
#include "data/CKyvFlightContractionBaseline.h"
#include "data/CKyvPerson.h"
#include "data/CKyvTestref.h"
#include "data/TestKind.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

TEST(CKyvTestrefTest, ConstructorAndCopy) {
    CKyvTestref empty;
    EXPECT_TRUE(empty.Software().empty());
    EXPECT_TRUE(empty.TableName().empty());
    EXPECT_EQ(empty.Created(), 0.0);

    CKyvTestref ref;
    EXPECT_TRUE(ref.SetID(3));
    EXPECT_TRUE(ref.SetSoftware("Pexil"));
    EXPECT_TRUE(ref.SetTableName("ForceGDATests"));
    // The fraction .125 is exact in binary, so the copy can be compared with EXPECT_EQ and no
    // tolerance.
    EXPECT_TRUE(ref.SetCreated(44500.125));
    const CKyvTestref copy(ref);
    ref.SetTableName("ForceTests");
    EXPECT_EQ(copy.ID(), 3);
    EXPECT_EQ(copy.Software(), "Pexil");
    EXPECT_EQ(copy.TableName(), "ForceGDATests");
    EXPECT_EQ(copy.Created(), 44500.125);
}

TEST(CKyvFlightContractionBaselineTest, ConstructorZeroesAndCopyIsMemberByMember) {
    CKyvFlightContractionBaseline empty;
    EXPECT_EQ(empty.ID(), 0);
    EXPECT_EQ(empty.Person(), nullptr);
    EXPECT_EQ(empty.Ratio(), 0.0);

    CKyvPerson person(nullptr);
    CKyvFlightContractionBaseline b;
    const int id = 11;
    const double ratio = 0.9375;
    b.SetID(id);
    b.SetPerson(&person);
    b.SetRatio(ratio);
    CKyvFlightContractionBaseline copy(b);
    b.SetRatio(1.5);
    EXPECT_EQ(copy.ID(), 11);
    // The copy refers to the same person object; the pointer is copied, not the person.
    EXPECT_EQ(copy.Person(), &person);
    EXPECT_EQ(copy.Ratio(), 0.9375);

    // Assignment is checked apart from the copy constructor, since a class may define the two
    // differently.
    CKyvFlightContractionBaseline assigned;
    assigned = copy;
    EXPECT_EQ(assigned.Person(), &person);
    EXPECT_EQ(assigned.Ratio(), 0.9375);
}

// One code with the answers expected for it. Both flags may be false, as for Elasticity, which is
// neither a force test nor a GDA test.
struct KindCase {
    int type;
    const char* name;
    bool forceTest;
    bool gdaTest;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "Type " << c.type;
}

// The codes -1 and 11 lie just outside the known range and must give an empty name and neither
// class. Codes 4 to 9 are different kinds that share the name GDA.
const KindCase kKinds[] = {
    {-1, "", false, false},          {0, "Counter Movement", true, false},
    {1, "Squat", true, false},       {2, "Drop", true, false},
    {3, "Elasticity", false, false}, {4, "GDA", false, true},
    {5, "GDA", false, true},         {6, "GDA", false, true},
    {7, "GDA", false, true},         {8, "GDA", false, true},
    {9, "GDA", false, true},         {10, "Fatigue", true, false},
    {11, "", false, false},
};

class TestKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(TestKindTest, NameAndRecordClassOfEachCode) {
    const KindCase& c = GetParam();
    EXPECT_EQ(TestKindName(TestKindOf(c.type)), c.name);
    EXPECT_EQ(IsForceTest(TestKindOf(c.type)), c.forceTest);
    EXPECT_EQ(IsGDATest(TestKindOf(c.type)), c.gdaTest);
}

// The shared copy of each name, found from the code and from the text, is the name; a test
// given the kind's name by its code reads it back.
TEST_P(TestKindTest, SharedNameOfEachCodeIsItsName) {
    const KindCase& c = GetParam();
    EXPECT_EQ(SharedTestKindName(TestKindOf(c.type)), c.name);
    const std::string* byText = SharedTestKindName(std::string_view(c.name));
    ASSERT_NE(byText, nullptr);
    // Compares addresses, not text. As codes 4 to 9 are all looked up by the text GDA, they must
    // share one string object. The empty name of unknown codes has a shared copy too.
    EXPECT_EQ(byText, &SharedTestKindName(TestKindOf(c.type)));
    CKyvFTest test(nullptr);
    // A name set beforehand shows that the kind's name replaces it, even when that name is empty.
    test.SetTypeName("Custom");
    test.SetTypeNameOfKind(TestKindOf(c.type));
    EXPECT_EQ(test.TypeName(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Codes, TestKindTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& tested) {
                             // GoogleTest accepts only letters, digits and underscores here, so -1
                             // cannot appear as a number. The names must also be unique: a second
                             // negative code would clash with this one.
                             return tested.param.type < 0
                                        ? std::string("Negative")
                                        : "Type" + std::to_string(tested.param.type);
                         });

// The lookup by text is exact: a different case, a trailing space or a plural finds nothing and
// gives null.
TEST(TestKindTest, TextsThatAreNoKindsNameHaveNoSharedCopy) {
    for (const char* text : {"Counter movement", "GDA ", "Squats", "x"})
        EXPECT_EQ(SharedTestKindName(std::string_view(text)), nullptr) << text;
}

// Inserting or reordering enumerators would shift these numbers and give codes already stored
// another meaning.
TEST(TestKindTest, ConstantsMatchTheStoredCodes) {
    EXPECT_EQ(Code(TestKind::CounterMovement), 0);
    EXPECT_EQ(Code(TestKind::Squat), 1);
    EXPECT_EQ(Code(TestKind::Drop), 2);
    EXPECT_EQ(Code(TestKind::Elasticity), 3);
    EXPECT_EQ(Code(TestKind::GDA), 4);
    EXPECT_EQ(Code(TestKind::GDASensor1), 5);
    EXPECT_EQ(Code(TestKind::GDASensor4), 8);
    EXPECT_EQ(Code(TestKind::GDASum), 9);
    EXPECT_EQ(Code(TestKind::Fatigue), 10);
}
