#pragma once

#include "views/AnalysisHeader.h"
#include "views/GDAViewModel.h"
#include "views/LowerPanelView.h"

#include <QWidget>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace charting {
class ChartWidget;
class LineSeries;
} // namespace charting

namespace views {

// The view of one stored general data acquisition: the header of the test and person, the
// recorded channels as curves over time (four sensors, one sensor or their sum, by the test's
// kind), the extremes of a sum recording in kilograms and newtons, the readings for the
// clipboard and the export text. It reads the acquisition once when created and writes
// nothing. User-interface thread only.
class TGDAAnalyzeForm : public QWidget, public LowerPanelView {
    Q_OBJECT

public:
    explicit TGDAAnalyzeForm(CKyvFGDATest& test, QWidget* parent = nullptr);
    ~TGDAAnalyzeForm() override;

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override { return HeaderPanel; }
    // The export text, one layout whatever the style; it also replaces the clipboard's text.
    std::string GetExportText(const std::string& style) override;
    // "Export All Readings": the readings on the clipboard; returned too.
    std::string ExportAllReadings1Click();
    // The acquisition's report of what the view shows, printed (0) or previewed (1).
    void PrintReport(int preview) override;

    const GDAViewModel& Model() const { return model_; }
    // Series1 … Series4 (sensors) and Series5 (sum).
    charting::LineSeries* Series(int index) const { return series_[size_t(index)]; }
    charting::ChartWidget* TestChart = nullptr;

    QWidget* HeaderPanel = nullptr;
    QLabel* Label29 = nullptr;
    QLabel* PersonTestedLabel = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* TTypeLabel = nullptr;
    QLabel* Label70 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* ValuesLabel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* FirstNameEdit = nullptr;
    QLineEdit* LastNameEdit = nullptr;
    QLineEdit* GroupNameEdit = nullptr;
    QLineEdit* TestNameEdit = nullptr;
    QLineEdit* DayEdit = nullptr;
    QLineEdit* MonthEdit = nullptr;
    QLineEdit* YearEdit = nullptr;
    QLineEdit* HeightEdit = nullptr;
    QLineEdit* WeightEdit = nullptr;
    QRadioButton* MaleRadio = nullptr;
    QRadioButton* FemaleRadio = nullptr;
    QLineEdit* TestTypeEdit = nullptr;
    QLineEdit* DateOfTestEdit = nullptr;
    QLineEdit* SupervisorEdit = nullptr;
    QLineEdit* SampleRateEdit = nullptr;
    QGroupBox* InfoGroupBox = nullptr;
    QPlainTextEdit* AdditionalInfoMemo = nullptr;
    QGroupBox* SumGroupBox = nullptr;
    QLineEdit* MaxKgEdit = nullptr;
    QLineEdit* MinKgEdit = nullptr;
    QLineEdit* MaxNEdit = nullptr;
    QLineEdit* MinNEdit = nullptr;

    // The read-out of the left-axis value at a chart position, hidden outside the axes.
    void TestChartMouseMove(const QPoint& position);

private:
    // The header's pairs, down its columns.
    std::vector<HeaderField> HeaderFields();
    void BuildForm();
    void FillHeader();
    void DrawCurves();

    GDAViewModel model_;
    std::array<charting::LineSeries*, 5> series_{};
};

} // namespace views
