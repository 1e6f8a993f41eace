/*
 * Runs the window that records an elasticity test against a simulated platform: weighing, counter
 * movement jump, an optional weight check, squat jump and saving. Continue acts on the current
 * state, so the helpers have to be called in that order, and settings that shape the steps are
 * written before the window opens. Progress is read from the state, the images of the step rows
 * and the recorded performances. The other tests leave this road through repeated jumps, Back, a
 * cancelled or failed save, a lost link or a stalled stream, and check what is kept. Stored
 * results are read back through a new manager, so they come from the file.
 */
#include "measurement/TElasticTestForm.h"

#include "TTestFormSupport.h"
#include "charting/ChartWidget.h"
#include "common/ScriptedResponder.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"
#include "ui_TBaseTestForm.h"
#include "ui_TSaveTestForm.h"
#include "usb/Link.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;
using State = TElasticTestForm::State;

TEST(TElasticTestFormRules, AutomaticNamesTakeTheFirstCharacterOfEachName) {
    const QDate date(2024, 3, 5);
    // The short date format depends on the machine's locale, so the expected text is built the
    // same way instead of being written out.
    const std::string shown = QLocale::system().toString(date, QLocale::ShortFormat).toStdString();
    EXPECT_EQ(TElasticTestForm::AutomaticName("Anna", "Berg", date), "AB " + shown);
    // Letters of two UTF-8 bytes are taken whole.
    EXPECT_EQ(TElasticTestForm::AutomaticName("Äijö", "Öhman", date), "ÄÖ " + shown);
    // Nothing of an empty name.
    EXPECT_EQ(TElasticTestForm::AutomaticName("", "Öhman", date), "Ö " + shown);
    // The space before the date stays even when both names are empty.
    EXPECT_EQ(TElasticTestForm::AutomaticName("", "", date), " " + shown);
}

// Adds the steps of an elasticity test to the measuring fixture, together with a way to read back
// what was stored.
class TElasticTestFormTest : public MeasuringWindowTest {
protected:
    // Each call makes a new window for the same person and hands it to the caller, so a test can
    // change a setting and open again.
    std::unique_ptr<TElasticTestForm> Open() {
        return Shown(std::make_unique<TElasticTestForm>(nullptr, person, manager.get()), true);
    }
    // Fits only as the first step after opening or after going back to the weighing. The assertion
    // leaves just this helper when it fails; the calling test goes on.
    void Weigh(TElasticTestForm& form) {
        StandAndContinue(form);
        ASSERT_EQ(form.CurrentState(), TElasticTestForm::CounterMovementJump);
    }
    // The same action as weighing; the state the window is in decides whether it weighs or checks.
    void CheckWeight(TElasticTestForm& form) { StandAndContinue(form); }
    // Asks the platform for its person at the time of the call, so the movement fits the mass set
    // then. The height in metres is turned into the take-off velocity that the model needs.
    simulator::Movement SquatJump(double metres) const {
        const auto model = platform->Person();
        return model.SquatJump(model.VelocityForHeight(metres));
    }
    // Needs the saving state with automatic saving off, because only then does Continue open the
    // dialog. The click returns after the dialog has closed, so the result can be checked directly
    // afterwards.
    void SaveThroughDialog(TElasticTestForm& form, const std::string& name) {
        WhenShown<TSaveTestForm>([name](TSaveTestForm& dialog) {
            dialog.Widgets().TestNameEdit->setText(QString::fromStdString(name));
            dialog.Widgets().SupervisorEdit->setText("Dr. Vidmar");
            dialog.Widgets().InfoMemo->setPlainText("after warm-up");
            dialog.Widgets().SaveTestBitBtn->click();
        });
        form.Widgets().ContinueBitBtn->click();
    }

