#include "measurement/TTestForm.h"

#include "TTestFormSupport.h"
#include "simulator/SimulatedPlatform.h"
#include "ui_TBaseTestForm.h"
#include "usb/Link.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using testing_support::Responder;

// A platform that loses its link between two jumps starts anew without its offsets. The window
// says so, measures the zero points again on the empty plate and goes on only at the next
// Continue; the next jump reads true.
TEST_F(TTestFormTest, ALinkLostBetweenJumpsIsToldAndTheZeroPointsAreMeasuredAgain) {
    Settings::Instance().VududRepeatJump = true;
    auto form = Open();
    Weigh(*form);
    const simulator::Movement jump = CounterMovementJump(0.27);
    Jump(*form, jump);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    LoseLink();

    ContinueToNewZeroPoints(*form);
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{TBaseTestForm::LostLinkText});
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_EQ(form->InstructionText(), "Zero points measured, continue the test.");
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());

    Jump(*form, jump);
    EXPECT_EQ(Responder().Shown().size(), 1u);
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    EXPECT_NEAR(ShownHeight(*form, 2), jump.Truth().front().heightByTakeOffVelocity * 100, 0.5);
}

// A link lost while a jump is counted down or recorded: the jump is not kept, whatever it
// looks like, and the user is told, with "Vudud Repeat Jump" off as well (no question whose No
// would keep it); the next Continue measures the zero points again.
TEST_F(TTestFormTest, AJumpRecordedAfterALostLinkIsNeverKeptUntold) {
    auto form = Open();
    Weigh(*form);
    const simulator::Movement jump = CounterMovementJump(0.27);
    Jump(*form, jump);
    platform->QueueMovement(jump);
    form->Widgets().ContinueBitBtn->click();
    ASSERT_TRUE(form->ProgBarTimer->Enabled());
    LoseLink();
    Responder().Answer(MessageButton::Ok);
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{TBaseTestForm::LostDuringJumpText});
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->StepText(2), "2. Jump");
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");

    ContinueToNewZeroPoints(*form);
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, TBaseTestForm::LostLinkText);
    Jump(*form, jump);
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    EXPECT_NEAR(ShownHeight(*form, 2), jump.Truth().front().heightByTakeOffVelocity * 100, 0.5);
}

// One fault, one message: a link lost while a jump is recorded (the stream breaks off at once)
// and a stream that stalls while the link holds. The recording has fewer samples than a jump
// lasts, so it is no jump: it is never judged nor kept, the row shows no result, and nothing can
// be saved of it; the user is told once what happened, and the jump is repeated.
struct BrokenJump {
    const char* name;
    const char* told;
    // Set before the countdown: the fault that comes during the recording.
    std::function<void(simulator::SimulatedPlatform&)> fault;
    std::function<void(simulator::SimulatedPlatform&)> mend;
    bool zeroAgain;
};

class TTestFormBrokenJump : public TTestFormTest, public testing::WithParamInterface<BrokenJump> {};

TEST_P(TTestFormBrokenJump, IsToldOnceAndNeverKept) {
    const BrokenJump& c = GetParam();
    auto form = Open();
    // The driver's read time-out only decides how soon a stall is noticed.
    ASSERT_EQ(PlatformConnection().GetLink().SetTimeouts(100, 300), usb::Status::Ok);
    Weigh(*form);
    Responder().Answer(MessageButton::Ok);
    c.fault(*platform);
    Jump(*form, CounterMovementJump(0.27));
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{c.told});
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_EQ(form->StepText(1), "1. Jump");
    EXPECT_EQ(form->StepImage(1), TBaseTestForm::NextStepImage);
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());

    // Once the fault is gone the jump is repeated and kept (after new zero points when the
    // platform started anew).
    c.mend(*platform);
    if (c.zeroAgain) {
        ContinueToNewZeroPoints(*form);
        ASSERT_EQ(Responder().Shown().size(), 2u);
        EXPECT_EQ(Responder().Shown()[1].text, TBaseTestForm::LostLinkText);
    }
    const simulator::Movement jump = CounterMovementJump(0.27);
    Jump(*form, jump);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->Test().Performances()[0].Data().size(), 6000u);
    EXPECT_NEAR(ShownHeight(*form, 1), jump.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(Responder().Shown().size(), c.zeroAgain ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TTestFormBrokenJump,
    testing::Values(
        BrokenJump{"Unplugged", TBaseTestForm::LostDuringJumpText,
                   // At the recording's first message round: the stream has started.
                   [](simulator::SimulatedPlatform& p) {
                       QTimer::singleShot(0, [&p] { p.SetUnplugged(true); });
                   },
                   [](simulator::SimulatedPlatform& p) { p.SetUnplugged(false); }, true},
        BrokenJump{"Stalled", TBaseTestForm::StalledDuringJumpText,
                   [](simulator::SimulatedPlatform& p) {
                       p.ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 100u; });
                   },
                   [](simulator::SimulatedPlatform& p) {
                       p.ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks.reset(); });
                   },
                   false}),
    [](const testing::TestParamInfo<BrokenJump>& tested) { return tested.param.name; });

} // namespace
