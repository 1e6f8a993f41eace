#include "ShellFixture.h"

#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "shell/TSimulatedPlatformForm.h"
#include "shell/TSplashForm.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace {

using namespace shell_testing;

// The splash window, the main window with a person selected and the simulated platform's tool
// window, saved as pictures when PEXIL_SCREENSHOT_DIR names a folder.
void Save(const QImage& image, const char* name) {
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
}

TEST_F(ShellTest, Screenshots) {
    TSplashForm splash;
    splash.SetOperation("Connecting to Platform Device...OK");
    splash.show();
    const QImage splashImage = splash.grab().toImage();
    EXPECT_EQ(splashImage.size(), QSize(554, 354));
    Save(splashImage, "splash.png");

    Start();
    CKyvGroup group;
    group.SetName("Sprinters 2024");
    CKyvPerson person(&group);
    person.SetLastName("Berg");
    person.SetFirstName("Anna");
    person.SetSex("F");
    Controller().SetSelection({2, &group, &person, nullptr, 0});
    form->resize(1100, 640);
    form->show();
    QCoreApplication::processEvents();
    Save(form->grab().toImage(), "main-window.png");

    platform->SetSpeedFactor(1);
    TSimulatedPlatformForm tool(platform);
    tool.show();
    Save(tool.grab().toImage(), "simulated-platform.png");
}

} // namespace
