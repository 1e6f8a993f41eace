/*
 * Brings the main window up and takes it down again, and guards the enabled state of its commands.
 * The constructor builds the widgets first, then tries the platform, then creates the controller
 * and last registers the window and its exception handler. A platform that fails does not stop the
 * start: only PlatformReady records it. The destructor withdraws the handler and the registration
 * before it destroys the objects that they could reach.
 */
#include "shell/TMainForm.h"

#include "ui_TMainForm.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "data/CKyvParameterCtrl.h"
#include "data/DBTools.h"
#include "platform/CKyvPlatformCtrl.h"
#include "platform/LinkFactory.h"
#include "platform/PlatformConnection.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/PexilApplication.h"
#include "shell/ShellIcons.h"
#include "shell/TSimulatedPlatformForm.h"
#include "shell/TSplashForm.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <optional>

namespace {

// Without a splash window the step is simply not reported.
void ReportStep(const char* text) {
    if (TSplashForm* splash = SplashForm())
        splash->SetOperation(text);
}

} // namespace

TMainForm::TMainForm(QWidget* owner) : QMainWindow(owner), ui_(std::make_unique<Ui::TMainForm>()) {
    // Every window of the program shows the program's icon.
    QApplication::setWindowIcon(ShellIcons::ProgramIcon());
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    setFont(QFont("Tahoma", 8));
    ui_->setupUi(this);
    BuildMenus();
    BuildToolButtons();
    BuildStatusBar();
    ConnectHandlers();

    ReportStep("Connecting to Platform Device...");
    // Initialisation is tried only after a successful connection; a failure of either step leaves
    // PlatformReady at 0.
    if (ConnectPlatform()) {
        ReportStep("Connecting to Platform Device...OK");
        ReportStep("Initializing Platform Device...");
        if (InitializePlatform()) {
            ReportStep("Initializing Platform Device...OK");
            PlatformReady = 1;
        } else {
            ReportStep("Initializing Platform Device...Failed");
            PlatformReady = 0;
        }
    } else {
        ReportStep("Connecting to Platform Device...Failed");
        PlatformReady = 0;
    }
    if (TSplashForm* splash = SplashForm())
        splash->StartTimer();

    DBTools::CachedSIPreferred = true;
    // Both actions are null until the build steps above have run, so these lines must stay after
    // them.
    UpgradeFirmwareItem->setVisible(CKyvParameterCtrl::Instance().DebugFlag);
    SimulatedPlatformItem->setVisible(ChosenLinkBackend() == LinkBackend::Simulator);

    {
        const classlib::BusyCursor busy;
        // controller_ stays null until the controller's constructor has returned, so code that
        // runs in the meantime must test it, as DrawSelectionPanel does.
        controller_ = std::make_unique<CKyvBMainCtrl>(this);
        // The browser starts in its database view.
        if (CKyvBDBBrowserCtrl* browser = controller_->Browser())
            browser->PressDatabaseButton();
    }

    SetMainForm(this);
    // The handler captures this window, so it must not outlive it.
    PexilApplication::SetExceptionHandler(
        [this](const classlib::Exception& exception) { AppException(exception); });
}

// The handler goes first because it holds this window's pointer. The registration is cleared only
// if it still names this window. The tool window and the controller are then destroyed by hand,
// while ui_ and the other members still exist.
TMainForm::~TMainForm() {
    PexilApplication::SetExceptionHandler(nullptr);
    if (MainForm() == this)
        SetMainForm(nullptr);
    simulatedPlatformForm_.reset();
    controller_.reset();
}

// The window is created and placed once; later calls only show it again, so it stays where the
// user moved it.
void TMainForm::SimulatedPlatformItemClick() {
    if (!simulatedPlatformForm_) {
        simulatedPlatformForm_ =
            std::make_unique<TSimulatedPlatformForm>(ProcessSimulatedPlatform());
        // It never keeps the program running once the main window has closed.
        simulatedPlatformForm_->setAttribute(Qt::WA_QuitOnClose, false);
        simulatedPlatformForm_->SetMainWindow(this);
        // At the right edge of the screen, over the main window.
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            simulatedPlatformForm_->adjustSize();
            // The size must be adjusted first, since the position depends on the width. On an area
            // whose right edge is 1919, a window 300 wide goes to x = 1919 - 300 - 8 = 1611.
            simulatedPlatformForm_->move(area.right() -
                                             simulatedPlatformForm_->frameGeometry().width() - 8,
                                         area.top() + 110);
        }
    }
    simulatedPlatformForm_->show();
    simulatedPlatformForm_->raise();
    simulatedPlatformForm_->activateWindow();
}

void TMainForm::AnalyseTest(CKyvFBaseTest* test) {
    controller_->AnalyseTest(test);
}

void TMainForm::AppException(const classlib::Exception& exception) {
    classlib::ShowError(exception.Message());
    PexilApplication::Terminate();
}

void TMainForm::SetCommandEnabled(QAction* command, bool enabled) {
    command->setEnabled(enabled && IsAvailable(command));
}

void TMainForm::SetCommandEnabled(QWidget* command, bool enabled) {
    command->setEnabled(enabled && IsAvailable(command));
}

// A command without the property yields an invalid QVariant, which reads as false, so it counts as
// available until it is marked.
bool TMainForm::IsAvailable(const QObject* command) {
    return !command->property("notAvailable").toBool();
}
