#pragma once

#include "views/AnalysisHeader.h"
#include "views/JumpExportText.h"
#include "views/JumpResultTables.h"
#include "views/JumpViewTexts.h"
#include "views/LowerPanelView.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class Analysis;
class CKyvFTest;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace charting {
class AreaSeries;
class ChartWidget;
class FlagLineSeries;
class LineSeries;
} // namespace charting

namespace views {

class CAnalyzeCtrl;
class ChartAnalysisSeries;

// The analysis view of one stored counter movement, squat or drop test: the header of the test
// and person, one chart with the force, velocity and displacement curves of every jump (the
// selected jump in strong colours with its flags and the shaded area between them), the readout
// under the mouse, the result and force-recruitment tables with their averages, the export
// texts and the raw data for the clipboard.
//
// The controller owns the view, the analyses and the test; the view's chart owns the curves it
// hands to the analyses. Setting a control from code runs its change handler when the value
// changes, as a user's change does, except the flag fields: they show where the selected jump's
// flags are, and only the user's change of one moves its flag. Moving a flag changes only the
// analyses in memory.
// User-interface thread only.
class TAnalyzeForm : public QWidget, public LowerPanelView {
    Q_OBJECT

public:
    explicit TAnalyzeForm(CAnalyzeCtrl* ctrl, QWidget* parent = nullptr);
    ~TAnalyzeForm() override;

    QWidget* Form() override { return this; }
    QWidget* GetHeaderPanel() override { return HeaderPanel; }
    bool OffersSpss() const override { return true; }
    // The export text in "Normal" or "SPSS" (empty for any other style); it also replaces the
    // clipboard's text.
    std::string GetExportText(const std::string& style) override;
    // The report of the test (the standard report for counter movement and squat tests, the
    // drop report for drop tests), printed (0) or previewed (1) once and destroyed.
    void PrintReport(int preview) override;
    // "All Data": the raw-data text on the clipboard; returned too.
    std::string AllReadings1Click();

    const JumpResultTables& Tables() const { return tables_; }
    const HeaderTexts& Header() const { return header_; }
    ExportSource Source() const;
    Analysis* SelectedAnalysis() const { return selected_; }
    int LeftAxisMode() const { return leftAxisMode_; }
    int RightAxisMode() const { return rightAxisMode_; }
    ::TestKind TestKind() const { return kind_; }
    const std::string& ReportTitle() const { return reportTitle_; }
    // The force, velocity and displacement series of jump i.
    charting::LineSeries* CurveSeries(int jump, Curve curve) const;
    charting::AreaSeries* AreaSeries() const { return area_; }
    charting::FlagLineSeries* FlagSeries() const { return flagLines_; }
    charting::FlagLineSeries* ContractionFlagSeries() const { return contractionLines_; }

    // The readout for a position of the chart widget.
    void ShowValuesAt(const QPoint& position);

    // The window's parts, by their roles.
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
    QLabel* DropLabel = nullptr;
    QLabel* DropHeightLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    charting::ChartWidget* TestChart = nullptr;
    QLabel* ValuesLabel = nullptr;
    QSpinBox* Jump1SyncCSpinEdit = nullptr;
    QComboBox* JumpComboBox = nullptr;

    QTabWidget* T = nullptr;
    QWidget* TestGraphTabSheet = nullptr;
    QWidget* ForceRecrutementTabSheet = nullptr;
    QWidget* Flags = nullptr;
    QWidget* TabSheet1 = nullptr;
    QTableWidget* DataStringGrid = nullptr;
    QTableWidget* RecruitmentStringGrid = nullptr;
    QLabel* MaxFRLabel = nullptr;

    QSpinBox* ForceFromNJump1SpinEdit = nullptr;
    QSpinBox* ForceToNJump1SpinEdit = nullptr;
    QSpinBox* ForceFromPercentJump1SpinEdit = nullptr;
    QSpinBox* ForceToPercentJump1SpinEdit2 = nullptr;
    QLineEdit* Jump1RecrutTimeNEdit = nullptr;
    QLineEdit* Jump1RecrutChangeNEdit = nullptr;
    QLineEdit* Jump1RecrutTimePercentEdit = nullptr;
    QLineEdit* Jump1RecrutChangePercentEdit = nullptr;

