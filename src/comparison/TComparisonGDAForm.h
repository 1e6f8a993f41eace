#pragma once

#include "comparison/ComparisonCtrl.h"
#include "comparison/RecordComparison.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKyvBDataManager;
class CKyvFGDATest;
class CKyvGroup;
class CKyvPerson;
class QLabel;

namespace charting {
class PointSeries;
} // namespace charting

namespace Ui {
class TComparisonGDAForm;
} // namespace Ui

namespace comparison {

// The comparison of general data acquisitions of the summed force (kind code 9): per test its
// largest and smallest force in kilograms and newtons, one grid row and one chart point of the
// chosen value each, the export text, and Analyze for the selected test. The tests come from a
// person, the persons of a group, or the list its controller picked (sources 2 and 3).
//
// Rows: row i, point i and results record i belong to test i; the grid has one more row, left
// empty. A test is compared by its first recording that is not raw and has samples; a test
// without one is left out. A rebuild replaces the rows only when it found at least two tests;
// otherwise it says so and the rows shown stay.
//
// Ownership: created by its controller, which owns it; the tests belong to the data manager.
// User-interface thread only.
class TComparisonGDAForm : public QWidget, public views::LowerPanelView {
    Q_OBJECT

public:
    explicit TComparisonGDAForm(QWidget* owner);
    // The tests of the person (source Person) or of the group's persons (source Group).
    TComparisonGDAForm(QWidget* owner, CKyvGroup* group, CKyvPerson* person,
                       ComparisonSource source, CKyvBDataManager* dataManager,
                       ComparisonCtrl* controller);
    // The tests of the controller's list (sources Container and SearchResults).
    TComparisonGDAForm(QWidget* owner, ComparisonSource source, CKyvBDataManager* dataManager,
                       ComparisonCtrl* controller);
    ~TComparisonGDAForm() override;

    // The widgets as the form's .ui file names them (callers include "ui_TComparisonGDAForm.h").
    const Ui::TComparisonGDAForm& Widgets() const { return *ui_; }

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override;
    // Whether it found enough to compare (it said so itself otherwise).
    bool Built() const { return built_; }
    bool OffersSpss() const override { return true; }
    // The same text in every style; it also replaces the clipboard's text.
    std::string GetExportText(const std::string& style) override;
    // Prints the comparison's report, or previews it when `preview` is 1.
    void PrintReport(int preview) override;

    // True when the new rows replaced the shown ones (at least two tests were found).
    bool Rebuild();
    // Loads the test's recordings when it holds none and appends its results; false, with the
    // test left out, when it has no recording to compare or cannot be read ("Analyze error").
    bool ComputeExtremes(CKyvFGDATest* test, std::vector<GDAResults>& into);
    void FillGrid();
    void FillChart();
    void FillHeader();

    void DataStringGridSelectCell(int row);
    void CompareChartClickSeries(const QPoint& position);
    void CompareChartMouseMove(const QPoint& position);
    void SortComboBoxChange();
    void AnalyzeBitBtnClick();
    void HeaderPanelClick();

    const std::vector<CKyvFGDATest*>& Tests() const { return tests_; }
    const std::vector<GDAResults>& Results() const { return results_; }
    charting::PointSeries* PointSeries() const { return chart_->Points(); }
    charting::PointSeries* HighLightSeries() const { return chart_->Highlight(); }

    CKyvBDataManager* DataManager = nullptr;
    ComparisonCtrl* Controller = nullptr;
    CKyvPerson* SourcePerson = nullptr;
    CKyvGroup* SourceGroup = nullptr;
    ComparisonSource CompareSource = ComparisonSource::Person;

    QLabel* ValuesLabel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetUpForm();
    // The GDA tests of the person, in the data manager's order.
    void AppendPersonTests(CKyvPerson* person, std::vector<CKyvFGDATest*>& tests);

    std::vector<CKyvFGDATest*> tests_;
    std::vector<GDAResults> results_;
    std::unique_ptr<RecordChart> chart_;
    bool built_ = false;
    std::unique_ptr<Ui::TComparisonGDAForm> ui_;
};

} // namespace comparison
