#pragma once

#include "analysis/Analysis.h"

#include <memory>
#include <string>
#include <vector>

class CKyvBDataManager;
class CKyvFTest;
class CKyvFTestPerformance;
class CKyvPerson;

// The export of a group's or a person's jump results: every jump of every jump and fatigue test
// analysed afresh, one row per jump.
namespace tests_export {

// One jump of the export with its own analysis: one without results when the jump could not be
// analysed, none when no analysis can be made of its test (its row then reads "NA" for the
// results).
struct ExportJump {
    CKyvFTest* test = nullptr;
    CKyvFTestPerformance* jump = nullptr;
    int number = 0; // counted from 0 within the test
    std::unique_ptr<Analysis> analysis;
};
using WorkList = std::vector<ExportJump>;

// Appends the jumps of the person's counter movement, squat, drop and fatigue tests, in the data
// manager's order, loading recordings that are not in memory yet. A fatigue test's first jump is
// a counter movement analysis and each later one continues the one before it, across a jump
// that cannot be analysed as the test's analysis view does (views::AnalyseStoredJump).
void AddPersonJumps(CKyvBDataManager& manager, CKyvPerson& person, WorkList& list);

// The tab-separated table: the header line, then one row of 18 fields per jump, each field
// followed by a tab, each line by "\n". Runs each analysis's results and force extremes again;
// a jump whose analysis fails or finds no jump to analyse reads "NA" for its results. With
// `withName` off the name column stays empty.
std::string VariableDataText(WorkList& list, bool withName);

// The raw file of one jump: its text (a short header, then the samples, two decimals, one a
// line) and its base name (the person's ID or name, the test's time, kind and jump number), in
// which "/" and control characters become "_" so that the file stays in the chosen folder.
struct RawFile {
    std::string baseName;
    std::string text;
};
RawFile RawDataFile(const ExportJump& entry, bool withName);

// The path with "." + extension appended when the file's own name holds no ".".
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

} // namespace tests_export
