/*
 * Clicks through the calibration window against a simulated platform and checks the window, the
 * platform's memory and the settings file after the clicks. The form's step numbers are not in
 * running order: a full run goes 2, 1, 3, 4, 5, 6, 7, 8, 0. Message boxes are answered from a
 * queue, so a test queues its answers before the click that raises them and looks at the shown
 * messages afterwards. Storing writes the platform first and the settings second, and the failure
 * tests check what each side holds when one of the two refuses.
 */
#include "platform/windows/TPlatformCalibrationForm.h"
#include "ui_TPlatformCalibrationForm.h"

#include "CalibrationWindowFixture.h"

#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "common/MessageScreenshot.h"
#include "platform/KeptCalibration.h"
#include "platform/PlatformConnection.h"
#include "simulator/PersonModel.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>

namespace {

using namespace calibration_testing;

const char* const Connect =
    "Please connect the platform to start the calibration.\nClick 'Begin' when ready.";
const char* const TurnOver =
    "Please turn the platform in upside down position\nClick 'Continue' when ready.";
const char* const KeepUpsideDown =
    "Please keep the platform upside down.\nClick 'Continue' to measure the Zero Values.";
const char* const StoreIt = "Click 'Continue' to store the calibration.";
const char* const Finished = "Calibration finished.";
// Sensors count from 1 in the texts but from 0 in arrays and simulator calls, so WeightOn(1)
// belongs to Sensors[0].
std::string WeightOn(int sensor) {
    return "Please put the calibration weight on sensor " + std::to_string(sensor) +
           "\nClick 'Continue' when ready.";
}

// What the window shows between two clicks.
struct State {
    // The form's own number, not the position in the run: 2 is the start, 1 the upside-down step,
    // 3 to 6 the four sensors, 7 the zero values, 8 the store step, and 0 is shared by the
    // finished and the aborted window.
    int step;
    const char* close;
    const char* next;
    int picture;
    std::string memo;
    int highlighted; // 0 for "Start Point" … 8 for "Finished"
    bool back, cont, closeEnabled, weight;
    // Sensor rows in the list. In a run with four sensors, steps 4 to 7 show the step number less
    // three: at step 5, sensors 1 and 2 have been measured, which gives 2 rows.
    int rows;
    bool zeros = false; // the rows carry their zero values
};

class CalibrationWizardTest : public CalibrationWindowTest {
protected:
    // Calls FormShow directly, so the start-up work, such as asking the platform for its
    // information, runs without the window being visible. What that work may raise has to be
    // answered in advance. The form works on the fixture's settings object, which therefore has to
    // outlive it.
    std::unique_ptr<TPlatformCalibrationForm> Open() {
        auto form = std::make_unique<TPlatformCalibrationForm>(*settings, nullptr);
        form->FormShow();
        return form;
    }
    // Continue until the window is at `step` (a run without faults).
    static void ContinueTo(TPlatformCalibrationForm& form, int step) {
        // The way from the start to step 8 takes seven clicks, so ten are enough for a run without
        // faults, and the limit ends the loop when a step refuses to move on. Storing asks
        // questions, so a test that goes from 8 to 0 queues its answers and clicks for itself.
        for (int clicks = 0; form.Step() != step && clicks < 10; ++clicks)
            form.Widgets().ContinueButton->click();
        // ASSERT_EQ needs a function returning void, and on failure it leaves this helper, not the
        // calling test.
        ASSERT_EQ(form.Step(), step);
    }
    // The backup question, the name prompt, then the rest.
    static void AnswerStore(MessageButton backup, const std::string& name = "Tester") {
        // The order matters, since answers are used up in the order of the boxes: first the backup
        // question, then the prompt whose typed text is the name.
        Answer(backup);
        Answer(MessageButton::Ok, name);
    }
    // Compares the whole visible state after a click, so a control left in the wrong mode is
    // noticed even when the step number is right. The text in `at` is added to each failure, which
    // tells the entries of a table of states apart.
    static void Expect(const TPlatformCalibrationForm& form, const State& s,
                       const std::string& at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(form.Step(), s.step);
        EXPECT_EQ(form.Widgets().CloseBitBtn->text().toStdString(), s.close);
        EXPECT_EQ(form.Widgets().ContinueButton->text().toStdString(), s.next);
        EXPECT_EQ(form.Picture(), s.picture);
        EXPECT_EQ(form.Widgets().InstructionsMemo->toPlainText().toStdString(), s.memo);
        EXPECT_EQ(form.Highlighted(), s.highlighted);
        for (int i = 0; i < 9; ++i) {
            // Checking all nine labels proves that the former step has lost its highlight as well
            // as that the present one has gained it.
            EXPECT_EQ(form.StepLabels[size_t(i)]->font().bold(), i == s.highlighted) << i;
            EXPECT_EQ(form.StepLabels[size_t(i)]->font().underline(), i == s.highlighted) << i;
        }
        EXPECT_EQ(form.Widgets().ArrowImage->y(), form.StepLabels[size_t(s.highlighted)]->y());
        EXPECT_EQ(form.Widgets().BackButton->isEnabled(), s.back);
        EXPECT_EQ(form.Widgets().ContinueButton->isEnabled(), s.cont);
        EXPECT_EQ(form.Widgets().CloseBitBtn->isEnabled(), s.closeEnabled);
        EXPECT_EQ(form.Widgets().CalWeightSpinEdit->isEnabled(), s.weight);
        // An assertion rather than an expectation, because the loop below dereferences the rows
        // and topLevelItem returns null for a row that does not exist.
        ASSERT_EQ(form.Widgets().SensorListView->topLevelItemCount(), s.rows);
        for (int r = 0; r < s.rows; ++r) {
            const QTreeWidgetItem* row = form.Widgets().SensorListView->topLevelItem(r);
            EXPECT_EQ(row->text(0), QString::number(r + 1));
            EXPECT_FALSE(row->text(1).isEmpty());
            // The fourth column must be filled exactly when the state says so: it stays empty
            // until the zero values have been measured at step 7, and is empty again after going
            // back there.
            EXPECT_EQ(row->text(3).isEmpty(), !s.zeros) << r;
        }
        // A null override cursor means that a cursor set for the time of the work has been taken
        // away again.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
};

TEST_F(CalibrationWizardTest, OpensWithItsControls) {
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Vudud Platform Calibration");
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    const char* const labels[] = {"Start Point",
                                  "Upside Down",
                                  "Calibrate Sensor 1",
                                  "Calibrate Sensor 2",
                                  "Calibrate Sensor 3",
                                  "Calibrate Sensor 4",
                                  "Zero Values Measurement",
                                  "Store Calibration Parameters",
                                  "Finished"};
    // The first eight labels stand 24 pixels apart, so the label with index 7 lies at 24 + 7 * 24
    // = 192. The last one follows after 32, at 224.
    const int tops[] = {24, 48, 72, 96, 120, 144, 168, 192, 224};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(form->StepLabels[size_t(i)]->text().toStdString(), labels[i]);
        EXPECT_EQ(form->StepLabels[size_t(i)]->y(), tops[i]);
    }
    EXPECT_EQ(form->Widgets().GroupBox2->title(), "Calibration Steps");
    EXPECT_EQ(form->Widgets().InstructionsGroupBox->title(), "Instructions");
    EXPECT_EQ(form->Widgets().Label10->text(), "Calibration Weight (grams):");
    EXPECT_EQ(form->Widgets().CalWeightSpinEdit->minimum(), 1000);
    EXPECT_EQ(form->Widgets().CalWeightSpinEdit->maximum(), 300000);
    EXPECT_EQ(form->Widgets().CalWeightSpinEdit->value(), 20000);
    const QTreeWidgetItem* header = form->Widgets().SensorListView->headerItem();
    EXPECT_EQ(header->text(0), "Sensor");
    EXPECT_EQ(header->text(1), "Slope");
    EXPECT_EQ(header->text(2), "Interception");
    EXPECT_EQ(header->text(3), "Zero Value");
    // The weight chosen is the setting, in memory.
    form->Widgets().CalWeightSpinEdit->setValue(25000);
    // A changed value reaches both the settings object and the form's calibration at once, without
    // a click on Continue.
    EXPECT_EQ(settings->GetCalibrationWeight(), 25000);
    EXPECT_EQ(form->GetCalibration().CalibrationWeight, 25000);
}

TEST_F(CalibrationWizardTest, ContinueLeadsThroughTheSteps) {
    auto form = Open();
    // The weight can be changed up to step 3. Once sensor 1 has been measured with it, at step 4,
    // the field is locked, since the other sensors must be measured with the same weight.
    const State states[] = {
        {2, "Close", "Begin", 0, Connect, 0, false, true, true, true, 0},
        {1, "Abort", "Continue", 1, TurnOver, 1, true, true, true, true, 0},
        {3, "Abort", "Continue", 2, WeightOn(1), 2, true, true, true, true, 0},
        {4, "Abort", "Continue", 3, WeightOn(2), 3, true, true, true, false, 1},
        {5, "Abort", "Continue", 4, WeightOn(3), 4, true, true, true, false, 2},
        {6, "Abort", "Continue", 5, WeightOn(4), 5, true, true, true, false, 3},
        {7, "Abort", "Continue", 1, KeepUpsideDown, 6, true, true, true, false, 4},
        {8, "Abort", "Continue", 1, StoreIt, 7, true, true, true, false, 4, true},
        {0, "Close", "Calibrate", 0, Finished, 8, false, true, true, false, 4, true},
    };
    for (size_t i = 0; i < std::size(states); ++i) {
        if (i > 0) {
            // Only the click from step 8 to step 0 asks questions, so the two answers are queued
            // just before it.
            if (states[i].step == 0)
                AnswerStore(MessageButton::No);
            form->Widgets().ContinueButton->click();
        }
        Expect(*form, states[i], "after continue " + std::to_string(i));
    }
    // Calibrate again: the set-up once more, the list emptied.
    platform->Recorder().Clear();
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(FramesWithCode(SetupCode), 1);
    Expect(*form, states[0], "calibrating again");
}

TEST_F(CalibrationWizardTest, BackGoesOneStepTowardsTheStart) {
    auto form = Open();
    ContinueTo(*form, 8);
    // Going back takes away what the repeated step will measure: the zero values go at step 7,
    // sensor 4's row at step 6, and so on. At step 3 no row is left and the weight can be changed
    // again.
    const State states[] = {
        {7, "Abort", "Continue", 1, KeepUpsideDown, 6, true, true, true, false, 4},
        {6, "Abort", "Continue", 5, WeightOn(4), 5, true, true, true, false, 3},
        {5, "Abort", "Continue", 4, WeightOn(3), 4, true, true, true, false, 2},
        {4, "Abort", "Continue", 3, WeightOn(2), 3, true, true, true, false, 1},
        {3, "Abort", "Continue", 2, WeightOn(1), 2, true, true, true, true, 0},
        {1, "Abort", "Continue", 1, TurnOver, 1, true, true, true, true, 0},
        {2, "Close", "Begin", 0, Connect, 0, false, true, true, true, 0},
    };
    platform->Recorder().Clear();
    for (const State& s : states) {
        form->Widgets().BackButton->click();
        Expect(*form, s, "back to " + std::to_string(s.step));
    }
    // Going back measures nothing; Back is disabled at the start point.
    form->Widgets().BackButton->click();
    EXPECT_EQ(form->Step(), 2);
    EXPECT_EQ(FramesWithCode(StartCode), 0);
}

TEST_F(CalibrationWizardTest, CalibratesAllSensorsAndKeepsTheFormerRecord) {
    // Read before the window opens, because the store step overwrites the platform's record and
    // the checks below need the old one.
    const CPlatformRecord former = Stored();
    auto form = Open();
    ContinueTo(*form, 8);
    AnswerStore(MessageButton::Yes);
    // Taken just before storing, which stamps the record with the current time.
    const double before = classlib::Now();
    form->Widgets().ContinueButton->click();
    ASSERT_EQ(form->Step(), 0);
    EXPECT_EQ(form->Widgets().InstructionsMemo->toPlainText(), Finished);
    const auto& shown = testing_support::Responder().Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Make a backup of the old calibration?");
    EXPECT_EQ(shown[0].kind, classlib::MessageKind::Question);
    EXPECT_EQ(shown[0].caption, classlib::ApplicationTitle);
    EXPECT_EQ(shown[1].kind, classlib::MessageKind::Input);
    EXPECT_EQ(shown[1].caption, "Calibration Saving");
    EXPECT_EQ(shown[1].text, "Done by:");
    EXPECT_EQ(shown[1].defaultInput, "anonymous");

    // The platform holds the simulator's truth.
    const CPlatformRecord stored = Stored();
    const Calibration& c = form->GetCalibration();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto truth = platform->SensorAt(i);
        const CPlatformSensor& s = stored.Sensors[size_t(i)];
        // The measured slope may differ from the simulated sensitivity by a thousandth of it, and
        // the zero value by two counts.
        EXPECT_NEAR(s.Slope, truth.sensitivity, truth.sensitivity * 0.001);
        EXPECT_NEAR(s.Zero, truth.zero, 2);
        // The intercept is chosen so that slope times reading plus intercept is zero at the
        // unloaded average. With a slope of 0.01 and an average of 30000 it is -300, and a reading
        // of 30000 then gives 0.
        EXPECT_FLOAT_EQ(s.Intercept, -s.Slope * c.ZeroAverages[size_t(i)]);
        // The positions are not measured by the wizard, so they must come through from the former
        // record.
        EXPECT_EQ(s.X, former.Sensors[size_t(i)].X);
        EXPECT_EQ(s.Y, former.Sensors[size_t(i)].Y);
        const QTreeWidgetItem* row = form->Widgets().SensorListView->topLevelItem(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), QString::number(i + 1));
        EXPECT_EQ(row->text(1).toStdString(),
                  classlib::FloatToStrF(s.Slope, classlib::FloatFormat::Fixed, 7, 4));
    }
    EXPECT_EQ(stored.CalibrationWeight, 20000);
    EXPECT_EQ(stored.CalibratedByText(), "Tester");
    // Times are counted in days, so 1 / (24 * 60) allows one minute between `before` and the
    // stored stamp.
    EXPECT_NEAR(stored.CalibrationTime, before, 1.0 / (24 * 60));
    EXPECT_EQ(stored.NameText(), former.NameText());
    EXPECT_EQ(stored.SensorCount, former.SensorCount);
    // After a successful store the form's own record is the new one, which would be the former
    // record of a further calibration.
    EXPECT_TRUE(c.Record == stored);

    // The former record is the kept one, in memory and in the file.
    Settings reread(SettingsFile());
    for (const Settings* s : {settings.get(), &reread}) {
        EXPECT_EQ(s->GetCalibratedBy(), former.CalibratedByText());
        EXPECT_EQ(s->GetPreviousCalibrationWeight(), former.CalibrationWeight);
        EXPECT_EQ(s->GetNumberOfSensors(), 4);
        EXPECT_NEAR(s->GetPreviousCalibrationTime(), former.CalibrationTime, 1e-9);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s->GetSlopeChannel(i), former.Sensors[size_t(i)].Slope);
            EXPECT_EQ(s->GetInterception(i), former.Sensors[size_t(i)].Intercept);
            EXPECT_EQ(s->GetZeroValue(i), former.Sensors[size_t(i)].Zero);
            EXPECT_EQ(s->GetX(i), former.Sensors[size_t(i)].X);
            EXPECT_EQ(s->GetY(i), former.Sensors[size_t(i)].Y);
        }
        // The weight to calibrate with is a setting of its own and is not replaced by the weight
        // of the record kept as the backup.
        EXPECT_EQ(s->GetCalibrationWeight(), 20000);
    }
}

