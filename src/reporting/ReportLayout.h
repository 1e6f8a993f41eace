#pragma once

#include "reporting/PreparedPage.h"

#include <QFont>
#include <QString>

#include <string>
#include <vector>

namespace reporting {

class Report;
class ReportBand;
class ReportMemo;

// Text measured in millimetres the same way on every device: on a reference of 1200 dots per
// inch, with fonts that are not hinted.
double TextWidthMm(const QFont& font, const QString& text);
double LineHeightMm(const QFont& font);
// A line broken into the lines that fit the width, at blanks where it can and inside a word
// that is wider than the width on its own. An empty line stays one empty line.
std::vector<QString> WrapLine(const QFont& font, const QString& line, double widthMm);

// Lays the bands of a report out onto prepared pages (see Report for the rules). Used by
// Report::Prepare for one pass; it fills the report's pages.
class ReportLayout {
public:
    explicit ReportLayout(Report& report);
    void Run();

private:
    struct Stretch;

    void NewPage();
    void EndPage();
    // False when the band was left out. `next` is the height the band after it needs on the same
    // page (see ReportBand::RepeatsColumnHeader).
    bool PlaceBand(const ReportBand& band, bool body, double next = 0);
    // `shorter`: millimetres taken off the height of the band's charts.
    void PlaceElements(const ReportBand& band, double top, double from, double to,
                       double shorter = 0);
    void PlaceRows(const Stretch& stretch, double top, size_t first, size_t last, bool whole);
    Stretch Measure(const ReportBand& band) const;
    // The height the band needs on the page it starts on: all of it, or of a stretching band its
    // fixed part and its first row.
    static double FirstHeight(const ReportBand& band, const Stretch& stretch);
    double FooterHeight() const;
    std::vector<DrawItem>& Items();

    Report& report_;
    std::string printTime_;
    double pageHeight_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    bool pageOpen_ = false;
    bool pageHasBody_ = false;
    bool pageHeaded_ = false; // a column header printed at the page's top
};

} // namespace reporting
