#include "measurement/TTestForm.h"

#include "JumpTestSupport.h"
#include "charting/ChartWidget.h"
#include "classlib/NumberText.h"
#include "common/ScriptedResponder.h"
#include "measurement/CKyvWeightCtrl.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TickTimer.h"

#include "platform/LinkFactory.h"
#include "simulator/SimulatedPlatform.h"
#include "usb/Link.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;

constexpr uint8_t SetupCode = 0x03;
constexpr uint8_t StartCode = 0x04;
const char* const ImproperQuestion = "The jump doesn't seem to be a proper jump.\n\nJump Height by "
                                     "Takeoff Velocity and by Jump Time:\n";

// ---- the rules on their own ----

struct ProperCase {
    float byTakeoffVelocity;
    float byFlightTime;
    bool proper;
};

TEST(TTestFormRules, ProperJumps) {
    const ProperCase cases[] = {
        {10.0f, 8.0f, true},    // quotient 1.25 exactly
        {8.0f, 10.0f, false},   // 0.8 in extended precision lies below the double nearest 0.8
        {8.01f, 10.0f, true},   //
        {12.5f, 10.0f, true},   //
        {12.51f, 10.0f, false}, //
        {7.99f, 10.0f, false},  //
        {30.0f, 30.5f, true},   //
        {0.0f, 30.0f, false},   // a height of 0 is never a jump
        {30.0f, 0.0f, false},   //
        {0.0f, 0.0f, false},    //
    };
    for (const ProperCase& c : cases)
        EXPECT_EQ(TTestForm::IsProperJump(c.byTakeoffVelocity, c.byFlightTime), c.proper)
            << c.byTakeoffVelocity << " / " << c.byFlightTime;
}

struct ToleranceCase {
    float current;
    float reference;
    int checkGrams;
    bool changed;
};

TEST(TTestFormRules, WeightTolerance) {
    const ToleranceCase cases[] = {
        {755.00f, 750.0f, 500, false}, // exactly 5 N more asks nothing
        {755.01f, 750.0f, 500, true},  //
        {745.00f, 750.0f, 500, false}, //
        {744.99f, 750.0f, 500, true},  //
        {750.0f, 750.0f, 99, false},   // below 100 g the tolerance is 0 ...
        {750.5f, 750.0f, 99, true},    // ... and any change asks
        {-1.0f, 750.0f, 500, true},    // a weight check that could not be read
        {761.0f, 750.0f, 1150, false}, // whole newtons: 1150 g gives 11 N
        {761.5f, 750.0f, 1150, true},
    };
    for (const ToleranceCase& c : cases)
        EXPECT_EQ(TTestForm::WeightChanged(c.current, c.reference, c.checkGrams), c.changed)
            << c.current << " against " << c.reference << " at " << c.checkGrams << " g";
}

TEST(TTestFormRules, DropHeightEntries) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"300", 300},
        {"1", 1},
        {"00300", 300},
        {"0009999", 9999},
        {"000", std::nullopt},
        {"3o0", std::nullopt},
        {"000010000", std::nullopt},
        {"9999", 9999},
        {" 42 ", 42},
        {"0", std::nullopt},
        {"10000", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"65636", std::nullopt}, // never wrapped to 16 bits (100)
        {"3.5", std::nullopt},
        {"$10", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, height] : cases)
        EXPECT_EQ(TTestForm::ParseDropHeight(text), height) << "'" << text << "'";
}

TEST(TTestFormRules, AutomaticNames) {
    EXPECT_EQ(TTestForm::AutomaticName(QDateTime(QDate(2024, 3, 5), QTime(7, 4, 9))),
              "05.03.2024 07.04.09");
    EXPECT_EQ(TTestForm::AutomaticName(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))),
              "31.12.1999 23.59.58");
}

// ---- the window on the simulated platform ----