TEST_F(CalibrationWizardTest, NoBackupLeavesTheKeptCalibrationAlone) {
    // The raw bytes are compared, so even a rewrite that changes one character would be noticed.
    const std::string file = SettingsBytes();
    auto form = Open();
    ContinueTo(*form, 8);
    AnswerStore(MessageButton::No, "");
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 0);
    EXPECT_EQ(SettingsBytes(), file);
    EXPECT_EQ(settings->GetNumberOfSensors(), 0);
    EXPECT_EQ(Stored().CalibratedByText(), "");
}

TEST_F(CalibrationWizardTest, ThreeSensorsLeaveTheFourthEntryAlone) {
    // Replaces the fixture's platform, so it has to come before the memory is read and the window
    // opened.
    CreatePlatform(3);
    const auto before = MemoryBytes();
    auto form = Open();
    ContinueTo(*form, 6);
    // The first three sensors have been measured by now. Clearing here leaves the recorder with
    // the frames of sensor 4's step alone.
    platform->Recorder().Clear();
    form->Widgets().ContinueButton->click();
    // The fourth sensor's step measures nothing.
    EXPECT_EQ(form->Step(), 7);
    EXPECT_EQ(FramesWithCode(StartCode), 0);
    EXPECT_EQ(form->Widgets().SensorListView->topLevelItemCount(), 3);
    ContinueTo(*form, 8);
    AnswerStore(MessageButton::Yes);
    form->Widgets().ContinueButton->click();
    ASSERT_EQ(form->Step(), 0);
    EXPECT_EQ(form->Widgets().SensorListView->topLevelItemCount(), 3);
    const auto after = MemoryBytes();
    // Compares the tail of the platform's memory, from offset 111 to the end, before the window
    // opened and after the store. The offset follows the layout of the record, so a change of that
    // layout has to be carried over here.
    EXPECT_TRUE(std::equal(before.begin() + 111, before.end(), after.begin() + 111));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Stored().Sensors[size_t(i)].Slope, platform->SensorAt(i).sensitivity,
                    platform->SensorAt(i).sensitivity * 0.001)
            << i;
        EXPECT_FALSE(form->Widgets().SensorListView->topLevelItem(i)->text(3).isEmpty());
    }
    EXPECT_EQ(settings->GetNumberOfSensors(), 3);
}

