#pragma once

#include "measurement/TTestForm.h"

#include "JumpTestSupport.h"
#include "classlib/NumberText.h"
#include "common/ScriptedResponder.h"
#include "measurement/TickTimer.h"
#include "ui_TBaseTestForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace measurement_testing {

// The frames' command codes: the set-up of the sampling and the start of a recording.
constexpr uint8_t SetupCode = 0x03;
constexpr uint8_t StartCode = 0x04;

// The jump-measuring windows (TBaseTestForm's) on the simulated platform, with a database of
// one person: what the jump and the elasticity window's tests share.
class MeasuringWindowTest : public JumpWindowTest {
protected:
    // A window just made, as the shell opens it after the zero window: its countdown ticked by
    // hand, the platform's offsets meeting the record's zero values (`zero`; none for a window
    // that never begins), shown.
    template <class Form> std::unique_ptr<Form> Shown(std::unique_ptr<Form> form, bool zero) {
        form->ProgBarTimer->SetManual(true);
        if (zero) {
            EXPECT_TRUE(PlatformConnection().PrecalibrateZero());
        }
        form->show();
        return form;
    }
    // The person stands on the plate and Continue weighs, or checks the weight.
    void StandAndContinue(TBaseTestForm& form) {
        platform->QueueMovement(platform->Person().Standing());
        form.Widgets().ContinueBitBtn->click();
    }
    // Starts the countdown and ticks it through; with -early 1 the jump is recorded at the last
    // tick after the countdown's own work, as a real recording ends after the countdown.
    void Jump(TBaseTestForm& form, const simulator::Movement& movement) {
        platform->QueueMovement(movement);
        ASSERT_TRUE(form.Widgets().ContinueBitBtn->isEnabled());
        form.Widgets().ContinueBitBtn->click();
        ASSERT_TRUE(form.ProgBarTimer->Enabled());
        for (int limit = 100; limit > 0 && form.ProgBarTimer->Enabled(); --limit)
            form.ProgBarTimer->Fire();
        ASSERT_FALSE(form.ProgBarTimer->Enabled());
    }
    // The link lost and found again: the platform starts anew, without its converters' offsets.
    void LoseLink() {
        platform->SetUnplugged(true);
        platform->SetUnplugged(false);
    }
    // Continue after a lost link: its message answered, the zero points measured again on the
    // empty plate (before and after the converters' offsets are set).
    void ContinueToNewZeroPoints(TBaseTestForm& form) {
        platform->QueueMovement(simulator::PersonModel::Unloaded());
        platform->QueueMovement(simulator::PersonModel::Unloaded());
        testing_support::Responder().Answer(classlib::MessageButton::Ok);
        form.Widgets().ContinueBitBtn->click();
    }
    // The height by take-off velocity shown in a jump row, cm; −1 without one.
    static double ShownHeight(const TBaseTestForm& form, int row) {
        std::string text = form.StepText(row);
        const size_t at = text.find(" - ");
        if (at == std::string::npos)
            return -1;
        text = text.substr(at + 3);
        const std::string separator = classlib::DecimalSeparator();
        if (const size_t comma = text.find(separator); comma != std::string::npos)
            text = text.substr(0, comma) + '.' + text.substr(comma + separator.size());
        return std::stod(text);
    }
    static std::vector<std::string> Rows(const TBaseTestForm& form) {
        std::vector<std::string> rows;
        for (int i = 0; i < form.StepCount(); ++i)
            rows.push_back(form.StepText(i));
        return rows;
    }
    static std::vector<int> Images(const TBaseTestForm& form) {
        std::vector<int> images;
        for (int i = 0; i < form.StepCount(); ++i)
            images.push_back(form.StepImage(i));
        return images;
    }
};

// The jump window on the simulated platform, with a database of one person.
class TTestFormTest : public MeasuringWindowTest {
protected:
    std::unique_ptr<TTestForm> Open(JumpWindowKind kind = JumpWindowKind::CounterMovement) {
        auto form = std::make_unique<TTestForm>(nullptr, Code(kind), person, manager.get());
        const bool begins = !form->Cancelled();
        return Shown(std::move(form), begins);
    }
    void Weigh(TTestForm& form) { StandAndContinue(form); }
    // The stored tests of the person, as a fresh load of the file finds them, with recordings.
    std::vector<CKyvFTest> StoredTests() {
        auto fresh = file.Manager();
        std::vector<CKyvFTest> tests;
        for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
            for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
                for (CKyvFTest* t = fresh->FirstTest(p); t; t = fresh->NextTest())
                    tests.push_back(*t);
        for (CKyvFTest& test : tests)
            fresh->LoadTestPerformances(test);
        return tests;
    }

    static constexpr int Yes = 1;
};

} // namespace measurement_testing