class TTestFormTest : public JumpWindowTest {
protected:
    std::unique_ptr<TTestForm> Open(JumpWindowKind kind = JumpWindowKind::CounterMovement) {
        auto form = std::make_unique<TTestForm>(nullptr, Code(kind), person, manager.get());
        form->ProgBarTimer->SetManual(true);
        // As after the zero window: the platform's offsets meet the record's zero values.
        if (!form->Cancelled()) {
            EXPECT_TRUE(PlatformConnection().PrecalibrateZero());
        }
        form->show();
        return form;
    }
    void Weigh(TTestForm& form) {
        platform->QueueMovement(platform->Person().Standing());
        form.ContinueBitBtn->click();
    }
    // Starts the countdown and ticks it through; with -early 1 the jump is recorded at the last
    // tick after the countdown's own work, as a real recording ends after the countdown.
    void Jump(TTestForm& form, const simulator::Movement& movement) {
        platform->QueueMovement(movement);
        ASSERT_TRUE(form.ContinueBitBtn->isEnabled());
        form.ContinueBitBtn->click();
        ASSERT_TRUE(form.ProgBarTimer->Enabled());
        for (int limit = 100; limit > 0 && form.ProgBarTimer->Enabled(); --limit)
            form.ProgBarTimer->Fire();
        ASSERT_FALSE(form.ProgBarTimer->Enabled());
    }
    // The height by take-off velocity shown in a jump row, cm.
    static double ShownHeight(const TTestForm& form, int row) {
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
    std::vector<std::string> Rows(const TTestForm& form) const {
        std::vector<std::string> rows;
        for (int i = 0; i < form.StepCount(); ++i)
            rows.push_back(form.StepText(i));
        return rows;
    }
    std::vector<int> Images(const TTestForm& form) const {
        std::vector<int> images;
        for (int i = 0; i < form.StepCount(); ++i)
            images.push_back(form.StepImage(i));
        return images;
    }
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

TEST_F(TTestFormTest, OpensWithTheStepsAndCaptionOfItsKind) {
    struct Case {
        JumpWindowKind kind;
        TestKind type;
        const char* typeName;
        const char* caption;
        const char* steps;
    };
    const Case cases[] = {
        {JumpWindowKind::CounterMovement, TestKind::CounterMovement, "Counter Movement",
         "Counter Movement Test - Anna Berg", "Counter Movement Steps"},
        {JumpWindowKind::Squat, TestKind::Squat, "Squat", "Squat Test - Anna Berg", "Squat Steps"},
        {JumpWindowKind::Drop, TestKind::Drop, "Drop", "Drop Test - Anna Berg", "Drop Steps"},
    };
    for (const Case& c : cases) {
        if (c.kind == JumpWindowKind::Drop)
            Responder().Answer(MessageButton::Ok, "300");
        auto form = Open(c.kind);
        EXPECT_EQ(form->Test().Kind(), c.type);
        EXPECT_EQ(form->Test().TypeName(), c.typeName);
        EXPECT_EQ(form->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(form->StepGroupBox->title().toStdString(), c.steps);
        EXPECT_EQ(form->Test().SamplingRate(), 1200);
        EXPECT_EQ(Rows(*form), (std::vector<std::string>{"Calculate Weight", "1. Jump"}));
        EXPECT_EQ(Images(*form), (std::vector<int>{0, -1}));
        EXPECT_EQ(form->ContinueBitBtn->text().toStdString(), "Begin");
        EXPECT_EQ(form->CurrentState(), TTestForm::Weighing);
    }
    // The window set up jump sampling on all four sensors.
    EXPECT_EQ(platform->Setup().rate, 1200);
    EXPECT_EQ(platform->Setup().mask, 15);
}

// Refused entries are asked again, showing the last entry and saying what is wrong with it;
// 65636 is refused, not taken as 100; leading zeros are no fault.
TEST_F(TTestFormTest, TheDropHeightIsAskedUntilAWholeNumberFrom1To9999IsGiven) {
    const std::vector<std::string> entries = {"0", "10000", "-5", "abc", "65636", "3o0", "09999"};
    for (const std::string& entry : entries)
        Responder().Answer(MessageButton::Ok, entry);
    auto form = Open(JumpWindowKind::Drop);
    EXPECT_FALSE(form->Cancelled());
    EXPECT_EQ(form->Test().DropHeight(), 9999);
    const auto& shown = Responder().Shown();
    ASSERT_EQ(shown.size(), entries.size());
    EXPECT_EQ(shown[0].text, "Drop Height [mm]:");
    EXPECT_EQ(shown[6].text, "\"3o0\" is not a drop height: please enter a whole number of "
                             "millimetres from 1 to 9999.\n\nDrop Height [mm]:");
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].kind, MessageKind::Input);
        EXPECT_EQ(shown[i].caption, "Drop Test Parameter");
        if (i > 0) {
            EXPECT_EQ(shown[i].text, TTestForm::RefusedDropHeightPrompt(entries[i - 1]));
        }
        EXPECT_EQ(shown[i].defaultInput, i == 0 ? "" : entries[i - 1]);
    }
}

