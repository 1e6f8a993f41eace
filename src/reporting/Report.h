#pragma once

#include "reporting/PreparedPage.h"
#include "reporting/ReportBand.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class QPagedPaintDevice;
class QString;
class QPainter;
class QWidget;

namespace reporting {

// A band-based report: its page (size, orientation, margins in millimetres) and its bands.
// Preparing lays the bands out onto pages:
// - page header bands at the top of every page, then the column header bands;
// - the title bands once, at the start; then the detail bands once;
// - then, for as long as NeedData answers true, the sub-detail bands (NeedData fills them);
// - the summary bands once at the end; page footer bands at the bottom of every page.
// A band that does not fit the rest of a page starts the next page; a band whose stretching
// memos do not fit continues on the next page with the rows that did not fit, below its
// repeated column headings. Prepared pages paint onto any paint device (printer, PDF writer,
// image) at the device's resolution.
//
// Created and owned by its report form; it owns its bands. User-interface thread only.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QPageSize PageSize{QPageSize::A4};
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    double MarginMm = 10;

    ReportBand* AddBand(ReportBand::Kind kind, double height);
    const std::vector<std::unique_ptr<ReportBand>>& Bands() const { return bands_; }

    // Run once at the start of every preparation (a print or preview pass).
    std::function<void()> BeforePrint;
    // Run before each row of the sub-detail bands: true when it filled one more row.
    std::function<bool()> NeedData;
    // The date and time the system-data fields print; the current time by default.
    std::function<std::string()> PrintTime;

    // The page in millimetres, with the orientation applied; and the width inside the margins.
    QSizeF PageSizeMm() const;
    double ContentWidthMm() const { return PageSizeMm().width() - 2 * MarginMm; }

    // Lays the bands out onto pages; returns the page count.
    int Prepare();
    int PageCount() const { return int(pages_.size()); }
    const std::vector<PreparedPage>& Pages() const { return pages_; }
    // Paints prepared page `index` (from 0) with the painter's origin at the paper's top left
    // corner; `dotsPerMm` is the device's resolution.
    void PaintPage(QPainter& painter, int index, double dotsPerMm) const;
    // A prepared page as an image of the resolution, white paper.
    QImage PageImage(int index, double dotsPerInch) const;
    // Prepares and paints every page onto the device, a page each; false when it cannot be
    // painted on (no printer, a file that cannot be written).
    bool PaintAll(QPagedPaintDevice& device);
    // Prepares and writes the report as a PDF file.
    bool WritePdf(const std::string& path);

    // Prepares and prints on the shared printer (see ReportPrinter) with a progress window;
    // false after the message when nothing could be printed. A report printed into a file is
    // followed by WrittenToText and the file's path: the printer's file, or when that exists the
    // first free "name (2).pdf", "name (3).pdf"..., so that no file is ever replaced.
    bool Print(QWidget* owner = nullptr);
    static constexpr const char* WrittenToText = "The report was written to the file\n";
    // Prepares and shows the pages in the preview window, modal: it returns when the preview
    // has closed, so nothing can destroy the report or its source while it is open.
    void Preview(QWidget* owner = nullptr);

    // The texts printed on prepared page `index`, in printing order (for tests and checks).
    std::vector<std::string> PageTexts(int index) const;

    // The pictures of the charts drawn since the last preparation, by chart and pixel size.
    using ChartPictures = std::map<std::tuple<const charting::Chart*, int, int>, QImage>;

private:
    friend class ReportLayout;
    // Writes the report as a PDF file of its own for the wanted name (see Print); `written` is
    // the file's path.
    bool PrintIntoFile(const QString& wanted, QString& written);
    std::vector<std::unique_ptr<ReportBand>> bands_;
    std::vector<PreparedPage> pages_;
    mutable ChartPictures chartPictures_;
};

} // namespace reporting
