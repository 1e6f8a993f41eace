#pragma once

#include "comparison/ComparisonCtrl.h"
#include "comparison/RecordComparison.h"

#include <QWidget>

#include <memory>

namespace charting {
class PointSeries;
} // namespace charting

namespace Ui {
class TCompareGroupForm;
} // namespace Ui

namespace comparison {

// The comparison of the container's groups: one grid row and one chart point per group, the
// point at the group's number of persons. It reads the groups through its controller's
// GroupList and never changes them; it has no export and no report.
//
// Ownership: created by the comparison controller, which owns it; the groups belong to the data
// manager. User-interface thread only.
class TCompareGroupForm : public QWidget, public views::LowerPanelView {
    Q_OBJECT

public:
    explicit TCompareGroupForm(QWidget* owner);
    TCompareGroupForm(QWidget* owner, ComparisonCtrl* controller);
    ~TCompareGroupForm() override;

    // The widgets as the form's .ui file names them (callers include "ui_TCompareGroupForm.h").
    const Ui::TCompareGroupForm& Widgets() const { return *ui_; }

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override;
    // Whether it found enough to compare (it said so itself otherwise).
    bool Built() const { return built_; }

    void FillGrid();
    void FillChart();
    void FillHeader();

    void ShowValuesCheckBoxClick();
    void GroupStringGridSelectCell(int row);
    void PersonChartClickSeries(const QPoint& position);
    void HeaderPanelClick();

    charting::PointSeries* PointSeries() const { return chart_->Points(); }
    charting::PointSeries* HighLightSeries() const { return chart_->Highlight(); }

    ComparisonCtrl* Controller = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetUpForm();

    std::unique_ptr<RecordChart> chart_;
    bool built_ = false;
    std::unique_ptr<Ui::TCompareGroupForm> ui_;
};

} // namespace comparison