    // What a fresh load of the file finds for the person.
    struct Stored {
        // Copies, because the manager that loaded the originals is gone when StoredTests returns.
        std::vector<CKyvFTest> jumps;
        std::vector<CKyvFElasticityTest> elasticity;
        // Run parallel to elasticity, with -1 for a missing part. The IDs are taken while the
        // loading manager is alive, so that callers need not follow the part pointers of the
        // copied tests.
        std::vector<int> counterIDs, squatIDs;
    };
    // Walks all groups and persons of the file, not just the one under test, so a test stored
    // under the wrong person would still be counted.
    Stored StoredTests() {
        auto fresh = file.Manager();
        Stored stored;
        for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
            for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson()) {
                for (CKyvFTest* t = fresh->FirstTest(p); t; t = fresh->NextTest())
                    stored.jumps.push_back(*t);
                for (CKyvFElasticityTest* e = fresh->FirstElasticityTest(p); e;
                     e = fresh->NextElasticityTest()) {
                    stored.elasticity.push_back(*e);
                    stored.counterIDs.push_back(e->CounterTest() ? e->CounterTest()->ID() : -1);
                    stored.squatIDs.push_back(e->SquatTest() ? e->SquatTest()->ID() : -1);
                }
            }
        // Loads the samples into the copies. This needs the manager, so it has to happen before it
        // goes out of scope.
        for (CKyvFTest& test : stored.jumps)
            fresh->LoadTestPerformances(test);
        return stored;
    }
};

// The step list, the captions and the first state, with and without the weight check.
TEST_F(TElasticTestFormTest, OpensWithTheStepsOfTheWeightCheckSetting) {
    struct Case {
        bool weightCheck;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {true,
         {"Calculate Weight", "Counter Movement Jump", "Weight Check", "Squat Jump",
          "Test Finished"}},
        {false, {"Calculate Weight", "Counter Movement Jump", "Squat Jump", "Test Finished"}},
    };
    for (const Case& c : cases) {
        // Written before Open, because the step rows are made for the setting in force at that
        // moment.
        Settings::Instance().SetUseWeightCheck(c.weightCheck);
        auto form = Open();
        EXPECT_EQ(Rows(*form), c.rows);
        // On opening only the first row is marked as the next step; all the others carry no image.
        std::vector<int> images(c.rows.size(), TBaseTestForm::NoImage);
        images[0] = TBaseTestForm::NextStepImage;
        EXPECT_EQ(Images(*form), images);
        EXPECT_EQ(form->windowTitle().toStdString(), "Elasticity Test - Anna Berg");
        EXPECT_EQ(form->Widgets().StepGroupBox->title().toStdString(), "Elasticity Steps");
        EXPECT_FALSE(form->Widgets().SaveBitBtn->isVisible());
        EXPECT_EQ(form->CurrentState(), TElasticTestForm::Weighing);
        EXPECT_EQ(form->CounterTest().Kind(), TestKind::CounterMovement);
        EXPECT_EQ(form->CounterTest().TypeName(), "Counter Movement");
        EXPECT_EQ(form->SquatTest().Kind(), TestKind::Squat);
        EXPECT_EQ(form->SquatTest().TypeName(), "Squat");
        EXPECT_EQ(form->ElasticityTest().TypeName(), "Elasticity");
        // The composed test points to the window's own two jump tests, so the jumps recorded into
        // them belong to it without copying.
        EXPECT_EQ(form->ElasticityTest().CounterTest(), &form->CounterTest());
        EXPECT_EQ(form->ElasticityTest().SquatTest(), &form->SquatTest());
    }
}

// The parameter switches the weight check, so the whole run is played once without it and once
// with it.
class ElasticityRun : public TElasticTestFormTest, public testing::WithParamInterface<bool> {};

