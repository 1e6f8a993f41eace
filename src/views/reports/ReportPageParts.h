#pragma once

#include "reporting/Report.h"

#include <QImage>
#include <QString>

#include <string>

namespace views {

// The page header every test report prints at the top of each page: the logo with "Pexil"
// under it at the left, the bold 14 pt title in the middle, "Report printed:" over the print
// date and time at the right and, under all, a bar in the program's colour RGB(71, 209, 217).
struct ReportPageHeader {
    reporting::ReportBand* band = nullptr;
    reporting::ReportImage* logo = nullptr;
    reporting::ReportLabel* name = nullptr;
    reporting::ReportLabel* title = nullptr;
    reporting::ReportLabel* printed = nullptr;
    reporting::ReportSysData* time = nullptr;
    reporting::ReportShape* bar = nullptr;
};
// Adds the header band across the report's width inside its margins; `timePoints` is the size
// of the print date and time.
ReportPageHeader AddReportPageHeader(reporting::Report& report, const std::string& title,
                                     double timePoints);

// The page footer of the test reports: a page number that is disabled, so none is printed.
// Returns the number field; `band` receives the footer band.
reporting::ReportSysData* AddUnprintedPageNumber(reporting::Report& report,
                                                 reporting::ReportBand*& band);

// The logo of the page header: a jump's force curve on the program's colour.
QImage ReportLogo();

// A dotted caption, its ":" and the value label at the right of both, on one line.
struct ReportField {
    reporting::ReportLabel* caption = nullptr;
    reporting::ReportLabel* colon = nullptr;
    reporting::ReportLabel* value = nullptr;
};
ReportField AddReportField(reporting::ReportBand& band, double left, double top,
                           const std::string& caption, double captionWidth, double valueWidth,
                           const QFont& font);

// The framed "Additional Info" memo of a report's information band: at least the rectangle's
// height, it grows with its lines and makes the band grow (continuing on the next page when it
// must); the band's elements below its top belong in a band of their own under it.
reporting::ReportMemo* AddInfoMemo(reporting::ReportBand& band, const QRectF& rect,
                                   const QFont& font);

// A caption that names the unit of its value in brackets ("Test Weight [kg] ...."), for the
// value printed beside it: a weight in pounds is named "[lbs]", a height in feet and inches
// "[ft, in]"; dots after the unit give way to the longer name, one at least staying.
std::string UnitCaption(const std::string& caption, const std::string& value);

// The memo's lines := the lines of a multi-line text (none for an empty text).
void SetMemoText(reporting::ReportMemo& memo, const QString& text);

} // namespace views
