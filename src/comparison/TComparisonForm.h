#pragma once

#include "comparison/CompareValues.h"
#include "comparison/ComparisonTexts.h"
#include "views/LowerPanelView.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKyvBDataManager;
class CKyvFBaseTest;
class CKyvFElasticityTest;
class CKyvFTest;
class CKyvGroup;
class CKyvPerson;
class QButtonGroup;
class QLabel;
class QTableWidget;

namespace charting {
class PointSeries;
} // namespace charting

namespace Ui {
class TComparisonForm;
} // namespace Ui

namespace comparison {

class ComparisonCtrl;

// The comparison of counter movement, squat, drop or elasticity tests (kinds 0 to 3): one row
// per test with the best or average values of its jumps (or its two elasticity percentages), a
// point chart of one chosen value per test with the selected test highlighted, and the export
// text. The tests come from a person, the persons of a group, or the list its controller picked
// from the browser's contents list.
//
// Rows: row i of every grid, point i of the chart and record i belong to test i. A jump that
// never leaves the plate stays a jump without results, as in the test's own view, and takes no
// part in Best or Average. A test whose recordings cannot be read, or that has no recordings (an
// elasticity test: an empty part), is left out; so is an elasticity test that lacks a part, which
// the first build names. A rebuild (the radio groups) replaces the shown rows only when it found
// at least two tests; otherwise it says so and the previous rows stay as they were.
//
// Ownership: created by its controller, which owns it; it owns its records and widgets, not the
// tests (the data manager's). Setting a control from code runs its change handler when the value
// changes, as a user's change does. User-interface thread only.
class TComparisonForm : public QWidget, public views::LowerPanelView {
    Q_OBJECT

public:
    // The form alone, without rows.
    explicit TComparisonForm(QWidget* owner);
    // The tests of the person (source Person) or of the group's persons (source Group).
    TComparisonForm(QWidget* owner, ComparisonCtrl* controller, CKyvBDataManager* dataManager,
                    ComparisonSource source, ComparisonKind kind, CKyvPerson* person,
                    CKyvGroup* group);
    // The tests of the controller's list (sources Container and SearchResults), read once here.
    TComparisonForm(QWidget* owner, ComparisonCtrl* controller, CKyvBDataManager* dataManager,
                    ComparisonSource source, ComparisonKind kind);
    ~TComparisonForm() override;

    // The widgets as the form's .ui file names them (callers include "ui_TComparisonForm.h").
    const Ui::TComparisonForm& Widgets() const { return *ui_; }

    // Build the comparison again from the person, the group or the list.
    void LoadPersonTests();
    void LoadGroupTests();
    void LoadListTests();

    // What a build collects: the tests and their records, index-aligned.
    struct Collected {
        std::vector<CKyvFTest*> jumpTests;
        std::vector<CKyvFElasticityTest*> elasticityTests;
        std::vector<ComparedValues> results;
    };
    // Analyses the test's jumps (loading its recordings when it holds none) and appends the test
    // with its reduced record; false, with the test left out, when it has no recordings or they
    // cannot be read ("Analyze error").
    bool AddTestResults(CKyvFTest* test, Collected& into);
    // The same for an elasticity test from the best jumps of its two parts.
    bool AddElasticityResults(CKyvFElasticityTest* test, Collected& into);

    void ArrangePages();
    void FillGrids();
    void FillChart();
    void FillHeader();

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override;
    // The export text of the grids as shown; it also replaces the clipboard's text.
    std::string GetExportText();
    // The same text in every style.
    std::string GetExportText(const std::string&) override { return GetExportText(); }
    // Prints (0) or previews (1) the comparison report of the kind over what the view shows;
    // the preview returns once its window has closed.
    void PrintReport(int preview) override;

    // Handlers, as the controls run them.
    void SelectRadioGroupClick();
    void SortComboBoxChange();
    void ElasticityComboBoxChange();
    void ShowValuesCheckBoxClick();
    // A click on the point of the test in `row`.
    void CompareChartClickSeries(int row);
    void CompareChartMouseMove(const QPoint& position);
    void GridSelectCell(QTableWidget* grid, int row);
    void ResultTabSheetShow();
    void RecruitementTabSheetShow();
    void AnalyzeClick();
    void HeaderPanelClick();

    // State.
    CKyvBDataManager* DataManager = nullptr;
    ComparisonSource CompareSource = ComparisonSource::Person;
    ComparisonKind CompareKind = ComparisonKind::CounterMovement;
    bool FromList = false;
    CKyvPerson* SourcePerson = nullptr;
    CKyvGroup* SourceGroup = nullptr;
    // Cleared by the controller when it goes before this view.
    ComparisonCtrl* Controller = nullptr;
    // Whether it found enough to compare (it said so itself otherwise).
    bool Built() const { return built_; }
    const std::vector<CKyvFTest*>& JumpTests() const { return shown_.jumpTests; }
    const std::vector<CKyvFElasticityTest*>& ElasticityTests() const {
        return shown_.elasticityTests;
    }
    const std::vector<ComparedValues>& CompareResults() const { return shown_.results; }
    int RowCount() const { return int(shown_.results.size()); }
    // The test of a row, null outside the rows.
    CKyvFBaseTest* TestOfRow(int row) const;
    // The grid shown with the results on the second page: recruitment, or drop results.
    QTableWidget* SecondGrid() const;
    // The grid whose selected row Analyze opens.
    QTableWidget* ActiveGrid() const;
    // Selects the test's row in the grids (nothing when it is not compared).
    void SelectTest(const CKyvFBaseTest* test);
    // The graph choice shown.
    GraphItem ChartedItem() const;
    charting::PointSeries* PointSeries() const { return points_; }
    charting::PointSeries* HighLightSeries() const { return highlight_; }

    // The chart's value tip, made in code.
    QLabel* ValuesLabel = nullptr;
    // The two radio groups' items, numbered from 0.
    QButtonGroup* SelectButtons = nullptr;
    QButtonGroup* ElasticButtons = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shown, the header panel takes the focus (the browser highlights it).
    void showEvent(QShowEvent* event) override;

private:
    void SetUpForm();
    void ConnectHandlers();
    // The graph choices of the kind, before the first build.
    void SetUpGraphChoices();
    // The type label, pages and columns of the kind, after the first build.
    void LayoutOfKind();
    // Builds from the tests in order; the new rows replace the shown ones when there are two
    // or more, else the message and nothing changes.
    void Build(const std::vector<CKyvFBaseTest*>& tests);
    // The person's tests of the kind, in the data manager's order.
    void AppendPersonTests(CKyvPerson* person, std::vector<CKyvFBaseTest*>& tests);
    Reduction ChosenReduction() const;
    BestJumpBy ChosenBestJump() const;
    void ShowHighlight(int row);
    RowHeading HeadingOf(const CKyvFBaseTest& test) const;

    std::vector<CKyvFBaseTest*> listTests_;
    Collected shown_;
    bool built_ = false;
    charting::PointSeries* points_ = nullptr;
    charting::PointSeries* highlight_ = nullptr;
    std::vector<GraphItem> graphItems_;
    // Layout steps that change controls from code run no chart redraw.
    bool arranging_ = false;
    std::unique_ptr<Ui::TComparisonForm> ui_;
};

} // namespace comparison