TEST_F(CalibrationWizardTest, BackTwiceFromTheStoreStepMeasuresTwiceMore) {
    auto form = Open();
    ContinueTo(*form, 8);
    form->Widgets().BackButton->click();
    form->Widgets().BackButton->click();
    ASSERT_EQ(form->Step(), 6);
    // The simulator's sequence has moved on: the weight goes on sensor 4 again.
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(20000, 3));
    platform->Recorder().Clear();
    form->Widgets().ContinueButton->click();
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 8);
    EXPECT_EQ(FramesWithCode(StartCode), 2);
    EXPECT_EQ(form->Widgets().SensorListView->topLevelItemCount(), 4);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CalibrationWizardTest, AbortThenStartOverRunsTheSetUpAgain) {
    auto form = Open();
    ContinueTo(*form, 5);
    form->Widgets().CloseBitBtn->click();
    // The aborted window shares step 0 and the last label with the finished one, but offers "Start
    // Over" instead of "Calibrate". The picture and the two rows of step 5 stay until the user
    // starts over.
    Expect(*form,
           {0, "Close", "Start Over", 4, "Calibration aborted.", 8, false, true, true, false, 2},
           "aborted");
    platform->Recorder().Clear();
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(FramesWithCode(SetupCode), 1);
    Expect(*form, {2, "Close", "Begin", 0, Connect, 0, false, true, true, true, 0}, "started over");
}

