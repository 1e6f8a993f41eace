// The program entry: the application object, the splash window, the platform connection, the
// main window (whose constructor is the start-up sequence) and, on the simulator, the simulated
// platform's tool window; then the message loop until the main window closes.

#include "classlib/Exception.h"
#include "classlib/MemoryReuse.h"
#include "classlib/Messages.h"
#include "platform/LinkFactory.h"
#include "platform/PlatformConnection.h"
#include "shell/PexilApplication.h"
#include "shell/TMainForm.h"
#include "shell/TSplashForm.h"

#include <QScreen>

int main(int argc, char** argv) {
    classlib::KeepFreedMemoryForReuse();
    PexilApplication app(argc, argv);
    try {
        auto* splash = new TSplashForm(nullptr);
        SetSplashForm(splash);
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();

        PexilApplication::SetNames();

        CreatePlatformConnection();
        {
            TMainForm mainForm;
            // Maximised also where no window manager does it.
            if (const QScreen* screen = mainForm.screen())
                mainForm.setGeometry(screen->availableGeometry());
            mainForm.showMaximized();
            if (ChosenLinkBackend() == LinkBackend::Simulator)
                mainForm.SimulatedPlatformItemClick();
            if (TSplashForm* shown = SplashForm())
                shown->hide();
            PexilApplication::Run();
        }
        DestroyPlatformConnection();
        return 0;
    } catch (const classlib::Exception& e) {
        classlib::ShowError(e.Message());
        DestroyPlatformConnection();
        return 0;
    }
}
