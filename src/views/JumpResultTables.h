#pragma once

#include "data/TestKind.h"

#include <string>
#include <vector>

class Analysis;

namespace views {

// The two result tables of the jump-test view as texts: the result table of 16 columns and the
// force-recruitment table of 8, each with the average row 0 on top and row n for jump n. They
// are the one source of the numbers the view, its export texts and its report show.
class JumpResultTables {
public:
    static constexpr int DataColumns = 16;
    static constexpr int RecruitmentColumns = 8;

    // Tables for a test of the kind (0 counter movement, 1 squat, 2 drop) with `jumps` jumps.
    JumpResultTables(TestKind kind, int jumps);

    TestKind Kind() const { return kind_; }
    int RowCount() const { return int(data_.size()); }
    // Cells by column and row; empty until filled.
    const std::string& Data(int column, int row) const { return data_[row][column]; }
    const std::string& Recruitment(int column, int row) const { return recruitment_[row][column]; }

    // Recomputes the analysis (its results, then its force extremes) and writes row index + 1
    // of both tables from it. A jump whose results are not analysed reads "NA" in every value
    // column; one whose recording ends in the air reads "NA" in its flight time and the values
    // taken from it (the height by flight time, the flight ratios, a power by a formula). The
    // person's baseline ratio 0 makes column 15 "NA"; frIntervalMs is the window of the maximum
    // rate of force development.
    void FillJumpRow(Analysis& analysis, int index, double baseline, int frIntervalMs);
    // Row 0 of both tables: per column the mean over the jump rows that hold a number; a
    // column where none does reads "NA", or stays empty when all its cells are empty.
    void FillAverageRows();

    // The column titles of the result table (column 0 has none; a drop test has none for 14
    // and 15) and of the recruitment table, the last with the window of the maximum rate.
    static std::vector<std::string> DataTitles(TestKind kind);
    static std::vector<std::string> RecruitmentTitles(int frIntervalMs);
    static std::string MaxRateTitle(int frIntervalMs);

private:
    void FillAverages(std::vector<std::vector<std::string>>& table, int decimals);

    TestKind kind_;
    std::vector<std::vector<std::string>> data_;
    std::vector<std::vector<std::string>> recruitment_;
};

} // namespace views
