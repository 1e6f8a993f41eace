#pragma once

#include "reporting/ReportForm.h"

#include <string>

class QWidget;

namespace views {

class TGDAAnalyzeForm;

// The printed report of one general data acquisition: A4 portrait, the page header with logo,
// title and print time; the person and test information with, for a sum acquisition, the
// extremes of the sum in kilograms and newtons; the caption "Test Graph - " and the shown
// channel over the chart of the acquisition's curves; a page footer whose page number is not
// printed.
//
// A snapshot: the data constructor copies the view's edits and the curves of the channels the
// acquisition recorded as they stand; nothing is computed. The view (owner and source) must
// outlive the report, which is printed or previewed once and then destroyed. User-interface
// thread only.
class TGDAReportForm : public reporting::ReportForm {
public:
    // The layout with its design texts.
    explicit TGDAReportForm(QWidget* owner);
    TGDAReportForm(QWidget* owner, const TGDAAnalyzeForm& source, const std::string& title);
    ~TGDAReportForm();
    TGDAReportForm(const TGDAReportForm&) = delete;
    TGDAReportForm& operator=(const TGDAReportForm&) = delete;

    reporting::ReportBand* TitleQRBand = nullptr;
    reporting::ReportBand* PersonGroupQRBand = nullptr; // person and test information
    reporting::ReportBand* SumQRBand = nullptr;         // the sum block under them
    reporting::ReportBand* GraphQRBand = nullptr;
    reporting::ReportBand* PageFooterBand1 = nullptr;

    // Page header.
    reporting::ReportImage* QRImage1 = nullptr;
    reporting::ReportLabel* QRLabel1 = nullptr;
    reporting::ReportLabel* HeaderTestInfoQRLabel = nullptr;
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
    // The captions of height and weight, naming the units of their values.
    reporting::ReportLabel* HeightCaptionQRLabel = nullptr;
    reporting::ReportLabel* WeightCaptionQRLabel = nullptr;
    reporting::ReportLabel* QRLabel25 = nullptr; // test's name
    reporting::ReportLabel* TestDateQRLabel = nullptr;
    reporting::ReportLabel* TestTypeNameQRLabel = nullptr;
    reporting::ReportLabel* TestSupervisorQRLabel = nullptr;
    reporting::ReportMemo* TestAdditonalInfoQRMemo = nullptr;

    // The sum block: values, captions and ":" labels.
    reporting::ReportLabel* MaxKgQRLabel = nullptr;
    reporting::ReportLabel* MinKgQRLabel = nullptr;
    reporting::ReportLabel* MaxNQRLabel = nullptr;
    reporting::ReportLabel* MinNQRLabel = nullptr;
    reporting::ReportLabel* QRLabel5 = nullptr;  // "Max Sum [kg] ."
    reporting::ReportLabel* QRLabel8 = nullptr;  // "Min Sum [kg] .."
    reporting::ReportLabel* QRLabel6 = nullptr;  // "Max Sum [N] .."
    reporting::ReportLabel* QRLabel14 = nullptr; // "Min Sum [N] ..."
    reporting::ReportLabel* QRLabel7 = nullptr;
    reporting::ReportLabel* QRLabel10 = nullptr;
    reporting::ReportLabel* QRLabel12 = nullptr;
    reporting::ReportLabel* QRLabel33 = nullptr;

    reporting::ReportLabel* QRLabel2 = nullptr; // "Test Graph"
    reporting::ReportChart* JumpsQRChart = nullptr;
    reporting::ReportSysData* QRSysData2 = nullptr; // page number, not printed

private:
    void BuildInformation();
    void BuildData(const TGDAAnalyzeForm& source, const std::string& title);
};

} // namespace views
