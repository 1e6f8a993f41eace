/*
 * Drives the jump test window from the weighing to the stored test, with a simulated platform
 * supplying the force data. A test makes its settings, opens the window, weighs the person and
 * then records jumps, and it reads the outcome from the step rows, the instruction text, the held
 * recordings and the stored tests. Movements and answers to messages have to be queued before the
 * click that uses them, since the recording and any message happen within that click. Accepting,
 * repeating and stepping back must keep the rows, the recordings and the Save button in agreement.
 */
#include "measurement/TTestForm.h"

#include "TTestFormSupport.h"
#include "measurement/TSaveTestForm.h"
#include "ui_TBaseTestForm.h"
#include "ui_TSaveTestForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;

// Just the fixed beginning of the question. The measured heights follow it, so the test compares
// this part as a prefix.
const char* const ImproperQuestion = "The jump doesn't seem to be a proper jump.\n\nJump Height by "
                                     "Takeoff Velocity and by Jump Time:\n";

// The parameter says whether the weight check is on, so the same course runs once with it and once
// without.
class TwoJumps : public TTestFormTest, public testing::WithParamInterface<bool> {};

// The main road: weighing, two counter movement jumps (with or without the weight check
// between them), saved through the save dialog.
TEST_P(TwoJumps, ACounterMovementTestIsStoredWithItsRecordingsAndAnalysed) {
    const bool weightCheck = GetParam();
    Settings::Instance().SetUseWeightCheck(weightCheck);
    auto form = Open();
    Weigh(*form);
    // Kept in newtons to show later that a weight check leaves it alone and that it is what gets
    // stored. The bound of 700 N is the weight of about 71 kg, so a failed weighing stops the test
    // here.
    const float measured = form->ReferenceWeight();
    ASSERT_GT(measured, 700.0f);

    const simulator::Movement first = CounterMovementJump(0.30);
    Jump(*form, first);
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    // The instruction names the step that really follows.
    EXPECT_EQ(form->InstructionText(),
              weightCheck ? "Jump finished. Click 'Continue'-button to proceed to weight check or "
                            "click 'Save'-button to finish the test.\nPlease stand in the middle "
                            "of the platform.\nThe program will check the test person's weight."
                          : "Jump finished. Click 'Continue'-button to proceed to the next jump or "
                            "click 'Save'-button to finish the test.");
    // The simulator knows the true height in metres and the row shows centimetres, hence the
    // factor 100. Half a centimetre of difference is allowed.
    EXPECT_NEAR(ShownHeight(*form, 1), first.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_NE(form->StepText(1).find("cm (FT: "), std::string::npos) << form->StepText(1);
    if (weightCheck) {
        // The four rows are the weighing, the first jump, the weight check and the second jump.
        // Among the images 1 marks a finished step, 0 the step to do next and -1 one that comes
        // after it.
        EXPECT_EQ(Rows(*form).size(), 4u);
        EXPECT_EQ(form->StepText(2), "Weight Check");
        EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0, -1}));
        EXPECT_EQ(form->CurrentState(), TTestForm::WeightCheck);
        // The person has to stand still for the check, and the movement must be waiting before the
        // click starts the recording.
        platform->QueueMovement(platform->Person().Standing());
        form->Widgets().ContinueBitBtn->click();
        EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
        EXPECT_EQ(form->StepText(2).substr(0, 19), "Calculated Weight: ");
        EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 1, 0}));
        // A weight check never changes the reference weight.
        EXPECT_EQ(form->ReferenceWeight(), measured);
    } else {
        EXPECT_EQ(Rows(*form).size(), 3u);
        EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0}));
    }
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);

    const simulator::Movement second = CounterMovementJump(0.25);
    Jump(*form, second);
    // The finished jump is followed by the next jump's row and, with the weight check on, by a
    // check row as well. With the check there are 6 rows and the second jump is row 6 - 3 = 3.
    // Without it there are 4 and it is row 4 - 2 = 2.
    const int secondRow = form->StepCount() - (weightCheck ? 3 : 2);
    EXPECT_EQ(form->StepText(secondRow).substr(0, 10), "2. Jump - ");
    EXPECT_NEAR(ShownHeight(*form, secondRow), second.Truth().front().heightByTakeOffVelocity * 100,
                0.5);

    // Registered before the click on Save, because that click opens the save dialog and does not
    // return until the dialog is closed.
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.Widgets().TestNameEdit->setText("Morning");
        dialog.Widgets().SupervisorEdit->setText("Dr. Vidmar");
        dialog.Widgets().InfoMemo->setPlainText("after warm-up");
        dialog.Widgets().SaveTestBitBtn->click();
    });
    form->Widgets().SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    ASSERT_EQ(host.calls.size(), 1u);
    const RecordingHost::Call& call = host.calls[0];
    // The addresses are compared: the host is handed the window's own test and not a copy.
    EXPECT_EQ(call.test, &form->Test());
    EXPECT_EQ(call.type, TestKind::CounterMovement);
    EXPECT_EQ(call.name, "Morning");
    EXPECT_EQ(call.recordings, 2u);
    // The weight is passed on and stored as a whole number of newtons, with the fraction cut off.
    EXPECT_EQ(call.personWeight, int(measured));

    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    const CKyvFTest& test = stored[0];
    EXPECT_EQ(test.Kind(), TestKind::CounterMovement);
    EXPECT_EQ(test.Name(), "Morning");
    EXPECT_EQ(test.Supervisor(), "Dr. Vidmar");
    EXPECT_EQ(test.Info(), "after warm-up");
    EXPECT_EQ(test.PersonWeight(), int(measured));
    EXPECT_EQ(test.SamplingRate(), 1200);
    ASSERT_EQ(test.Performances().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Stored jumps are numbered from 0, although the rows on the screen count from 1.
        EXPECT_EQ(test.Performances()[i].ExecuteNumber(), i);
        EXPECT_EQ(test.Performances()[i].DataType(), RecordingUnit::Newtons);
        // The samples are compared exactly, so storing and reading them back may not round them.
        EXPECT_EQ(test.Performances()[i].Data(), form->Test().Performances()[i].Data());
        // 6000 samples at 1200 per second are a recording of 5 seconds.
        EXPECT_EQ(test.Performances()[i].Data().size(), 6000u);
    }
}