TEST_F(CalibrationWizardTest, NoDeviceLeavesOnlyClose) {
    // Has to happen before Open, because the window asks for the platform's information while it
    // starts. The answer for the error box is queued first for the same reason.
    platform->SetUnplugged(true);
    Answer(MessageButton::Ok);
    auto form = Open();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Unable to Get Platform Information from Device!"});
    EXPECT_EQ(form->Widgets().InstructionsMemo->toPlainText(), "No forceplatform detected.");
    EXPECT_EQ(form->Step(), 0);
    EXPECT_FALSE(form->Widgets().BackButton->isEnabled());
    EXPECT_FALSE(form->Widgets().ContinueButton->isEnabled());
    EXPECT_FALSE(form->Widgets().CalWeightSpinEdit->isEnabled());
    EXPECT_TRUE(form->Widgets().CloseBitBtn->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CalibrationWizardTest, EscapeActsAsCloseOnlyWhileCloseIsEnabled) {
    auto form = Open();
    form->show();
    ContinueTo(*form, 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once, so the outcome can be checked on the next line without
    // running an event loop.
    QCoreApplication::sendEvent(form.get(), &escape);
    // Close is "Abort" here: the window stays, aborted.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Widgets().InstructionsMemo->toPlainText(), "Calibration aborted.");
    // During a measurement every control is disabled: Escape is ignored.
    form->Widgets().CloseBitBtn->setEnabled(false);
    QCoreApplication::sendEvent(form.get(), &escape);
    EXPECT_TRUE(form->isVisible());
    form->Widgets().CloseBitBtn->setEnabled(true);
    // A window-manager close at the start acts as Close.
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// A measurement that fails keeps its step; Continue measures again.
TEST_F(CalibrationWizardTest, AStallWhileMeasuringSensor1KeepsTheStep) {
    auto form = Open();
    ContinueTo(*form, 3);
    // The count is optional: 0 lets the measurement stall before any block has arrived, and the
    // reset further down removes the fault altogether.
    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks = 0u; });
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Timeout occured"});
    Expect(*form, {3, "Abort", "Continue", 2, WeightOn(1), 2, true, true, true, true, 0},
           "after the stall");
    EXPECT_EQ(FramesWithCode(WriteMemoryCode), 0);
    // An average of 0 marks a sensor that has not been measured, so the failed attempt has left
    // nothing behind.
    EXPECT_EQ(form->GetCalibration().LoadedAverages[0], 0);

    platform->ChangeFaults([](simulator::Faults& f) { f.stallAfterBlocks.reset(); });
    // The repeated measurement needs the weight on sensor 1, index 0, so that movement is queued
    // before the click.
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(20000, 0));
    form->Widgets().ContinueButton->click();
    ASSERT_EQ(form->Step(), 4);
    float slope = 0, intercept = 0;
    // Combines the zero average from step 1 with the loaded average just taken. The result comes
    // near the true sensitivity only if the stall has disturbed neither of them.
    form->GetCalibration().ComputeSensor(0, slope, intercept);
    EXPECT_NEAR(slope, platform->SensorAt(0).sensitivity,
                platform->SensorAt(0).sensitivity * 0.001);
}