TEST_F(TTestFormTest, ACancelledDropHeightEndsTheTestBeforeItBegins) {
    Responder().Answer(MessageButton::Ok, "0");
    Responder().Answer(MessageButton::Cancel);
    auto form = Open(JumpWindowKind::Drop);
    EXPECT_TRUE(form->Cancelled());
    EXPECT_FALSE(form->ContinueBitBtn->isEnabled());
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    // No controller: the platform was never set up for jumps.
    EXPECT_EQ(FramesWithCode(SetupCode), 0);
    form->ContinueBitBtn->setEnabled(true);
    form->ContinueBitBtn->click();
    EXPECT_EQ(FramesWithCode(StartCode), 0);
}

TEST_F(TTestFormTest, AWeightBelow10NewtonsIsWeighedAgain) {
    auto form = Open();
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    form->ContinueBitBtn->click();
    EXPECT_EQ(form->CurrentState(), TTestForm::Weighing);
    EXPECT_EQ(form->InstructionText(),
              "Weight calculation failed.\nPlease make sure that the person is on the platform...");
    EXPECT_EQ(form->InstructionColour(), QColor(Qt::red));
    EXPECT_EQ(form->StepImage(0), TBaseTestForm::NextStepImage);
    EXPECT_TRUE(form->ContinueBitBtn->isEnabled());
    EXPECT_EQ(form->ContinueBitBtn->text().toStdString(), "Begin");

    Weigh(*form);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    EXPECT_NEAR(form->ReferenceWeight(), Mass * 9.81, 0.5);
    EXPECT_EQ(form->Test().PersonWeight(), int(form->ReferenceWeight()));
    const std::string kg =
        classlib::FloatToStrF(form->ReferenceWeight() / 9.81, classlib::FloatFormat::Fixed, 7, 2);
    EXPECT_EQ(form->StepText(0), "Calculated Weight: " + kg + " kg");
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 0}));
    EXPECT_EQ(form->InstructionText(), "Weight calculated.");
    EXPECT_TRUE(form->BackBitBtn->isEnabled());
    EXPECT_EQ(form->ContinueBitBtn->text().toStdString(), "Continue");
}

// The least weight: exactly 10.0 N is one, 9.99 N is not (a remembered weight passes the same
// bound as a measured one).
TEST_F(TTestFormTest, TenNewtonsIsTheLeastWeight) {
    Settings::Instance().RememberWeight = true;
    for (const auto& [weight, accepted] : {std::pair{9.99f, false}, std::pair{10.0f, true}}) {
        CKyvWeightCtrl::Instance().StoreWeight(person, weight);
        auto form = Open();
        form->ContinueBitBtn->click();
        EXPECT_EQ(form->CurrentState(), accepted ? TTestForm::Jump : TTestForm::Weighing) << weight;
        EXPECT_EQ(form->InstructionText(),
                  accepted ? "Weight calculated."
                           : "Weight calculation failed.\nPlease make sure that the person is on "
                             "the platform...")
            << weight;
        EXPECT_EQ(form->Test().PersonWeight(), accepted ? 10 : 0) << weight;
    }
}

// Shown modally, the window owns the platform's error message, which therefore stands above
// it instead of behind it.
TEST_F(TTestFormTest, AReadErrorBelongsToTheWindow) {
    auto form = Open();
    form->hide();
    platform->SetUnplugged(true);
    Responder().Answer(MessageButton::Ok);
    QTimer::singleShot(0, form.get(), [&form] {
        form->ContinueBitBtn->click();
        form->AbortBitBtn->click();
    });
    EXPECT_EQ(form->ShowModal(), TBaseTestForm::AbortResult);
    ASSERT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Error reading data from platform device!"});
    EXPECT_EQ(Responder().Shown()[0].parent, form.get());
}

