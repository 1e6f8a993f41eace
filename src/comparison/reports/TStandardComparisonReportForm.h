#pragma once

#include "comparison/reports/TComparisonReportForm.h"

namespace comparison {

// The comparison report of counter movement and squat tests: the shared layout and data.
class TStandardComparisonReportForm : public TComparisonReportForm {
public:
    explicit TStandardComparisonReportForm(QWidget* owner);
    TStandardComparisonReportForm(QWidget* owner, const TComparisonForm& source);
};

// The comparison report of drop tests: the flight-to-contact ratio and the reactive strength
// index of every test beside its other values, without the force recruitment columns.
class TDropComparisonReportForm : public TComparisonReportForm {
public:
    explicit TDropComparisonReportForm(QWidget* owner);
    TDropComparisonReportForm(QWidget* owner, const TComparisonForm& source);
};

} // namespace comparison