TEST_F(CalibrationWizardTest, TheWeightOnAnotherSensorIsRefused) {
    auto form = Open();
    ContinueTo(*form, 3);
    // Index 1 puts the weight on sensor 2 while step 3 waits for sensor 1.
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(20000, 1));
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"The calibration weight is not on sensor 1."});
    EXPECT_EQ(form->Step(), 3);
    EXPECT_EQ(form->Widgets().SensorListView->topLevelItemCount(), 0);
    EXPECT_EQ(form->GetCalibration().LoadedAverages[0], 0);
    // Put right, the step measures.
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(20000, 0));
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 4);
}

// A weight other than the one entered (200 g or 5000 g for 20000 g) gives a slope the present
// calibration cannot mean: the step keeps nothing, says which sensor and why, and measures again.
TEST_F(CalibrationWizardTest, AWeightOtherThanTheOneEnteredIsRefused) {
    auto form = Open();
    ContinueTo(*form, 3);
    const std::string prefix = "Sensor 1 reads the calibration weight as ";
    // A slope is the entered weight divided by the change in the reading. With 20000 g entered,
    // 200 g on the sensor would give a slope 100 times the present one, and 5000 g one four times
    // as large.
    for (const int grams : {200, 5000}) {
        SCOPED_TRACE(grams);
        platform->QueueMovement(simulator::PersonModel::CalibrationWeight(grams, 0));
        Answer(MessageButton::Ok);
        form->Widgets().ContinueButton->click();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        // Searching backwards from position 0 tests whether the text starts with the prefix. It is
        // asserted because the substr below relies on the prefix being there.
        ASSERT_EQ(shown[0].rfind(prefix, 0), 0u) << shown[0];
        // stod stops at the blank before "g", so just the weight is read. Two percent allows 4 g
        // at 200 g and 100 g at 5000 g.
        EXPECT_NEAR(std::stod(shown[0].substr(prefix.size())), grams, grams * 0.02);
        EXPECT_NE(shown[0].find(" g with its present calibration, not as 20000 g: the weight on "
                                "it is not the one entered, or the measurement was disturbed.\n"
                                "Nothing has been kept: click 'Continue' to measure again."),
                  std::string::npos)
            << shown[0];
        EXPECT_EQ(form->Step(), 3);
        EXPECT_EQ(form->Widgets().SensorListView->topLevelItemCount(), 0);
        EXPECT_EQ(form->GetCalibration().LoadedAverages[0], 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
#if !defined(__SANITIZE_THREAD__)
        // One picture of the refusal is enough, so it is taken in the first pass and not
        // overwritten by the second.
        if (grams == 200)
            testing_support::MessageScreenshot(testing_support::Responder().Shown()[0],
                                               "calibration-weight-refused.png");
#endif
        // Empties the list of shown messages, so the next pass again finds exactly one and the
        // check after the loop finds none.
        testing_support::Responder().Reset();
    }
    // The weight entered on the sensor: the step measures, and the calibration is stored.
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(20000, 0));
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 4);
    EXPECT_TRUE(Shown().empty());
}

