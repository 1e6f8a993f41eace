#include "measurement/TTestForm.h"

#include "TTestFormSupport.h"
#include "charting/ChartWidget.h"
#include "ui_TBaseTestForm.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace {

using namespace measurement_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;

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
        EXPECT_EQ(form->Widgets().StepGroupBox->title().toStdString(), c.steps);
        EXPECT_EQ(form->Test().SamplingRate(), 1200);
        EXPECT_EQ(Rows(*form), (std::vector<std::string>{"Calculate Weight", "1. Jump"}));
        EXPECT_EQ(Images(*form), (std::vector<int>{0, -1}));
        EXPECT_EQ(form->Widgets().ContinueBitBtn->text().toStdString(), "Begin");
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
    EXPECT_FALSE(form->Widgets().ContinueBitBtn->isEnabled());
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    // No controller: the platform was never set up for jumps.
    EXPECT_EQ(FramesWithCode(SetupCode), 0);
    form->Widgets().ContinueBitBtn->setEnabled(true);
    form->Widgets().ContinueBitBtn->click();
    EXPECT_EQ(FramesWithCode(StartCode), 0);
}

// Shown modally, the window owns the platform's error message, which therefore stands above
// it instead of behind it.
TEST_F(TTestFormTest, AReadErrorBelongsToTheWindow) {
    auto form = Open();
    form->hide();
    platform->SetUnplugged(true);
    Responder().Answer(MessageButton::Ok);
    QTimer::singleShot(0, form.get(), [&form] {
        form->Widgets().ContinueBitBtn->click();
        form->Widgets().AbortBitBtn->click();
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
    EXPECT_FALSE(form->Widgets().AbortBitBtn->isDefault());
    EXPECT_FALSE(form->Widgets().AbortBitBtn->autoDefault());
    EXPECT_TRUE(form->Widgets().ContinueBitBtn->isDefault());
    Weigh(*form);
    Jump(*form, CounterMovementJump(0.30));
    ASSERT_EQ(form->Test().Performances().size(), 1u);
    EXPECT_FALSE(form->Widgets().AbortBitBtn->hasFocus());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Widgets().AbortBitBtn, &enter);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), TBaseTestForm::AbortResult);
    // Enter was Continue: the next jump's countdown runs.
    EXPECT_TRUE(form->ProgBarTimer->Enabled());
    platform->QueueMovement(CounterMovementJump(0.30));
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    ASSERT_EQ(form->Test().Performances().size(), 2u);

    Responder().Answer(MessageButton::No);
    form->Widgets().AbortBitBtn->click();
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text,
              "The recorded jumps have not been saved.\nAbort the test and discard them?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Test().Performances().size(), 2u);
    Responder().Answer(MessageButton::Yes);
    form->Widgets().AbortBitBtn->click();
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
        QWidget* w = form->Widgets().ContinueBitBtn;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form.get()) &&
                qobject_cast<QPushButton*>(w))
                buttons.push_back(w);
            w = w->nextInFocusChain();
        } while (w != form->Widgets().ContinueBitBtn);
        return buttons;
    };
    EXPECT_EQ(reached(),
              (std::vector<QWidget*>{form->Widgets().ContinueBitBtn, form->Widgets().BackBitBtn,
                                     form->Widgets().AbortBitBtn}));
    Jump(*form, CounterMovementJump(0.30));
    EXPECT_EQ(reached(),
              (std::vector<QWidget*>{form->Widgets().ContinueBitBtn, form->Widgets().BackBitBtn,
                                     form->Widgets().SaveBitBtn, form->Widgets().AbortBitBtn}));
    EXPECT_FALSE(form->Widgets().AbortBitBtn->isDefault());
    EXPECT_FALSE(form->Widgets().AbortBitBtn->autoDefault());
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
    form->Widgets().ContinueBitBtn->click();

    platform->QueueMovement(CounterMovementJump(0.25));
    form->Widgets().ContinueBitBtn->click();
    for (int i = 0; i < 35; ++i)
        form->ProgBarTimer->Fire();
    form->Widgets().TestChart->Refresh();
    const QImage countdown = form->grab().toImage();
    EXPECT_EQ(form->Widgets().TestProgBar->value(), 5);
    EXPECT_EQ(form->InstructionText(),
              "Please prepare to perform the counter movement jump after the countdown.");
    for (int limit = 100; limit > 0 && form->ProgBarTimer->Enabled(); --limit)
        form->ProgBarTimer->Fire();
    ASSERT_EQ(form->Test().Performances().size(), 2u);
    form->Widgets().TestChart->Refresh();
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
