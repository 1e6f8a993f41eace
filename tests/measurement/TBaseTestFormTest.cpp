/*
 * Drives a form that counts down, records a jump, judges it and reports through its buttons, step
 * rows, instruction text and chart. The recording is replaced by the onMeasureJump callback, whose
 * return value says whether the jump is accepted. Ticks fired inside that callback act as timer
 * events that arrive while a recording waits, so the countdown can run on, and even end, before
 * the jump is judged. The early value sits in a shared instance and is written before a countdown
 * starts. The remaining tests call the form's display methods directly and read back what it
 * shows.
 */
#include "TestFormFixture.h"

#include "common/ScriptedResponder.h"

#include "charting/ChartWidget.h"
#include "data/CKyvFTestPerformance.h"
#include "measurement/CKyvWeightCtrl.h"
#include "ui_TBaseTestForm.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace {

using namespace measurement_testing;
using testing_support::Responder;

// One step row exists from the start, so later counts build on 1: an accepted jump makes it 2 and
// a rejected one leaves it at 1. The bar opens full, at 8 of 8, with the timer off.
TEST_F(TestFormTest, OpensWithBeginEnabledAndTheFixedChart) {
    EXPECT_EQ(form->windowTitle(), "Test");
    EXPECT_EQ(form->size(), QSize(794, 533));
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isDefault());
    EXPECT_EQ(form->Widgets().ContinueBitBtn->text(), "Begin");
    EXPECT_FALSE(form->Widgets().BackBitBtn->isEnabled());
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().AbortBitBtn->isEnabled());
    EXPECT_EQ(form->Widgets().TestProgBar->maximum(), 8);
    EXPECT_EQ(form->Widgets().TestProgBar->value(), 8);
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_EQ(form->ProgBarTimer->Interval(), 100);
    EXPECT_EQ(form->StepCount(), 1);
    EXPECT_EQ(form->StepText(0), "1. Jump");
    EXPECT_EQ(form->ForceColour, QColor(Qt::red));

    // The axes have fixed limits instead of following the data. The phase marker test depends on
    // the same left limits, since its bars run from -1000 up to 4000.
    const charting::Chart& chart = form->Widgets().TestChart->Model();
    EXPECT_FALSE(chart.LegendVisible());
    EXPECT_FALSE(chart.BottomAxis().Automatic());
    EXPECT_EQ(chart.BottomAxis().Minimum(), 0);
    EXPECT_EQ(chart.BottomAxis().Maximum(), 5000);
    EXPECT_EQ(chart.BottomAxis().Title(), "Time (Milliseconds)");
    EXPECT_EQ(chart.LeftAxis().Minimum(), -1000);
    EXPECT_EQ(chart.LeftAxis().Maximum(), 4000);
    EXPECT_EQ(chart.LeftAxis().Title(), "Vudud (Newton)");
    EXPECT_FALSE(chart.LeftAxis().AxisLineVisible());
    EXPECT_FALSE(chart.BottomAxis().AxisLineVisible());
}

// Save and Back open disabled, and click() does nothing on a disabled button, so each is enabled
// before its click. The second Back click only counts if the first one left the button enabled.
TEST_F(TestFormTest, ButtonsCallTheWindowsOperations) {
    form->Widgets().ContinueBitBtn->click();
    form->Widgets().SaveBitBtn->setEnabled(true);
    form->Widgets().SaveBitBtn->click();
    form->Widgets().BackBitBtn->setEnabled(true);
    form->Widgets().BackBitBtn->click();
    form->Widgets().BackBitBtn->click();
    EXPECT_EQ(form->continues, 1);
    EXPECT_EQ(form->saves, 1);
    EXPECT_EQ(form->backs, 2);
}