// The main road on the simulator: weighing, the counter movement jump, the weight check when it
// is on, the squat jump and the save; the main window analyses the data manager's copy.
TEST_P(ElasticityRun, TwoJumpTestsAndTheElasticityTestAreStoredAndTheStoredCopyAnalysed) {
    const bool weightCheck = GetParam();
    Settings::Instance().SetUseWeightCheck(weightCheck);
    // The simulated course is given the same steps as the window. If the two disagreed about the
    // weight check, the platform would be a step ahead or behind.
    simulator::Director::Course course;
    course.weightCheck = weightCheck;
    course.elasticity = true;
    platform->SetCourse(course);
    auto form = Open();
    Weigh(*form);
    // Kept for two later checks: the weight check must not change it, and both stored tests must
    // carry it.
    const float reference = form->ReferenceWeight();
    // The weight is a force in newtons, mass × 9.81, and may be off by half a newton.
    EXPECT_NEAR(reference, Mass * 9.81, 0.5);
    EXPECT_EQ(form->InstructionText(), "Weight calculated.");
    EXPECT_EQ(form->StepText(0).substr(0, 19), "Calculated Weight: ");

    const simulator::Movement counter = CounterMovementJump(0.30);
    Jump(*form, counter);
    ASSERT_EQ(form->CounterTest().Performances().size(), 1u);
    // The simulator states the height in metres and the row shows centimetres, hence the factor
    // 100; the tolerance is half a centimetre.
    EXPECT_NEAR(ShownHeight(*form, 1), counter.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_EQ(form->StepText(1).find("FT"), std::string::npos) << form->StepText(1);
    EXPECT_EQ(form->StepImage(1), TBaseTestForm::FinishedStepImage);
    EXPECT_EQ(form->StepImage(2), TBaseTestForm::NextStepImage);
    // The instruction names only what this window offers: it has no Save button.
    EXPECT_EQ(form->InstructionText(),
              weightCheck ? "Jump finished. Click 'Continue'-button to proceed to weight check.\n"
                            "Please stand in the middle of the platform.\nThe program will check "
                            "the test person's weight."
                          : "Jump finished. Click 'Continue'-button to proceed to the squat jump.");
    // The weight check puts a row of its own before the squat jump, which moves that row from
    // index 2 to 3.
    int squatRow = 2;
    if (weightCheck) {
        EXPECT_EQ(form->CurrentState(), TElasticTestForm::WeightCheck);
        CheckWeight(*form);
        EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
        EXPECT_EQ(form->StepText(2).substr(0, 19), "Calculated Weight: ");
        // The check makes a measurement of its own but leaves the weight from the first weighing
        // in place.
        EXPECT_EQ(form->ReferenceWeight(), reference);
        squatRow = 3;
    }
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::SquatJump);
    EXPECT_EQ(form->StepImage(squatRow), TBaseTestForm::NextStepImage);

    const simulator::Movement squat = SquatJump(0.25);
    Jump(*form, squat);
    ASSERT_EQ(form->SquatTest().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::Saving);
    EXPECT_NEAR(ShownHeight(*form, squatRow), squat.Truth().front().heightByTakeOffVelocity * 100,
                0.5);
    // The row after the squat jump is the last one, Test Finished, and is next while the test
    // waits to be saved.
    EXPECT_EQ(form->StepImage(squatRow + 1), TBaseTestForm::NextStepImage);
    EXPECT_EQ(form->InstructionText(), "Jump finished. Click 'Continue'-button to save the test.");

    SaveThroughDialog(*form, "Morning");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    // The main window analyses the stored copy, whose parts are the stored jump tests.
    CKyvFElasticityTest* stored = form->StoredTest();
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &form->ElasticityTest());
    ASSERT_EQ(host.calls.size(), 1u);
    const RecordingHost::Call& call = host.calls[0];
    EXPECT_EQ(call.test, stored);
    EXPECT_EQ(call.type, TestKind::Elasticity);
    EXPECT_EQ(call.name, "Morning");
    EXPECT_EQ(call.counter, stored->CounterTest());
    EXPECT_EQ(call.squat, stored->SquatTest());
    ASSERT_NE(call.counter, nullptr);
    ASSERT_NE(call.squat, nullptr);
    // The window's own jump tests end with the window, so the host must be given those that the
    // manager keeps.
    EXPECT_NE(call.counter, &form->CounterTest());
    EXPECT_NE(call.squat, &form->SquatTest());
    EXPECT_EQ(manager->FirstElasticityTest(person), stored);

    const Stored saved = StoredTests();
    ASSERT_EQ(saved.jumps.size(), 2u);
    ASSERT_EQ(saved.elasticity.size(), 1u);
    // The order in which the file returns the two tests is not assumed; they are told apart by
    // their kind.
    const CKyvFTest& first =
        saved.jumps[0].Kind() == TestKind::CounterMovement ? saved.jumps[0] : saved.jumps[1];
    const CKyvFTest& second =
        saved.jumps[0].Kind() == TestKind::CounterMovement ? saved.jumps[1] : saved.jumps[0];
    EXPECT_EQ(first.Kind(), TestKind::CounterMovement);
    EXPECT_EQ(second.Kind(), TestKind::Squat);
    EXPECT_EQ(saved.elasticity[0].Kind(), TestKind::Elasticity);
    EXPECT_EQ(saved.elasticity[0].Name(), "Morning");
    // The link in the file must lead to the two jump tests saved along with it, each in its own
    // role.
    EXPECT_EQ(saved.counterIDs[0], first.ID());
    EXPECT_EQ(saved.squatIDs[0], second.ID());
    for (const CKyvFTest* jump : {&first, &second}) {
        EXPECT_EQ(jump->Name(), "Morning");
        EXPECT_EQ(jump->Supervisor(), "Dr. Vidmar");
        EXPECT_EQ(jump->Info(), "after warm-up");
        // One weighing: both carry its weight, truncated.
        EXPECT_EQ(jump->PersonWeight(), int(reference));
        EXPECT_EQ(jump->SamplingRate(), 1200);
        ASSERT_EQ(jump->Performances().size(), 1u);
        // Five seconds at 1200 samples a second make 6000 samples.
        EXPECT_EQ(jump->Performances()[0].Data().size(), 6000u);
        // Numbering starts at 0 in each jump test, so the squat jump does not continue from the
        // counter movement jump.
        EXPECT_EQ(jump->Performances()[0].ExecuteNumber(), 0);
    }
    // The window is closed but still exists, so its samples can be compared with those that came
    // back from the file.
    EXPECT_EQ(first.Performances()[0].Data(), form->CounterTest().Performances()[0].Data());
    EXPECT_EQ(second.Performances()[0].Data(), form->SquatTest().Performances()[0].Data());
}

