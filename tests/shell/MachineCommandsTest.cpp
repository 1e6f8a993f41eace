#include "ShellFixture.h"
#include "common/WhenShown.h"

#include "data/CKyvGroup.h"
#include "data/CKyvParameterCtrl.h"
#include "data/CKyvPerson.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/TGdaqForm.h"
#include "measurement/TTestForm.h"
#include "platform/PlatformConnection.h"
#include "platform/windows/TPlatformCalibrationForm.h"
#include "platform/windows/TRestoreCalibrationForm.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "shell/TSimulatedPlatformForm.h"
#include "ui_TPlatformCalibrationForm.h"
#include "ui_TZeroMeasurementForm.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>

#include <optional>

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

// A weight remembered under one calibration belongs to it: a calibration or a restore that
// changes the platform's calibration forgets every remembered weight; a window that changes
// nothing keeps them.
template <typename CalibrationWindow>
void ExpectRememberedWeightsFollowTheCalibration(QAction* command) {
    SCOPED_TRACE(command->text().toStdString());
    CKyvPerson person(nullptr);
    person.SetID(7);
    person.SetCreated(45000);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        CKyvWeightCtrl::Instance().StoreWeight(&person, 920.0f);
        testing_support::WhenShown<CalibrationWindow>([changed](CalibrationWindow& window) {
            if (changed) {
                // What storing a calibration does to the platform: other slopes, another time.
                CPlatformRecord record = PlatformRecord();
                for (CPlatformSensor& sensor : record.Sensors)
                    sensor.Slope *= 0.8f;
                record.CalibrationTime += 1;
                EXPECT_TRUE(PlatformConnection().WritePlatformRecord(record));
            }
            window.done(QDialog::Rejected);
        });
        command->trigger();
        float weight = 0;
        EXPECT_EQ(CKyvWeightCtrl::Instance().FindWeight(&person, weight), !changed);
    }
    CKyvWeightCtrl::Instance().ForgetAll();
}

TEST_F(MachineCommandsTest, AChangedCalibrationForgetsTheRememberedWeights) {
    ExpectRememberedWeightsFollowTheCalibration<TPlatformCalibrationForm>(form->CalibrateMenuItem);
    ExpectRememberedWeightsFollowTheCalibration<TRestoreCalibrationForm>(form->RestoreCalibration1);
}

// The platform goes before the record can be read again after the window: its calibration may
// have changed, so the remembered weights go too.
TEST_F(MachineCommandsTest, ARecordThatCannotBeReadAgainForgetsTheRememberedWeights) {
    CKyvPerson person(nullptr);
    person.SetID(7);
    person.SetCreated(45000);
    CKyvWeightCtrl::Instance().StoreWeight(&person, 920.0f);
    testing_support::WhenShown<TPlatformCalibrationForm>([this](TPlatformCalibrationForm& window) {
        platform->SetUnplugged(true);
        window.done(QDialog::Rejected);
    });
    form->CalibrateMenuItem->trigger();
    float weight = 0;
    EXPECT_FALSE(CKyvWeightCtrl::Instance().FindWeight(&person, weight));
    platform->SetUnplugged(false);
    CKyvWeightCtrl::Instance().ForgetAll();
}

// Runs the program on the simulated platform (PEXIL_DEVICE) for one test.
class SimulatorMachineCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const char* device = std::getenv("PEXIL_DEVICE");
        savedDevice_ = device ? std::optional<std::string>(device) : std::nullopt;
        setenv("PEXIL_DEVICE", "simulator", 1);
        Start();
    }
    void TearDown() override {
        ShellTest::TearDown();
        if (savedDevice_)
            setenv("PEXIL_DEVICE", savedDevice_->c_str(), 1);
        else
            unsetenv("PEXIL_DEVICE");
    }

private:
    std::optional<std::string> savedDevice_;
};

TEST_F(MachineCommandsTest, TheSimulatedPlatformEntryIsHiddenOnARealPlatform) {
    EXPECT_FALSE(form->SimulatedPlatformItem->isVisible());
}

TEST_F(SimulatorMachineCommandsTest, TheMachineMenuOpensTheToolWindowAgainOnceClosed) {
    ASSERT_TRUE(form->SimulatedPlatformItem->isVisible());
    EXPECT_EQ(form->SimulatedPlatformItem->text(), "Simulated Platform...");
    form->SimulatedPlatformItem->trigger();
    TSimulatedPlatformForm* tool = form->SimulatedPlatformWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    tool->close();
    EXPECT_FALSE(tool->isVisible());
    form->SimulatedPlatformItem->trigger();
    EXPECT_EQ(form->SimulatedPlatformWindow(), tool);
    EXPECT_TRUE(tool->isVisible());
}