// ShowModal blocks in its own event loop, so the key press and the click are queued with a zero
// timer and run inside that loop. Escape goes first: if it closed the form, the visibility check
// would fail before Abort is clicked.
TEST_F(TestFormTest, AbortClosesWithTheAbortResultAndEscapeDoesNot) {
    QTimer::singleShot(0, form.get(), [this] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &escape);
        EXPECT_TRUE(form->isVisible());
        form->Widgets().AbortBitBtn->click();
    });
    EXPECT_EQ(form->ShowModal(), TBaseTestForm::AbortResult);
}

// A close box that the window manager draws all the same asks as Abort does.
TEST_F(TestFormTest, TheCloseBoxAsksAsAbortDoes) {
    // An empty answer means that no question is due; the expected list of shown texts is then
    // empty as well.
    struct Case {
        const char* name;
        bool unsaved;
        std::optional<classlib::MessageButton> answer;
        bool closes;
    };
    // The question comes only with unsaved jumps. No keeps the window open, while Yes closes it
    // just as if nothing had been recorded.
    const Case cases[] = {
        {"nothing recorded", false, std::nullopt, true},
        {"unsaved jumps kept", true, classlib::MessageButton::No, false},
        {"unsaved jumps discarded", true, classlib::MessageButton::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts shown in an earlier case must not carry over: the third case expects exactly one
        // question, and the second has already shown the same one.
        Responder().Reset();
        form->unsaved = c.unsaved;
        if (c.answer)
            Responder().Answer(*c.answer);
        // Starts as true so that the closing cases fail if the queued lambda never gets as far as
        // reading the real state.
        bool open = true;
        QTimer::singleShot(0, form.get(), [&] {
            form->close();
            // Read directly after close() and before the Abort click below, so that it holds the
            // effect of the close box alone.
            open = form->isVisible();
            EXPECT_EQ(Responder().ShownTexts(),
                      c.unsaved ? std::vector<std::string>{TBaseTestForm::DiscardJumpsQuestion}
                                : std::vector<std::string>{});
            // A window that stayed open still has to be ended, or ShowModal would not return.
            // Clearing the flag first lets Abort close it without a second question, for which no
            // answer is queued.
            if (open) {
                form->unsaved = false;
                form->Widgets().AbortBitBtn->click();
            }
        });
        // The close box and the Abort click give the same result, so only the value of open tells
        // the two endings apart.
        EXPECT_EQ(form->ShowModal(), TBaseTestForm::AbortResult);
        EXPECT_EQ(open, !c.closes);
    }
}

// --- The countdown ---

struct CountdownCase {
    // Used as the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    // Each second takes ten ticks of 100 ms, so 8 seconds make 80 ticks.
    int seconds;
    // How many ticks before the end the recording is asked to start.
    int early;
    int ticks;       // ticks of the whole countdown
    int recordsAt;   // the tick that starts the recording
    // At most 50, the length of the simulated recording; fewer when the countdown ends first.
    int ticksInside; // ticks that run while it records
};

// Every row of the table runs as a test of its own with a newly set up form.
class CountdownTest : public TestFormTest, public testing::WithParamInterface<CountdownCase> {};

// Plays one row through and compares the tick numbers at which things happen. The state of
// Continue and Back is gathered with |=, so a single moment in which they are enabled during the
// recording is enough to fail.
TEST_P(CountdownTest, RecordsOnceOnItsTickAndKeepsContinueAndBackOffUntilJudged) {
    const CountdownCase c = GetParam();
    // Shared between tests, so each row writes its own value, and does so before the countdown
    // starts.
    CKyvParameterCtrl::Instance().EarlyValue = c.early;
    int startedAt = 0;
    int inside = 0;
    bool enabledWhileRecording = false;
    // Runs nested inside the tick that starts the recording. That tick is already counted on
    // entry, which is why a recording on the very first tick gives startedAt 1.
    form->onMeasureJump = [&] {
        startedAt = ticks;
        enabledWhileRecording |= ContinueAndBackEnabled();
        // A recording of 5000 ms lets 50 ticks through (none when the timer is off).
        for (int i = 0; i < 50 && Tick(); ++i) {
            ++inside;
            enabledWhileRecording |= ContinueAndBackEnabled();
        }
        // Checked after the inner ticks: even when the countdown has ended by now, Save stays off,
        // because the jump is judged only after this callback returns.
        EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
        return true;
    };
    StartCountdown(c.seconds);
    RunCountdown();

    // One recording per countdown, also in the rows where more ticks follow after the recording
    // has ended.
    EXPECT_EQ(form->measured, 1);
    EXPECT_EQ(startedAt, c.recordsAt);
    EXPECT_EQ(inside, c.ticksInside);
    // Ticks inside the recording count towards the total: 71 + 9 = 80 for an early value of 10.
    // With 80 the parts are 1 tick up to the start, 50 inside and 29 after.
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_FALSE(enabledWhileRecording);
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().BackBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().SaveBitBtn->isEnabled());
    // The bar ends at 8, or full when its range ends below.
    EXPECT_EQ(form->Widgets().TestProgBar->value(),
              std::min(8, form->Widgets().TestProgBar->maximum()));
}