// The generator gives the two runs the readable endings On and Off in place of an index.
INSTANTIATE_TEST_SUITE_P(WeightCheck, TwoJumps, testing::Bool(),
                         [](const auto& tested) { return tested.param ? "On" : "Off"; });

TEST_F(TTestFormTest, ADropTestKeepsItsDropHeight) {
    // The drop height is asked for while the window opens, so the answer has to be queued before
    // Open. It is in millimetres: 300 here is the 0.30 m of the simulated drop below.
    Responder().Answer(MessageButton::Ok, "300");
    auto form = Open(JumpWindowKind::Drop);
    Weigh(*form);
    const auto model = platform->Person();
    // The drop height and the jump are independent: the person falls from 0.30 m and takes off
    // with the velocity for a jump of 0.28 m, about 2.34 m/s. The shown height is checked against
    // the second.
    const simulator::Movement drop = model.DropJump(0.30, model.VelocityForHeight(0.28));
    Jump(*form, drop);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    // A drop jump shows its height without a flight time.
    EXPECT_EQ(form->StepText(1).find("FT"), std::string::npos) << form->StepText(1);
    EXPECT_NEAR(ShownHeight(*form, 1), drop.Truth().front().heightByTakeOffVelocity * 100, 0.5);

    // With automatic saving the click on Save stores the test without the save dialog, so no
    // dialog has to be served here. Setting it after the window has opened is early enough.
    Settings::Instance().SaveTestAutomatically = true;
    form->Widgets().SaveBitBtn->click();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].type, TestKind::Drop);
    EXPECT_EQ(host.calls[0].dropHeight, 300);
    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Kind(), TestKind::Drop);
    EXPECT_EQ(stored[0].DropHeight(), 300);
    EXPECT_EQ(stored[0].Performances().size(), 1u);
}

