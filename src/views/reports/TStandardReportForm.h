#pragma once

#include "views/reports/TReportForm.h"

namespace views {

// The report of a counter movement or squat test: the common results table with four
// contraction-time columns at its right; the force recruitment block in the left half of the
// graph band, the chart in its right half.
class TStandardReportForm : public TReportForm {
public:
    TStandardReportForm(QWidget* owner, std::vector<Analysis*> analyses, const TAnalyzeForm& source,
                        const std::string& title);

    reporting::ReportMemo* ContractionTimeQRMemo = nullptr;
    reporting::ReportMemo* FlightContractionTimeQRMemo = nullptr;
    reporting::ReportMemo* JHContractionQRMemo = nullptr;
    reporting::ReportMemo* FTCTQRMemo = nullptr;
};

} // namespace views
