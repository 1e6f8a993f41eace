/*
 * Extends the layout that the base constructor has already built, and calls BuildData last, so
 * that the added result columns exist and the chart has its final width when the data arrives.
 */
#include "views/reports/TDropReportForm.h"

namespace views {

TDropReportForm::TDropReportForm(QWidget* owner, std::vector<Analysis*> analyses,
                                 const TAnalyzeForm& source, const std::string& title)
    : TReportForm(owner) {
    BuildResultsTable({
        {"Flight to Contact Ratio", &FtCQRMemo, 12},
        {"RSI (mm/ms)", &RSIQRMemo, 13},
    });
    for (reporting::ReportElement* element : RecruitmentBlock())
        element->Enabled = false;
    JumpsQRChart->Rect = QRectF(10, 0, 257, JumpsQRChart->Rect.height());
    BuildData(analyses, source, title);
}

} // namespace views