// The unloaded platform reads far from its zero values (a load left on sensor 3): the step
// keeps nothing and measures again.
TEST_F(CalibrationWizardTest, AZeroBaselineFarFromTheZeroValuesIsRefused) {
    auto form = Open();
    ContinueTo(*form, 1);
    // Puts 64000 g on index 2, which is sensor 3, while step 1 measures the platform as unloaded.
    platform->QueueMovement(simulator::PersonModel::CalibrationWeight(64000, 2));
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::string prefix = "Sensor 3 reads ";
    ASSERT_EQ(shown[0].rfind(prefix, 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(" unloaded, far from its zero value " +
                            std::to_string(Stored().Sensors[2].Zero) +
                            ": something may lie on the platform, or the measurement was "
                            "disturbed.\nNothing has been kept: click 'Continue' to measure "
                            "again."),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(form->Step(), 1);
    EXPECT_EQ(form->GetCalibration().ZeroAverages[2], 0);
#if !defined(__SANITIZE_THREAD__)
    testing_support::MessageScreenshot(testing_support::Responder().Shown()[0],
                                       "calibration-zero-refused.png");
#endif
    // No load is queued this time, so the same step measures the bare platform and moves on.
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 3);
}

// A recalibration whose slopes lie a few tens of percent from the present ones, with another
// known weight, goes through without a word beyond the backup question and the name.
TEST_F(CalibrationWizardTest, ARecalibrationWithinTensOfPercentGoesThroughUnasked) {
    ASSERT_TRUE(InitializePlatform());
    CPlatformRecord drifted = Stored();
    // If the slopes were the true ones before, the recalibration has to change the stored ones by
    // factors such as 1 / 1.6 = 0.625 and 1 / 0.65 = 1.54. That is still accepted, unlike the
    // factor of 4 in the test with the wrong weight.
    const float factors[] = {1.3f, 0.75f, 1.6f, 0.65f};
    for (int i = 0; i < 4; ++i)
        drifted.Sensors[size_t(i)].Slope *= factors[i];
    ASSERT_TRUE(PlatformConnection().WritePlatformRecord(drifted));
    // Set before the window opens, since the weight field takes its first value from the settings.
    settings->SetCalibrationWeight(50000);
    auto form = Open();
    ASSERT_EQ(form->Widgets().CalWeightSpinEdit->value(), 50000);
    // The simulated weight has to match the entered one, or the first sensor would be refused as
    // loaded with another weight.
    platform->SetCalibrationGrams(50000);
    ContinueTo(*form, 8);
    EXPECT_TRUE(Shown().empty());
    AnswerStore(MessageButton::No);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 0);
    // These are the backup question and the name prompt, so neither a warning nor an error was
    // added.
    EXPECT_EQ(Shown().size(), 2u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Stored().Sensors[size_t(i)].Slope, platform->SensorAt(i).sensitivity,
                    platform->SensorAt(i).sensitivity * 0.001)
            << i;
    EXPECT_EQ(Stored().CalibrationWeight, 50000);
}

