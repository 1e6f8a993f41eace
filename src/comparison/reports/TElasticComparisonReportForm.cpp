/*
 * Prints a comparison of elasticity tests as one centred table in a single band after the chart
 * page. One constructor builds only the layout; the other runs it first and then copies captions,
 * cells and chart from the view, so nothing of the view is read afterwards. The grid's columns are
 * taken in the order of the Column enum, which the widths and heading texts must follow too.
 */
#include "comparison/reports/TElasticComparisonReportForm.h"

#include "charting/ChartWidget.h"
#include "comparison/TComparisonForm.h"
#include "ui_TComparisonForm.h"
#include "views/reports/TReportForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QTableWidget>

namespace comparison {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;
using reporting::ReportMemo;

namespace {

// The table's columns in millimetres, left to right, centred on the 277 mm of the page.
constexpr double Widths[TElasticComparisonReportForm::ColumnCount] = {10, 60, 50, 40, 40, 40};
constexpr const char* HeadingTexts[TElasticComparisonReportForm::ColumnCount] = {
    "#", "Name", "Owner", "Created", "Takeoff Velocity Jump Height", "Flight Time Jump Height"};
constexpr double TitleHeight = 4;
constexpr double HeadingsHeight = 5.5;
constexpr double MemosTop = TitleHeight + HeadingsHeight + 0.3;

} // namespace

TElasticComparisonReportForm::TElasticComparisonReportForm(QWidget* owner) : ReportForm(owner) {
    Page = AddComparisonReportPage(QuickRep);
    ReportBand* band = PersonGroupQRBand = QuickRep.AddBand(ReportBand::Kind::Detail, MemosTop + 3);
    band->ForceNewPage = true;
    band->RepeatFrom = 0;
    double total = 0;
    for (double w : Widths)
        total += w;
    // The widths add up to 240 mm, so on a content width of 277 mm the table starts at 18.5 mm;
    // left then moves right by one column width per turn.
    double left = (QuickRep.ContentWidthMm() - total) / 2;
    for (int c = 0; c < ColumnCount; ++c) {
        // At this column left is 178.5 mm, and the title spans this column and the next, 80 mm in
        // all; it has to be added before left moves on.
        if (c == JHPer1)
            ElasticityTitle = band->Add<ReportLabel>(
                QRectF(left, 0, Widths[JHPer1] + Widths[JHPer2], TitleHeight), "Elasticity % by",
                ReportFont("Arial", 7, true), Qt::AlignHCenter);
        auto* heading =
            band->Add<ReportLabel>(QRectF(left + 0.3, TitleHeight, Widths[c] - 0.6, HeadingsHeight),
                                   HeadingTexts[c], ReportFont("Arial", 6), Qt::AlignHCenter);
        heading->WordWrap = true;
        Headings[size_t(c)] = heading;
        auto* memo = band->Add<ReportMemo>(QRectF(left + 0.3, MemosTop, Widths[c] - 0.6, 3),
                                           ReportFont("Courier New", 6), Qt::AlignHCenter);
        memo->Stretch = true;
        memo->WordWrap = true;
        // Numbers print whole on their lines; names wrap at their blanks.
        memo->ShrinkToFit = c == 0 || c >= JHPer1;
        Memos[size_t(c)] = memo;
        left += Widths[c];
    }
}

TElasticComparisonReportForm::TElasticComparisonReportForm(QWidget* owner,
                                                           const TComparisonForm& source)
    : TElasticComparisonReportForm(owner) {
    Page.GraphQRLabel->Caption = TextOf(source.Widgets().ElasticityComboBox);
    Page.ValuesQRLabel->Caption =
        "Best Jump by " + TextOf(source.ElasticButtons->checkedButton()) + " Jump Height";
    CopyHeaderCaptions(source, Page);
    const QTableWidget& grid = *source.Widgets().ElasticStringGrid;
    // Each row appends one line to every memo, so lines with the same number belong to the same
    // test.
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            Memos[size_t(c)]->Add(views::CellText(grid, c, r));
    CopyComparisonChart(source.Widgets().CompareChart->Model(), Page.JumpsQRChart->Model());
}

TElasticComparisonReportForm::~TElasticComparisonReportForm() = default;

} // namespace comparison
