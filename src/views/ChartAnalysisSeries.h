#pragma once

#include "analysis/AnalysisSeries.h"

namespace charting {
class Series;
}

namespace views {

// A chart series handed to an analysis: the view's chart owns the series and the view owns
// this handle, so both go with the view; the analysis keeps a weak handle only.
class ChartAnalysisSeries : public AnalysisSeries {
public:
    explicit ChartAnalysisSeries(charting::Series* series) : series_(series) {}

    charting::Series* Series() const { return series_; }

    void Clear() override;
    void AddXY(double x, double y) override;
    bool Active() const override;
    void SetActive(bool active) override;
    // The analysis goes: its curve leaves the chart.
    void Release() override;

private:
    charting::Series* series_;
};

} // namespace views
