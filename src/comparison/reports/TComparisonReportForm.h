#pragma once

#include "comparison/reports/ComparisonReportParts.h"
#include "reporting/ReportForm.h"

#include <array>
#include <string>

class QWidget;

namespace comparison {

// The printed report of a comparison of counter movement, squat or drop tests: A4 landscape,
// the page header on every page; the first page with the view's header captions, the graphed
// value, the values chosen and the chart; then the result table, 65 tests to a band, each band
// on a new page. Every column of a band is one memo with a line per test; the fourth band takes
// every test from the 196th on and continues onto further pages below its headings.
//
// A snapshot: the data construction copies the view's captions, grid cells and chart points as
// they stand; nothing is computed, so printing again (from the preview) prints the same lines.
// The view (owner and source) must outlive the report, which is printed or previewed once and
// then destroyed. User-interface thread only.
class TComparisonReportForm : public reporting::ReportForm {
public:
    // The columns of a result band, left to right.
    enum Column {
        Number,
        Owner,
        Created,
        JH1,
        JH2,
        Takeoff,
        MaxPower,
        MaxForce,
        MaxImpulse,
        NKg,
        Starting,
        FlightTime,
        AverageForce,
        AveragePower,
        MS030,
        MS3060,
        MS6090,
        N030,
        N3060,
        N6090,
        MaxN,
        ColumnCount
    };
    static constexpr int RecruitmentColumns = 7;
    static constexpr int BandCount = 4;
    static constexpr int RowsPerBand = 65;

    // A result band with its section titles, headings and memos, and the two columns of drop
    // tests (disabled unless a drop report shows them).
    struct ResultBand {
        reporting::ReportBand* band = nullptr;
        reporting::ReportLabel* resultsTitle = nullptr;
        reporting::ReportLabel* recruitmentTitle = nullptr;
        std::array<reporting::ReportLabel*, ColumnCount> headings{};
        std::array<reporting::ReportMemo*, ColumnCount> memos{};
        reporting::ReportLabel* ftcHeading = nullptr;
        reporting::ReportLabel* rsiHeading = nullptr;
        reporting::ReportMemo* ftcMemo = nullptr;
        reporting::ReportMemo* rsiMemo = nullptr;
    };

    virtual ~TComparisonReportForm();
    TComparisonReportForm(const TComparisonReportForm&) = delete;
    TComparisonReportForm& operator=(const TComparisonReportForm&) = delete;

    // The band that holds the test of a row: 65 rows each to the first three, the rest to the
    // fourth.
    static int BandOfRow(int row);

    ComparisonReportPage Page;
    // Result1QRBand is bands[0].band; the others are printed only once a test reaches them.
    std::array<ResultBand, BandCount> Bands;

    // The memos of the first band by their column.
    reporting::ReportMemo* Memo(Column column) const { return Bands[0].memos[column]; }

protected:
    // The layout with its design texts.
    explicit TComparisonReportForm(QWidget* owner);
    // The data construction every kind runs (see the class comment).
    void BuildData(const TComparisonForm& source);
    // The layout of drop tests: in every band the recruitment columns and their title give way
    // to the flight-to-contact ratio and the reactive strength index.
    void UseDropLayout();
    // Those two columns' lines from the view's drop grid, in the bands of their rows.
    void FillDropColumns(const TComparisonForm& source);

private:
    void BuildResultBand(ResultBand& result);
};

} // namespace comparison
