#pragma once

#include "reporting/Report.h"

#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace charting {
class Chart;
}

namespace comparison {

class TComparisonForm;

// The parts every comparison report prints: A4 inside margins of 10 mm (landscape for the test
// comparisons, portrait for the others), the page header on every page and, once on the first
// page, the header captions of the view with the chart it shows.
struct ComparisonReportPage {
    // Page header: logo, "Pexil", the title, "Report printed:" with the print time, "Page:" with
    // the page number, and the bar in the program's colour.
    reporting::ReportBand* TitleQRBand = nullptr;
    reporting::ReportImage* QRImage1 = nullptr;
    reporting::ReportLabel* QRLabel1 = nullptr;
    reporting::ReportLabel* HeaderQRLabel = nullptr;
    reporting::ReportLabel* QRLabel3 = nullptr;
    reporting::ReportSysData* QRSysData1 = nullptr;
    reporting::ReportLabel* PageQRLabel = nullptr;
    reporting::ReportSysData* QRSysData2 = nullptr;
    reporting::ReportShape* QRShape1 = nullptr;

    // The title band: "Test Type:" with the kind, the source caption with the source, the
    // graphed value and the values chosen, and the chart under them.
    reporting::ReportBand* GraphQRBand = nullptr;
    reporting::ReportLabel* ITypeQRLabel = nullptr;
    reporting::ReportLabel* TypeQRLabel = nullptr;
    reporting::ReportLabel* IFromQRLabel = nullptr;
    reporting::ReportLabel* FromQRLabel = nullptr;
    reporting::ReportLabel* GraphQRLabel = nullptr;
    reporting::ReportLabel* ValuesQRLabel = nullptr;
    reporting::ReportChart* JumpsQRChart = nullptr;
};

// Sets the report's page and adds both bands with their design texts.
ComparisonReportPage
AddComparisonReportPage(reporting::Report& report,
                        QPageLayout::Orientation orientation = QPageLayout::Landscape);

// The header captions of the view: its "Test Type:" and source captions with their values.
void CopyHeaderCaptions(const TComparisonForm& source, ComparisonReportPage& page);
void CopyHeaderCaptions(const QLabel* typeCaption, const QLabel* type, const QLabel* ownerCaption,
                        const QLabel* from, ComparisonReportPage& page);

// A table printed one line per record: its column headings (bold 8 pt) at the top of every page
// from the second, and the line band that the report's NeedData fills, light blue for the 1st,
// 3rd, 5th ... line and white for the others. The first line starts a new page.
struct ComparisonReportTable {
    reporting::ReportBand* Result1QRBand = nullptr;      // the column headings
    reporting::ReportBand* SummaryQRSubDetail = nullptr; // one table line
    std::vector<reporting::ReportLabel*> Headings;
    std::vector<reporting::ReportLabel*> Cells;
};

// Adds both bands of a table whose columns have these widths (millimetres, centred on the page)
// and headings.
ComparisonReportTable AddComparisonReportTable(reporting::Report& report,
                                               const std::vector<double>& widths,
                                               const std::vector<std::string>& headings);
// Adds the headings of the table's columns to the band, at its top; returns them.
std::vector<reporting::ReportLabel*> AddTableHeadings(reporting::Report& report,
                                                      reporting::ReportBand& band,
                                                      const std::vector<double>& widths,
                                                      const std::vector<std::string>& headings);
// Readies the line band for table line `line` (from 0): its background, and a new page when the
// line is the first the report prints.
void PrepareTableLine(ComparisonReportTable& table, int line, bool first);

// The report's chart := the view's chart settings on white, with copies of its point series
// (values and appearance) in order; series of other kinds are left out. Returns the number of
// series copied.
int CopyComparisonChart(const charting::Chart& source, charting::Chart& target);

// The chart copy the fatigue and general data acquisition comparison reports share: the view's
// chart settings on white with its title shown and its left axis' title; of its series, in
// order, the lines and points as they are, the bars with marks of 6 pt, the shaded areas
// stacked (areas draw no area lines), each shown or hidden as in the view. Series of other kinds
// are left out. Returns the number of series copied.
int CopyTableReportChart(const charting::Chart& source, charting::Chart& target);

// The text of a label, of the combo box's current item, of the checked button; empty for none.
std::string TextOf(const QLabel* label);
std::string TextOf(const QComboBox* box);
std::string TextOf(const QAbstractButton* button);

} // namespace comparison
