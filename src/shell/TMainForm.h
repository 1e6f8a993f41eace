#pragma once

#include "data/CaKyvMainForm.h"
#include "shell/LauncherKind.h"
#include "views/ComparisonKind.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <vector>

class CKyvBMainCtrl;
class CKyvFBaseTest;
class CKyvPlatformCtrl;
class QAction;
class QMenu;
class QPainter;
class QToolBar;
class QToolButton;
class TSimulatedPlatformForm;

namespace classlib {
class Exception;
}

namespace Ui {
class TMainForm;
}

// The application's one main window: menus as flat tool buttons, the button tool bar, the work
// area that holds the browser's window and the owner-drawn status bar. Its constructor is the
// start-up sequence: it connects to the platform and initialises it while the splash window
// reports each step, records whether the platform is ready, creates the application controller
// (which opens the database) and installs the application-wide exception handler.
//
// Ownership: created once by the program entry and destroyed by it after the message loop; it
// owns the application controller, which it deletes first in its destructor. It registers
// itself as the process-wide main window (MainForm) for the test windows. User-interface thread
// only.
//
// Commands whose windows are not part of this build are marked as not available: they stay
// disabled whatever the selection (IsAvailable).
class TMainForm : public QMainWindow, public CaKyvMainForm {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // Opens the test's analysis through the application controller.
    void AnalyseTest(CKyvFBaseTest* test) override;
    // The application-wide handler: shows the exception and ends the program.
    void AppException(const classlib::Exception& exception);

    CKyvBMainCtrl* Controller() const { return controller_.get(); }

    // Sets a command's enabled state; a command that is not available stays disabled.
    void SetCommandEnabled(QAction* command, bool enabled);
    void SetCommandEnabled(QWidget* command, bool enabled);
    static bool IsAvailable(const QObject* command);
    void RepaintStatusBar();
    // Draws status-bar panel 0 or 1 into the rectangle.
    void MainStatusBarDrawPanel(int panel, QPainter& painter, const QRect& rect);

    // 1 when the platform was connected and initialised during start-up.
    uint8_t PlatformReady = 0;

    // The widgets as the form's .ui file names them (callers include "ui_TMainForm.h").
    const Ui::TMainForm& Widgets() const { return *ui_; }

    // Layout.
    QToolBar* MenuToolBar = nullptr;
    QToolBar* ButtonsToolBar = nullptr;
    std::vector<QWidget*> StatusPanels;
    std::vector<QPixmap> SelectionImageList;

    // The menu bar's buttons and their menus.
    QToolButton* ToolButton2 = nullptr;
    QToolButton* PlatformToolButton = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* AnalysisToolButton = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QMenu* FilePopupMenu = nullptr;
    QMenu* PlatformPopupMenu = nullptr;
    QMenu* TestPopupMenu = nullptr;
    QMenu* AnalysisPopupMenu = nullptr;
    QMenu* HelpPopupMenu = nullptr;
    QMenu* CompareMenu = nullptr;
    QMenu* TestPopupMenu1 = nullptr;

    // Tool buttons.
    QToolButton* DatabaseToolButton = nullptr;
    QToolButton* SearchToolButton = nullptr;
    QToolButton* ContainerToolButton = nullptr;
    QToolButton* AddGroupToolButton = nullptr;
    QToolButton* EditGroupToolButton = nullptr;
    QToolButton* AddPersonToolButton = nullptr;
    QToolButton* EditPersonToolButton = nullptr;
    QToolButton* DeleteToolButton = nullptr;
    QToolButton* ExportDataToolButton = nullptr;
    QToolButton* PrintPreviewToolButton = nullptr;
    QToolButton* PrintToolButton = nullptr;
    QToolButton* TrainerToolButton = nullptr;
    QToolButton* PerformTestToolButton = nullptr;
    // The tool buttons' tags: the last test (its launcher kind) and comparison chosen (its kind;
    // the container's groups or persons by their browser kind negated).
    int PerformTestToolButtonTag = Code(LauncherKind::CounterMovement);
    int TrainerToolButtonTag = Code(comparison::ComparisonKind::CounterMovement);