TEST_F(TTestFormTest, AnImproperJumpIsRepeatedAtOnceWithRepeatJumpOn) {
    Settings::Instance().VududRepeatJump = true;
    auto form = Open();
    Weigh(*form);
    // Lengthening the flight raises the height worked out from the jump time while the take-off
    // stays as it was. The two heights then disagree, which makes the jump improper.
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    // The weighing is done and the first jump is still the next step, so the rejected recording
    // has not moved the course on.
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 0}));

    // Recorded again, the row shows only the new result.
    const simulator::Movement proper = CounterMovementJump(0.30);
    Jump(*form, proper);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    // The rejected jump used up no number: the first one kept is number 0.
    EXPECT_EQ(form->Test().Performances()[0].ExecuteNumber(), 0);
    const std::string row = form->StepText(1);
    // The first and the last " - " are at the same place, so the row holds one result and not the
    // rejected one with the new one behind it.
    EXPECT_EQ(row.find(" - "), row.rfind(" - ")) << row;
    EXPECT_NEAR(ShownHeight(*form, 1), proper.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
}

TEST_F(TTestFormTest, AnImproperJumpIsPutToTheUserWithRepeatJumpOff) {
    auto form = Open();
    Weigh(*form);
    // Yes means repeat, and the answer must be queued before the jump, since the question comes up
    // as soon as the recording has been analysed.
    Responder().Answer(MessageButton::Yes);
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const classlib::MessageRequest& question = Responder().Shown()[0];
    EXPECT_EQ(question.kind, MessageKind::Question);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with the expected words.
    EXPECT_EQ(question.text.rfind(ImproperQuestion, 0), 0u) << question.text;
    EXPECT_NE(question.text.find("cm\n\nWould you like to repeat the jump?"), std::string::npos);
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");

    // No keeps it as an accepted jump.
    Responder().Answer(MessageButton::No);
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    // The course has moved on to the second jump, and its row carries no result yet.
    EXPECT_EQ(form->StepText(2), "2. Jump");
}

TEST_F(TTestFormTest, RepeatingALaterJumpComesBackToItsWeightCheck) {
    Settings::Instance().SetUseWeightCheck(true);
    Settings::Instance().VududRepeatJump = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    // This check stands between the first jump and the second, so the improper jump that follows
    // is the second one.
    platform->QueueMovement(platform->Person().Standing());
    form->Widgets().ContinueBitBtn->click();
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    // With the weight check on, the repeated jump is preceded by its check again, so the course
    // goes back two steps and not one. The step before that check is the first jump, which is what
    // the previous state shows.
    EXPECT_EQ(form->CurrentState(), TTestForm::WeightCheck);
    EXPECT_EQ(form->PreviousState(), TTestForm::Jump);
    // The first jump is still held, and can be saved.
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
}

// After two accepted jumps and a third that is repeated, Save stays available for the two, the
// repeated row shows no result of the jump that was not kept, and Back removes the second jump
// together with its result on the screen.
TEST_F(TTestFormTest, ARepeatedJumpKeepsTheAcceptedOnesSavableAndBackTakesWhatItShows) {
    Settings::Instance().VududRepeatJump = true;
    auto form = Open(JumpWindowKind::Squat);
    Weigh(*form);
    const auto model = platform->Person();
    const simulator::Movement squat = model.SquatJump(model.VelocityForHeight(0.30));
    Jump(*form, squat);
    Jump(*form, squat);
    Jump(*form, LengthenFlight(squat, 1.4));
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    // The whole row is compared, so a result left over from the rejected third jump would fail
    // here.
    EXPECT_EQ(form->StepText(3), "3. Jump");

    // The third jump holds no recording, so one step back lands on the second jump and takes that
    // away. Three rows remain: the weighing, the first jump and the second one waiting to be done
    // again.
    form->Widgets().BackBitBtn->click();
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(Rows(*form).size(), 3u);
    EXPECT_EQ(form->StepText(2), "2. Jump");
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
}

