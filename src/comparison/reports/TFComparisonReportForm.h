#pragma once

#include "comparison/ComparisonTexts.h"
#include "comparison/reports/ComparisonReportParts.h"
#include "reporting/ReportForm.h"

#include <vector>

class QWidget;

namespace comparison {

class TComparisonFatigueForm;

// The printed report of a comparison of fatigue tests: A4 portrait, the page header on every
// page; the first page with the view's header captions, the graphed parameter, the number of
// tests and the chart; from the second page one table line per compared test (owner, created
// and the part means) under the column headings, which repeat at the top of every page.
//
// The table holds eight part columns side by side; the parts past the eighth continue below, in
// further tables of the next eight parts with Owner and Created repeated, so every part prints.
//
// The captions and the chart are a snapshot taken at construction; the lines are read from the
// view's table while printing, so the view (owner and source) must stay unchanged and outlive
// the report, which is printed or previewed once and then destroyed. User-interface thread only.
class TFComparisonReportForm : public reporting::ReportForm {
public:
    static constexpr int PartColumns = 8;

    // The layout with its design texts; the part columns hidden.
    explicit TFComparisonReportForm(QWidget* owner);
    TFComparisonReportForm(QWidget* owner, const TComparisonFatigueForm& source);
    ~TFComparisonReportForm();
    TFComparisonReportForm(const TFComparisonReportForm&) = delete;
    TFComparisonReportForm& operator=(const TFComparisonReportForm&) = delete;

    ComparisonReportPage Page;
    // Columns: Owner, Created, then part columns 1 to 8.
    ComparisonReportTable Table;
    // The headings above a continued table of further parts.
    reporting::ReportBand* ContinuedQRBand = nullptr;
    std::vector<reporting::ReportLabel*> ContinuedHeadings;

private:
    // Every pass starts from the first line, with the view's table as it is.
    void QuickRepBeforePrint();
    // Fills the next line: every test row of the table for parts 1 to 8, then again for each
    // further eight parts.
    bool QuickRepNeedData();
    // The headings of the table of parts from `firstPart` (from 0) on, the others hidden.
    void ShowHeadings(std::vector<reporting::ReportLabel*>& headings, int firstPart) const;
    int Parts() const;

    const TComparisonFatigueForm* source_ = nullptr;
    Cells rows_;
    int printed_ = 0;
    bool continuedNext_ = false;
};

} // namespace comparison
