/*
 * Forwards each call to the chart series given at construction, storing no points or flag here, so
 * that series must outlive every call.
 */
#include "views/ChartAnalysisSeries.h"

#include "charting/Series.h"

namespace views {

void ChartAnalysisSeries::Clear() {
    series_->Clear();
}

void ChartAnalysisSeries::AddXY(double x, double y) {
    series_->AddXY(x, y);
}

bool ChartAnalysisSeries::Active() const {
    return series_->Visible();
}

void ChartAnalysisSeries::SetActive(bool active) {
    series_->SetVisible(active);
}

void ChartAnalysisSeries::Release() {
    series_->Clear();
    series_->SetVisible(false);
}

} // namespace views