// For an early value from 1 to 10 × seconds, the recording starts on tick 10 × seconds - early +
// 1. So 8 and 10 give 80 - 10 + 1 = 71, and 8 and 52 give 29, which leaves 51 ticks, one more than
// the recording lets through. Early 0 and values out of range use the last tick.
INSTANTIATE_TEST_SUITE_P(
    TBaseTestForm, CountdownTest,
    testing::Values(
        // 0.9 s before the end; the last 9 ticks run during the recording.
        CountdownCase{"EightSecondsEarly10", 8, 10, 80, 71, 9},
        // At the end, after the timer has stopped: no tick during it.
        CountdownCase{"EightSecondsEarly0", 8, 0, 80, 80, 0},
        // The last tick stops the timer and then records.
        CountdownCase{"EightSecondsEarly1", 8, 1, 80, 80, 0},
        CountdownCase{"OneSecondEarly10", 1, 10, 10, 1, 9},
        // Below one second counts one second.
        CountdownCase{"ZeroSecondsEarly10", 0, 10, 10, 1, 9},
        CountdownCase{"NegativeSecondsEarly5", -3, 5, 10, 6, 4},
        // Outside 0 … 10 × the countdown: recorded at the end.
        CountdownCase{"EarlyAboveTheCountdown", 8, 81, 80, 80, 0},
        CountdownCase{"EarlyNegative", 8, -5, 80, 80, 0},
        // The recording ends before the countdown; the rest still counts down to its end.
        CountdownCase{"EarlyAtTheFirstTick", 8, 80, 80, 1, 50},
        // The recording ends one tick before the last: that tick still comes.
        CountdownCase{"RecordingEndsJustBeforeTheLastTick", 8, 52, 80, 29, 50}),
    [](const testing::TestParamInfo<CountdownCase>& tested) { return tested.param.name; });

