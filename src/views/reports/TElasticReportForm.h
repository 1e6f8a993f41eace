#pragma once

#include "reporting/ReportForm.h"

#include <string>

class QWidget;

namespace views {

class TElasticAnalyzeForm;

// The printed report of one elasticity test: A4 landscape, the page header with logo, title and
// print time; the person and test information, the criterion the view chose its jumps by, the
// results of the counter movement and the squat jump with the elasticity percentages under
// them; the chart of both curves across the middle of the page; a page footer whose page number
// is not printed.
//
// A snapshot: the data constructor copies the view's captions, grid cells and chart as they
// stand; nothing is computed. The view (owner and source) must outlive the report, which is
// printed or previewed once and then destroyed. User-interface thread only.
class TElasticReportForm : public reporting::ReportForm {
public:
    // The layout with its design texts.
    explicit TElasticReportForm(QWidget* owner);
    TElasticReportForm(QWidget* owner, const TElasticAnalyzeForm& source, const std::string& title);
    ~TElasticReportForm();
    TElasticReportForm(const TElasticReportForm&) = delete;
    TElasticReportForm& operator=(const TElasticReportForm&) = delete;

    reporting::ReportBand* TitleQRBand = nullptr;
    reporting::ReportBand* PersonGroupQRBand = nullptr; // person and test information
    reporting::ReportBand* ResultsQRBand = nullptr;     // the results under them
    reporting::ReportBand* GraphQRBand = nullptr;
    reporting::ReportBand* PageFooterBand1 = nullptr;

    // Page header.
    reporting::ReportImage* QRImage1 = nullptr;
    reporting::ReportLabel* QRLabel1 = nullptr;
    reporting::ReportLabel* HeaderQRLabel = nullptr;
    reporting::ReportLabel* QRLabel3 = nullptr;
    reporting::ReportSysData* QRSysData1 = nullptr;
    reporting::ReportShape* QRShape1 = nullptr;

    // Person and test information.
    reporting::ReportLabel* QRLabel17 = nullptr; // person's name
    reporting::ReportLabel* BirthDateQRLabel = nullptr;
    reporting::ReportLabel* GroupNameQRLabel = nullptr;
    reporting::ReportLabel* SexQRLabel = nullptr;
    reporting::ReportLabel* QRLabel23 = nullptr; // height
    reporting::ReportLabel* WeightQRLabel = nullptr;
    reporting::ReportLabel* QRLabel25 = nullptr; // test's name
    reporting::ReportLabel* TestDateQRLabel = nullptr;
    reporting::ReportLabel* TestSupervisorQRLabel = nullptr;
    reporting::ReportLabel* TestWeightQRLabel = nullptr;
    reporting::ReportLabel* TestWeightCaptionQRLabel = nullptr; // names the value's unit
    reporting::ReportMemo* TestAdditonalInfoQRMemo = nullptr;
    reporting::ReportLabel* SelectionQRLabel = nullptr;

    // The results table, left to right: two lines each, the counter movement and the squat
    // jump; then the elasticity row.
    reporting::ReportLabel* QRLabel10 = nullptr;    // "Results"
    reporting::ReportLabel* Jump1QRLabel = nullptr; // "Name"
    reporting::ReportMemo* NameMemo = nullptr;
    reporting::ReportMemo* JH1QRMemo = nullptr;
    reporting::ReportMemo* JH2QRMemo = nullptr;
    reporting::ReportMemo* TakeoffQRMemo = nullptr;
    reporting::ReportMemo* MaxPowerQRMemo = nullptr;
    reporting::ReportMemo* MaxForceQRMemo = nullptr;
    reporting::ReportMemo* MaxImpulseQRMemo = nullptr;
    reporting::ReportMemo* NKgQRMemo = nullptr;
    reporting::ReportLabel* QRLabel4 = nullptr; // "Elasticity %"
    reporting::ReportLabel* Elastic1QRLabel = nullptr;
    reporting::ReportLabel* Elastic2QRLabel = nullptr;

    reporting::ReportChart* JumpsQRChart = nullptr;
    reporting::ReportSysData* QRSysData2 = nullptr; // page number, not printed

private:
    void BuildInformation();
    void BuildData(const TElasticAnalyzeForm& source, const std::string& title);
};

} // namespace views