INSTANTIATE_TEST_SUITE_P(WeightCheck, ElasticityRun, testing::Bool(),
                         [](const auto& tested) { return tested.param ? "On" : "Off"; });

// A repeated counter movement jump leaves the squat row alone and counts itself down again.
TEST_F(TElasticTestFormTest, ARepeatedCounterMovementJumpComesBackToItsCountdown) {
    // With this on, an improper jump is repeated without a question, which is why no message is
    // expected below.
    Settings::Instance().VududRepeatJump = true;
    for (const bool weightCheck : {true, false}) {
        Settings::Instance().SetUseWeightCheck(weightCheck);
        auto form = Open();
        Weigh(*form);
        // Stretching the flight by 1.4 spoils an otherwise good jump, so the window rejects it.
        Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
        EXPECT_TRUE(Responder().Shown().empty());
        EXPECT_TRUE(form->CounterTest().Performances().empty());
        EXPECT_EQ(form->CurrentState(), TElasticTestForm::CounterMovementJump);
        EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
        // Sized by the step count because the weight check adds a row; in both layouts only the
        // first two rows are marked.
        std::vector<int> images(size_t(form->StepCount()), TBaseTestForm::NoImage);
        images[0] = TBaseTestForm::FinishedStepImage;
        images[1] = TBaseTestForm::NextStepImage;
        EXPECT_EQ(Images(*form), images);
        // The rejected jump must not write its result into the squat row, which is index 3 with
        // the weight check and 2 without it.
        EXPECT_EQ(form->StepText(weightCheck ? 3 : 2), "Squat Jump");

        // The next Continue counts the counter movement jump down again.
        const simulator::Movement proper = CounterMovementJump(0.30);
        Jump(*form, proper);
        ASSERT_EQ(form->CounterTest().Performances().size(), 1u);
        EXPECT_TRUE(form->SquatTest().Performances().empty());
        const std::string row = form->StepText(1);
        // The first and the last separator are the same one, so the row carries a single result. A
        // row that kept the rejected jump's text and added the new one would hold two.
        EXPECT_EQ(row.find(" - "), row.rfind(" - ")) << row;
        EXPECT_EQ(form->CurrentState(),
                  weightCheck ? TElasticTestForm::WeightCheck : TElasticTestForm::SquatJump);
    }
}