    // File.
    QAction* BaseDBOperations1 = nullptr;
    QAction* AddGroupItem = nullptr;
    QAction* RemoveGroupItem = nullptr;
    QAction* ViewEditGroupItem = nullptr;
    QAction* AddPersonItem = nullptr;
    QAction* RemovePersonItem = nullptr;
    QAction* ViewEditPersonItem = nullptr;
    QAction* Settings1 = nullptr;
    QAction* Backup1 = nullptr;
    QAction* ExportDataItem = nullptr;
    QAction* Printersetup1 = nullptr;
    QAction* PrintPreviewItem = nullptr;
    QAction* PrintItem = nullptr;
    QAction* Exit1 = nullptr;
    // Machine.
    QAction* IdentifyMenuItem = nullptr;
    QAction* CalibrateMenuItem = nullptr;
    QAction* RestoreCalibration1 = nullptr;
    QAction* DriversItem = nullptr;
    QAction* ResetPlatformItem = nullptr;
    QAction* UpgradeFirmwareItem = nullptr;
    // Shown only when the program runs on the simulated platform.
    QAction* SimulatedPlatformItem = nullptr;
    // Test.
    QAction* CounterMovementItem = nullptr;
    QAction* SquatJumpItem = nullptr;
    QAction* DropJumpItem = nullptr;
    QAction* ElasticityTestItem = nullptr;
    QAction* FatigueTestItem = nullptr;
    QAction* GeneralDataAquisitionGDA1 = nullptr;
    QAction* Create1 = nullptr;
    // Analysis.
    QAction* ContainerAnalysis = nullptr;
    QAction* TestAnalysis1 = nullptr;
    QAction* Compare1 = nullptr;
    QAction* CounterMovement2 = nullptr;
    QAction* Squat1 = nullptr;
    QAction* Drop1 = nullptr;
    QAction* Elastic1 = nullptr;
    // Help.
    QAction* DatabaseInformationItem = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* MenuItem2 = nullptr;
    // CompareMenu.
    QAction* CounterMovementTests1 = nullptr;
    QAction* SquatTests1 = nullptr;
    QAction* DropTests1 = nullptr;
    QAction* ElasticityTests1 = nullptr;
    QAction* FatigueTests1 = nullptr;
    QAction* GeneralDataAcquisitions1 = nullptr;
    QAction* CompareGroups1 = nullptr;
    QAction* ComparePersons1 = nullptr;
    // TestPopupMenu1.
    QAction* CounterMovement1 = nullptr;
    QAction* SquatJump1 = nullptr;
    QAction* DropJump1 = nullptr;
    QAction* FatigueTest1 = nullptr;
    QAction* ElasticityTest1 = nullptr;
    QAction* Newelasticitytest1 = nullptr;
    QAction* CreatenewElasticTestfromexistingtests1 = nullptr;

    // Event handlers.
    void Exit1Click();
    void ResetPlatformItemClick();
    void CalibrateMenuItemClick();
    void RestoreCalibration1Click();
    void IdentifyMenuItemClick();
    void DriversItemClick();
    void UpgradeFirmwareItemClick();
    // Shows the simulated platform's tool window (created at the first call, at the right edge
    // of the screen) and brings it to the front.
    void SimulatedPlatformItemClick();
    // The tool window, or null before it was first shown.
    TSimulatedPlatformForm* SimulatedPlatformWindow() const { return simulatedPlatformForm_.get(); }
    void CounterMovementItemClick();
    void SquatJumpItemClick();
    void DropJumpItemClick();
    void GeneralDataAquisitionGDA1Click();
    void ElasticityTestItemClick();
    void Create1Click();
    void CreatenewElasticTestfromexistingtests1Click();
    void FatigueTest1Click();
    void PerformTestToolButtonClick();
    void MenuItem1Click();
    void Settings1Click();
    void DatabaseInformationItemClick();
    void Backup1Click();
    void MenuItem2Click();
    void AddGroupItemClick();
    void ViewEditGroupItemClick();
    void AddPersonItemClick();
    void ViewEditPersonItemClick();
    void DeleteToolButtonClick();
    void DeleteElementItemClick();
    void ContainerAnalysisClick();
    void TestAnalysis1Click();
    void Printersetup1Click();
    void PrintPreviewItemClick();
    void PrintItemClick();
    void ExportDataItemClick();
    // The comparison of tests of the kind (0 to 5); the button runs the one chosen last.
    void CompareTestsClick(int kind);
    // The comparison of the container's groups (1) or persons (2).
    void CompareContainer(int kind);
    void TrainerToolButtonClick();

private:
    void BuildMenus();
    void BuildToolButtons();
    void BuildStatusBar();
    void ConnectHandlers();
    // Sets the Perform Test button's tag, runs the test and checks the drop-down's entry.
    void ChooseTest(LauncherKind kind, QAction* popupEntry);
    // Shows the calibration or restore window, reads the platform record again and forgets the
    // remembered weights when the calibration changed.
    template <typename CalibrationWindow> void RunCalibrationWindow();
    // Sets the Compare button's tag, runs its comparison and makes the drop-down's entry the
    // checked and default (bold) one.
    void ChooseComparison(int tag, QAction* entry);
    void DrawDatabasePanel(QPainter& painter, const QRect& rect);
    void DrawSelectionPanel(QPainter& painter, const QRect& rect);
    // The one driver installation of the run, created at first use.
    CKyvPlatformCtrl& GetPlatformCtrl();

    std::unique_ptr<Ui::TMainForm> ui_;
    std::unique_ptr<CKyvBMainCtrl> controller_;
    std::unique_ptr<CKyvPlatformCtrl> platformCtrl_;
    // A top-level window of its own, outside the main window's family, so that the test windows,
    // modal to the main window, leave it usable.
    std::unique_ptr<TSimulatedPlatformForm> simulatedPlatformForm_;
};
