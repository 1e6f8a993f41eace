/*
 * Turns the results of a counter movement jump and a squat jump into the table cells, percentages
 * and export texts of the elasticity view. No state is kept between calls. The row and percentage
 * cells come out as finished strings, and ElasticExportText joins such strings without recomputing
 * them, so an export repeats the cells it is given. Tabs part the columns and bare newlines the
 * lines.
 */
#include "views/ElasticViewModel.h"

#include "analysis/TestResults.h"
#include "views/JumpViewTexts.h"

#include <algorithm>

namespace views {

namespace {

const char* const ValueHeadings =
    "Jump\tJump Height by Takeoff Velocity (cm)\tJump Height by Jump Time (cm)\tTakeoff "
    "Velocity (m/s)\tMaximum Power (watts)\tMaximum impulse (kg*m/s)\tMaximum Vudud "
    "(N)\tForce/Body Weight (N/kg)";

// Computed in single precision. Heights of 33 and 30 cm give (33 - 30) / 30 x 100, about 10; a
// lower counter jump gives a negative percentage.
float Percent(float cm, float sj) {
    return sj == 0.0f ? 0.0f : (cm - sj) * (1.0f / sj) * 100.0f;
}

} // namespace

int BestJumpIndex(const std::vector<const TestResults*>& jumps, int criterion) {
    if (jumps.empty())
        return -1;
    int best = 0;
    float bestValue = 0;
    for (size_t i = 0; i < jumps.size(); ++i) {
        const float value = float(criterion == 1 ? jumps[i]->HeightByFlightTime
                                                 : jumps[i]->HeightByTakeoffVelocity);
        // Strictly greater keeps the earlier of two equal jumps: heights 30, 32, 32 give index 1.
        // With no height above 0, best keeps its starting index 0.
        if (value > bestValue) {
            bestValue = value;
            best = int(i);
        }
    }
    return best;
}

std::array<std::string, 8> ElasticRowCells(const TestResults& r, int row) {
    std::array<std::string, 8> cells;
    cells[0] = row == 0 ? "CM Jump" : "Squat Jump";
    if (!r.Analysed) {
        std::fill(cells.begin() + 1, cells.end(), "NA");
        return cells;
    }
    // The order must follow ValueHeadings, whose first heading belongs to the row name in cell 0.
    const double values[7] = {r.HeightByTakeoffVelocity,
                              r.HeightByFlightTime,
                              r.TakeoffVelocity,
                              r.MaxPower,
                              r.MaxImpulse,
                              r.MaxForce,
                              r.RelativeMaxForce};
    for (size_t k = 0; k < 7; ++k)
        cells[k + 1] = Fixed(values[k], 2);
    return cells;
}

std::array<std::string, 2> ElasticityCells(const TestResults& cm, const TestResults& sj) {
    if (!cm.Analysed || !sj.Analysed)
        return {"NA", "NA"};
    return {Fixed(Percent(float(cm.HeightByTakeoffVelocity), float(sj.HeightByTakeoffVelocity)), 2),
            Fixed(Percent(float(cm.HeightByFlightTime), float(sj.HeightByFlightTime)), 2)};
}

std::string MissingElasticityParts(bool hasCounter, bool hasSquat) {
    if (hasCounter && hasSquat)
        return {};
    if (!hasCounter && !hasSquat)
        return "its counter movement and squat parts are missing";
    return hasCounter ? "its squat part is missing" : "its counter movement part is missing";
}

// Sample 600 at 500 samples per second lies at 1200 ms and gives -1200; sample 3000 lies at 6000
// ms and is held at -5000. A rate of 0 or less gives 0 instead of dividing by it.
int AlignOffset(int onsetSample, int rate) {
    if (rate <= 0)
        return 0;
    // Widened first: the product would overflow a 32-bit int from sample 2147484 on.
    const long long ms = (long long)onsetSample * 1000 / rate;
    return int(std::clamp(-ms, -5000LL, 5000LL));
}

std::string ElasticExportText(const ElasticExportSource& s, const std::string& style,
                              bool subjectName) {
    const std::string name = subjectName ? s.personName : std::string();
    std::string t;
    if (style == "SPSS") {
        t = "Test Name\tTest Type\tPerson Name\tPerson ID\tGroup Name\tTest Date\tSupervisor\t" +
            WeightInTestTitle(s.testWeight) + "\tSelect Best Jump By Jump Height By\t";
        for (int k = 0; k < 2; ++k)
            t += std::string(ValueHeadings) + "\t";
        t += "Elasticity % by Jump Height by Takeoff Velocity\tElasticity % by Jump Height by "
             "Flight Time\n";
        // Nine values for the nine headings before the jump columns, in the same order. An empty
        // name still writes its tab, so later values stay under their headings.
        for (const std::string* field : {&s.testName, &s.testType, &name, &s.personId, &s.groupName,
                                         &s.testDate, &s.supervisor, &s.testWeight, &s.selection})
            t += *field + "\t";
        for (const auto* row : {&s.counterRow, &s.squatRow})
            for (const std::string& cell : *row)
                t += cell + "\t";
        t += s.elasticity[0] + "\t" + s.elasticity[1];
        return t;
    }
    t = "Test Name:\t" + s.testName + "\nTest Type:\t" + s.testType + "\nPerson Name:\t" + name +
        "\nPerson ID:\t" + s.personId + "\nGroup Name:\t" + s.groupName + "\nTest Date:\t" +
        s.testDate + "\nSupervisor:\t" + s.supervisor + "\n" + WeightInTestTitle(s.testWeight) +
        ":\t" + s.testWeight + "\nSelect Best Jump By Jump Height By:\t" + s.selection +
        "\nElasticity % by Jump Height by Takeoff Velocity\t" + s.elasticity[0] +
        "\nElasticity % by Jump Height by Flight Time\t" + s.elasticity[1] + "\n" + ValueHeadings +
        "\n";
    for (const auto* row : {&s.counterRow, &s.squatRow}) {
        for (size_t k = 0; k < 7; ++k)
            t += (*row)[k] + "\t";
        t += (*row)[7] + "\n";
    }
    return t;
}

std::string ElasticAllDataText(const std::vector<float>& counter, const std::vector<float>& squat) {
    std::string t = "Counter Jump (N)\tSquat Jump (N)\n";
    const size_t n = std::max(counter.size(), squat.size());
    for (size_t i = 0; i < n; ++i) {
        if (i < counter.size())
            t += Fixed(counter[i], 2);
        // Written even when the counter recording has ended, so a squat force stays in the second
        // column; with 3 counter and 2 squat samples the last line is a counter force and a tab.
        t += "\t";
        if (i < squat.size())
            t += Fixed(squat[i], 2);
        t += "\n";
    }
    return t;
}

} // namespace views