TEST_F(TElasticTestFormTest, ARepeatedSquatJumpIsAskedAndCountedDownAgain) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    // The repeat setting is left alone here, so the window asks. The answer must be queued first,
    // because the box opens while the jump is being played.
    Responder().Answer(MessageButton::Yes);
    Jump(*form, LengthenFlight(SquatJump(0.25), 1.4));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    // rfind with position 0 looks only at the start of the text, so whatever follows the first
    // sentence is left open.
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text.rfind("The jump doesn't seem to be a proper jump.", 0),
              0u);
    EXPECT_TRUE(form->SquatTest().Performances().empty());
    EXPECT_EQ(form->CounterTest().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::SquatJump);
    // In these lists 1 is a finished step, 0 the next one and -1 a row without an image.
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0, -1}));

    Jump(*form, SquatJump(0.25));
    EXPECT_EQ(form->SquatTest().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::Saving);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 1, 0}));
}

// Without the weight check: Back after the squat jump removes it; Back again the counter
// movement jump too.
TEST_F(TElasticTestFormTest, BackRemovesTheSquatJumpThenTheCounterMovementJump) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, SquatJump(0.25));
    ASSERT_EQ(form->CurrentState(), TElasticTestForm::Saving);

    // Back undoes one step at a time: it drops the squat jump and makes that jump the next step,
    // while the counter movement jump stays.
    form->Widgets().BackBitBtn->click();
    EXPECT_TRUE(form->SquatTest().Performances().empty());
    EXPECT_EQ(form->CounterTest().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::SquatJump);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0, -1}));

    form->Widgets().BackBitBtn->click();
    EXPECT_TRUE(form->CounterTest().Performances().empty());
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::CounterMovementJump);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 0, -1, -1}));

    form->Widgets().BackBitBtn->click();
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::Weighing);
    // Weighing is the first step, so there is nothing left to go back to.
    EXPECT_FALSE(form->Widgets().BackBitBtn->isEnabled());
    EXPECT_EQ(Images(*form), (std::vector<int>{0, -1, -1, -1}));

    // Recorded again from the weighing on, the test is whole once more.
    Weigh(*form);
    // One performance each at the end, not two, shows that Back really removed the earlier jumps
    // and did not just hide them.
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, SquatJump(0.25));
    EXPECT_EQ(form->CounterTest().Performances().size(), 1u);
    EXPECT_EQ(form->SquatTest().Performances().size(), 1u);
}

// With the weight check, Back before the squat jump returns to the weight check, and Back
// before the weight check removes the counter movement jump.
TEST_F(TElasticTestFormTest, BackWithTheWeightCheckReturnsToIt) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    CheckWeight(*form);
    ASSERT_EQ(form->CurrentState(), TElasticTestForm::SquatJump);
    // The weight check lies between the two jumps and records no performance, so this Back removes
    // nothing. It takes a second one to drop the counter movement jump.
    form->Widgets().BackBitBtn->click();
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::WeightCheck);
    EXPECT_EQ(form->CounterTest().Performances().size(), 1u);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0, -1, -1}));
    form->Widgets().BackBitBtn->click();
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::CounterMovementJump);
    EXPECT_TRUE(form->CounterTest().Performances().empty());
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 0, -1, -1, -1}));
}

TEST_F(TElasticTestFormTest, ACancelledSaveKeepsEverythingAndAsksAgain) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, SquatJump(0.25));
    // Set up before the click, because Continue returns only after the dialog has closed.
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) { dialog.Widgets().CancelBitBtn->click(); });
    form->Widgets().ContinueBitBtn->click();
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::Saving);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    // Read from the file, so this shows that nothing was written before the dialog was confirmed.
    EXPECT_TRUE(StoredTests().elasticity.empty());
    EXPECT_EQ(form->CounterTest().Performances().size(), 1u);
    EXPECT_EQ(form->SquatTest().Performances().size(), 1u);

    // The state is still Saving, so the same Continue button opens the dialog again with both
    // jumps in place.
    SaveThroughDialog(*form, "Second try");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].name, "Second try");
}

