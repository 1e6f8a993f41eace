/*
 * Lays out and fills the result tables that follow the comparison's chart page. The constructor
 * adds the page and then the bands, each with its own headings and memos, and leaves only the
 * first band enabled. BuildData copies captions, grid cells and chart from the view and enables a
 * band once a row falls into it. Drop tests also need UseDropLayout, which swaps the recruitment
 * columns for two others, and FillDropColumns, which fills those. Both fills append lines to the
 * memos, so each may run only once per report.
 */
#include "comparison/reports/TComparisonReportForm.h"

#include "charting/ChartWidget.h"
#include "comparison/ComparisonTexts.h"
#include "comparison/TComparisonForm.h"
#include "ui_TComparisonForm.h"
#include "views/reports/TReportForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <initializer_list>

namespace comparison {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;
using reporting::ReportMemo;

namespace {

// Column geometry in millimetres across the 277 mm inside the margins.
constexpr double NumberWidth = 6;
constexpr double OwnerWidth = 24;
constexpr double CreatedWidth = 25;
constexpr double ValueWidth = (277 - NumberWidth - OwnerWidth - CreatedWidth) / 18;
constexpr double DropWidth = 2 * ValueWidth;
// The band: section titles, headings of up to four lines, then the memos.
constexpr double TitlesHeight = 3.2;
constexpr double HeadingsTop = TitlesHeight;
constexpr double HeadingsHeight = 9.8;
constexpr double MemosTop = HeadingsTop + HeadingsHeight + 0.2;

// One entry per Column value and in that order, because the same index picks the design here and
// the heading and memo in a band.
struct ColumnDesign {
    const char* heading;
    // Counted from 0 in the view's grid, which is not the printed position: MaxForce is printed as
    // column 7 but read from column 9.
    int sourceColumn;
    bool recruitment;
};

// Headings and the view's cells of every column (results from the data grid, recruitment from
// the recruitment grid). The maximum force is the data grid's column 9, the impulse its 8.
constexpr ColumnDesign Columns[TComparisonReportForm::ColumnCount] = {
    {"#", 0, false},
    {"Owner", 2, false},
    {"Created", 3, false},
    {"Jump height by takeoff velocity (cm)", 4, false},
    {"Jump height by jump time (cm)", 5, false},
    {"Takeoff velocity (m/s)", 6, false},
    {"Maximum power (watts)", 7, false},
    {"Maximum Vudud (N)", 9, false},
    {"Maximum impulse (kg*m/s)", 8, false},
    {"Vudud / Bodyweight (N/kg)", 10, false},
    {"Starting Strength (N)", 11, false},
    {"Flight Time (ms)", 12, false},
    {"Average Vudud  (N)", 13, false},
    {"Average Power  (Watts)", 14, false},
    {"0-30% (ms)", 4, true},
    {"30-60% (ms)", 5, true},
    {"60-90% (ms)", 6, true},
    {"0-30% (N/s)", 7, true},
    {"30-60% (N/s)", 8, true},
    {"60-90% (N/s)", 9, true},
    {"Max (N/s)", 10, true},
};

// Left edge in millimetres. From column 3 on the widths are equal, so MS030 (14) starts at 55 + 11
// * 12.33, about 190.67, and MaxN (20) at about 264.67, which makes it end at 277.
double ColumnLeft(int column) {
    if (column == 0)
        return 0;
    if (column == 1)
        return NumberWidth;
    if (column == 2)
        return NumberWidth + OwnerWidth;
    return NumberWidth + OwnerWidth + CreatedWidth + (column - 3) * ValueWidth;
}

double ColumnWidth(int column) {
    return column == 0   ? NumberWidth
           : column == 1 ? OwnerWidth
           : column == 2 ? CreatedWidth
                         : ValueWidth;
}

// The inset of 0.3 mm on either side keeps 0.6 mm free between neighbouring columns; CellMemo uses
// the same inset, so headings and values share their centre line.
ReportLabel* Heading(ReportBand* band, double left, double width, const std::string& text) {
    auto* label =
        band->Add<ReportLabel>(QRectF(left + 0.3, HeadingsTop, width - 0.6, HeadingsHeight), text,
                               ReportFont("Arial", 6), Qt::AlignHCenter);
    label->WordWrap = true;
    return label;
}

// A column's memo; the values of a number column print whole on their lines, as the view's grid
// shows them, those wider than the column in a smaller size.
ReportMemo* CellMemo(ReportBand* band, double left, double width, bool numbers = true) {
    auto* memo = band->Add<ReportMemo>(QRectF(left + 0.3, MemosTop, width - 0.6, 3),
                                       ReportFont("Courier New", 6), Qt::AlignHCenter);
    memo->Stretch = true;
    memo->WordWrap = true;
    memo->ShrinkToFit = numbers;
    return memo;
}

} // namespace

TComparisonReportForm::TComparisonReportForm(QWidget* owner) : ReportForm(owner) {
    Page = AddComparisonReportPage(QuickRep);
    for (ResultBand& result : Bands)
        BuildResultBand(result);
    // BuildData and FillDropColumns enable these again when a row reaches them. The first band
    // stays enabled even if the view has no rows.
    for (int b = 1; b < BandCount; ++b)
        Bands[size_t(b)].band->Enabled = false;
}

TComparisonReportForm::~TComparisonReportForm() = default;

void TComparisonReportForm::BuildResultBand(ResultBand& result) {
    ReportBand* band = result.band = QuickRep.AddBand(ReportBand::Kind::Detail, MemosTop + 3);
    band->ForceNewPage = true;
    // The titles and headings print again above the rows that continue on a further page.
    band->RepeatFrom = 0;
    const QFont bold = ReportFont("Arial", 7, true);
    const double recruitmentLeft = ColumnLeft(MS030);
    result.resultsTitle = band->Add<ReportLabel>(QRectF(0, 0, recruitmentLeft, TitlesHeight),
                                                 "Results", bold, Qt::AlignHCenter);
    result.recruitmentTitle =
        band->Add<ReportLabel>(QRectF(recruitmentLeft, 0, 277 - recruitmentLeft, TitlesHeight),
                               "Vudud Recruitement", bold, Qt::AlignHCenter);
    for (int c = 0; c < ColumnCount; ++c) {
        result.headings[size_t(c)] =
            Heading(band, ColumnLeft(c), ColumnWidth(c), Columns[c].heading);
        result.memos[size_t(c)] =
            CellMemo(band, ColumnLeft(c), ColumnWidth(c), c != Owner && c != Created);
    }
    result.ftcHeading = Heading(band, recruitmentLeft, DropWidth, "Flight to Contact Ratio");
    result.rsiHeading = Heading(band, recruitmentLeft + DropWidth, DropWidth, "RSI (mm/ms)");
    result.ftcMemo = CellMemo(band, recruitmentLeft, DropWidth);
    result.rsiMemo = CellMemo(band, recruitmentLeft + DropWidth, DropWidth);
    // These lie over the first recruitment columns, so only one of the two sets may be enabled at
    // a time; UseDropLayout makes the change.
    for (reporting::ReportElement* element : std::initializer_list<reporting::ReportElement*>{
             result.ftcHeading, result.rsiHeading, result.ftcMemo, result.rsiMemo})
        element->Enabled = false;
}

void TComparisonReportForm::UseDropLayout() {
    for (ResultBand& result : Bands) {
        // The memos are disabled but stay in place, so BuildData can add lines to every column
        // without asking which layout is in use.
        for (int c = MS030; c < ColumnCount; ++c) {
            result.headings[size_t(c)]->Enabled = false;
            result.memos[size_t(c)]->Enabled = false;
        }
        for (reporting::ReportElement* element : std::initializer_list<reporting::ReportElement*>{
                 result.ftcHeading, result.rsiHeading, result.ftcMemo, result.rsiMemo})
            element->Enabled = true;
        // The two columns in the recruitment's place are no recruitment values.
        result.recruitmentTitle->Enabled = false;
    }
}

int TComparisonReportForm::BandOfRow(int row) {
    // Row 64 gives band 0, row 65 band 1 and row 195 band 3; row 260 would give 4 and is held at
    // 3, the last band.
    return std::min(row / RowsPerBand, BandCount - 1);
}

void TComparisonReportForm::BuildData(const TComparisonForm& source) {
    Page.GraphQRLabel->Caption = TextOf(source.Widgets().SortComboBox);
    Page.ValuesQRLabel->Caption = TextOf(source.SelectButtons->checkedButton()) + " Values";
    CopyHeaderCaptions(source, Page);
    const std::string maxHeading = TextOf(source.Widgets().MaxFRLabel) + " (N/s)";
    for (ResultBand& result : Bands)
        result.headings[MaxN]->Caption = maxHeading;

    const QTableWidget& data = *source.Widgets().DataStringGrid;
    const QTableWidget& recruitment = *source.Widgets().RecrStringGrid;
    for (int r = 0; r < data.rowCount(); ++r) {
        ResultBand& result = Bands[size_t(BandOfRow(r))];
        result.band->Enabled = true;
        for (int c = 0; c < ColumnCount; ++c)
            result.memos[size_t(c)]->Add(Columns[c].recruitment
                                             ? ReportRecruitmentText(views::CellText(
                                                   recruitment, Columns[c].sourceColumn, r))
                                             : views::CellText(data, Columns[c].sourceColumn, r));
    }
    CopyComparisonChart(source.Widgets().CompareChart->Model(), Page.JumpsQRChart->Model());
}

// Row r of the drop grid goes to the same band as row r of the data grid, so its two values stand
// beside the right test only while both grids list the tests in the same order.
void TComparisonReportForm::FillDropColumns(const TComparisonForm& source) {
    const QTableWidget& drop = *source.Widgets().DropStringGrid;
    for (int r = 0; r < drop.rowCount(); ++r) {
        ResultBand& result = Bands[size_t(BandOfRow(r))];
        result.band->Enabled = true;
        result.ftcMemo->Add(views::CellText(drop, 4, r));
        result.rsiMemo->Add(views::CellText(drop, 5, r));
    }
}

} // namespace comparison