// Follows the bar through all 80 ticks. The loop below collects ticks 1 to 70, barAtStart holds
// tick 71, and the callback collects ticks 72 to 80.
TEST_F(TestFormTest, EightSecondsGiveSevenShortBeepsAndOneLongBeepAndShowTheSeconds) {
    CKyvParameterCtrl::Instance().EarlyValue = 10;
    int barAtStart = 0;
    std::vector<int> bar;
    std::vector<std::string> instructions;
    form->onMeasureJump = [&] {
        barAtStart = form->Widgets().TestProgBar->value();
        // Each value is read after its tick has run, so bar[0] belongs to tick 72 and bar[8] to
        // tick 80.
        for (int i = 0; i < 50 && Tick(); ++i) {
            bar.push_back(form->Widgets().TestProgBar->value());
            instructions.push_back(form->InstructionText());
        }
        return true;
    };
    StartCountdown(8);
    EXPECT_EQ(form->Widgets().TestProgBar->maximum(), 8);
    std::vector<int> before;
    while (form->measured == 0) {
        // The assertion also ends the loop if the countdown finishes without a recording, which
        // would otherwise keep it running for good.
        ASSERT_TRUE(Tick());
        // Tick 71 returns only after the whole recording, with measured at 1 and the bar already
        // changed by later ticks. It is left out here, which gives exactly 70 entries.
        if (form->measured == 0)
            before.push_back(form->Widgets().TestProgBar->value());
    }

    // The bar shows the whole seconds left: 8 for ten ticks, then 7 … 2, and 1 on the tick
    // that starts the recording.
    ASSERT_EQ(before.size(), 70u);
    // Integer division steps the value down once in ten ticks: tick 11 gives 8 - 10 / 10 = 7 and
    // tick 70 gives 8 - 69 / 10 = 2.
    for (int t = 1; t <= 70; ++t)
        EXPECT_EQ(before[size_t(t - 1)], t <= 10 ? 8 : 8 - (t - 1) / 10) << "tick " << t;
    EXPECT_EQ(barAtStart, 1);
    // During the recording: 1 until the last tick, which shows "Measuring... " and 8.
    ASSERT_EQ(bar.size(), 9u);
    // Tick 79, the last one before the closing tick.
    EXPECT_EQ(bar[7], 1);
    EXPECT_EQ(bar.back(), 8);
    EXPECT_EQ(instructions.back(), "Measuring... ");
    // Once judged: the accepted jump's instruction and the next step.
    EXPECT_EQ(form->InstructionText().substr(0, 14), "Jump finished.");
    EXPECT_EQ(form->StepCount(), 2);

    // One tone for each second of the countdown, compared in order: the long one has to come last.
    const auto tones = beeper->WaitFor(8);
    std::vector<RecordingBeeper::Tone> expected(7, RecordingBeeper::Tone{800, 100, {}});
    expected.push_back(RecordingBeeper::Tone{1000, 600, {}});
    EXPECT_EQ(tones, expected);
}

// The only second is also the last one, so no short tone comes before the long one.
TEST_F(TestFormTest, OneSecondGivesOnlyTheLongBeep) {
    CKyvParameterCtrl::Instance().EarlyValue = 10;
    StartCountdown(1);
    RunCountdown();
    const auto tones = beeper->WaitFor(1);
    const std::vector<RecordingBeeper::Tone> expected = {{1000, 600, {}}};
    EXPECT_EQ(tones, expected);
}

TEST_F(TestFormTest, ARejectedJumpDisablesSaveAndSaysItWillBeRepeated) {
    CKyvParameterCtrl::Instance().EarlyValue = 0;
    // Save starts enabled so that finding it disabled at the end is not merely its opening state.
    form->Widgets().SaveBitBtn->setEnabled(true);
    form->onMeasureJump = [] { return false; };
    StartCountdown(1);
    RunCountdown();
    EXPECT_FALSE(form->Widgets().SaveBitBtn->isEnabled());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
    // Only an accepted jump adds the next row; a repeated one keeps using its own.
    EXPECT_EQ(form->StepCount(), 1);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
}