// Enter never throws the test away: Abort takes neither the focus nor the default, so Enter on
// it goes on with the test (Continue) after a jump has disabled every other button. Abort asks
// before it discards recorded jumps that were not saved; No keeps them.
TEST_F(TTestFormTest, EnterNeverAbortsAndAbortAsksBeforeDiscardingJumps) {
    auto form = Open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->AbortBitBtn->isDefault());
    EXPECT_FALSE(form->AbortBitBtn->autoDefault());
    EXPECT_TRUE(form->ContinueBitBtn->isDefault());
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_FALSE(form->AbortBitBtn->hasFocus());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form->AbortBitBtn, &enter);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), TBaseTestForm::AbortResult);
    // Enter was Continue: the next jump's countdown runs.
    EXPECT_TRUE(form->ProgBarTimer->Enabled());
    platform->QueueMovement(CounterMovementJump(0.30));
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    ASSERT_EQ(form->Test().Performances().size(), 2u);

    Responder().Answer(MessageButton::No);
    form->AbortBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text,
              "The recorded jumps have not been saved.\nAbort the test and discard them?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Test().Performances().size(), 2u);
    Responder().Answer(MessageButton::Yes);
    form->AbortBitBtn->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), TBaseTestForm::AbortResult);
    EXPECT_TRUE(StoredTests().empty());
}

// A keyboard user reaches every button by Tab, Abort too (it is never the default, so Enter on
// it still continues); after a jump the focus is back on Continue.
TEST_F(TTestFormTest, TabReachesAbortAfterTheOtherButtons) {
    auto form = Open();
    Weigh(*form);
    const auto reached = [&form] {
        std::vector<QWidget*> buttons;
        QWidget* w = form->ContinueBitBtn;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form.get()) &&
                qobject_cast<QPushButton*>(w))
                buttons.push_back(w);
            w = w->nextInFocusChain();
        } while (w != form->ContinueBitBtn);
        return buttons;
    };
    EXPECT_EQ(reached(),
              (std::vector<QWidget*>{form->ContinueBitBtn, form->BackBitBtn, form->AbortBitBtn}));
    Jump(*form, CounterMovementJump(0.30));
    EXPECT_EQ(reached(), (std::vector<QWidget*>{form->ContinueBitBtn, form->BackBitBtn,
                                                form->SaveBitBtn, form->AbortBitBtn}));
    EXPECT_FALSE(form->AbortBitBtn->isDefault());
    EXPECT_FALSE(form->AbortBitBtn->autoDefault());
}

class TwoJumps : public TTestFormTest, public testing::WithParamInterface<bool> {};

// The main road: weighing, two counter movement jumps (with or without the weight check
// between them), saved through the save dialog.
TEST_P(TwoJumps, ACounterMovementTestIsStoredWithItsRecordingsAndAnalysed) {
    const bool weightCheck = GetParam();
    Settings::Instance().SetUseWeightCheck(weightCheck);
    auto form = Open();
    Weigh(*form);
    const float measured = form->ReferenceWeight();
    ASSERT_GT(measured, 700.0f);

    const simulator::Movement first = CounterMovementJump(0.30);
    Jump(*form, first);
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
    // The instruction names the step that really follows.
    EXPECT_EQ(form->InstructionText(),
              weightCheck ? "Jump finished. Click 'Continue'-button to proceed to weight check or "
                            "click 'Save'-button to finish the test.\nPlease stand in the middle "
                            "of the platform.\nThe program will check the test person's weight."
                          : "Jump finished. Click 'Continue'-button to proceed to the next jump or "
                            "click 'Save'-button to finish the test.");
    EXPECT_NEAR(ShownHeight(*form, 1), first.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_NE(form->StepText(1).find("cm (FT: "), std::string::npos) << form->StepText(1);
    if (weightCheck) {
        EXPECT_EQ(Rows(*form).size(), 4u);
        EXPECT_EQ(form->StepText(2), "Weight Check");
        EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0, -1}));
        EXPECT_EQ(form->CurrentState(), TTestForm::WeightCheck);
        platform->QueueMovement(platform->Person().Standing());
        form->ContinueBitBtn->click();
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
    const int secondRow = form->StepCount() - (weightCheck ? 3 : 2);
    EXPECT_EQ(form->StepText(secondRow).substr(0, 10), "2. Jump - ");
    EXPECT_NEAR(ShownHeight(*form, secondRow), second.Truth().front().heightByTakeOffVelocity * 100,
                0.5);

    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.TestNameEdit->setText("Morning");
        dialog.SupervisorEdit->setText("Dr. Vidmar");
        dialog.InfoMemo->setPlainText("after warm-up");
        dialog.SaveTestBitBtn->click();
    });
    form->SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    ASSERT_EQ(host.calls.size(), 1u);
    const RecordingHost::Call& call = host.calls[0];
    EXPECT_EQ(call.test, &form->Test());
    EXPECT_EQ(call.type, TestKind::CounterMovement);
    EXPECT_EQ(call.name, "Morning");
    EXPECT_EQ(call.recordings, 2u);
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
        EXPECT_EQ(test.Performances()[i].ExecuteNumber(), i);
        EXPECT_EQ(test.Performances()[i].DataType(), RecordingUnit::Newtons);
        EXPECT_EQ(test.Performances()[i].Data(), form->Test().Performances()[i].Data());
        EXPECT_EQ(test.Performances()[i].Data().size(), 6000u);
    }
}

