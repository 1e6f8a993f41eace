#pragma once

#include "measurement/TBaseTestForm.h"

#include "RecordingBeeper.h"
#include "data/CKyvParameterCtrl.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "measurement/TickTimer.h"
#include "ui_TBaseTestForm.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace measurement_testing {

// A test window on the base: steps "1. Jump", "2. Jump" …; MeasureJump runs the script it is
// given.
class ScriptedTestForm : public TBaseTestForm {
public:
    explicit ScriptedTestForm(CKyvPerson* person) : TBaseTestForm(nullptr, person, nullptr) {
        AddNextStep();
    }

    std::function<bool()> onMeasureJump = [] { return true; };
    int continues = 0;
    int saves = 0;
    int backs = 0;
    int measured = 0;
    bool unsaved = false;

    using TBaseTestForm::ForceColour;

protected:
    void AddNextStep() override {
        SetJumpNumber(JumpNumber() + 1);
        AddStep(std::to_string(JumpNumber()) + ". Jump", NextStepImage);
    }
    void ContinueStep() override { ++continues; }
    bool MeasureJump() override {
        ++measured;
        return onMeasureJump();
    }
    void SaveTest() override { ++saves; }
    void StepBack() override { ++backs; }
    bool HasUnsavedJumps() const override { return unsaved; }
};

// A window with a recording beeper, manual ticks and the -early value and settings restored
// afterwards.
class TestFormTest : public testing::Test {
protected:
    void SetUp() override {
        beeper = std::make_shared<RecordingBeeper>();
        Beeper::SetDefault(beeper);
        savedEarly = CKyvParameterCtrl::Instance().EarlyValue;
        savedRemember = Settings::Instance().RememberWeight;
        person.SetID(1);
        person.SetCreated(45000);
        form = std::make_unique<ScriptedTestForm>(&person);
        form->ProgBarTimer->SetManual(true);
    }
    void TearDown() override {
        form.reset();
        Beeper::SetDefault(nullptr);
        CKyvParameterCtrl::Instance().EarlyValue = savedEarly;
        Settings::Instance().RememberWeight = savedRemember;
    }

    // Starts a countdown as the concrete windows do: buttons off, counter set, timer on.
    void StartCountdown(int seconds) {
        form->Widgets().SaveBitBtn->setEnabled(false);
        form->Widgets().BackBitBtn->setEnabled(false);
        form->Widgets().ContinueBitBtn->setEnabled(false);
        form->StartCountdown(seconds);
        form->ProgBarTimer->SetEnabled(true);
    }
    // One tick; false when the timer is off.
    bool Tick() {
        if (!form->ProgBarTimer->Enabled())
            return false;
        ++ticks;
        form->ProgBarTimer->Fire();
        return true;
    }
    // Ticks until the timer stops (at most `limit` ticks).
    void RunCountdown(int limit = 1000) {
        while (limit-- > 0 && Tick()) {
        }
    }
    bool ContinueAndBackEnabled() const {
        return form->Widgets().ContinueBitBtn->isEnabled() ||
               form->Widgets().BackBitBtn->isEnabled();
    }

    std::shared_ptr<RecordingBeeper> beeper;
    CKyvPerson person{nullptr};
    std::unique_ptr<ScriptedTestForm> form;
    int ticks = 0;
    int savedEarly = 10;
    bool savedRemember = false;
};

} // namespace measurement_testing
