/*
 * Pins which of two fields, the old ID and the coordinates, survive copy construction in each of
 * three test record classes. A table pairs each class with a function that builds and copies a
 * record and with the outcome expected. One parameterized test runs them all with the same input,
 * so a new class needs just another row.
 */
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Which of the import ID and the sensor positions survive a copy, kind by kind.
namespace {

struct CopyRuleCase {
    const char* kind;
    // Builds a test of the kind with the given OldID and Coordinates and returns a copy's values.
    std::function<std::pair<std::string, std::vector<std::int32_t>>(
        const std::string&, const std::vector<std::int32_t>&)>
        copyOf;
    bool keepsOldID;
    bool keepsCoordinates;
};

void PrintTo(const CopyRuleCase& c, std::ostream* os) {
    *os << c.kind;
}

// The values are returned by value because both records are gone when the function ends.
template <typename Test>
std::pair<std::string, std::vector<std::int32_t>> CopyOf(const std::string& oldID,
                                                         const std::vector<std::int32_t>& xy) {
    Test source(nullptr);
    source.SetOldID(oldID);
    source.SetCoordinates(xy);
    const Test copy(source);
    return {copy.OldID(), copy.Coordinates()};
}

// The rule differs by class: the first keeps both fields, Elasticity keeps only the old ID, and
// GDA keeps neither.
const CopyRuleCase kCases[] = {
    {"JumpOrFatigue", CopyOf<CKyvFTest>, true, true},
    {"Elasticity", CopyOf<CKyvFElasticityTest>, true, false},
    {"GDA", CopyOf<CKyvFGDATest>, false, false},
};

class TestRecordCopyRulesTest : public testing::TestWithParam<CopyRuleCase> {};

} // namespace

TEST_P(TestRecordCopyRulesTest, OldIDAndCoordinatesFollowTheKindsRule) {
    const CopyRuleCase& c = GetParam();
    // Both inputs are non-empty, so a field that was dropped in the copy can be told from one that
    // was kept.
    const std::vector<std::int32_t> xy{-210, 160, 210, 160, 210, -160, -210, -160};
    const auto [oldID, coordinates] = c.copyOf("old-3", xy);
    EXPECT_EQ(oldID, c.keepsOldID ? "old-3" : "");
    EXPECT_EQ(coordinates, c.keepsCoordinates ? xy : std::vector<std::int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, TestRecordCopyRulesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CopyRuleCase>& tested) {
                             // The kind becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return tested.param.kind;
                         });
