#include "ShellFixture.h"

#include "data/CKyvParameterCtrl.h"

#include <QAction>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

// The Machine menu's identify, driver and firmware commands reach their operations.
class MachineCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
        ASSERT_EQ(form->PlatformReady, 1);
    }
};

TEST_F(MachineCommandsTest, IdentifyDriversAndFirmwareAreAvailable) {
    for (QAction* command : {form->IdentifyMenuItem, form->DriversItem, form->UpgradeFirmwareItem})
        EXPECT_TRUE(TMainForm::IsAvailable(command)) << command->text().toStdString();
    EXPECT_TRUE(form->IdentifyMenuItem->isEnabled());
    EXPECT_TRUE(form->DriversItem->isEnabled());
}

TEST_F(MachineCommandsTest, UpgradeFirmwareIsOfferedWithDebug) {
    CKyvParameterCtrl::Instance().DebugFlag = true;
    Start();
    CKyvParameterCtrl::Instance().DebugFlag = false;
    EXPECT_TRUE(form->UpgradeFirmwareItem->isVisible());
    EXPECT_TRUE(form->UpgradeFirmwareItem->isEnabled());
}

TEST_F(MachineCommandsTest, IdentifyShowsTheWindowOfThePlatform) {
    QString title;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            modal->close();
        }
    });
    form->IdentifyMenuItem->trigger();
    EXPECT_EQ(title, "Connected Platform Information");
    EXPECT_TRUE(Responder().Shown().empty());
}

TEST_F(MachineCommandsTest, TheDriverCommandAsksFirst) {
    Responder().Answer(MessageButton::Cancel);
    form->DriversItem->trigger();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].caption, "Platform");
    EXPECT_TRUE(sleeps.empty());
}

} // namespace
