#pragma once

#include "comparison/ComparisonCtrl.h"
#include "comparison/ComparisonTexts.h"
#include "comparison/FatigueComparison.h"
#include "views/LowerPanelView.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class Analysis;
class CKyvBDataManager;
class CKyvFBaseTest;
class CKyvFTest;
class CKyvGroup;
class CKyvPerson;
class QCheckBox;
class QLabel;

namespace charting {
class LineSeries;
class PointSeries;
class Series;
} // namespace charting

namespace Ui {
class TComparisonFatigueForm;
} // namespace Ui

namespace comparison {

class ComparisonCtrl;

// The comparison of fatigue tests in the browser's lower panel: each test analysed afresh jump
// by jump, divided into parts by a number of jumps or by seconds as the fatigue view divides
// it, and shown as one table row and one line of the chosen parameter's part means.
//
// Table rows: the heading row (0), then row k + 1 for the k-th compared test; the grid shows
// the heading row as its column captions, so test row r is the grid's row r − 1. The chart
// holds a green line and a red point series titled "PointSeries" per test, in table order, so
// the series 2k and 2k + 1 belong to table row k + 1.
//
// Ownership: the tests belong to the data manager; the analyses of a build are released once
// its means are taken. The view is owned by its controller. User-interface thread only.
class TComparisonFatigueForm : public QWidget, public views::LowerPanelView {
public:
    // The fatigue tests of the person (source Person) or of the group's persons (source Group).
    TComparisonFatigueForm(QWidget* owner, CKyvGroup* group, CKyvPerson* person,
                           ComparisonSource source, CKyvBDataManager* dataManager,
                           ComparisonCtrl* controller);
    // The fatigue tests the controller collected from the container or the search list.
    TComparisonFatigueForm(QWidget* owner, ComparisonSource source, CKyvBDataManager* dataManager,
                           ComparisonCtrl* controller);
    ~TComparisonFatigueForm() override;

    // The widgets as the form's .ui file names them (callers include
    // "ui_TComparisonFatigueForm.h").
    const Ui::TComparisonFatigueForm& Widgets() const { return *ui_; }

    // The chart's value tip, made in code.
    QLabel* ValuesLabel = nullptr;

    // Whether it found enough to compare (it said so itself otherwise).
    bool Built() const { return built_; }
    ComparisonCtrl* Controller = nullptr;

    // Collects, analyses and shows the tests again with the current parameter and filter.
    void Rebuild();
    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override;
    // The export text; it also goes to the clipboard.
    std::string GetExportText();
    // The same text in every style.
    std::string GetExportText(const std::string&) override { return GetExportText(); }
    // Prints the comparison's report, or previews it when `preview` is 1.
    void PrintReport(int preview) override;

    // The user's actions.
    void IndexCheckBoxClick(QCheckBox* clicked);
    void SumCountCSpinEditChange();
    void SumSecondsCSpinEditChange();
    void SortComboBoxChange();
    void CompareChartMouseMove(const QPoint& position);
    void CompareChartClickSeries(const charting::Series* series);
    // Selects table row r (1 for the first test).
    void DataStringGridSelectCell(int row);
    void AnalyzeBitBtnClick();
    void HeaderPanelClick();

    // What the view shows: the table from its heading row, the number of part columns P and
    // the compared tests in table order.
    Cells Table() const { return table_; }
    int PartColumns() const { return partColumns_; }
    const std::vector<CKyvFTest*>& ComparedTests() const { return compared_; }
    // The series of table row r (null when the chart has none).
    charting::LineSeries* LineOfRow(int row) const;
    charting::PointSeries* PointsOfRow(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetUpForm();
    void ConnectHandlers();
    std::vector<CKyvFTest*> CollectTests() const;
    void AppendPersonTests(CKyvPerson* person, std::vector<CKyvFTest*>& tests) const;
    void AddTest(CKyvFTest* test, int k);
    void ComputeParts(const std::vector<std::unique_ptr<Analysis>>& analyses, int rate, int k,
                      charting::LineSeries* line, charting::PointSeries* points);
    void SetChartAxes();
    void FillGrid();
    void ShowSelection();
    FatigueFilter Filter() const;
    int Parameter() const;

    CKyvBDataManager* dataManager_ = nullptr;
    CKyvGroup* group_ = nullptr;
    CKyvPerson* person_ = nullptr;
    ComparisonSource source_ = ComparisonSource::Person;
    std::vector<CKyvFTest*> compared_;
    Cells table_;
    int partColumns_ = 0;
    std::vector<double> pointValues_;
    bool built_ = false;
    std::unique_ptr<Ui::TComparisonFatigueForm> ui_;
};

} // namespace comparison
