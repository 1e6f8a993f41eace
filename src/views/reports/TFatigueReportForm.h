#pragma once

#include "reporting/ReportForm.h"

#include <array>
#include <string>

class QWidget;

namespace views {

class TFatigueAnalysisForm;

// The printed report of one fatigue test: A4 landscape; the page header with logo, title and
// print time; the person and test information with the jump chart, the balance chart and
// their legend; the headings of the summary table (first page only) and one row per summary
// row of the view, light blue and white in turn; then the twelve summary charts, three rows of
// four, one per summary value.
//
// The data constructor copies the view's captions and charts, and has the view rebuild its
// summary chart once per value to copy all twelve: the view is left showing the last value
// ("Flight-Contact Ratio"). The summary rows are read from the view's table while the report
// prints, so the view (owner and source) must stay unchanged and outlive the report, which is
// printed or previewed once (the preview is modal) and then destroyed. User-interface thread
// only.
class TFatigueReportForm : public reporting::ReportForm {
public:
    TFatigueReportForm(QWidget* owner, TFatigueAnalysisForm& source);
    ~TFatigueReportForm();
    TFatigueReportForm(const TFatigueReportForm&) = delete;
    TFatigueReportForm& operator=(const TFatigueReportForm&) = delete;

    reporting::ReportBand* TitleQRBand = nullptr;
    reporting::ReportBand* QRBand2 = nullptr;            // test information
    reporting::ReportBand* ChartsQRBand = nullptr;       // the two charts under it
    reporting::ReportBand* QRBand1 = nullptr;            // summary headings
    reporting::ReportBand* SummaryQRSubDetail = nullptr; // one summary row
    reporting::ReportBand* PersonGroupQRBand = nullptr;  // the twelve summary charts

    reporting::ReportLabel* HeaderQRLabel = nullptr;
    reporting::ReportLabel* QRLabel17 = nullptr; // person
    reporting::ReportLabel* BirthDateQRLabel = nullptr;
    reporting::ReportLabel* GroupNameQRLabel = nullptr;
    reporting::ReportLabel* SexQRLabel = nullptr;
    reporting::ReportLabel* QRLabel23 = nullptr; // height
    reporting::ReportLabel* WeightQRLabel = nullptr;
    reporting::ReportLabel* TestWeightQRLabel = nullptr;
    reporting::ReportLabel* QRLabel25 = nullptr; // test's name
    reporting::ReportLabel* TestDateQRLabel = nullptr;
    reporting::ReportLabel* TestSupervisorQRLabel = nullptr;
    reporting::ReportLabel* JumpCountQRLabel = nullptr;
    reporting::ReportMemo* TestAdditonalInfoQRMemo = nullptr;
    reporting::ReportChart* JumpsQRChart = nullptr;
    reporting::ReportChart* BalanceQRChart = nullptr;
    reporting::ReportLabel* PartTypeQRLabel = nullptr;

    // The fourteen cells of a summary row, left to right.
    std::array<reporting::ReportLabel*, 14> RowLabels{};
    // The summary charts in printing order; chart k shows summary value k.
    std::array<reporting::ReportChart*, 12> SummaryCharts{};

    // The summary rows printed so far in the current pass.
    int RowCounter() const { return row_; }

private:
    void BuildPageHeader();
    void BuildInformation();
    void BuildSummaryTable();
    void BuildSummaryCharts();
    void BuildData();
    bool NeedData();

    TFatigueAnalysisForm& source_;
    int row_ = 0;
};

} // namespace views
