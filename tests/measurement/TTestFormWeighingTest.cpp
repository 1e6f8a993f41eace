/*
 * Drives TTestForm through its weighing step and the later weight check by clicking Continue
 * against a simulated platform. Queued movements are used up one per recording and the Responder's
 * answers one per message, so both must be in place, in the right order, before the click that
 * needs them. Settings and a stored weight are likewise set before Open(). The tests then read
 * back the state, the texts, the reference weight in newtons and the whole newtons kept in the
 * test record.
 */
#include "measurement/TTestForm.h"

#include "TTestFormSupport.h"
#include "measurement/CKyvWeightCtrl.h"
#include "ui_TBaseTestForm.h"

#include <QPushButton>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;

// A failed weighing must leave the step open: the state stays Weighing and the button still reads
// "Begin", so the user can simply click again. The second half does that on the same form to show
// that nothing of the failure lingers.
TEST_F(TTestFormTest, AWeightBelow10NewtonsIsWeighedAgain) {
    auto form = Open();
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    form->Widgets().ContinueBitBtn->click();
    EXPECT_EQ(form->CurrentState(), TTestForm::Weighing);
    EXPECT_EQ(form->InstructionText(),
              "Weight calculation failed.\nPlease make sure that the person is on the platform...");
    EXPECT_EQ(form->InstructionColour(), QColor(Qt::red));
    EXPECT_EQ(form->StepImage(0), TBaseTestForm::NextStepImage);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().ContinueBitBtn->text().toStdString(), "Begin");

    Weigh(*form);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    EXPECT_NEAR(form->ReferenceWeight(), Mass * 9.81, 0.5);
    // The test record cuts the weight to whole newtons instead of rounding it, so 735.8 N is kept
    // as 735. The step text is worked out from the uncut value.
    EXPECT_EQ(form->Test().PersonWeight(), int(form->ReferenceWeight()));
    const std::string kg =
        classlib::FloatToStrF(form->ReferenceWeight() / 9.81, classlib::FloatFormat::Fixed, 7, 2);
    EXPECT_EQ(form->StepText(0), "Calculated Weight: " + kg + " kg");
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 0}));
    EXPECT_EQ(form->InstructionText(), "Weight calculated.");
    EXPECT_TRUE(form->Widgets().BackBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().ContinueBitBtn->text().toStdString(), "Continue");
}

// The least weight: exactly 10.0 N is one, 9.99 N is not (a remembered weight passes the same
// bound as a measured one).
TEST_F(TTestFormTest, TenNewtonsIsTheLeastWeight) {
    Settings::Instance().RememberWeight = true;
    // 10.0f is exact in binary, so the second case sits right on the bound and fails if the
    // comparison ever becomes "greater than". Each weight gets a form of its own, because an
    // accepted one moves on to Jump.
    for (const auto& [weight, accepted] : {std::pair{9.99f, false}, std::pair{10.0f, true}}) {
        CKyvWeightCtrl::Instance().StoreWeight(person, weight);
        auto form = Open();
        form->Widgets().ContinueBitBtn->click();
        EXPECT_EQ(form->CurrentState(), accepted ? TTestForm::Jump : TTestForm::Weighing) << weight;
        EXPECT_EQ(form->InstructionText(),
                  accepted ? "Weight calculated."
                           : "Weight calculation failed.\nPlease make sure that the person is on "
                             "the platform...")
            << weight;
        EXPECT_EQ(form->Test().PersonWeight(), accepted ? 10 : 0) << weight;
    }
}

TEST_F(TTestFormTest, TheWeightCheckAsksAboutTheZeroPointsWhenTheWeightChanged) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    // Compared for exact equality after the check: the new weight goes to CurrentWeight and must
    // not replace the reference.
    const float reference = form->ReferenceWeight();
    Jump(*form, CounterMovementJump(0.30));

    // 2 kg more: beyond the 5 N of 500 g. No leaves the zero points alone.
    platform->SetPersonMass(Mass + 2);
    // Two kilograms are 19.62 N, well past the limit, so the small spread of a measurement cannot
    // decide whether the question comes.
    platform->QueueMovement(platform->Person().Standing());
    Responder().Answer(MessageButton::No);
    form->Widgets().ContinueBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text,
              "Weight has changed more than 500 grams.\nRecalculate Zero Point(no weight on the "
              "platform)?");
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->ReferenceWeight(), reference);
    EXPECT_NEAR(form->CurrentWeight(), (Mass + 2) * 9.81, 0.5);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());

    // Yes measures the zero points on the unloaded plate.
    Jump(*form, CounterMovementJump(0.30));
    // The order matters: the first movement is weighed by the check, the second is recorded for
    // the zero points. The person is still 2 kg over the unchanged reference, so the question is
    // asked again.
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(MessageButton::Yes);
    // Counted after the jump, so that only the click's own two recordings, the weight check and
    // the zero points, make up the difference.
    const int startsBefore = FramesWithCode(StartCode);
    form->Widgets().ContinueBitBtn->click();
    EXPECT_EQ(FramesWithCode(StartCode), startsBefore + 2);
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->Test().PersonWeight(), int(reference));
}

// Giving up the zero points under a person who stays on the plate passes no weight check.
TEST_F(TTestFormTest, AbandonedZeroPointsLeaveTheWeightCheckToBeDoneAgain) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));

    platform->SetPersonMass(Mass + 2);
    platform->QueueMovement(platform->Person().Standing()); // the weight check
    platform->QueueMovement(platform->Person().Standing()); // nobody steps off
    // One answer per message, in the order shown: Yes to measuring the zero points, Cancel to the
    // request to step off, Ok to the notice that the check will be repeated.
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Cancel);
    Responder().Answer(MessageButton::Ok);
    form->Widgets().ContinueBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 3u);
    EXPECT_EQ(Responder().Shown()[1].text, "Please step off the platform.");
    EXPECT_EQ(Responder().Shown()[2].text,
              "The zero points were not measured again.\nThe weight will be checked once more.");
    EXPECT_NE(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->CurrentState(), TTestForm::WeightCheck);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());

    // Continue checks the weight again; back at the old weight nothing is asked.
    platform->SetPersonMass(Mass);
    platform->QueueMovement(platform->Person().Standing());
    form->Widgets().ContinueBitBtn->click();
    // Shown() keeps the earlier messages, so a count still at 3 means this check asked nothing.
    EXPECT_EQ(Responder().Shown().size(), 3u);
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
}

TEST_F(TTestFormTest, ARememberedWeightIsTakenWithoutWeighing) {
    Settings::Instance().RememberWeight = true;
    CKyvWeightCtrl::Instance().StoreWeight(person, 700.9f);
    auto form = Open();
    EXPECT_EQ(form->InstructionText(),
              "The weight has been previously recorded.\nPlease click 'Begin'-button to begin the "
              "test.");
    // Counted after Open(), so an unchanged number proves that the click itself started no
    // recording.
    const int starts = FramesWithCode(StartCode);
    form->Widgets().ContinueBitBtn->click();
    EXPECT_EQ(FramesWithCode(StartCode), starts);
    EXPECT_EQ(form->ReferenceWeight(), 700.9f);
    // 700.9 is cut to 700 here, while the step text uses the full value: 700.9 / 9.81 gives 71.45
    // kg.
    EXPECT_EQ(form->Test().PersonWeight(), 700);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    const std::string kg = classlib::FloatToStrF(700.9 / 9.81, classlib::FloatFormat::Fixed, 7, 2);
    EXPECT_EQ(form->StepText(0), "Calculated Weight: " + kg + " kg");
}

} // namespace
