#pragma once

#include "reporting/Report.h"

#include <string>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace charting {
class Chart;
}

namespace comparison {

class TComparisonForm;

// The parts every test comparison report prints: A4 landscape inside margins of 10 mm, the page
// header on every page and, once on the first page, the header captions of the view with the
// chart it shows.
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
ComparisonReportPage AddComparisonReportPage(reporting::Report& report);

// The header captions of the view: its "Test Type:" and source captions with their values.
void CopyHeaderCaptions(const TComparisonForm& source, ComparisonReportPage& page);

// The report's chart := the view's chart settings on white, with copies of its point series
// (values and appearance) in order; series of other kinds are left out. Returns the number of
// series copied.
int CopyComparisonChart(const charting::Chart& source, charting::Chart& target);

// The text of a label, of the combo box's current item, of the checked button; empty for none.
std::string TextOf(const QLabel* label);
std::string TextOf(const QComboBox* box);
std::string TextOf(const QAbstractButton* button);

} // namespace comparison
