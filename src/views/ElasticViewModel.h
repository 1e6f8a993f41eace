#pragma once

#include <array>
#include <string>
#include <vector>

struct TestResults;

namespace views {

// The elasticity view's texts: pure functions of the jumps' results, so the view and its
// export show the same.

// Best-jump criterion: 0 the height by take-off velocity, 1 by flight time.
// The first jump whose criterion is strictly greater than every earlier one (and than 0); the
// first jump when none exceeds 0. -1 for no jumps.
int BestJumpIndex(const std::vector<const TestResults*>& jumps, int criterion);

// Row cells 0 to 7: the row name ("CM Jump" for row 0, "Squat Jump" otherwise) and seven
// values with two decimals; "NA" for a jump without results.
std::array<std::string, 8> ElasticRowCells(const TestResults& results, int row);

// The elasticity percentages by take-off velocity and by flight time: (CM - SJ) / SJ x 100,
// 0 when the squat height is 0; "NA" when either jump has no results.
std::array<std::string, 2> ElasticityCells(const TestResults& counter, const TestResults& squat);

// What an elasticity test lacks of its two parts: empty when it has both, else "its counter
// movement part", "its squat part" or "its counter movement and squat parts" followed by " is
// missing" or " are missing", as a message names it.
std::string MissingElasticityParts(bool hasCounter, bool hasSquat);

// The offset (ms) that moves a jump's onset sample to time 0, kept within the offset range
// -5000 ... 5000.
int AlignOffset(int onsetSample, int rate);

// What the export reads of the view.
struct ElasticExportSource {
    std::string testName, testType, personName, personId, groupName, testDate, supervisor,
        testWeight, selection;
    std::array<std::string, 8> counterRow;
    std::array<std::string, 8> squatRow;
    std::array<std::string, 2> elasticity;
};
// "SPSS" gives the two-line layout, any other style the normal one; the person's name is left
// empty unless subjectName.
std::string ElasticExportText(const ElasticExportSource& source, const std::string& style,
                              bool subjectName);

// "All Data": both jumps' forces, one line per sample to the end of the longer recording; the
// shorter one's field stays empty.
std::string ElasticAllDataText(const std::vector<float>& counter, const std::vector<float>& squat);

} // namespace views
