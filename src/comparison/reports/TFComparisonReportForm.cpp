/*
 * Prints fatigue tests line by line, with the parts of each test spread over as many tables as
 * they need. QuickRepBeforePrint starts a pass, and QuickRepNeedData fills one line per call until
 * it returns false. Row 0 of rows_ holds the headings and the later rows the tests; columns 0 and
 * 1 are owner and created, and the parts follow. printed_ counts lines over all tables, and the
 * table, line and first part are worked out from it.
 */
#include "comparison/reports/TFComparisonReportForm.h"

#include "charting/ChartWidget.h"
#include "comparison/TComparisonFatigueForm.h"
#include "ui_TComparisonFatigueForm.h"

#include <algorithm>

namespace comparison {

namespace {

// The table's columns in millimetres, left to right, over the 190 mm of the page.
const std::vector<double> Widths = {35, 35, 15, 15, 15, 15, 15, 15, 15, 15};
// Space between a table and the continued one below it.
constexpr double ContinuedGap = 5;

// Yields an empty text outside the table, so short rows and the empty table of a report without a
// source need no checks in the callers.
std::string CellOf(const Cells& rows, size_t row, size_t column) {
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : std::string();
}

} // namespace

TFComparisonReportForm::TFComparisonReportForm(QWidget* owner) : ReportForm(owner) {
    Page = AddComparisonReportPage(QuickRep, QPageLayout::Portrait);
    const std::vector<std::string> headings = {"Owner", "Created"};
    ContinuedQRBand = QuickRep.AddBand(reporting::ReportBand::Kind::SubDetail, 6 + ContinuedGap);
    ContinuedHeadings = AddTableHeadings(QuickRep, *ContinuedQRBand, Widths, headings);
    // The band is made 5 mm higher and its headings move down by as much, so the gap lies above
    // them.
    for (reporting::ReportLabel* label : ContinuedHeadings)
        label->Rect.translate(0, ContinuedGap);
    ContinuedQRBand->BeforePrint = [this](int) { return continuedNext_; };
    // At a page's top the page's own headings, set to the continued parts, head the table.
    ContinuedQRBand->RepeatsColumnHeader = true;
    Table = AddComparisonReportTable(QuickRep, Widths, headings);
    ShowHeadings(Table.Headings, 0);
    QuickRep.BeforePrint = [this] { QuickRepBeforePrint(); };
    QuickRep.NeedData = [this] { return QuickRepNeedData(); };
}

TFComparisonReportForm::TFComparisonReportForm(QWidget* owner, const TComparisonFatigueForm& source)
    : TFComparisonReportForm(owner) {
    source_ = &source;
    rows_ = source.Table();
    // The layout constructor hid every part column because rows_ was still empty; now the first
    // eight can be shown.
    ShowHeadings(Table.Headings, 0);
    CopyHeaderCaptions(source.Widgets().Label1, source.Widgets().TypeLabel,
                       source.Widgets().OwnerLabel, source.Widgets().FromLabel, Page);
    Page.GraphQRLabel->Caption = TextOf(source.Widgets().SortComboBox);
    Page.ValuesQRLabel->Caption = TextOf(source.Widgets().NumberOfItemsLabel);
    CopyTableReportChart(source.Widgets().CompareChart->Model(), Page.JumpsQRChart->Model());
}

TFComparisonReportForm::~TFComparisonReportForm() = default;

int TFComparisonReportForm::Parts() const {
    return rows_.empty() ? 0 : std::max(0, int(rows_.front().size()) - 2);
}

void TFComparisonReportForm::ShowHeadings(std::vector<reporting::ReportLabel*>& headings,
                                          int firstPart) const {
    for (int k = 0; k < PartColumns; ++k) {
        reporting::ReportLabel* label = headings[size_t(k + 2)];
        label->Enabled = firstPart + k < Parts();
        label->Caption = CellOf(rows_, 0, size_t(firstPart + k + 2));
    }
}

void TFComparisonReportForm::QuickRepBeforePrint() {
    if (source_)
        rows_ = source_->Table();
    printed_ = 0;
    continuedNext_ = false;
    ShowHeadings(Table.Headings, 0);
}

bool TFComparisonReportForm::QuickRepNeedData() {
    const int tests = std::max(0, int(rows_.size()) - 1);
    // Rounded up, and at least one so that tests without parts still print: 10 parts give (10 + 7)
    // / 8 = 2 tables.
    const int tables = std::max(1, (Parts() + PartColumns - 1) / PartColumns);
    if (tests == 0 || printed_ >= tests * tables)
        return false;
    const int table = printed_ / tests;
    const int line = printed_ % tests;
    const int firstPart = table * PartColumns;
    continuedNext_ = table > 0 && line == 0;
    if (continuedNext_)
        ShowHeadings(ContinuedHeadings, firstPart);
    // A page that this line starts heads its table with the parts the line shows.
    ShowHeadings(Table.Headings, firstPart);
    PrepareTableLine(Table, line, printed_ == 0);
    const size_t row = size_t(line + 1);
    Table.Cells[0]->Caption = CellOf(rows_, row, 0);
    Table.Cells[1]->Caption = CellOf(rows_, row, 1);
    for (int k = 0; k < PartColumns; ++k) {
        reporting::ReportLabel* cell = Table.Cells[size_t(k + 2)];
        cell->Enabled = firstPart + k < Parts();
        cell->Caption = CellOf(rows_, row, size_t(firstPart + k + 2));
    }
    ++printed_;
    return true;
}

} // namespace comparison
