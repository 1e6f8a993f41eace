#pragma once

#include "classlib/DateTime.h"
#include "comparison/ComparisonTexts.h"

#include <QColor>

#include <optional>
#include <string>
#include <vector>

class CKyvFTestPerformance;
class CKyvGroup;
class CKyvPerson;

namespace charting {
class ChartWidget;
class PointSeries;
} // namespace charting

class QLabel;
class QTableWidget;

namespace comparison {

// What the comparisons of groups, persons and general data acquisitions show: their grid rows,
// their extremes and their export text. Plain functions over records and values.

// A person's weight in whole kilograms: the stored grams divided by 1000, truncated.
int WholeKg(int grams);

// The group view's row: number, name, creation time, persons, contact, phone, e-mail.
Row GroupCells(int row, const CKyvGroup& group, int persons);
// The person view's row: number, name, date of birth, group, gender, height, weight, creation.
Row PersonCells(int row, const CKyvPerson& person);

// The oldest and the youngest of the dates: oldest starts at `now`, youngest at 0, so no date
// later than now is the oldest and a date 0 is the oldest of all.
struct DateSpan {
    classlib::DateTime oldest = 0;
    classlib::DateTime youngest = 0;
};
DateSpan OldestAndYoungest(const std::vector<classlib::DateTime>& dates, classlib::DateTime now);

// The extremes of a general data acquisition in kilograms and newtons.
struct GDAResults {
    int MaxKg = 0;
    int MinKg = 0;
    int MaxN = 0;
    int MinN = 0;
    bool operator==(const GDAResults&) const = default;
};
// From the first recording that holds newtons or kilograms and has samples: its largest and
// smallest sample truncated toward zero, converted into the other unit and truncated again.
// None when no recording qualifies.
std::optional<GDAResults> GDAExtremes(const std::vector<CKyvFTestPerformance>& recordings);
// The charted value of the graph choice 0 to 3 (Max kg, Min kg, Max N, Min N), its axis title
// and its unit.
int GDAValue(const GDAResults& results, int choice);
std::string GDAAxisTitle(int choice);
std::string GDAUnit(int choice);
// The read-out under the mouse: no decimals when the left axis spans more than 10, else one.
std::string GDAReadOut(double value, double leftAxisSpan, const std::string& unit);

// The tab-separated export: the title, type, source and count lines, an empty line, the
// headings and one line per grid row (the empty last row too), every cell followed by a tab.
std::string GDAExportText(const std::string& type, const std::string& from,
                          const std::string& items, const Cells& rows);

// The point chart shared by the group and person views: one point per record with a white
// highlight on the selected one, which follows the grid's current row and the clicked point.
class RecordChart {
public:
    RecordChart(charting::ChartWidget* chart, QTableWidget* grid, QLabel* itemLabel,
                const std::string& highlightTitle);

    // Replaces the points (x from 1), sets both axes and highlights the grid's current row.
    void Fill(const std::vector<double>& ys, const std::vector<QColor>& colours);
    // The highlight on point `row` and the item label from the row's name (column 1).
    void SelectRow(int row);
    // A left click at the position: a point of the series becomes the grid's current row.
    void Click(const QPoint& position);

    charting::PointSeries* Points() const { return points_; }
    charting::PointSeries* Highlight() const { return highlight_; }

private:
    void ShowHighlight(int row);

    charting::ChartWidget* chart_;
    QTableWidget* grid_;
    QLabel* itemLabel_;
    charting::PointSeries* points_ = nullptr;
    charting::PointSeries* highlight_ = nullptr;
};

// The header of a group or person comparison: the item label from the grid's first row (its
// name in column 1), the number of records and the oldest and youngest of their dates.
void ShowRecordHeader(const QTableWidget& grid, QLabel& item, QLabel& count, QLabel& oldest,
                      QLabel& youngest, const std::vector<classlib::DateTime>& dates);

// The widths of the grid's columns in pixels, from the first.
void SetColumnWidths(QTableWidget& grid, const std::vector<int>& widths);
// Fills the grid's cells: black text centred on one line, not editable.
void SetGridRow(QTableWidget& grid, int row, const Row& cells);
Cells GridCells(const QTableWidget& grid);

} // namespace comparison
