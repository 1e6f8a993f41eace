/*
 * Turns a jump test into tab-separated text in two separate ways. JumpExportText picks a layout by
 * the style and copies cells out of JumpResultTables, so the jump rows and the average row must be
 * filled first. AllDataText leaves the tables aside and prints the force samples behind the
 * analyses. HeaderBlock and RowBlock meet by position alone, so a column added, moved or dropped
 * in one must change in the other too.
 */
#include "views/JumpExportText.h"

#include "analysis/Analysis.h"
#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "data/CKyvFTest.h"
#include "data/CKyvFTestPerformance.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"

#include <algorithm>

namespace views {

namespace {

bool IsDrop(TestKind kind) {
    return kind == TestKind::Drop;
}

// The values of table row r, each followed by its separator; the last by rowEnd.
std::string RowBlock(const ExportSource& s, const JumpResultTables& t, int r,
                     const std::string& rowEnd) {
    // A drop row has 14 fields and any other row 24, and HeaderBlock yields as many titles. The
    // last field stands outside the loops because rowEnd, not a tab, closes it.
    std::string text;
    for (int c = 0; c <= 11; ++c)
        text += t.Data(c, r) + "\t";
    if (IsDrop(s.kind))
        return text + t.Data(12, r) + "\t" + t.Data(13, r) + rowEnd;
    for (int c = 12; c <= 14; ++c)
        text += t.Data(c, r) + "\t";
    // The baseline is the same on all rows and is no table column. It goes in front of column 15,
    // the percentage taken from it, to match the order of the titles.
    text += Fixed(s.baseline, 2) + "\t";
    text += t.Data(15, r) + "\t";
    for (int c = 1; c <= 6; ++c)
        text += t.Recruitment(c, r) + "\t";
    return text + t.Recruitment(7, r) + rowEnd;
}

// The titles of one row block, in the same order.
std::string HeaderBlock(const ExportSource& s, const std::string& rowEnd) {
    std::string text =
        "Jump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
        "Velocity (m/s)\tMaximum Power (watts)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
        "(N)\tForce/Body Weight (N/kg)\tStarting Strength (N)\tFlight Time (ms)\tAverage Vudud "
        "(N)\tAverage Power (Watts)\t";
    if (IsDrop(s.kind))
        return text + "Flight to Contact Ratio\tRSI (mm/ms)" + rowEnd;
    text += "Contraction Time (ms)\tFlight Time / Contraction Time\t";
    text += "Jump Height by Takeoff Velocity / Contraction Time\t";
    text += "Flight Time / Contraction Time Baseline\t";
    text += "Flight Time / Contraction Time % of Baseline\t";
    text += "0-30% (ms)\t30-60 (ms)\t60-90 (ms)\t0-30 (N/s)\t30-60 (N/s)\t60-90 (N/s)\t";
    return text + s.maxRateTitle + " (N/s)" + rowEnd;
}

std::string SpssText(const ExportSource& s, const JumpResultTables& t) {
    const HeaderTexts& h = s.header;
    std::string text = "Test Name\tTest Type\tPerson Name\tPerson ID\tGroup Name\tTest "
                       "Date\tSupervisor\t" +
                       WeightInTestTitle(h.testWeight) + "\t";
    if (IsDrop(s.kind))
        text += "Drop Height (mm)\t";
    // One title block per row, the average's first, since the rows will stand side by side. A drop
    // test with two jumps has 3 rows and so 9 + 3 × 14 = 51 titles.
    for (int r = 0; r < t.RowCount(); ++r)
        text += HeaderBlock(s, "\t");
    text += "\n";
    text += h.testName + "\t" + h.testType + "\t";
    // A withheld name still leaves its tab, or the values after it would slide under the wrong
    // titles.
    text += (s.exportSubjectName ? h.personTested + "\t" : std::string("\t"));
    text += s.personId + "\t" + h.groupName + "\t" + h.testDate + "\t" + h.supervisor + "\t" +
            h.testWeight + "\t";
    if (IsDrop(s.kind))
        text += h.dropHeight + "\t";
    for (int r = 0; r < t.RowCount(); ++r)
        text += RowBlock(s, t, r, "\t");
    return text;
}

std::string NormalText(const ExportSource& s, const JumpResultTables& t) {
    const HeaderTexts& h = s.header;
    std::string text = "Test Name:\t" + h.testName + "\nTest Type:\t" + h.testType +
                       "\nPerson Name:\t" + (s.exportSubjectName ? h.personTested : "") +
                       "\nPerson ID:\t" + s.personId + "\nGroup Name:\t" + h.groupName +
                       "\nTest Date:\t" + h.testDate + "\nSupervisor:\t" + h.supervisor + "\n" +
                       WeightInTestTitle(h.testWeight) + ":\t" + h.testWeight + "\n";
    if (IsDrop(s.kind))
        text += "Drop Height (mm)\t" + h.dropHeight + "\n";
    text += HeaderBlock(s, "\n");
    for (int r = 0; r < t.RowCount(); ++r)
        text += RowBlock(s, t, r, "\n");
    return text;
}

} // namespace

std::string JumpExportText(const std::string& style, const ExportSource& source,
                           const JumpResultTables& tables) {
    if (style == "SPSS")
        return SpssText(source, tables);
    if (style == "Normal")
        return NormalText(source, tables);
    return {};
}

std::string AllDataText(const CKyvFTest& test, const std::vector<const Analysis*>& analyses) {
    const CKyvPerson* person = test.Person();
    const CKyvGroup* group = person ? person->Group() : nullptr;
    std::string text = test.Name() + "\n" + test.TypeName() + "\n";
    text += (person ? person->LastName() + " " + person->FirstName() : std::string(" ")) + "\n";
    text += (group ? group->Name() : std::string()) + "\n";
    text += classlib::DateToString(test.Created()) + "\n";
    text += test.Supervisor() + "\n";
    text += Fixed(test.PersonWeight() * KgPerNewton, 2) + "\n";

    std::vector<const std::vector<float>*> curves;
    size_t longest = 0;
    for (const Analysis* analysis : analyses) {
        // An analysis that is null or has no recording gets this empty curve, so its column stays
        // and later jumps keep their numbers. It is static because the list holds its address
        // after the loop pass ends.
        static const std::vector<float> none;
        const CKyvFTestPerformance* recording = analysis ? analysis->Performance() : nullptr;
        curves.push_back(recording ? &recording->Data() : &none);
        longest = std::max(longest, curves.back()->size());
    }
    for (size_t n = 1; n <= curves.size(); ++n)
        text += "Jump " + classlib::IntToStr(static_cast<long long>(n)) + " (N)\t";
    text += "\n";
    // Only an estimate to spare reallocations: "1234.56" and its tab take 8 characters, and longer
    // texts still fit by growing.
    text.reserve(text.size() + longest * curves.size() * 9);
    for (size_t k = 0; k < longest; ++k) {
        for (const std::vector<float>* curve : curves) {
            if (k < curve->size())
                text += Fixed((*curve)[k], 2);
            // The tab is written even past a curve's end. With curves of 3 and 2 samples the third
            // line is one value and two tabs.
            text += "\t";
        }
        text += "\n";
    }
    return text;
}

} // namespace views
