/*
 * Builds the page layout, table bands and chart copies that the comparison reports share.
 * AddComparisonReportPage has to run first: it sets paper, orientation and margin, from which the
 * table functions take the width they centre on, and it creates the labels that CopyHeaderCaptions
 * fills. Table headings and cells are laid out from the same column widths, and PrepareTableLine
 * then adjusts the single line band before each record. The chart functions copy a view's settings
 * and series into the report's own chart.
 */
#include "comparison/reports/ComparisonReportParts.h"

#include "charting/Chart.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "comparison/TComparisonForm.h"
#include "reporting/ChartCopy.h"
#include "ui_TComparisonForm.h"
#include "views/reports/ReportPageParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

namespace comparison {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;

namespace {

// The landscape page height inside the margins, less the page header; the portrait chart keeps
// the landscape chart's proportions.
constexpr double GraphBandHeight = 162;
constexpr double PortraitGraphBandHeight = 130;

constexpr double TableLineHeight = 4.5;
constexpr double TableHeadingsHeight = 6;
// Odd counts from 1, whereas PrepareTableLine numbers lines from 0, so this colour goes to the
// even indexes.
const QColor OddLineColour(221, 238, 255);

// On a content width of 190 mm, columns totalling 150 mm start at 20. A total wider than the page
// gives a negative start, and the table then overhangs both sides equally.
double LeftOfCentred(const reporting::Report& report, const std::vector<double>& widths) {
    double total = 0;
    for (double w : widths)
        total += w;
    return (report.ContentWidthMm() - total) / 2;
}

} // namespace

ComparisonReportPage AddComparisonReportPage(reporting::Report& report,
                                             QPageLayout::Orientation orientation) {
    report.PageSize = QPageSize(QPageSize::A4);
    report.Orientation = orientation;
    report.MarginMm = 10;
    const bool portrait = orientation == QPageLayout::Portrait;
    const double graphHeight = portrait ? PortraitGraphBandHeight : GraphBandHeight;
    // Read only after the page settings above, since it depends on them: A4 less 10 mm on each
    // side gives 190 mm in portrait and 277 mm in landscape.
    const double width = report.ContentWidthMm();
    ComparisonReportPage p;
    const views::ReportPageHeader header =
        views::AddReportPageHeader(report, "Comparison Report", 8);
    p.TitleQRBand = header.band;
    p.QRImage1 = header.logo;
    p.QRLabel1 = header.name;
    p.HeaderQRLabel = header.title;
    p.QRLabel3 = header.printed;
    p.QRSysData1 = header.time;
    p.QRShape1 = header.bar;
    // A header of 19.5 mm leaves a band of 65 rows room on its page.
    p.QRShape1->Rect = QRectF(0, 17, width, 2);
    // The bar ends at 19 mm, half a millimetre above the lower edge of the band. In landscape,
    // 19.5 plus the graph band's 162 makes 181.5 of the 190 mm available.
    p.TitleQRBand->Height = 19.5;
    const QFont small = ReportFont("Arial", 8);
    // Right-aligned and ending at width - 10, so the caption sits 1 mm before the page number,
    // which starts at width - 9.
    p.PageQRLabel = p.TitleQRBand->Add<ReportLabel>(QRectF(width - 60, 12.5, 50, 4.5),
                                                    "Page:", small, Qt::AlignRight);
    p.QRSysData2 = p.TitleQRBand->Add<reporting::ReportSysData>(
        QRectF(width - 9, 12.4, 9, 4), reporting::ReportSysData::Data::PageNumber, small,
        Qt::AlignRight);

    ReportBand* band = p.GraphQRBand = report.AddBand(ReportBand::Kind::Title, graphHeight);
    const QFont bold = ReportFont("Arial", 10, true);
    // Gives the header texts one font and a height of 5 mm; callers choose only position, width
    // and text.
    auto label = [band, &bold](double left, double top, double w, const std::string& text) {
        return band->Add<ReportLabel>(QRectF(left, top, w, 5), text, bold);
    };
    // The right-hand pair starts in the middle of the portrait page.
    const double middle = portrait ? width / 2 - 5 : width - 130;
    // In portrait the middle lies at 90 mm, so the left value runs from 37 to 89 and the right one
    // from 123 to 190. In landscape the middle is 147 and the right value runs from 180 to 277.
    // The value labels start empty and are filled by the report.
    p.ITypeQRLabel = label(0, 1, 36, "Test Type:");
    p.TypeQRLabel = label(37, 1, middle - 38, "");
    p.IFromQRLabel = label(0, 6.5, 36, "Tests Taken From:");
    p.FromQRLabel = label(37, 6.5, middle - 38, "");
    // The two captions on the right are fixed when the page is built; the returned structure keeps
    // no pointer to them.
    label(middle, 1, 32, "Graph:");
    p.GraphQRLabel = label(middle + 33, 1, width - middle - 33, "");
    label(middle, 6.5, 32, portrait ? "Number of Items:" : "Selected Values:");
    p.ValuesQRLabel = label(middle + 33, 6.5, width - middle - 33, "");
    // Starts below the two caption lines and ends 2 mm above the bottom of the band: 146 mm high
    // in landscape, 114 mm in portrait.
    p.JumpsQRChart = band->Add<reporting::ReportChart>(QRectF(5, 14, width - 10, graphHeight - 16));
    return p;
}

// Picks the four labels out of this kind of view; views of other classes pass their own labels to
// the overload below.
void CopyHeaderCaptions(const TComparisonForm& source, ComparisonReportPage& page) {
    CopyHeaderCaptions(source.Widgets().Label29, source.Widgets().TypeLabel,
                       source.Widgets().OwnerLabel, source.Widgets().FromLabel, page);
}

// Overwrites the design captions too, so a null label leaves its place on the report blank. The
// page must come from AddComparisonReportPage, as a default one holds null pointers.
void CopyHeaderCaptions(const QLabel* typeCaption, const QLabel* type, const QLabel* ownerCaption,
                        const QLabel* from, ComparisonReportPage& page) {
    page.ITypeQRLabel->Caption = TextOf(typeCaption);
    page.TypeQRLabel->Caption = TextOf(type);
    page.IFromQRLabel->Caption = TextOf(ownerCaption);
    page.FromQRLabel->Caption = TextOf(from);
}

std::vector<ReportLabel*> AddTableHeadings(reporting::Report& report, ReportBand& band,
                                           const std::vector<double>& widths,
                                           const std::vector<std::string>& headings) {
    std::vector<ReportLabel*> labels;
    double left = LeftOfCentred(report, widths);
    // The widths decide the number of columns: missing headings become empty labels and surplus
    // ones are ignored.
    for (size_t c = 0; c < widths.size(); ++c) {
        // An inset of 0.3 mm on each side keeps neighbouring texts 0.6 mm apart; a 20 mm column
        // gets a 19.4 mm label.
        labels.push_back(
            band.Add<ReportLabel>(QRectF(left + 0.3, 1, widths[c] - 0.6, TableHeadingsHeight - 1.5),
                                  c < headings.size() ? headings[c] : std::string(),
                                  ReportFont("Arial", 8, true), Qt::AlignHCenter));
        left += widths[c];
    }
    return labels;
}

ComparisonReportTable AddComparisonReportTable(reporting::Report& report,
                                               const std::vector<double>& widths,
                                               const std::vector<std::string>& headings) {
    ComparisonReportTable t;
    t.Result1QRBand = report.AddBand(ReportBand::Kind::ColumnHeader, TableHeadingsHeight);
    // The first page holds the graph; the table and its headings start on the second.
    t.Result1QRBand->BeforePrint = [](int page) { return page > 1; };
    t.Headings = AddTableHeadings(report, *t.Result1QRBand, widths, headings);
    t.SummaryQRSubDetail = report.AddBand(ReportBand::Kind::SubDetail, TableLineHeight);
    // Starts at the same left edge and steps by the same widths as AddTableHeadings, which keeps
    // each cell under its heading.
    double left = LeftOfCentred(report, widths);
    for (double w : widths) {
        // One set of cells serves the whole table; their captions are replaced for each line
        // before it prints.
        t.Cells.push_back(t.SummaryQRSubDetail->Add<ReportLabel>(
            QRectF(left + 0.3, 0.5, w - 0.6, TableLineHeight - 1), std::string(),
            ReportFont("Arial", 8), Qt::AlignHCenter));
        left += w;
    }
    return t;
}

void PrepareTableLine(ComparisonReportTable& table, int line, bool first) {
    table.SummaryQRSubDetail->Colour = line % 2 == 0 ? OddLineColour : QColor(Qt::white);
    // Assigned on every call, not only for the first line, because the band is reused: a flag left
    // set would put each later line on a page of its own.
    table.SummaryQRSubDetail->ForceNewPage = first;
}

int CopyComparisonChart(const charting::Chart& source, charting::Chart& target) {
    reporting::CopyChartSettings(source, target);
    // White is set after the settings are copied, so that it holds whatever background the view's
    // chart has.
    target.SetBackColor(Qt::white);
    target.SetBackWallColor(Qt::white);
    int copied = 0;
    // The kind is checked before the cast to the point series class, and the count covers only
    // series actually copied.
    for (const auto& series : source.AllSeries())
        if (series->GetKind() == charting::Series::Kind::Point) {
            reporting::CopyPointSeries(static_cast<const charting::PointSeries&>(*series), target);
            ++copied;
        }
    return copied;
}

int CopyTableReportChart(const charting::Chart& source, charting::Chart& target) {
    reporting::CopyChartSettings(source, target);
    target.SetBackColor(Qt::white);
    target.SetBackWallColor(Qt::white);
    int copied = 0;
    for (const auto& series : source.AllSeries()) {
        // Each case casts to the class its kind stands for, so a new kind needs its own case and
        // copy function here.
        switch (series->GetKind()) {
        case charting::Series::Kind::Line:
            reporting::CopyLineSeries(static_cast<const charting::LineSeries&>(*series), target,
                                      false);
            break;
        case charting::Series::Kind::Point:
            reporting::CopyPointSeries(static_cast<const charting::PointSeries&>(*series), target);
            break;
        case charting::Series::Kind::Bar:
            // The smaller marks are set on the returned copy, so the series in the view keeps its
            // own font size.
            reporting::CopyBarSeries(static_cast<const charting::BarSeries&>(*series), target)
                ->SetMarksFontSize(6);
            break;
        case charting::Series::Kind::Area:
            reporting::CopyAreaSeries(static_cast<const charting::AreaSeries&>(*series), target)
                ->SetStacked(true);
            break;
        default:
            // Continues the loop rather than leaving the switch, which skips the count below; the
            // handled kinds use break and reach it.
            continue;
        }
        ++copied;
    }
    target.LeftAxis().SetTitle(source.LeftAxis().Title());
    target.SetTitleVisible(true);
    return copied;
}

// A null label gives an empty text, so callers can pass optional widgets unchecked. The result is
// UTF-8, as toStdString produces it.
std::string TextOf(const QLabel* label) {
    return label ? label->text().toStdString() : std::string();
}

std::string TextOf(const QComboBox* box) {
    return box ? box->currentText().toStdString() : std::string();
}

// Accepts null, which is what a Qt button group returns when none of its buttons is checked.
std::string TextOf(const QAbstractButton* button) {
    return button ? button->text().toStdString() : std::string();
}

} // namespace comparison
