#pragma once

#include "reporting/ReportForm.h"

#include <string>
#include <vector>

class Analysis;
class QTableWidget;
class QWidget;

namespace views {

class TAnalyzeForm;

// The printed report of one counter movement, squat or drop jump test: A4 landscape, the page
// header with logo, title and print time; the person and test information with the results
// table (one memo per column, the average row first, then the jumps); the force recruitment
// block and the chart of the curves; a page footer whose page number is not printed.
//
// A snapshot: the data constructor of a kind copies the view's captions, grid cells and chart
// series as they stand and asks the analyses for four recruitment values per jump; nothing
// else is computed. The view (owner and source) must outlive the report, which is printed or
// previewed once and then destroyed. User-interface thread only.
class TReportForm : public reporting::ReportForm {
public:
    virtual ~TReportForm();
    TReportForm(const TReportForm&) = delete;
    TReportForm& operator=(const TReportForm&) = delete;

    reporting::ReportBand* TitleQRBand = nullptr;
    reporting::ReportBand* PersonGroupQRBand = nullptr; // person and test information
    reporting::ReportBand* ResultsQRBand = nullptr;     // the results table under them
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
    reporting::ReportLabel* Drop1QRLabel = nullptr;
    reporting::ReportLabel* Drop2QRLabel = nullptr;
    reporting::ReportLabel* Drop3QRLabel = nullptr;
    reporting::ReportMemo* TestAdditonalInfoQRMemo = nullptr;

    // The results table, left to right.
    reporting::ReportLabel* QRLabel10 = nullptr; // "Results"
    reporting::ReportMemo* NameMemo = nullptr;
    reporting::ReportMemo* JH1QRMemo = nullptr;
    reporting::ReportMemo* JH2QRMemo = nullptr;
    reporting::ReportMemo* TakeoffQRMemo = nullptr;
    reporting::ReportMemo* MaxPowerQRMemo = nullptr;
    reporting::ReportMemo* MaxForceQRMemo = nullptr;
    reporting::ReportMemo* MaxImpulseQRMemo = nullptr;
    reporting::ReportMemo* NKgQRMemo = nullptr;
    reporting::ReportMemo* StartingQRMemo = nullptr;
    reporting::ReportMemo* FlightTimeQRMemo = nullptr;
    reporting::ReportMemo* AverageForceQRMemo = nullptr;
    reporting::ReportMemo* AveragePowerQRMemo = nullptr;

    // The force recruitment block and the chart.
    reporting::ReportLabel* QRLabel12 = nullptr; // "Vudud Recruitement"
    reporting::ReportMemo* RecruitmentNameMemo = nullptr;
    reporting::ReportMemo* MS030QRMemo = nullptr;
    reporting::ReportMemo* MS3060QRMemo = nullptr;
    reporting::ReportMemo* MS6090QRMemo = nullptr;
    reporting::ReportMemo* N030QRMemo = nullptr;
    reporting::ReportMemo* N3060QRMemo = nullptr;
    reporting::ReportMemo* N6090QRMemo = nullptr;
    reporting::ReportLabel* MaxRecrTimeQRLabel = nullptr;
    reporting::ReportMemo* MaxNQRMemo = nullptr;
    reporting::ReportLabel* ForceNQRLabel = nullptr;
    reporting::ReportMemo* TimeNQRMemo = nullptr;
    reporting::ReportMemo* RateNQRMemo = nullptr;
    reporting::ReportLabel* ForcePercQRLabel = nullptr;
    reporting::ReportMemo* TimePercQRMemo = nullptr;
    reporting::ReportMemo* RatePercQRMemo = nullptr;
    reporting::ReportChart* JumpsQRChart = nullptr;

    reporting::ReportSysData* QRSysData2 = nullptr; // page number, not printed

protected:
    // A result column: its heading and the cell column of the view's result grid it shows.
    struct ResultColumn {
        std::string heading;
        reporting::ReportMemo** memo;
        int gridColumn;
    };

    // The shared layout; the kind adds its results table with BuildResultsTable.
    explicit TReportForm(QWidget* owner);
    // The twelve columns every kind prints, then the kind's own at their right, spread over the
    // width of the page.
    void BuildResultsTable(const std::vector<ResultColumn>& ownColumns);
    // The data construction every kind runs (see the class comment).
    void BuildData(const std::vector<Analysis*>& analyses, const TAnalyzeForm& source,
                   const std::string& title);
    // The elements of the force recruitment block, for a kind that leaves it out.
    const std::vector<reporting::ReportElement*>& RecruitmentBlock() const { return recruitment_; }

private:
    void BuildPageHeader();
    void BuildInformation();
    void BuildGraphBand();
    void FillRecruitment(const std::vector<Analysis*>& analyses, const TAnalyzeForm& source);

    std::vector<std::pair<reporting::ReportMemo*, int>> resultColumns_;
    std::vector<reporting::ReportElement*> recruitment_;
};

// The text of a grid cell; empty where the grid holds no item.
std::string CellText(const QTableWidget& grid, int column, int row);

} // namespace views