TEST_F(TElasticTestFormTest, SaveTestAutomaticallyNamesAllThreeByTheInitialsAndTheDate) {
    // With this on, Continue saves without a dialog, so none is prepared here. The info and the
    // supervisor, which the dialog would ask for, stay empty.
    Settings::Instance().SaveTestAutomatically = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, SquatJump(0.25));
    form->Widgets().ContinueBitBtn->click();
    ASSERT_EQ(host.calls.size(), 1u);
    const std::string name = TElasticTestForm::AutomaticName("Anna", "Berg", QDate::currentDate());
    EXPECT_EQ(host.calls[0].name, name);
    const Stored saved = StoredTests();
    ASSERT_EQ(saved.jumps.size(), 2u);
    for (const CKyvFTest& jump : saved.jumps) {
        EXPECT_EQ(jump.Name(), name);
        EXPECT_EQ(jump.Info(), "");
        EXPECT_EQ(jump.Supervisor(), "");
        EXPECT_EQ(jump.PersonWeight(), int(form->ReferenceWeight()));
    }
}

// Tests that could not be stored are said to be so; the window keeps them for another try and
// the main window is not asked to analyse anything.
TEST_F(TElasticTestFormTest, AFailedSaveKeepsTheWindowAndItsTests) {
    // Saving without the dialog leaves the error box as the only thing that opens.
    Settings::Instance().SaveTestAutomatically = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, SquatJump(0.25));
    // The fault hits only the elasticity test's insert. The jump tests must still be missing from
    // the file below: all three are stored together or not at all.
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceElasticityTests");
    Responder().Answer(MessageButton::Ok);
    form->Widgets().ContinueBitBtn->click();
    SqlStatement::ClearFaults();
    // One box: what failed, and the database's reason under it.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string said = Responder().Shown().back().text;
    // The sentence has 28 characters and two line breaks follow, which makes 30; anything longer
    // means that a reason is given.
    EXPECT_EQ(said.substr(0, 30), "The test could not be saved.\n\n") << said;
    EXPECT_GT(said.size(), 30u) << said;
    EXPECT_EQ(Responder().Shown().back().kind, MessageKind::Error);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    // No stored copy may be offered after a failure, since this is the test that the host would
    // analyse.
    EXPECT_EQ(form->StoredTest(), nullptr);
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::Saving);
    EXPECT_TRUE(host.calls.empty());
    const Stored none = StoredTests();
    EXPECT_TRUE(none.jumps.empty());
    EXPECT_TRUE(none.elasticity.empty());

    // The fault is cleared and the state is still Saving, so the same click now succeeds. Two jump
    // tests in the file, not more, show that the first try left nothing behind.
    form->Widgets().ContinueBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].test, form->StoredTest());
    const Stored saved = StoredTests();
    EXPECT_EQ(saved.jumps.size(), 2u);
    ASSERT_EQ(saved.elasticity.size(), 1u);
    // -1 would stand for an elasticity test that lost its link to a jump test.
    EXPECT_NE(saved.counterIDs[0], -1);
    EXPECT_NE(saved.squatIDs[0], -1);
}