// Follows what Qt tells a window when a modal window blocks it and when it frees it again.
class BlockWatch : public QObject {
public:
    explicit BlockWatch(QWidget* window) { window->installEventFilter(this); }
    bool blocked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

// The zero window and the test window block the main window but not the simulated platform's
// tool window, where the user chooses the next jump while the test runs.
// The zero window and then the test window of one kind: while each is open the main window is
// blocked and the tool window is not.
template <typename TestWindow>
void ExpectToolWindowUsableDuring(TMainForm& form, CKyvBMainCtrl& controller, int kind) {
    SCOPED_TRACE(kind);
    BlockWatch tool(form.SimulatedPlatformWindow());
    BlockWatch main(&form);
    CKyvGroup group;
    CKyvPerson person(&group);
    person.SetLastName("Berg");
    controller.SetSelection({BrowserKind::Person, &group, &person, nullptr, InfoPanel::Database});

    struct Seen {
        bool shown = false, mainBlocked = false, toolBlocked = true;
    } zero, test;
    testing_support::WhenShown<TZeroMeasurementForm>([&](TZeroMeasurementForm& window) {
        zero = {true, main.blocked, tool.blocked};
        window.Widgets().OKButton->click();
    });
    testing_support::WhenShown<TestWindow>([&](TestWindow& window) {
        test = {true, main.blocked, tool.blocked};
        window.done(QDialog::Rejected);
    });
    controller.PerformTest(kind);

    ASSERT_TRUE(zero.shown);
    EXPECT_TRUE(zero.mainBlocked);
    EXPECT_FALSE(zero.toolBlocked);
    ASSERT_TRUE(test.shown);
    EXPECT_TRUE(test.mainBlocked);
    EXPECT_FALSE(test.toolBlocked);
    EXPECT_FALSE(main.blocked);
}

TEST_F(SimulatorMachineCommandsTest, TheToolWindowStaysUsableWhileATestWindowIsOpen) {
    form->show();
    form->SimulatedPlatformItem->trigger();
    ASSERT_NE(form->SimulatedPlatformWindow(), nullptr);
    ExpectToolWindowUsableDuring<TTestForm>(*form, Controller(), 1);
    ExpectToolWindowUsableDuring<TGdaqForm>(*form, Controller(), 9);
}

// The wizard runs modally over the whole program, and so does a message box: the tool window
// stays above the main window, then above each of them in turn, and is never blocked.
TEST_F(SimulatorMachineCommandsTest, TheToolWindowStaysAboveAndUsableDuringACalibration) {
    form->show();
    form->SimulatedPlatformItem->trigger();
    TSimulatedPlatformForm* tool = form->SimulatedPlatformWindow();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->windowHandle(), nullptr);
    EXPECT_EQ(tool->windowHandle()->transientParent(), form->windowHandle());
    BlockWatch watch(tool);

    struct Seen {
        bool shown = false, blocked = true;
        QWindow* above = nullptr;
        QWindow* window = nullptr;
    } wizard, box, afterBox;
    testing_support::WhenShown<TPlatformCalibrationForm>([&](TPlatformCalibrationForm& w) {
        wizard = {true, watch.blocked, tool->windowHandle()->transientParent(), w.windowHandle()};
        QMessageBox message(QMessageBox::Information, "Platform", "Waiting", QMessageBox::Ok, &w);
        QTimer::singleShot(50, &message, [&] {
            box = {true, watch.blocked, tool->windowHandle()->transientParent(),
                   message.windowHandle()};
            message.accept();
        });
        message.exec();
        afterBox = {true, watch.blocked, tool->windowHandle()->transientParent(), w.windowHandle()};
        w.Widgets().CloseBitBtn->click();
    });
    form->CalibrateMenuItem->trigger();

    for (const Seen* seen : {&wizard, &box, &afterBox}) {
        ASSERT_TRUE(seen->shown);
        EXPECT_FALSE(seen->blocked);
        EXPECT_EQ(seen->above, seen->window);
    }
    EXPECT_FALSE(watch.blocked);
    EXPECT_EQ(tool->windowHandle()->transientParent(), form->windowHandle());
}

// The simulated person puts the weight the wizard is given on each sensor: a calibration with
// 25 000 g measures the simulator's true sensitivities, as one with 20 000 g does.
TEST_F(SimulatorMachineCommandsTest, TheCalibrationLoadIsTheWizardsWeight) {
    bool stored = false;
    testing_support::WhenShown<TPlatformCalibrationForm>([&](TPlatformCalibrationForm& w) {
        w.Widgets().CalWeightSpinEdit->setValue(25000);
        for (int clicks = 0; w.Step() != 8 && clicks < 10; ++clicks)
            w.Widgets().ContinueButton->click();
        testing_support::Responder().Answer(MessageButton::No);
        testing_support::Responder().Answer(MessageButton::Ok, "Tester");
        w.Widgets().ContinueButton->click();
        stored = w.Step() == 0;
        w.Widgets().CloseBitBtn->click();
    });
    form->CalibrateMenuItem->trigger();

    ASSERT_TRUE(stored);
    const CPlatformRecord& record = PlatformRecord();
    EXPECT_EQ(record.CalibrationWeight, 25000);
    for (int i = 0; i < 4; ++i) {
        const double truth = platform->SensorAt(i).sensitivity;
        EXPECT_NEAR(record.Sensors[size_t(i)].Slope, truth, truth * 0.002) << i;
    }
}

} // namespace
