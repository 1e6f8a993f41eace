/*
 * Prints one line per compared test, read straight from the view's grid while the report runs. The
 * constructor with a source copies captions and chart at once but keeps only a pointer to the
 * grid. QuickRepBeforePrint sets the row counter back for each pass, and QuickRepNeedData fills
 * the table's cells row by row until it returns false.
 */
#include "comparison/reports/TGDAComparisonReportForm.h"

#include "charting/ChartWidget.h"
#include "comparison/TComparisonGDAForm.h"
#include "ui_TComparisonGDAForm.h"
#include "views/reports/TReportForm.h"

#include <QTableWidget>

namespace comparison {

namespace {

// The table's columns in millimetres, left to right, over the 190 mm of the page.
const std::vector<double> Widths = {10, 45, 35, 32, 17, 17, 17, 17};
// In the order of the grid's columns, since QuickRepNeedData copies grid column c to table column
// c.
const std::vector<std::string> Headings = {"#",        "Test Name", "Owner",   "Created",
                                           "Max (kg)", "Min (kg)",  "Max (N)", "Min (N)"};

} // namespace

TGDAComparisonReportForm::TGDAComparisonReportForm(QWidget* owner) : ReportForm(owner) {
    Page = AddComparisonReportPage(QuickRep, QPageLayout::Portrait);
    Table = AddComparisonReportTable(QuickRep, Widths, Headings);
    QuickRep.BeforePrint = [this] { QuickRepBeforePrint(); };
    QuickRep.NeedData = [this] { return QuickRepNeedData(); };
}

TGDAComparisonReportForm::TGDAComparisonReportForm(QWidget* owner, const TComparisonGDAForm& source)
    : TGDAComparisonReportForm(owner) {
    grid_ = source.Widgets().DataStringGrid;
    CopyHeaderCaptions(source.Widgets().Label29, source.Widgets().TypeLabel,
                       source.Widgets().OwnerLabel, source.Widgets().FromLabel, Page);
    Page.GraphQRLabel->Caption = TextOf(source.Widgets().SortComboBox);
    Page.ValuesQRLabel->Caption = TextOf(source.Widgets().NumberOfItemsLabel);
    CopyTableReportChart(source.Widgets().CompareChart->Model(), Page.JumpsQRChart->Model());
}

TGDAComparisonReportForm::~TGDAComparisonReportForm() = default;

void TGDAComparisonReportForm::QuickRepBeforePrint() {
    printed_ = 0;
}

bool TGDAComparisonReportForm::QuickRepNeedData() {
    // A grid of 4 rows prints rows 0 to 2. Without a grid, as after the layout constructor alone,
    // no line is printed; an empty grid ends here too.
    if (!grid_ || printed_ + 1 >= grid_->rowCount())
        return false;
    PrepareTableLine(Table, printed_, printed_ == 0);
    for (int c = 0; c < ColumnCount; ++c)
        Table.Cells[size_t(c)]->Caption = views::CellText(*grid_, c, printed_);
    ++printed_;
    return true;
}

} // namespace comparison
