#pragma once

#include "comparison/ComparisonCtrl.h"
#include "comparison/RecordComparison.h"

#include <QWidget>

#include <memory>

class QButtonGroup;

namespace charting {
class PointSeries;
} // namespace charting

namespace Ui {
class TComparePersonForm;
} // namespace Ui

namespace comparison {

// The comparison of the container's persons: one grid row and one chart point per person, the
// point at the person's height or weight (blue for men, red for women). It reads the persons
// through its controller's PersonList and never changes them; it has no export and no report.
//
// Ownership: created by the comparison controller, which owns it; the persons belong to the data
// manager. User-interface thread only.
class TComparePersonForm : public QWidget, public views::LowerPanelView {
    Q_OBJECT

public:
    explicit TComparePersonForm(QWidget* owner);
    TComparePersonForm(QWidget* owner, ComparisonCtrl* controller);
    ~TComparePersonForm() override;

    // The widgets as the form's .ui file names them (callers include "ui_TComparePersonForm.h").
    const Ui::TComparePersonForm& Widgets() const { return *ui_; }

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override;
    // Whether it found enough to compare (it said so itself otherwise).
    bool Built() const { return built_; }

    void FillGrid();
    void FillChart();
    void FillHeader();

    void ShowValuesCheckBoxClick();
    void PersonStringGridSelectCell(int row);
    void PersonChartClickSeries(const QPoint& position);
    // Item 0 charts the heights, item 1 the weights; the grid and header stay.
    void RadioGroupClicked();

    charting::PointSeries* PointSeries() const { return chart_->Points(); }
    charting::PointSeries* HighLightSeries() const { return chart_->Highlight(); }

    ComparisonCtrl* Controller = nullptr;

    // The radio group's items, numbered from 0.
    QButtonGroup* SelectButtons = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUpForm();

    std::unique_ptr<RecordChart> chart_;
    bool built_ = false;
    std::unique_ptr<Ui::TComparePersonForm> ui_;
};

} // namespace comparison
