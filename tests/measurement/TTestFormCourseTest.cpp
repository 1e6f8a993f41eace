#include "measurement/TTestForm.h"

#include "TTestFormSupport.h"
#include "measurement/CKyvWeightCtrl.h"
#include "platform/LinkFactory.h"
#include "simulator/SimulatedPlatform.h"
#include "ui_TBaseTestForm.h"

#include <QPushButton>

#include <cmath>
#include <cstdlib>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using testing_support::Responder;

// The program's settings told to the simulator (what the wire cannot carry); the person then
// does what each recording asks for without any movement queued by the test.
class DefaultCourseTest : public TTestFormTest {
protected:
    void SetUp() override {
        TTestFormTest::SetUp();
        Settings::Instance().SaveTestAutomatically = true;
        simulator::Director::ChosenJump jump = platform->ChosenJump();
        jump.kind = simulator::Movement::Kind::CounterMovementJump;
        jump.height = 0.28;
        platform->SetChosenJump(jump);
    }
    // The zero window before every test: its hardware zero command begins the course, and its
    // recording of the unloaded plate.
    std::unique_ptr<TTestForm>
    OpenAfterZeroWindow(JumpWindowKind kind = JumpWindowKind::CounterMovement) {
        simulator::Director::Course course;
        course.weightCheck = Settings::Instance().GetUseWeightCheck();
        float weight = 0;
        course.rememberWeight = Settings::Instance().RememberWeight &&
                                CKyvWeightCtrl::Instance().FindWeight(person, weight);
        platform->SetCourse(course);
        auto form = Open(kind);
        EXPECT_NE(PlatformConnection().AcquireAndWait(2000), nullptr);
        return form;
    }
    void Continue(TTestForm& form) {
        ASSERT_TRUE(form.Widgets().ContinueBitBtn->isEnabled());
        form.Widgets().ContinueBitBtn->click();
    }
    // One jump on the course: the countdown ticked through; the shown height against the
    // simulated person's truth.
    void JumpOnCourse(TTestForm& form, int row) {
        Continue(form);
        ASSERT_TRUE(form.ProgBarTimer->Enabled());
        for (int limit = 100; limit > 0 && form.ProgBarTimer->Enabled(); --limit)
            form.ProgBarTimer->Fire();
        const simulator::Movement jump = platform->CurrentMovement();
        ASSERT_EQ(jump.GetKind(), simulator::Movement::Kind::CounterMovementJump);
        ASSERT_EQ(jump.Truth().size(), 1u);
        EXPECT_NEAR(ShownHeight(form, row), jump.Truth()[0].heightByTakeOffVelocity * 100, 0.5)
            << form.StepText(row);
    }
};

TEST_F(DefaultCourseTest, WithTheWeightCheckEveryJumpFollowsAWeighing) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = OpenAfterZeroWindow();
    Continue(*form); // the weighing
    EXPECT_EQ(platform->CurrentMovement().GetKind(), simulator::Movement::Kind::Standing);
    EXPECT_NEAR(form->ReferenceWeight(), Mass * 9.81, 0.5);
    JumpOnCourse(*form, 1);
    Continue(*form); // the weight check
    EXPECT_EQ(platform->CurrentMovement().GetKind(), simulator::Movement::Kind::Standing);
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    JumpOnCourse(*form, 3);
    form->Widgets().SaveBitBtn->click();

    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Performances().size(), 2u);
    EXPECT_EQ(stored[0].PersonWeight(), int(form->ReferenceWeight()));
}

// On the simulator the person drops from the test's drop height, whatever jump and box height
// the tool window chose, and takes off with the velocity chosen there: the analysis measures
// it within two samples' worth of gravity.
TEST_F(DefaultCourseTest, ADropFollowsTheTestsDropHeightAndTheChosenVelocity) {
    // The height entered reaches the process' simulated platform when the program runs on it.
    setenv("PEXIL_DEVICE", "simulator", 1);
    Responder().Answer(MessageButton::Ok, "400");
    Open(JumpWindowKind::Drop).reset();
    unsetenv("PEXIL_DEVICE");
    EXPECT_DOUBLE_EQ(ProcessSimulatedPlatform()->TestDropHeight(), 0.4);
    ProcessSimulatedPlatform()->SetTestDropHeight(0);

    const double chosenVelocity = simulator::PersonModel::VelocityForHeight(0.28);
    for (const int millimetres : {400, 600}) {
        Responder().Reset();
        Responder().Answer(MessageButton::Ok, std::to_string(millimetres));
        auto form = OpenAfterZeroWindow(JumpWindowKind::Drop);
        // What the window tells the platform it runs on (here the test's own).
        platform->SetTestDropHeight(millimetres / 1000.0);
        Continue(*form); // the weighing
        Continue(*form);
        for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
            form->ProgBarTimer->Fire();
        const simulator::Movement jump = platform->CurrentMovement();
        ASSERT_EQ(jump.GetKind(), simulator::Movement::Kind::DropJump) << millimetres;
        ASSERT_EQ(jump.Truth().size(), 1u);
        EXPECT_NEAR(jump.Truth()[0].takeOffVelocity, chosenVelocity, 1e-9);
        // A proper jump, no question asked.
        EXPECT_EQ(Responder().ShownTexts().size(), 1u) << Responder().ShownTexts().back();
        const double height = ShownHeight(*form, 1) / 100;
        ASSERT_GT(height, 0) << form->StepText(1);
        EXPECT_NEAR(std::sqrt(2 * 9.81 * height), chosenVelocity, 0.016)
            << millimetres << " mm: " << form->StepText(1);
    }
}

TEST_F(DefaultCourseTest, ARememberedWeightIsNotWeighedAgain) {
    Settings::Instance().RememberWeight = true;
    {
        auto first = OpenAfterZeroWindow();
        Continue(*first); // weighed once in the run
        JumpOnCourse(*first, 1);
        first->Widgets().SaveBitBtn->click();
    }
    auto form = OpenAfterZeroWindow();
    EXPECT_EQ(form->InstructionText(),
              "The weight has been previously recorded.\nPlease click 'Begin'-button to begin the "
              "test.");
    Continue(*form); // no recording: the weight is taken from the first test
    JumpOnCourse(*form, 1);
    JumpOnCourse(*form, 2);
    form->Widgets().SaveBitBtn->click();

    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].Performances().size(), 2u);
    EXPECT_EQ(stored[1].PersonWeight(), stored[0].PersonWeight());
}

} // namespace