TEST_F(TTestFormTest, BackRemovesTheLastJump) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, CounterMovementJump(0.20));
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    // Copied and not referenced, because stepping back changes the list of recordings that holds
    // this data.
    const std::vector<float> firstData = form->Test().Performances()[0].Data();

    form->Widgets().BackBitBtn->click();
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->Test().Performances()[0].Data(), firstData);
    EXPECT_EQ(form->StepCount(), 3);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0}));
    // The removed jump's result goes from its row, which is the next step again.
    EXPECT_EQ(form->StepText(2), "2. Jump");
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    // JumpNumber counts from 1 and ExecuteNumber from 0, so the jump that is number 2 here is
    // stored as number 1 below.
    EXPECT_EQ(form->JumpNumber(), 2);

    // The second jump again: its number is reused.
    Jump(*form, CounterMovementJump(0.25));
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    EXPECT_EQ(form->Test().Performances()[1].ExecuteNumber(), 1);
    EXPECT_EQ(Rows(*form).size(), 4u);
}

TEST_F(TTestFormTest, BackOverTheWeightCheckRemovesTheLastJump) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    platform->QueueMovement(platform->Person().Standing());
    form->Widgets().ContinueBitBtn->click();
    Jump(*form, CounterMovementJump(0.20));
    ASSERT_EQ(form->CurrentState(), TTestForm::WeightCheck);
    // The six rows are the weighing, the first jump, its check, the second jump, its check and the
    // third jump.
    ASSERT_EQ(form->StepCount(), 6);

    // The pending check has recorded nothing, so one click goes past it and undoes the second
    // jump. Rows 0 to 3 remain, and row 3 is that jump as the next step. The check in row 2 stays
    // done, which is why it is the previous state.
    form->Widgets().BackBitBtn->click();
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->StepCount(), 4);
    EXPECT_EQ(form->StepImage(3), TBaseTestForm::NextStepImage);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    EXPECT_EQ(form->PreviousState(), TTestForm::WeightCheck);
    EXPECT_EQ(form->JumpNumber(), 2);
}

// Stepping back over the only accepted jump leaves nothing to save.
TEST_F(TTestFormTest, BackOverTheOnlyJumpDisablesSave) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    ASSERT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    form->Widgets().BackBitBtn->click();
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    // Back once more returns to the weighing row's step.
    form->Widgets().BackBitBtn->click();
    // The weighing is the first step, so there is nothing further to go back to. Its row is the
    // next step again and the first jump waits behind it.
    EXPECT_FALSE(form->Widgets().BackBitBtn->isEnabled());
    EXPECT_EQ(Images(*form), (std::vector<int>{0, -1}));
}

// With -ignore the heights are not judged, but a recording without samples is still no jump.
TEST_F(TTestFormTest, IgnoreAcceptsImplausibleHeightsButNotAFailedRecording) {
    CKyvParameterCtrl::Instance().IgnoreFlag = true;
    auto form = Open();
    Weigh(*form);
    // The same kind of jump leads to a repetition or a question in the tests above. Here it is
    // accepted without a message.
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);

    // The platform refuses the start command, so the recording fails although the queued jump
    // itself is a proper one.
    AddReplyFault(simulator::ReplyFault::Kind::Nak, StartCode);
    Responder().Answer(MessageButton::Ok);
    Jump(*form, CounterMovementJump(0.30));
    // The whole list is compared: the read error is the one message shown, and no question about
    // the heights follows it.
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Error reading data from platform device!\n\n2"});
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
}

} // namespace
