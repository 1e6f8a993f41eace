#pragma once

#include "views/AnalysisHeader.h"
#include "views/FatigueViewTexts.h"
#include "views/LowerPanelView.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class Analysis;
class CKyvFTest;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace charting {
class BarSeries;
class ChartWidget;
class LineSeries;
class PointSeries;
class ShapeSeries;
} // namespace charting

namespace views {

class CAnalyzeCtrl;
class ChartAnalysisSeries;
class TextTableModel;

// The analysis view of one stored fatigue test: the header of the test and person, the results
// of every jump with their average, the force, velocity or displacement curves of all jumps
// over one another (the selected jump in strong colours), the posturogram of every jump over
// the platform's sensor layout, and the summary of the series by parts (a number of jumps or
// seconds of test time) with a chart of one chosen value; the export texts.
//
// The controller owns the view, the analyses and the test; the view's charts own the series it
// hands to the analyses. It writes nothing to the database. User-interface thread only.
class TFatigueAnalysisForm : public QWidget, public LowerPanelView {
    Q_OBJECT

public:
    explicit TFatigueAnalysisForm(CAnalyzeCtrl* ctrl, QWidget* parent = nullptr);
    ~TFatigueAnalysisForm() override;

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override { return HeaderPanel; }
    bool OffersSpss() const override { return true; }
    // "Normal" or "SPSS" (empty for any other style); it also replaces the clipboard's text.
    std::string GetExportText(const std::string& style) override;
    // The fatigue report, printed (0) or previewed (1) once and destroyed; the summary is left
    // showing the last of its values.
    void PrintReport(int preview) override;
    FatigueExportSource Source() const;

    Analysis* SelectedAnalysis() const { return selected_; }
    FatiguePartMode PartMode() const;
    const std::vector<FatigueSummaryRow>& SummaryRows() const { return summary_; }
    // Jump j's force, velocity and displacement curves, posturogram path and start and end
    // points.
    charting::LineSeries* CurveSeries(int jump, int curve) const;
    charting::LineSeries* PathSeries(int jump) const;
    charting::PointSeries* StartPointSeries(int jump) const;
    charting::PointSeries* EndPointSeries(int jump) const;
    // The circles around the sensors.
    const std::vector<charting::ShapeSeries*>& SensorCircles() const { return sensors_; }

    // The handlers, as the controls run them.
    void JumpComboBoxChange();
    void ChartRadioGroupClick();
    void SummaryCheckBoxClick(QCheckBox* clicked);
    void SumCountCSpinEditChange();
    void SumSecondsCSpinEditChange();
    void SummaryComboBoxChange();
    void SeriesRadioGroupClick();
    // The readout for a position of the force chart.
    void ShowValuesAt(const QPoint& position);
    // Rebuilds the summary table and chart from the filter.
    void RefreshSummary();

    QWidget* HeaderPanel = nullptr;
    QLabel* Label29 = nullptr; // test name
    QLabel* PersonTestedLabel = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* Label70 = nullptr; // supervisor
    QLabel* TTypeLabel = nullptr;
    QLabel* GroupNamLabel = nullptr;
    QLabel* DateBirthLabel = nullptr;
    QLabel* SexLabel = nullptr;
    QLabel* PersonHeightLabel = nullptr;
    QLabel* PersonWeightLabel = nullptr;
    QLabel* WeightInTheTestLabel = nullptr;
    QLabel* JumpCountLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    QTabWidget* PageControl = nullptr;
    QWidget* DataTabSheet = nullptr;
    QWidget* SummaryTabSheet = nullptr;
    // The jump table: the average, then a row per jump; its texts are JumpTable's.
    QTableView* DataStringGrid = nullptr;
    TextTableModel* JumpTable = nullptr;
    QWidget* MidlePanel = nullptr;
    charting::ChartWidget* TestChart = nullptr;
    charting::ChartWidget* PosturogramChart = nullptr;
    QLabel* ValuesLabel = nullptr;
    QComboBox* JumpComboBox = nullptr;
    QButtonGroup* ChartRadioGroup = nullptr;
    charting::BarSeries* Line1Series = nullptr;
    charting::ShapeSeries* SeriesPlatformArea = nullptr;
    charting::PointSeries* SeriesPosturogram = nullptr; // stays empty
    charting::LineSeries* Series1 = nullptr;            // stays empty

    QCheckBox* SumIndexCheckBox = nullptr;
    QSpinBox* SumCountCSpinEdit = nullptr;
    QCheckBox* SumSecondsCheckBox = nullptr;
    QSpinBox* SumSecondsCSpinEdit = nullptr;
    QComboBox* SummaryComboBox = nullptr;
    QTableWidget* SummaryStringGrid = nullptr;
    QLabel* PartTypeStaticText = nullptr;
    charting::ChartWidget* SummaryChart = nullptr;
    charting::BarSeries* SummaryBarSeries = nullptr;
    charting::PointSeries* SummaryPointSeries = nullptr;
    charting::LineSeries* SummaryLineSeries = nullptr;
    QButtonGroup* SeriesRadioGroup = nullptr;

protected:
    // Shown, the Summary page comes to the front.
    void showEvent(QShowEvent* event) override;
    // The posturogram stays square, as high as the middle panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Per jump: the three curves on the force chart, then the path, start and end points on
    // the posturogram, with the handles the jump's analysis keeps.
    struct JumpSeries {
        charting::LineSeries* curves[3] = {};
        charting::LineSeries* path = nullptr;
        charting::PointSeries* start = nullptr;
        charting::PointSeries* end = nullptr;
        std::shared_ptr<ChartAnalysisSeries> handles[6];
    };

    void BuildLayout();
    // The header's pairs, down its columns.
    std::vector<HeaderField> HeaderFields();
    QWidget* BuildHeader();
    QWidget* BuildJumpPage();
    QWidget* BuildSummaryPage();
    void ConnectHandlers();

    void FillHeader();
    void FillJumpRow(Analysis& analysis, int index);
    void FillAverageRow();
    void SetRow(QTableWidget* grid, int row, const std::vector<std::string>& cells,
                const QColor& colour);
    void MakeJumpSeries(Analysis& analysis, int index);
    void DrawJump(Analysis& analysis, bool selected);
    void ColourJump(Analysis& analysis, bool selected);
    void BringToFront(Analysis& analysis);
    void SetChartAxes();
    void DrawPlatform();
    void SetPartTitles();
    int Rate() const;

    CAnalyzeCtrl* ctrl_;
    CKyvFTest* test_;
    std::vector<Analysis*> analyses_;
    Analysis* selected_ = nullptr;
    std::vector<JumpSeries> series_;
    std::vector<charting::ShapeSeries*> sensors_;
    std::vector<FatigueSummaryRow> summary_;
};

} // namespace views
