#pragma once

// The program on the simulator, end to end: settings that let a jump test run through its
// windows without waiting, put back after each test.

#include "BrowserFixture.h"

#include "data/CKyvParameterCtrl.h"
#include "data/Settings.h"

namespace shell_testing {

class EndToEndTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        savedSettings = Settings::Instance();
        savedParameters = CKyvParameterCtrl::Instance();
        Settings& settings = Settings::Instance();
        settings.Countdown = 1;
        settings.SetUseWeightCheck(false);
        settings.RememberWeight = false;
        settings.VududRepeatJump = false;
        settings.SaveTestAutomatically = false;
        CKyvParameterCtrl::Instance().EarlyValue = 1;
        CKyvParameterCtrl::Instance().IgnoreFlag = false;
        platform->SetPersonMass(72);
    }
    void TearDown() override {
        BrowserTest::TearDown();
        Settings::Instance() = savedSettings;
        CKyvParameterCtrl::Instance() = savedParameters;
    }

    Settings savedSettings{Settings::DefaultFile()};
    CKyvParameterCtrl savedParameters = CKyvParameterCtrl::Instance();
};

} // namespace shell_testing