TEST_F(TestFormTest, RealTicksGoOnWhileTheRecordingWaits) {
    // The window's own timer, not manual ticks: a recording that waits in a nested event loop
    // still sees the countdown's remaining ticks.
    CKyvParameterCtrl::Instance().EarlyValue = 10;
    // From here on the ticks come from the event loop, so the countdown moves only while a loop
    // runs: first outer, then wait nested inside it.
    form->ProgBarTimer->SetManual(false);
    int inside = 0;
    form->onMeasureJump = [&] {
        QEventLoop wait;
        // The tick that starts the recording is already under way when this connects, so nine of
        // the ten ticks are left to count.
        QMetaObject::Connection counting =
            QObject::connect(form->ProgBarTimer, &TickTimer::Timer, &wait, [&] { ++inside; });
        QTimer poll;
        // Ends the wait once the countdown has stopped its timer, so all the remaining ticks fall
        // inside the recording.
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (!form->ProgBarTimer->Enabled())
                wait.quit();
        });
        poll.start(10);
        // A time limit, so that a countdown that never ends fails the checks below instead of
        // hanging the test.
        QTimer::singleShot(20000, &wait, &QEventLoop::quit);
        wait.exec();
        QObject::disconnect(counting);
        return true;
    };
    StartCountdown(1);
    QEventLoop outer;
    QTimer poll;
    // This poll also fires while the nested loop is running. A quit given there takes effect only
    // once the nested loop has returned, so the jump has been judged when outer ends.
    QObject::connect(&poll, &QTimer::timeout, &outer, [&] {
        if (form->measured > 0 && !form->ProgBarTimer->Enabled())
            outer.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &outer, &QEventLoop::quit);
    outer.exec();
    EXPECT_EQ(form->measured, 1);
    EXPECT_EQ(inside, 9);
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    // A countdown of one second gives the bar a maximum of 1, so it ends full at 1 and cannot show
    // the closing 8.
    EXPECT_EQ(form->Widgets().TestProgBar->value(), 1);
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isEnabled());
}

// --- Instructions ---

struct InstructionCase {
    int number;
    const char* text;
};

class InstructionTest : public TestFormTest, public testing::WithParamInterface<InstructionCase> {};

// Number 9 goes first so that the tested number has to replace both text and colour. For 14 and -1
// this shows that a number without a text empties the field and turns it black again, rather than
// leaving the old message.
TEST_P(InstructionTest, ShowsTheLinesOfItsNumber) {
    const InstructionCase c = GetParam();
    form->ShowInstruction(9); // red, to see the colour go back
    form->ShowInstruction(c.number);
    EXPECT_EQ(form->InstructionText(), c.text);
    EXPECT_EQ(form->InstructionColour(), c.number == 9 ? QColor(Qt::red) : QColor(Qt::black));
}

// The texts are compared character for character, so a change of wording in the form has to be
// repeated here. The rows cover 0 to 13 and one number beyond each end.
INSTANTIATE_TEST_SUITE_P(
    TBaseTestForm, InstructionTest,
    testing::Values(
        InstructionCase{0, "Please stand in the middle of the platform.\nThe program will measure "
                           "the test person's weight."},
        InstructionCase{1, "Jump finished. Click 'Continue'-button to proceed to weight check or "
                           "click 'Save'-button to finish the test.\nPlease stand in the middle of "
                           "the platform.\nThe program will check the test person's weight."},
        InstructionCase{2, "Calculating weight... "},
        InstructionCase{3, "Please prepare to perform the counter movement jump after the "
                           "countdown."},
        InstructionCase{4, "Please prepare to perform the squat jump after the countdown."},
        InstructionCase{5, "Please prepare to perform the drop jump after the countdown."},
        InstructionCase{6, "Test completed.\nClick 'Save' to save the test."},
        InstructionCase{7, "Please step off the platform.\nThe program will measure the zero "
                           "points."},
        InstructionCase{8, "Measuring... "},
        InstructionCase{9, "Weight calculation failed.\nPlease make sure that the person is on "
                           "the platform..."},
        InstructionCase{10, "Weight calculated."},
        InstructionCase{11, "Wight check completed succesfully."},
        InstructionCase{12, "Zero points measured, continue the test."},
        InstructionCase{13, "Jump will be repeated."}, InstructionCase{14, ""},
        InstructionCase{-1, ""}));

