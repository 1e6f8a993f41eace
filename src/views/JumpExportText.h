#pragma once

#include "views/JumpResultTables.h"
#include "views/JumpViewTexts.h"

#include <string>
#include <vector>

class Analysis;
class CKyvFTest;

namespace views {

// What the export texts of a jump test take from its view besides the tables.
struct ExportSource {
    TestKind kind = TestKind::CounterMovement;
    HeaderTexts header;
    std::string personId;     // the person's own code
    double baseline = 0;      // the person's flight-to-contraction baseline ratio
    std::string maxRateTitle; // "Max (" + interval + "ms)"
    bool exportSubjectName = true;
};

// The export text of a jump test in the layout "Normal" (label lines and a table of one line
// per row) or "SPSS" (one header line and one data line that ends with a tab); any other style
// gives an empty text. Fields are separated by tabs and lines end with a line feed.
std::string JumpExportText(const std::string& style, const ExportSource& source,
                           const JumpResultTables& tables);

// The raw-data text of "All Data": the test's name, kind name, person, group, date, supervisor
// and body mass, one line each; a title line of one column per jump; then one line per sample
// index up to the longest jump's last, each jump's force there (two decimals) or nothing where
// that jump has ended, every field followed by a tab.
std::string AllDataText(const CKyvFTest& test, const std::vector<const Analysis*>& analyses);

} // namespace views
