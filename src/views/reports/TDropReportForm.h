#pragma once

#include "views/reports/TReportForm.h"

namespace views {

// The report of a drop jump test: the common results table with the flight-to-contact ratio
// and the reactive strength index at its right; no force recruitment block (its memos are
// filled but not printed); the chart across most of the graph band.
class TDropReportForm : public TReportForm {
public:
    TDropReportForm(QWidget* owner, std::vector<Analysis*> analyses, const TAnalyzeForm& source,
                    const std::string& title);

    reporting::ReportMemo* FtCQRMemo = nullptr;
    reporting::ReportMemo* RSIQRMemo = nullptr;
};

} // namespace views