// A link lost between the two jumps: the window says so and measures the zero points again on
// the empty plate before the squat jump is counted down; a squat jump recorded after a
// link lost during its countdown is not kept.
TEST_F(TElasticTestFormTest, ALostLinkIsToldAndTheZeroPointsAreMeasuredAgain) {
    // With this on, no question about an improper jump can come up, so the messages counted below
    // are about the link alone.
    Settings::Instance().VududRepeatJump = true;
    auto form = Open();
    Weigh(*form);
    const auto model = platform->Person();
    Jump(*form, model.CounterMovementJump(model.VelocityForHeight(0.30)));
    ASSERT_EQ(form->CurrentState(), State::SquatJump);
    LoseLink();

    ContinueToNewZeroPoints(*form);
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{TBaseTestForm::LostLinkText});
    // This Continue was spent on the zero points. The countdown has not started and the state is
    // unchanged, so the squat jump needs another click.
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_EQ(form->CurrentState(), State::SquatJump);

    // Lost again during the countdown: the squat jump is not kept.
    const simulator::Movement squat = SquatJump(0.25);
    // Queued before Continue, so that the movement is ready when the recording starts.
    platform->QueueMovement(squat);
    form->Widgets().ContinueBitBtn->click();
    ASSERT_TRUE(form->ProgBarTimer->Enabled());
    // Lost while the countdown is running, so the message comes with the recording and not with
    // the next Continue.
    LoseLink();
    Responder().Answer(MessageButton::Ok);
    // Ticks are fired by hand. The limit of 100 ends the loop if the countdown never stops its
    // timer, and the message count below then tells what happened.
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, TBaseTestForm::LostDuringJumpText);
    EXPECT_TRUE(form->SquatTest().Performances().empty());
    // The state does not move on, so the jump can be recorded again once the zero points are
    // measured.
    EXPECT_EQ(form->CurrentState(), State::SquatJump);

    ContinueToNewZeroPoints(*form);
    Jump(*form, squat);
    ASSERT_EQ(form->SquatTest().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), State::Saving);
    // One message for each loss noticed at Continue and one for the jump that was lost; the good
    // jump at the end adds none.
    EXPECT_EQ(Responder().Shown().size(), 3u);
}

// A stream that stalls while the counter movement jump is recorded: one message, and the jump
// is neither judged nor kept; Continue records it again.
TEST_F(TElasticTestFormTest, AStalledJumpIsToldOnceAndNotKept) {
    auto form = Open();
    // The driver's read time-out only decides how soon a stall is noticed.
    ASSERT_EQ(PlatformConnection().GetLink().SetTimeouts(100, 300), usb::Status::Ok);
    Weigh(*form);
    // Set after the weighing, which needs an undisturbed stream, so that the stall falls into the
    // recording of the jump.
    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 100u; });
    Responder().Answer(MessageButton::Ok);
    const auto model = platform->Person();
    const simulator::Movement jump = model.CounterMovementJump(model.VelocityForHeight(0.30));
    Jump(*form, jump);
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{TBaseTestForm::StalledDuringJumpText});
    EXPECT_TRUE(form->CounterTest().Performances().empty());
    EXPECT_EQ(form->CurrentState(), State::CounterMovementJump);

    // The same movement is played again without the fault, so the stall alone accounts for the
    // different outcome.
    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks.reset(); });
    Jump(*form, jump);
    ASSERT_EQ(form->CounterTest().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), State::SquatJump);
    // Still the one message from the stall: recording the jump again raised no other.
    EXPECT_EQ(Responder().Shown().size(), 1u);
}

TEST_F(TElasticTestFormTest, TheWeightCheckAsksAboutTheZeroPoints) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    // Two kilograms more are well above the 500 grams at which the window asks.
    platform->SetPersonMass(Mass + 2);
    // Two movements in the order they are needed: the person standing for the check, then the
    // empty plate for the zero points measured after the answer Yes.
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(MessageButton::Yes);
    form->Widgets().ContinueBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text,
              "Weight has changed more than 500 grams.\nRecalculate Zero Point?");
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->CurrentState(), TElasticTestForm::SquatJump);
    // The current weight follows the new mass, about 19.6 newtons more than at the first weighing.
    EXPECT_NEAR(form->CurrentWeight(), (Mass + 2) * 9.81, 0.5);
}

// The window after the counter movement jump, saved as a picture when PEXIL_SCREENSHOT_DIR
// names a folder.
TEST_F(TElasticTestFormTest, Screenshot) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    // Brings the chart up to date before the window is drawn into the image.
    form->Widgets().TestChart->Refresh();
    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("elasticity-window.png")));
    }
}

} // namespace
