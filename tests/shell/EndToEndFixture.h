#pragma once

// The program on the simulator, end to end: settings that let a jump test run through its
// windows without waiting, put back after each test, and a jump test measured from the menu.

#include "BrowserFixture.h"
#include "common/WhenShown.h"

#include "data/CKyvParameterCtrl.h"
#include "data/Settings.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "simulator/PersonModel.h"
#include "simulator/SimulatedPlatform.h"
#include "ui_TBaseTestForm.h"
#include "ui_TSaveTestForm.h"
#include "ui_TZeroMeasurementForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace shell_testing {

// No countdown, weight check, remembered weight, repeated jump or automatic save; a person of
// 72 kg on the plate. Restore() puts the settings back as Apply() found them.
struct QuickJumpSettings {
    void Apply(simulator::SimulatedPlatform& platform) {
        saved = Settings::Instance();
        savedParameters = CKyvParameterCtrl::Instance();
        Settings& settings = Settings::Instance();
        settings.Countdown = 1;
        settings.SetUseWeightCheck(false);
        settings.RememberWeight = false;
        settings.VududRepeatJump = false;
        settings.SaveTestAutomatically = false;
        CKyvParameterCtrl::Instance().EarlyValue = 1;
        CKyvParameterCtrl::Instance().IgnoreFlag = false;
        platform.SetPersonMass(72);
    }
    void Restore() {
        Settings::Instance() = saved;
        CKyvParameterCtrl::Instance() = savedParameters;
    }

    Settings saved{Settings::DefaultFile()};
    CKyvParameterCtrl savedParameters = CKyvParameterCtrl::Instance();
};

// Runs the jump test of the menu item through the zero window and the test window with the
// person's jump and saves it under the name.
inline void MeasureJump(simulator::SimulatedPlatform& platform, QAction* item,
                        const simulator::Movement& jump, const std::string& name) {
    ASSERT_TRUE(item->isEnabled());
    bool saved = false;
    testing_support::WhenShown<TZeroMeasurementForm>(
        [](TZeroMeasurementForm& zero) { zero.Widgets().OKButton->click(); });
    testing_support::WhenShown<TTestForm>([&](TTestForm& test) {
        test.ProgBarTimer->SetManual(true);
        platform.QueueMovement(platform.Person().Standing());
        test.Widgets().ContinueBitBtn->click(); // the body weight
        platform.QueueMovement(jump);
        ASSERT_TRUE(test.Widgets().ContinueBitBtn->isEnabled());
        test.Widgets().ContinueBitBtn->click();
        for (int limit = 100; limit > 0 && test.ProgBarTimer->Enabled(); --limit)
            test.ProgBarTimer->Fire();
        ASSERT_TRUE(test.Widgets().SaveBitBtn->isEnabled());
        testing_support::WhenShown<TSaveTestForm>([&](TSaveTestForm& save) {
            save.Widgets().TestNameEdit->setText(QString::fromStdString(name));
            save.Widgets().SaveTestBitBtn->click();
            saved = true;
        });
        test.Widgets().SaveBitBtn->click();
    });
    item->trigger();
    EXPECT_TRUE(saved) << name;
}

// A counter movement jump of the height in metres, measured from the menu and saved.
inline void MeasureCounterMovement(TMainForm& form, simulator::SimulatedPlatform& platform,
                                   const std::string& name, double height) {
    MeasureJump(
        platform, form.CounterMovementItem,
        platform.Person().CounterMovementJump(simulator::PersonModel::VelocityForHeight(height)),
        name);
}

class EndToEndTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        quick.Apply(*platform);
    }
    void TearDown() override {
        BrowserTest::TearDown();
        quick.Restore();
    }
    void Measure(QAction* item, const simulator::Movement& jump, const std::string& name) {
        MeasureJump(*platform, item, jump, name);
    }
    void MeasureCounterMovement(const std::string& name, double height) {
        shell_testing::MeasureCounterMovement(*form, *platform, name, height);
    }

    QuickJumpSettings quick;
};

} // namespace shell_testing