INSTANTIATE_TEST_SUITE_P(WeightCheck, TwoJumps, testing::Bool(),
                         [](const auto& tested) { return tested.param ? "On" : "Off"; });

// ---- the simulated platform's own course, nothing queued ----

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
        ASSERT_TRUE(form.ContinueBitBtn->isEnabled());
        form.ContinueBitBtn->click();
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
    form->SaveBitBtn->click();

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
        first->SaveBitBtn->click();
    }
    auto form = OpenAfterZeroWindow();
    EXPECT_EQ(form->InstructionText(),
              "The weight has been previously recorded.\nPlease click 'Begin'-button to begin the "
              "test.");
    Continue(*form); // no recording: the weight is taken from the first test
    JumpOnCourse(*form, 1);
    JumpOnCourse(*form, 2);
    form->SaveBitBtn->click();

    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].Performances().size(), 2u);
    EXPECT_EQ(stored[1].PersonWeight(), stored[0].PersonWeight());
}

TEST_F(TTestFormTest, ADropTestKeepsItsDropHeight) {
    Responder().Answer(MessageButton::Ok, "300");
    auto form = Open(JumpWindowKind::Drop);
    Weigh(*form);
    const auto model = platform->Person();
    const simulator::Movement drop = model.DropJump(0.30, model.VelocityForHeight(0.28));
    Jump(*form, drop);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    // A drop jump shows its height without a flight time.
    EXPECT_EQ(form->StepText(1).find("FT"), std::string::npos) << form->StepText(1);
    EXPECT_NEAR(ShownHeight(*form, 1), drop.Truth().front().heightByTakeOffVelocity * 100, 0.5);

    Settings::Instance().SaveTestAutomatically = true;
    form->SaveBitBtn->click();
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
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
    EXPECT_FALSE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 0}));

    // Recorded again, the row shows only the new result.
    const simulator::Movement proper = CounterMovementJump(0.30);
    Jump(*form, proper);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->Test().Performances()[0].ExecuteNumber(), 0);
    const std::string row = form->StepText(1);
    EXPECT_EQ(row.find(" - "), row.rfind(" - ")) << row;
    EXPECT_NEAR(ShownHeight(*form, 1), proper.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
}

TEST_F(TTestFormTest, AnImproperJumpIsPutToTheUserWithRepeatJumpOff) {
    auto form = Open();
    Weigh(*form);
    Responder().Answer(MessageButton::Yes);
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const classlib::MessageRequest& question = Responder().Shown()[0];
    EXPECT_EQ(question.kind, MessageKind::Question);
    EXPECT_EQ(question.text.rfind(ImproperQuestion, 0), 0u) << question.text;
    EXPECT_NE(question.text.find("cm\n\nWould you like to repeat the jump?"), std::string::npos);
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");

    // No keeps it as an accepted jump.
    Responder().Answer(MessageButton::No);
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->StepText(2), "2. Jump");
}