    QCheckBox* ShowJump1FlagsCheckBox = nullptr;
    QCheckBox* ContractionFlagsCheckBox = nullptr;
    QPushButton* ResetFlagsBitBtn = nullptr;
    QSpinBox* Start1CSpinEdit = nullptr;
    QSpinBox* End1CSpinEdit = nullptr;
    QLabel* JumpLabel = nullptr;
    QLineEdit* JHEdit = nullptr;

    QCheckBox* ForceCheckBox = nullptr;
    QCheckBox* VelocityCheckBox = nullptr;
    QCheckBox* VerticalDCheckBox = nullptr;
    QGroupBox* LeftAxisBox = nullptr;
    QGroupBox* RightAxisBox = nullptr;
    QButtonGroup* LeftAxisRadioGroup = nullptr;
    QButtonGroup* RightAxisRadioGroup = nullptr;
    QPushButton* AlignButton = nullptr;
    QPushButton* UnArrangeButton = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* AlignLines1 = nullptr;
    QMenu* Axid1 = nullptr;
    QAction* Force1 = nullptr;
    QAction* Velocity1 = nullptr;
    QAction* VerticalDisplacement1 = nullptr;
    QMenu* Axis1 = nullptr;
    QAction* Force2 = nullptr;
    QAction* Velocity2 = nullptr;
    QAction* VerticalDisplacement2 = nullptr;
    QMenu* RightAxis1 = nullptr;
    QAction* Force3 = nullptr;
    QAction* Velocity3 = nullptr;
    QAction* VerticalDisplacement3 = nullptr;
    QAction* None1 = nullptr;
    QMenu* ShowItem = nullptr;
    QMenu* Export1 = nullptr;
    QAction* AllReadings1 = nullptr;

    // The handlers, as the controls run them.
    void ChartCheckBoxClick();
    void LeftAxisRadioGroupClick();
    void RightAxisRadioGroupClick();
    void J1CSpinEditChange();
    void ResetFlagsBitBtnClick();
    void Jump1SyncCSpinEditChange();
    void AlignButtonClick();
    void UnArrangeButtonClick();
    void JumpComboBoxChange();
    void ShowItemClick(QAction* item);
    void ForceFromNJump1SpinEditChange();
    void ForceFromPercentJump1SpinEditChange();
    void ForceToPercentJump1SpinEdit2Change();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Shown, the header panel takes the focus (the browser highlights it).
    void showEvent(QShowEvent* event) override;

private:
    struct JumpCurves {
        charting::LineSeries* series[3] = {};
        std::shared_ptr<ChartAnalysisSeries> handles[3];
    };

    void BuildLayout();
    // The header's pairs, down its columns.
    std::vector<HeaderField> HeaderFields();
    QWidget* BuildHeader();
    QWidget* BuildMiddle();
    QWidget* BuildPages();
    void BuildPopupMenu();
    static void FitColumnsToTitles(QTableWidget* grid);
    void ConnectHandlers();

    void FillHeader();
    void FillJumpRow(Analysis& analysis, int index);
    void FillAverageRows();
    void ShowTableRow(int row);
    void DrawJump(Analysis& analysis, bool selected);
    void ColourJump(Analysis& analysis, bool selected);
    void DrawFlagLines(Analysis& analysis);
    // The flag fields show the analysis's flags, without running their handler.
    void ShowFlags(const Analysis& analysis);
    void SetChartAxes();
    void BringToFront(Analysis& analysis);
    void SetRecruitmentRange(Analysis& analysis);
    void PopupCurveClick(QAction* item, QCheckBox* box);
    void PopupAxisClick(QAction* item, const std::vector<QAction*>& siblings, QButtonGroup* group,
                        int index);
    int Rate() const;
    bool Standing() const {
        return kind_ == ::TestKind::CounterMovement || kind_ == ::TestKind::Squat;
    }

    CAnalyzeCtrl* ctrl_;
    CKyvFTest* test_;
    std::vector<Analysis*> analyses_;
    Analysis* selected_ = nullptr;
    ::TestKind kind_ = ::TestKind::CounterMovement;
    int leftAxisMode_ = ForceCurve;
    int rightAxisMode_ = NoRightAxis;
    std::string reportTitle_;
    HeaderTexts header_;
    JumpResultTables tables_;
    std::vector<JumpCurves> curves_;
    charting::AreaSeries* area_ = nullptr;
    charting::FlagLineSeries* flagLines_ = nullptr;
    charting::FlagLineSeries* contractionLines_ = nullptr;
};

} // namespace views
