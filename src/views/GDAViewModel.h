#pragma once

#include "data/RecordingUnit.h"
#include "data/TestKind.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CKyvFGDATest;

namespace views {

// What the general data acquisition view shows, read once from the acquisition, its person and
// group. Pure data, so the view and its export show the same.
struct GDAViewModel {
    TestKind kind = TestKind::GDA;
    int rate = 0;
    RecordingUnit unit = RecordingUnit::Newtons; // of the first recording
    std::array<std::vector<float>, 4> sensors;   // sensors 1 to 4
    std::vector<float> sum;
    // The extremes of the sum recording; none without sum samples.
    std::optional<double> sumMin;
    std::optional<double> sumMax;

    // Header texts.
    std::string testName;
    std::string typeName; // the test's kind name
    std::string firstName;
    std::string lastName;
    std::string personTested; // first name, blank, last name
    std::string groupName;
    std::string testDate;
    std::string supervisor;
    std::string info;
    std::string day, month, year; // of the date of birth: "d", "m", "yy"
    std::string height;
    std::string weight;
    std::string sex;

    // "All Sensors", "Sensor 1" … "Sensor 4", "Sum Of All"; empty for other kinds.
    std::string TestTypeText() const;
    // The left axis' title and the suffix of the sum group's caption, by the unit.
    std::string UnitAxisTitle() const;
    std::string UnitSuffix() const;
    // The four sum edits, two decimals; empty for raw values or without sum samples.
    struct SumTexts {
        std::string maxKg, minKg, maxN, minN;
    };
    SumTexts Sums() const;
    bool SumGroupShown() const {
        return kind == TestKind::GDASum && unit != RecordingUnit::Raw && sumMax;
    }

    // The export text, line feeds; the person's name empty unless subjectName.
    std::string ExportText(bool subjectName) const;
    // "Export All Readings": time and the shown channels, tab-separated, one line per sample.
    std::string AllReadingsText() const;
};

// The time (ms) of sample i at the rate, exact in whole numbers.
int GDASampleMs(long long index, int rate);

// The model of an acquisition; the person's height and weight in SI or U.S. units.
GDAViewModel MakeGDAViewModel(CKyvFGDATest& test, bool siUnits);

} // namespace views
