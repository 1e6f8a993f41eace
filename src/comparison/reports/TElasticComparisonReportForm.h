#pragma once

#include "comparison/reports/ComparisonReportParts.h"
#include "reporting/ReportForm.h"

#include <array>

class QWidget;

namespace comparison {

// The printed report of a comparison of elasticity tests: A4 landscape, the page header on
// every page; the first page with the view's header captions, the graphed percentage, the best
// jump criterion and the chart; then, from a new page, one table of every test (number, name,
// owner, created and the two elasticity percentages) that continues onto further pages below
// its headings.
//
// A snapshot of the view's captions, grid cells and chart points; the view (owner and source)
// must outlive the report, which is printed or previewed once and then destroyed.
// User-interface thread only.
class TElasticComparisonReportForm : public reporting::ReportForm {
public:
    enum Column { Number, Name, Owner, Created, JHPer1, JHPer2, ColumnCount };

    // The layout with its design texts.
    explicit TElasticComparisonReportForm(QWidget* owner);
    TElasticComparisonReportForm(QWidget* owner, const TComparisonForm& source);
    ~TElasticComparisonReportForm();
    TElasticComparisonReportForm(const TElasticComparisonReportForm&) = delete;
    TElasticComparisonReportForm& operator=(const TElasticComparisonReportForm&) = delete;

    ComparisonReportPage Page;
    reporting::ReportBand* PersonGroupQRBand = nullptr;
    reporting::ReportLabel* ElasticityTitle = nullptr; // "Elasticity % by"
    std::array<reporting::ReportLabel*, ColumnCount> Headings{};
    std::array<reporting::ReportMemo*, ColumnCount> Memos{};
};

} // namespace comparison
