#pragma once

#include "comparison/reports/ComparisonReportParts.h"
#include "reporting/ReportForm.h"

class QTableWidget;
class QWidget;

namespace comparison {

class TComparisonGDAForm;

// The printed report of a comparison of general data acquisitions: A4 portrait, the page header
// on every page; the first page with the view's header captions, the graphed value, the number
// of tests and the chart; from the second page one table line per compared test (number, name,
// owner, created, the extremes in kilograms and newtons) under the column headings, which repeat
// at the top of every page.
//
// The captions and the chart are a snapshot taken at construction; the lines are read from the
// view's grid while printing, so the view (owner and source) must stay unchanged and outlive the
// report, which is printed or previewed once and then destroyed. User-interface thread only.
class TGDAComparisonReportForm : public reporting::ReportForm {
public:
    enum Column { Index, TestName, Owner, Created, MaxKg, MinKg, MaxN, MinN, ColumnCount };

    // The layout with its design texts.
    explicit TGDAComparisonReportForm(QWidget* owner);
    TGDAComparisonReportForm(QWidget* owner, const TComparisonGDAForm& source);
    ~TGDAComparisonReportForm();
    TGDAComparisonReportForm(const TGDAComparisonReportForm&) = delete;
    TGDAComparisonReportForm& operator=(const TGDAComparisonReportForm&) = delete;

    ComparisonReportPage Page;
    ComparisonReportTable Table;

private:
    // Every pass starts from the first row.
    void QuickRepBeforePrint();
    // Fills the next line from the grid; the grid's last row, which the view leaves empty, is
    // not printed.
    bool QuickRepNeedData();

    const QTableWidget* grid_ = nullptr;
    int printed_ = 0;
};

} // namespace comparison