TEST_F(TTestFormTest, RepeatingALaterJumpComesBackToItsWeightCheck) {
    Settings::Instance().SetUseWeightCheck(true);
    Settings::Instance().VududRepeatJump = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    platform->QueueMovement(platform->Person().Standing());
    form->ContinueBitBtn->click();
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->CurrentState(), TTestForm::WeightCheck);
    EXPECT_EQ(form->PreviousState(), TTestForm::Jump);
    // The first jump is still held, and can be saved.
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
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
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->StepText(3), "3. Jump");

    form->BackBitBtn->click();
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(Rows(*form).size(), 3u);
    EXPECT_EQ(form->StepText(2), "2. Jump");
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
}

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
    platform->SetUnplugged(true);
    platform->SetUnplugged(false);

    // The empty plate, before and after the converters' offsets are set.
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(MessageButton::Ok);
    form->ContinueBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{TBaseTestForm::LostLinkText});
    EXPECT_FALSE(form->ProgBarTimer->Enabled());
    EXPECT_EQ(form->InstructionText(), "Zero points measured, continue the test.");
    EXPECT_TRUE(form->ContinueBitBtn->isEnabled());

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
    form->ContinueBitBtn->click();
    ASSERT_TRUE(form->ProgBarTimer->Enabled());
    platform->SetUnplugged(true);
    platform->SetUnplugged(false);
    Responder().Answer(MessageButton::Ok);
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{TBaseTestForm::LostDuringJumpText});
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->StepText(2), "2. Jump");
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");

    // The empty plate, before and after the converters' offsets are set.
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(MessageButton::Ok);
    form->ContinueBitBtn->click();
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
    EXPECT_FALSE(form->SaveBitBtn->isEnabled());
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
    EXPECT_TRUE(form->ContinueBitBtn->isEnabled());

    // Once the fault is gone the jump is repeated and kept (after new zero points when the
    // platform started anew).
    c.mend(*platform);
    if (c.zeroAgain) {
        platform->QueueMovement(simulator::PersonModel::Unloaded());
        platform->QueueMovement(simulator::PersonModel::Unloaded());
        Responder().Answer(MessageButton::Ok);
        form->ContinueBitBtn->click();
        ASSERT_EQ(Responder().Shown().size(), 2u);
        EXPECT_EQ(Responder().Shown()[1].text, TBaseTestForm::LostLinkText);
    }
    const simulator::Movement jump = CounterMovementJump(0.27);
    Jump(*form, jump);
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->Test().Performances()[0].Data().size(), 6000u);
    EXPECT_NEAR(ShownHeight(*form, 1), jump.Truth().front().heightByTakeOffVelocity * 100, 0.5);
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());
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

TEST_F(TTestFormTest, BackRemovesTheLastJump) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Jump(*form, CounterMovementJump(0.20));
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    const std::vector<float> firstData = form->Test().Performances()[0].Data();

    form->BackBitBtn->click();
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->Test().Performances()[0].Data(), firstData);
    EXPECT_EQ(form->StepCount(), 3);
    EXPECT_EQ(Images(*form), (std::vector<int>{1, 1, 0}));
    // The removed jump's result goes from its row, which is the next step again.
    EXPECT_EQ(form->StepText(2), "2. Jump");
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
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
    form->ContinueBitBtn->click();
    Jump(*form, CounterMovementJump(0.20));
    ASSERT_EQ(form->CurrentState(), TTestForm::WeightCheck);
    ASSERT_EQ(form->StepCount(), 6);

    form->BackBitBtn->click();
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
    ASSERT_TRUE(form->SaveBitBtn->isEnabled());
    form->BackBitBtn->click();
    EXPECT_TRUE(form->Test().Performances().empty());
    EXPECT_FALSE(form->SaveBitBtn->isEnabled());
    // Back once more returns to the weighing row's step.
    form->BackBitBtn->click();
    EXPECT_FALSE(form->BackBitBtn->isEnabled());
    EXPECT_EQ(Images(*form), (std::vector<int>{0, -1}));
}

TEST_F(TTestFormTest, SaveTestAutomaticallyNamesTheTestByTheTime) {
    Settings::Instance().SaveTestAutomatically = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    form->SaveBitBtn->click();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(host.calls.size(), 1u);
    const std::string name = host.calls[0].name;
    const QDateTime named =
        QDateTime::fromString(QString::fromStdString(name), "dd.MM.yyyy HH.mm.ss");
    ASSERT_TRUE(named.isValid()) << name;
    EXPECT_EQ(name.size(), 19u);
    EXPECT_GE(named, before.addMSecs(-before.time().msec()));
    EXPECT_LE(named, after);
    EXPECT_EQ(host.calls[0].info, "");
    EXPECT_EQ(host.calls[0].supervisor, "");
    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name(), name);
}

