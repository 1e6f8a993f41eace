/*
 * Picks the steps that turn the shared layout into a standard or a drop report, or into a bare
 * layout when no source is given.
 */
#include "comparison/reports/TStandardComparisonReportForm.h"

namespace comparison {

TStandardComparisonReportForm::TStandardComparisonReportForm(QWidget* owner)
    : TComparisonReportForm(owner) {}

TStandardComparisonReportForm::TStandardComparisonReportForm(QWidget* owner,
                                                             const TComparisonForm& source)
    : TComparisonReportForm(owner) {
    BuildData(source);
}

TDropComparisonReportForm::TDropComparisonReportForm(QWidget* owner)
    : TComparisonReportForm(owner) {
    UseDropLayout();
}

TDropComparisonReportForm::TDropComparisonReportForm(QWidget* owner, const TComparisonForm& source)
    : TComparisonReportForm(owner) {
    UseDropLayout();
    BuildData(source);
    // Adds the lines of the two drop columns, which BuildData does not fill.
    FillDropColumns(source);
}

} // namespace comparison
