#pragma once

#include "views/AnalysisHeader.h"
#include "views/ElasticViewModel.h"
#include "views/LowerPanelView.h"

#include <QWidget>

#include <memory>
#include <string>

class Analysis;
class CKyvFElasticityTest;
class QAction;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace charting {
class ChartWidget;
class LineSeries;
} // namespace charting

namespace views {

class CAnalyzeCtrl;
class ChartAnalysisSeries;

// The view of one stored elasticity test: the best counter movement jump and the best squat
// jump (by take-off velocity or flight time), both force curves on one chart each with its own
// time shift, their results and the elasticity percentages, the forces for the clipboard and
// the export texts. It writes nothing to the database. User-interface thread only.
class TElasticAnalyzeForm : public QWidget, public LowerPanelView {
    Q_OBJECT

public:
    explicit TElasticAnalyzeForm(CAnalyzeCtrl* ctrl, QWidget* parent = nullptr);
    ~TElasticAnalyzeForm() override;

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override { return HeaderPanel; }
    bool OffersSpss() const override { return true; }
    // "SPSS" or the normal layout; the text also replaces the clipboard's.
    std::string GetExportText(const std::string& style) override;
    // "All Data": both jumps' forces on the clipboard; returned too.
    std::string AllReadings1Click();
    // The elasticity report of what the view shows, printed (0) or previewed (1).
    void PrintReport(int preview) override;
    std::string ReportTitle() const { return "Elasticity Test Report"; }

    Analysis* CounterAnalysis() const { return counter_; }
    Analysis* SquatAnalysis() const { return squat_; }
    charting::LineSeries* CounterSeries() const;
    charting::LineSeries* SquatSeries() const;
    ElasticExportSource Source() const;

    // Style 0 "Squat After Counter", 1 "Squat Over Counter".
    void SetStyle(int index);
    // Criterion 0 "Takeoff Velocity", 1 "Flight Time".
    void SetBest(int index);
    void AlignButtonClick();
    void UnArrangeButtonClick();
    // The read-out of the force and time at a chart position.
    void TestChartMouseMove(const QPoint& position);

    QWidget* HeaderPanel = nullptr;
    QLabel* Label29 = nullptr;
    QLabel* TTypeLabel = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* Label70 = nullptr;
    QLabel* PersonTestedLabel = nullptr;
    QLabel* GroupNamLabel = nullptr;
    QLabel* DateBirthLabel = nullptr;
    QLabel* SexLabel = nullptr;
    QLabel* PersonHeightLabel = nullptr;
    QLabel* PersonWeightLabel = nullptr;
    QLabel* WeightInTheTestLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    charting::ChartWidget* TestChart = nullptr;
    QLabel* ValuesLabel = nullptr;
    QSpinBox* CMSyncCSpinEdit = nullptr;
    QSpinBox* SquatSyncCSpinEdit = nullptr;
    QTableWidget* DataStringGrid = nullptr;
    QButtonGroup* StyleRadioGroup = nullptr;
    QButtonGroup* BestRadioGroup = nullptr;
    QAction* AlignLines1 = nullptr;
    QAction* ShowCounterItem = nullptr;
    QAction* ShowSquatItem = nullptr;

private:
    // The header's pairs, down its columns.
    std::vector<HeaderField> HeaderFields();
    void BuildForm();
    void FillHeader();
    void SelectBestJumps();
    void FillRow(Analysis* analysis, int row);
    void DrawJump(Analysis* analysis);
    void SetOffsets(int counter, int squat);

    CAnalyzeCtrl* ctrl_;
    CKyvFElasticityTest* test_;
    Analysis* counter_ = nullptr;
    Analysis* squat_ = nullptr;
    std::shared_ptr<ChartAnalysisSeries> counterSeries_;
    std::shared_ptr<ChartAnalysisSeries> squatSeries_;
};

} // namespace views