// The remembered text needs two things at once: the setting switched on and a weight stored for
// the person of this form. Each is taken away in turn, and the measuring text has to come back.
TEST_F(TestFormTest, TheFirstInstructionNamesARememberedWeight) {
    const std::string measuring =
        "Please stand in the middle of the platform.\nThe program will measure the test "
        "person's weight.";
    const std::string remembered = "The weight has been previously recorded.\nPlease click "
                                   "'Begin'-button to begin the test.";
    Settings::Instance().RememberWeight = true;
    form->ShowInstruction(0);
    EXPECT_EQ(form->InstructionText(), measuring); // on, but no weight for this person yet

    CKyvPerson weighed(nullptr);
    weighed.SetID(99);
    // Stored before the second form is made, because that form's opening text is checked without a
    // call to ShowInstruction.
    CKyvWeightCtrl::Instance().StoreWeight(&weighed, 700.0f);
    ScriptedTestForm second(&weighed);
    EXPECT_EQ(second.InstructionText(), remembered);

    // The weight is still stored at this point; the setting alone decides that it is no longer
    // offered.
    Settings::Instance().RememberWeight = false;
    second.ShowInstruction(0);
    EXPECT_EQ(second.InstructionText(), measuring);
}

// --- The chart ---

TEST_F(TestFormTest, PlotJumpDrawsEverySampleInRedOverMilliseconds) {
    CKyvFTestPerformance performance;
    performance.SetData({700.0f, 710.5f, -3.0f});
    form->PlotJump(performance, 1200);
    const auto& points = form->Test1Series->Points();
    ASSERT_EQ(points.size(), 3u);
    // Sample i stands at i × 1000 / rate milliseconds, so at 1200 samples a second sample 1 is at
    // about 0.833. The fraction is kept here, unlike in the phase markers.
    EXPECT_DOUBLE_EQ(points[1].x, 1000.0 / 1200);
    EXPECT_DOUBLE_EQ(points[2].x, 2000.0 / 1200);
    EXPECT_FLOAT_EQ(float(points[1].y), 710.5f);
    for (const auto& p : points) {
        EXPECT_EQ(p.colour, QColor(Qt::red));
        EXPECT_TRUE(p.label.empty());
    }
    form->PlotJump(performance, 0); // no rate: the curve is only cleared
    EXPECT_EQ(form->Test1Series->Count(), 0);
}

TEST_F(TestFormTest, PhaseMarkersAreTwoFullHeightLinesAtWholeMilliseconds) {
    form->ShowPhaseMarkers(1234, 2401, 1200);
    const auto& bars = form->Series3->Points();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].x, 1028); // 1234 000 / 1200 truncated
    // 2401 × 1000 / 1200 is about 2000.83 and is cut to 2000, not rounded up.
    EXPECT_EQ(bars[1].x, 2000);
    EXPECT_EQ(bars[0].y, 4000);
    EXPECT_EQ(bars[0].colour, QColor(Qt::black));
    // The bars start at the origin instead of zero. With -1000 below and 4000 on top they span the
    // whole left axis.
    EXPECT_TRUE(form->Series3->UseOrigin());
    EXPECT_EQ(form->Series3->Origin(), -1000);
    EXPECT_EQ(form->Series3->BarWidthPercent(), 1);
    // No value mark stands at the lines' top.
    EXPECT_FALSE(form->Series3->MarksVisible());
    form->ShowPhaseMarkers(1, 2, 0); // no rate: cleared, no division by zero
    EXPECT_EQ(form->Series3->Count(), 0);
}

TEST_F(TestFormTest, StepRowsKeepTheirImagesAndTexts) {
    // The form opens with row 0, so this one gets index 1.
    form->AddStep("2. Jump", TBaseTestForm::NoImage);
    form->SetStepImage(0, TBaseTestForm::FinishedStepImage);
    form->SetStepText(1, "2. Jump - 30.00cm");
    EXPECT_EQ(form->StepImage(0), TBaseTestForm::FinishedStepImage);
    // The image number and the icon on screen have to agree: a real image gives an icon, NoImage
    // leaves it null.
    EXPECT_FALSE(form->Widgets().StepListView->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(form->StepImage(1), TBaseTestForm::NoImage);
    EXPECT_TRUE(form->Widgets().StepListView->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(form->StepText(1), "2. Jump - 30.00cm");
    form->DeleteStep(1);
    EXPECT_EQ(form->StepCount(), 1);
}

} // namespace
