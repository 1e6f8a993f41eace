#include "BrowserFixture.h"

#include "shell/TSimulatedPlatformForm.h"
#include "shell/TSplashForm.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace {

using namespace shell_testing;

// The splash window, the main window with a person picked in the tree and the simulated
// platform's tool window, saved as pictures when PEXIL_SCREENSHOT_DIR names a folder.
void Save(const QImage& image, const char* name) {
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
}

TEST_F(BrowserTest, MainWindowScreenshots) {
    TSplashForm splash;
    splash.SetOperation("Connecting to Platform Device...OK");
    splash.show();
    const QImage splashImage = splash.grab().toImage();
    EXPECT_EQ(splashImage.size(), QSize(554, 354));
    Save(splashImage, "splash.png");

    // The main window as a user sees it with a person picked in the tree: the tree, the
    // person's panel and the status bar show the same selection.
    StartSeeded();
    form->resize(1100, 640);
    form->show();
    Form().Widgets().DBTree->expandAll();
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    QCoreApplication::processEvents();
    Save(form->grab().toImage(), "main-window.png");

    platform->SetSpeedFactor(1);
    TSimulatedPlatformForm tool(platform);
    tool.show();
    Save(tool.grab().toImage(), "simulated-platform.png");
}

} // namespace