TEST_F(TTestFormTest, AnEmptyNameIsRefusedAndCancelKeepsTheWindowOpen) {
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    Responder().Answer(MessageButton::Ok);
    WhenShown<TSaveTestForm>([](TSaveTestForm& dialog) {
        dialog.SaveTestBitBtn->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.CancelBitBtn->click();
    });
    form->SaveBitBtn->click();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Please give a name for the test!"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(StoredTests().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);
}

// A test that could not be stored is said to be so; the window keeps it for another try and
// the main window is not asked to analyse it.
TEST_F(TTestFormTest, AFailedSaveKeepsTheWindowAndTheTest) {
    Settings::Instance().SaveTestAutomatically = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "INSERT INTO ForceTestPerformances");
    Responder().Answer(MessageButton::Ok);
    form->SaveBitBtn->click();
    SqlStatement::ClearFaults();
    // One box: what failed, and the database's reason under it.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Error);
    const std::string said = Responder().Shown()[0].text;
    EXPECT_EQ(said.substr(0, 30), "The test could not be saved.\n\n") << said;
    EXPECT_GT(said.size(), 30u) << said;
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(StoredTests().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);

    form->SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(host.calls.size(), 1u);
    ASSERT_EQ(StoredTests().size(), 1u);
    EXPECT_EQ(StoredTests()[0].Performances().size(), 1u);
}

// Another program removed the person while she was tested. Nothing is stored under her ID,
// which the next person added anywhere would take; the recording stays in the window until the
// user saves it for a person who exists.
TEST_F(TTestFormTest, ATestOfAPersonRemovedElsewhereIsKeptUntilSavedForAnotherPerson) {
    Settings::Instance().SaveTestAutomatically = true;
    CKyvPerson second = dmtest::MakePerson(storedGroup, "Dahl", "Bo");
    const CKyvPerson* bo = manager->AddPerson(second);
    ASSERT_NE(bo, nullptr);
    const int boID = bo->ID();
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    {
        auto other = file.Manager();
        CKyvBDataManager::RecordFinder find(*other);
        ASSERT_TRUE(other->RemovePerson(*find.Person(person->ID())));
    }

    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::No);
    form->SaveBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Error);
    EXPECT_NE(Responder().Shown()[0].text.find("Anna Berg"), std::string::npos);
    EXPECT_NE(Responder().Shown()[0].text.find("removed by another program"), std::string::npos);
    EXPECT_EQ(Responder().Shown()[1].kind, MessageKind::Question);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(StoredTests().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);

    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Yes);
    WhenPickerShownChoose("Dahl");
    form->SaveBitBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(host.calls.size(), 1u);
    const std::vector<CKyvFTest> stored = StoredTests();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Performances().size(), 1u);
    // Stored under Bo; the copies' persons went with the load that found them, so a load of
    // its own names the owner.
    auto fresh = file.Manager();
    std::vector<int> owners;
    for (CKyvGroup* g = fresh->FirstGroup(); g; g = fresh->NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            if (fresh->FirstTest(p))
                owners.push_back(p->ID());
    EXPECT_EQ(owners, std::vector<int>{boID});
}