TEST_F(CalibrationWizardTest, ARefusedPrecalibrationKeepsTheUpsideDownStep) {
    auto form = Open();
    ContinueTo(*form, 1);
    // Refuses the reply to command 0x0A, on which the precalibration depends. The fault is used up
    // by one reply, which is why the second click passes without clearing it.
    AddReplyFault(simulator::ReplyFault::Kind::Nak, 0x0A);
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Hardware Precalibration failed!"});
    EXPECT_EQ(form->Step(), 1);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 3);
}

TEST_F(CalibrationWizardTest, AFailedMemoryPieceChangesNeitherSide) {
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    auto form = Open();
    ContinueTo(*form, 8);
    // The address lies inside the memory rather than at its start, so pieces before it may already
    // have been written when the refusal comes. The comparison with the old memory below covers
    // those too.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 0x40; });
    AnswerStore(MessageButton::Yes);
    // Two more boxes follow the question and the name, one for the failed save and one for the
    // failed step, which makes four in all.
    Answer(MessageButton::Ok);
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], "Failed to Save Calibration Data!");
    EXPECT_EQ(shown[3], "Calibration failed to save!");
    EXPECT_EQ(form->Step(), 8);
    EXPECT_EQ(form->Widgets().InstructionsMemo->toPlainText(), StoreIt);
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(SettingsBytes(), file);
    EXPECT_EQ(settings->GetNumberOfSensors(), 0);
    // The form must still hold the old record, because that is the one the next attempt has to
    // keep as the backup.
    EXPECT_TRUE(form->GetCalibration().Record == CPlatformRecord::FromBytes(memory));
    // Once the platform takes it, the same step stores.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress.reset(); });
    // A repeated store asks both questions again, so both answers are queued once more.
    AnswerStore(MessageButton::Yes);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 0);
    EXPECT_NE(MemoryBytes(), memory);
}

