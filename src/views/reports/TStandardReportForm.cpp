/*
 * Lays out the report's table, then fills it from the view, in that order.
 */
#include "views/reports/TStandardReportForm.h"

namespace views {

TStandardReportForm::TStandardReportForm(QWidget* owner, std::vector<Analysis*> analyses,
                                         const TAnalyzeForm& source, const std::string& title)
    : TReportForm(owner) {
    // Called from the body, since the memo members' null initializers run after the base
    // constructor and would wipe pointers set there.
    BuildResultsTable({
        {"Contraction Time (ms)", &ContractionTimeQRMemo, 12},
        {"Flight Time / Contraction Time", &FlightContractionTimeQRMemo, 13},
        {"Jump Height by Takeoff Velocity / Contraction Time", &JHContractionQRMemo, 14},
        {"Flight Time / Contraction Time % of Baseline", &FTCTQRMemo, 15},
    });
    BuildData(analyses, source, title);
}

} // namespace views