TEST_F(TTestFormTest, TheWeightCheckAsksAboutTheZeroPointsWhenTheWeightChanged) {
    Settings::Instance().SetUseWeightCheck(true);
    auto form = Open();
    Weigh(*form);
    const float reference = form->ReferenceWeight();
    Jump(*form, CounterMovementJump(0.30));

    // 2 kg more: beyond the 5 N of 500 g. No leaves the zero points alone.
    platform->SetPersonMass(Mass + 2);
    platform->QueueMovement(platform->Person().Standing());
    Responder().Answer(MessageButton::No);
    form->ContinueBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text,
              "Weight has changed more than 500 grams.\nRecalculate Zero Point(no weight on the "
              "platform)?");
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->ReferenceWeight(), reference);
    EXPECT_NEAR(form->CurrentWeight(), (Mass + 2) * 9.81, 0.5);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    EXPECT_TRUE(form->SaveBitBtn->isEnabled());

    // Yes measures the zero points on the unloaded plate.
    Jump(*form, CounterMovementJump(0.30));
    platform->QueueMovement(platform->Person().Standing());
    platform->QueueMovement(simulator::PersonModel::Unloaded());
    Responder().Answer(MessageButton::Yes);
    const int startsBefore = FramesWithCode(StartCode);
    form->ContinueBitBtn->click();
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
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Cancel);
    Responder().Answer(MessageButton::Ok);
    form->ContinueBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 3u);
    EXPECT_EQ(Responder().Shown()[1].text, "Please step off the platform.");
    EXPECT_EQ(Responder().Shown()[2].text,
              "The zero points were not measured again.\nThe weight will be checked once more.");
    EXPECT_NE(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->CurrentState(), TTestForm::WeightCheck);
    EXPECT_TRUE(form->ContinueBitBtn->isEnabled());

    // Continue checks the weight again; back at the old weight nothing is asked.
    platform->SetPersonMass(Mass);
    platform->QueueMovement(platform->Person().Standing());
    form->ContinueBitBtn->click();
    EXPECT_EQ(Responder().Shown().size(), 3u);
    EXPECT_EQ(form->InstructionText(), "Wight check completed succesfully.");
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
}

// With -ignore the heights are not judged, but a recording without samples is still no jump.
TEST_F(TTestFormTest, IgnoreAcceptsImplausibleHeightsButNotAFailedRecording) {
    CKyvParameterCtrl::Instance().IgnoreFlag = true;
    auto form = Open();
    Weigh(*form);
    Jump(*form, LengthenFlight(CounterMovementJump(0.30), 1.4));
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_EQ(form->Test().Performances().size(), 1u);

    AddReplyFault(simulator::ReplyFault::Kind::Nak, StartCode);
    Responder().Answer(MessageButton::Ok);
    Jump(*form, CounterMovementJump(0.30));
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Error reading data from platform device!\n\n2"});
    EXPECT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_EQ(form->InstructionText(), "Jump will be repeated.");
}

TEST_F(TTestFormTest, ARememberedWeightIsTakenWithoutWeighing) {
    Settings::Instance().RememberWeight = true;
    CKyvWeightCtrl::Instance().StoreWeight(person, 700.9f);
    auto form = Open();
    EXPECT_EQ(form->InstructionText(),
              "The weight has been previously recorded.\nPlease click 'Begin'-button to begin the "
              "test.");
    const int starts = FramesWithCode(StartCode);
    form->ContinueBitBtn->click();
    EXPECT_EQ(FramesWithCode(StartCode), starts);
    EXPECT_EQ(form->ReferenceWeight(), 700.9f);
    EXPECT_EQ(form->Test().PersonWeight(), 700);
    EXPECT_EQ(form->CurrentState(), TTestForm::Jump);
    const std::string kg = classlib::FloatToStrF(700.9 / 9.81, classlib::FloatFormat::Fixed, 7, 2);
    EXPECT_EQ(form->StepText(0), "Calculated Weight: " + kg + " kg");
}

// The window during the countdown of the second jump and after two jumps, saved as pictures
// when PEXIL_SCREENSHOT_DIR names a folder.
TEST_F(TTestFormTest, Screenshots) {
    Settings::Instance().SetUseWeightCheck(true);
    Settings::Instance().Countdown = 8;
    auto form = Open();
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    platform->QueueMovement(platform->Person().Standing());
    form->ContinueBitBtn->click();

    platform->QueueMovement(CounterMovementJump(0.25));
    form->ContinueBitBtn->click();
    for (int i = 0; i < 35; ++i)
        form->ProgBarTimer->Fire();
    form->TestChart->Refresh();
    const QImage countdown = form->grab().toImage();
    EXPECT_EQ(form->TestProgBar->value(), 5);
    EXPECT_EQ(form->InstructionText(),
              "Please prepare to perform the counter movement jump after the countdown.");
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    form->TestChart->Refresh();
    const QImage twoJumps = form->grab().toImage();

    for (const QImage* image : {&countdown, &twoJumps}) {
        ASSERT_FALSE(image->isNull());
        EXPECT_EQ(image->size(), QSize(794, 533));
    }
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(countdown.save(QDir(folder).filePath("test-window-countdown.png")));
        EXPECT_TRUE(twoJumps.save(QDir(folder).filePath("test-window-two-jumps.png")));
    }
}

} // namespace