TEST_F(CalibrationWizardTest, AnUnwritableSettingsFilePutsThePlatformBack) {
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    const std::string keptBy = settings->GetCalibratedBy();
    const int keptWeight = settings->GetPreviousCalibrationWeight();
    auto form = Open();
    ContinueTo(*form, 8);
    // Blocked only now, so that the steps before run normally and the store step is the first to
    // meet the file.
    BlockSettingsFile();
    AnswerStore(MessageButton::Yes);
    Answer(MessageButton::Ok);
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], "Failed to Save Calibration Data!");
    EXPECT_EQ(shown[3], "Calibration failed to save!");
    EXPECT_EQ(form->Step(), 8);
    // The new record had reached the platform before the settings failed, so equal bytes mean that
    // the old record was written back.
    EXPECT_EQ(MemoryBytes(), memory);
    // The settings in memory must not run ahead of the file: after the failed save they show the
    // values from before.
    EXPECT_EQ(settings->GetNumberOfSensors(), 0);
    EXPECT_EQ(settings->GetCalibratedBy(), keptBy);
    EXPECT_EQ(settings->GetPreviousCalibrationWeight(), keptWeight);
    UnblockSettingsFile(file);
}

// The settings cannot take the old calibration and the platform then refuses it back: the user
// is told that the platform keeps the new calibration; storing again, once the settings can be
// written, still keeps the old calibration as the backup.
TEST_F(CalibrationWizardTest, APlatformThatRefusesTheOldCalibrationBackKeepsTheNewOne) {
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    auto form = Open();
    ContinueTo(*form, 8);
    BlockSettingsFile();
    // The sixteen pieces of the new record are taken, every later write is refused.
    platform->ChangeFaults([](simulator::Faults& f) {
        simulator::ReplyFault refused;
        refused.code = WriteMemoryCode;
        refused.times = simulator::ReplyFault::Always;
        // The first sixteen writes pass, enough for the whole new record. The seventeenth, the
        // first piece of the old record on its way back, is refused, and so is each one after it
        // until the faults are cleared.
        refused.spare = 16;
        f.replies.push_back(refused);
    });
    AnswerStore(MessageButton::Yes);
    Answer(MessageButton::Ok);
    form->Widgets().ContinueButton->click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], "The old calibration could not be kept as the backup, and the platform "
                        "could not be given it back: the platform keeps the new calibration.\n"
                        "Store again to keep a backup of the old one.");
    EXPECT_EQ(form->Step(), 8);
    const CPlatformRecord stored = Stored();
    EXPECT_NE(MemoryBytes(), memory);
    EXPECT_EQ(stored.CalibratedByText(), "Tester");
    EXPECT_EQ(settings->GetNumberOfSensors(), 0);
    // The platform now holds the new record while the form keeps the old one. This difference lets
    // the second store back up the old calibration instead of the one just written.
    EXPECT_TRUE(form->GetCalibration().Record == CPlatformRecord::FromBytes(memory));

    UnblockSettingsFile(file);
    platform->ChangeFaults([](simulator::Faults& f) { f.replies.clear(); });
    AnswerStore(MessageButton::Yes);
    form->Widgets().ContinueButton->click();
    EXPECT_EQ(form->Step(), 0);
    const CPlatformRecord old = CPlatformRecord::FromBytes(memory);
    // The backup must match the record from before the first store. Reading it back from the
    // platform at the second store would have given "Tester" as the name here.
    EXPECT_EQ(settings->GetNumberOfSensors(), old.SensorCount);
    EXPECT_EQ(settings->GetCalibratedBy(), old.CalibratedByText());
    EXPECT_EQ(settings->GetSlopeChannel(1), old.Sensors[1].Slope);
}

TEST_F(CalibrationWizardTest, Screenshots) {
#if defined(__SANITIZE_THREAD__)
    // GTEST_SKIP returns from the test, so nothing below it runs in such a build.
    GTEST_SKIP() << "Qt's painting threads are not instrumented for the thread sanitizer";
#endif
    auto form = Open();
    // Step 4 waits for the weight on sensor 2, hence the name of the picture.
    ContinueTo(*form, 4);
    Screenshot(*form, "calibration-wizard-sensor-2.png");
    ContinueTo(*form, 8);
    Screenshot(*form, "calibration-wizard-store.png");
}

} // namespace
