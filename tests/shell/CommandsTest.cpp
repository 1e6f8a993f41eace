/*
 * Checks which main window commands are enabled, and what happens when they run, against a fixture
 * with a simulated platform. A table first tests the rule that turns a selection level into
 * command states, without any window. The remaining tests pass a selection to the controller,
 * trigger menu items or tool buttons, and read the result from the widgets, the recorded messages
 * or the hooks that replace the test windows. Message answers and window closers have to be set up
 * before a command is triggered, because the command shows its boxes and modal windows before it
 * returns.
 */
#include "ShellFixture.h"

#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/TestKind.h"

#include "platform/windows/TPlatformCalibrationForm.h"
#include "platform/windows/TRestoreCalibrationForm.h"
#include "shell/LauncherKind.h"
#include "shell/ShellIcons.h"
#include "ui_TMainForm.h"
#include "ui_TPlatformCalibrationForm.h"
#include "ui_TRestoreCalibrationForm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace shell_testing;
using classlib::MessageButton;
using States = CKyvBMainCtrl::CommandStates;

// One row of the state table. The rows fill it by position, and the eleven flags in expected are
// plain true or false values, so a reordered field in CommandStates would still compile while
// shifting flags to the wrong commands.
struct StatesCase {
    BrowserKind level;
    // In the table this only makes a difference to testCommands, and only from the person level
    // down.
    bool ready;
    bool container; // the container was the information panel shown last
    // deleteButton, deleteDown, testCommands, compareButton, compareSubmenu, addGroupItem,
    // groupItems, personItems, addGroupButton, groupButtons, editPersonButton
    States expected;
};

class CommandStatesTest : public testing::TestWithParam<StatesCase> {};

// The state sets are compared as a whole, so one differing flag fails the row. StatesFor is called
// on the class, so neither a controller nor a window has to exist here.
TEST_P(CommandStatesTest, FollowTheSelectionLevelAndThePlatform) {
    const StatesCase& c = GetParam();
    EXPECT_EQ(CKyvBMainCtrl::StatesFor(c.level, c.ready, c.container), c.expected);
}

// Single letters keep the eleven flags of a row on one line, where they can be read as columns.
constexpr bool T = true, F = false;

// Rows that differ in one input show what that input does. For a person, ready going from F to T
// changes only the third flag, testCommands. At the database root, container going from F to T
// changes only the fourth, compareButton, while compareSubmenu stays F. The sixth flag,
// addGroupItem, is T in every row, but the ninth, addGroupButton, is T only at the root: the menu
// item outlives the tool button.
INSTANTIATE_TEST_SUITE_P(
    LevelsAndPlatform, CommandStatesTest,
    testing::Values(
        // The database root: only Add Group; Delete drawn pressed.
        StatesCase{BrowserKind::Database, F, F, {F, T, F, F, F, T, F, F, T, F, F}},
        StatesCase{BrowserKind::Database, T, F, {F, T, F, F, F, T, F, F, T, F, F}},
        // The container shown last enables Compare without a selection.
        StatesCase{BrowserKind::Database, T, T, {F, T, F, T, F, T, F, F, T, F, F}},
        // A group.
        StatesCase{BrowserKind::Group, F, F, {T, F, F, T, T, T, T, F, F, T, F}},
        StatesCase{BrowserKind::Group, T, F, {T, F, F, T, T, T, T, F, F, T, F}},
        // A person: the tests need the platform.
        StatesCase{BrowserKind::Person, F, F, {T, F, F, T, T, T, F, T, F, F, T}},
        StatesCase{BrowserKind::Person, T, F, {T, F, T, T, T, T, F, T, F, F, T}},
        // Tests of every kind: jump or fatigue, general data acquisition, elasticity.
        StatesCase{BrowserKind::Test, F, F, {T, F, F, T, T, T, F, F, F, F, F}},
        StatesCase{BrowserKind::Test, T, F, {T, F, T, T, T, T, F, F, F, F, F}},
        StatesCase{BrowserKind::GDA, T, T, {T, F, T, T, T, T, F, F, F, F, F}},
        StatesCase{BrowserKind::Elasticity, T, F, {T, F, T, T, T, T, F, F, F, F, F}}));

// The states reach the main window's commands; those whose windows are not part of this build
// stay disabled whatever the states say.
class CommandsTest : public ShellTest {
protected:
    // The base set-up comes first and the window tests start from its result. The names given here
    // are the ones the status bar test expects, last name before first.
    void SetUp() override {
        ShellTest::SetUp();
        Start();
        group.SetName("Runners");
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
        person.SetSex("F");
    }
    // Fills in the ancestors of the chosen level by comparing enum values, so it depends on
    // BrowserKind running from the database through group and person to the test kinds. Person
    // gives both group and person, Group gives the group alone, and Database gives neither. At the
    // Test level no test is set; a test that needs one builds its own Selection.
    void Select(BrowserKind level) {
        CKyvBMainCtrl::Selection selection;
        selection.level = level;
        selection.group = level >= BrowserKind::Group ? &group : nullptr;
        selection.person = level >= BrowserKind::Person ? &person : nullptr;
        Controller().SetSelection(selection);
    }

    CKyvGroup group;
    // Declared after group because its initialiser takes the address of group; members are
    // destroyed in reverse order, so the group also outlives the person.
    CKyvPerson person{&group};
    // Stays empty unless a derived fixture installs a hook that fills it, in the order the windows
    // were asked for.
    std::vector<JumpWindowKind> jumpWindows;
};

// Walks the selection down through four levels and compares the widgets with the rule tested
// above. The expected states assume a ready platform, so at the person and test levels the check
// also relies on the fixture's platform counting as ready.
TEST_F(CommandsTest, UpdateCommandsSetsTheAvailableCommandsAndKeepsTheOthersDisabled) {
    for (BrowserKind level :
         {BrowserKind::Database, BrowserKind::Group, BrowserKind::Person, BrowserKind::Test}) {
        Select(level);
        const States s = CKyvBMainCtrl::StatesFor(level, true, false);
        // Adds the level to a failure message, since the same checks run four times.
        SCOPED_TRACE(Code(level));
        EXPECT_EQ(form->CounterMovementItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->DropJumpItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->PerformTestToolButton->isEnabled(), s.testCommands);
        EXPECT_EQ(form->ElasticityTestItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->FatigueTestItem->isEnabled(), s.testCommands);
        // Delete is drawn pressed at the database root, where it is also disabled, so both
        // properties are checked.
        EXPECT_EQ(form->DeleteToolButton->isDown(), s.deleteDown);
        EXPECT_EQ(form->AddGroupItem->isEnabled(), s.addGroupItem);
        EXPECT_EQ(form->ViewEditPersonItem->isEnabled(), s.personItems);
        EXPECT_EQ(form->AddGroupToolButton->isEnabled(), s.addGroupButton);
        EXPECT_EQ(form->AddPersonToolButton->isEnabled(), s.groupButtons);
        EXPECT_EQ(form->EditPersonToolButton->isEnabled(), s.editPersonButton);
        EXPECT_EQ(form->DeleteToolButton->isEnabled(), s.deleteButton);
        EXPECT_EQ(form->RemovePersonItem->isEnabled(), s.personItems);
        EXPECT_EQ(form->RemoveGroupItem->isEnabled(), s.groupItems);
        EXPECT_EQ(form->Create1->isEnabled(), s.testCommands);
        EXPECT_EQ(form->Compare1->isEnabled(), s.compareSubmenu);
        EXPECT_EQ(form->TrainerToolButton->isEnabled(), s.compareButton);
        // These four actions are expected enabled at all four levels, including the root, where
        // compareSubmenu is false; they do not follow the state of the submenu that was checked
        // above.
        for (QAction* compare : {form->FatigueTests1, form->GeneralDataAcquisitions1,
                                 form->CompareGroups1, form->ComparePersons1})
            EXPECT_TRUE(compare->isEnabled());
    }
}

TEST_F(CommandsTest, ExportAndPrintFollowTheirOperations) {
    EXPECT_TRUE(Controller().EnablePrint(true));
    EXPECT_TRUE(Controller().EnableExport(true));
    EXPECT_TRUE(form->PrintItem->isEnabled());
    EXPECT_TRUE(form->PrintPreviewToolButton->isEnabled());
    EXPECT_TRUE(form->ExportDataItem->isEnabled());
    EXPECT_TRUE(form->ExportDataToolButton->isEnabled());
    // The result is true for switching off as well as on, so it does not report the new state.
    EXPECT_TRUE(Controller().EnablePrint(false));
    EXPECT_TRUE(Controller().EnableExport(false));
    EXPECT_FALSE(form->PrintItem->isEnabled());
    EXPECT_FALSE(form->PrintPreviewToolButton->isEnabled());
    EXPECT_FALSE(form->ExportDataToolButton->isEnabled());
}

TEST_F(CommandsTest, SelectionTextsForTheStatusBar) {
    std::string text;
    // Nothing has been selected yet, so there is no group or person to name and both calls return
    // false.
    EXPECT_FALSE(Controller().GetSelectedGroupText(text));
    EXPECT_FALSE(Controller().GetSelectedPersonText(text));
    Select(BrowserKind::Person);
    // ASSERT is used because text would keep its previous content after a failed call, and
    // comparing it would mislead.
    ASSERT_TRUE(Controller().GetSelectedGroupText(text));
    EXPECT_EQ(text, "Runners");
    ASSERT_TRUE(Controller().GetSelectedPersonText(text));
    EXPECT_EQ(text, "Berg Anna");
    EXPECT_FALSE(Controller().GetSelectedTestText(text));
    // The name changes after the selection was made, and the new text appears without another
    // SetSelection, so the text is built from the person at the time of the call. The space after
    // the last name stays even when the first name is empty.
    person.SetFirstName("");
    ASSERT_TRUE(Controller().GetSelectedPersonText(text));
    EXPECT_EQ(text, "Berg ");
}

// The level is Test throughout, even for the GDA kinds, so the icon has to come from the type of
// the test itself. GDA and GDASum share one image, which is why seven kinds give six icons.
TEST_F(CommandsTest, TheSelectedTestsIconFollowsItsKind) {
    using ShellIcons::SelectionImage;
    const std::pair<TestKind, SelectionImage> kinds[] = {
        {TestKind::CounterMovement, SelectionImage::CounterMovement},
        {TestKind::Squat, SelectionImage::Squat},
        {TestKind::Drop, SelectionImage::Drop},
        {TestKind::Elasticity, SelectionImage::Elasticity},
        {TestKind::Fatigue, SelectionImage::Fatigue},
        {TestKind::GDA, SelectionImage::GroupOrOtherTest},
        {TestKind::GDASum, SelectionImage::GroupOrOtherTest}};
    CKyvFTest test(&person);
    for (const auto& [kind, icon] : kinds) {
        test.SetType(kind);
        // Positional again: level, group, person, test, then the information panel. The selection
        // is handed over anew after each change of type.
        CKyvBMainCtrl::Selection selection{BrowserKind::Test, &group, &person, &test,
                                           InfoPanel::Database};
        Controller().SetSelection(selection);
        EXPECT_EQ(Controller().GetSelectedTestIcon(), icon) << Code(kind);
    }
}

class TestLaunchTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Stands in for the jump test window: it records the requested kind and returns at once,
        // so no window opens and nothing has to close it. It also checks that the selected person
        // and the controller's own data manager are passed on.
        Controller().SetJumpTestWindow(
            [this](QWidget*, JumpWindowKind kind, CKyvPerson* p, CKyvBDataManager* manager) {
                EXPECT_EQ(p, &person);
                EXPECT_EQ(manager, Controller().DataManager());
                jumpWindows.push_back(kind);
            });
    }
};

TEST_F(TestLaunchTest, ATestChoiceShowsTheZeroWindowThenTheTestWindowForThePerson) {
    Select(BrowserKind::Person);
    // Has to be armed before the trigger, because the modal zero window would otherwise hold
    // trigger() with nobody to close it.
    CloseNextModalWindow();
    form->SquatJumpItem->trigger();

    // Only the zero window is counted, since the hook replaced the test window.
    EXPECT_EQ(modalWindowsClosed, 1);
    EXPECT_EQ(jumpWindows, std::vector<JumpWindowKind>{JumpWindowKind::Squat});
    // The Perform Test drop-down now runs a squat jump test.
    EXPECT_TRUE(form->SquatJump1->isChecked());
    EXPECT_FALSE(form->CounterMovement1->isChecked());
    // The button remembers the last choice as a launcher code in its tag. The click below
    // therefore runs a squat jump again without a menu choice, which gives the second Squat in the
    // list.
    EXPECT_EQ(form->PerformTestToolButtonTag, Code(LauncherKind::Squat));
    // After a test the browser reports its own selection again; the person is chosen anew.
    Select(BrowserKind::Person);
    CloseNextModalWindow();
    form->PerformTestToolButton->click();
    EXPECT_EQ(jumpWindows,
              (std::vector<JumpWindowKind>{JumpWindowKind::Squat, JumpWindowKind::Squat}));

    Select(BrowserKind::Person);
    CloseNextModalWindow();
    // An entry of the drop-down runs its test straight away as well as becoming the checked one.
    form->DropJump1->trigger();
    EXPECT_EQ(jumpWindows,
              (std::vector<JumpWindowKind>{JumpWindowKind::Squat, JumpWindowKind::Squat,
                                           JumpWindowKind::Drop}));
    EXPECT_TRUE(form->DropJump1->isChecked());
}

// The elasticity and fatigue choices run their windows through the other hook; only a new
// elasticity test that came back counts as one.
TEST_F(TestLaunchTest, ElasticityAndFatigueRunTheirWindows) {
    std::vector<LauncherKind> windows;
    bool newTest = true;
    // Takes the place of the elasticity and fatigue windows. It captures the locals by reference,
    // so it is usable only while this test body runs, and a later change to newTest alters what it
    // returns.
    Controller().SetTestWindow(
        [&](QWidget*, LauncherKind kind, CKyvPerson* p, CKyvBDataManager* manager) {
            EXPECT_EQ(p, &person);
            EXPECT_EQ(manager, Controller().DataManager());
            windows.push_back(kind);
            return newTest;
        });
    Select(BrowserKind::Person);
    CloseNextModalWindow();
    form->ElasticityTestItem->trigger();
    EXPECT_EQ(windows, std::vector<LauncherKind>{LauncherKind::Elasticity});
    EXPECT_TRUE(form->ElasticityTest1->isChecked());
    // An elasticity launch checks two entries, the test and its new-test choice.
    EXPECT_TRUE(form->Newelasticitytest1->isChecked());
    EXPECT_EQ(form->PerformTestToolButtonTag, Code(LauncherKind::Elasticity));
    Select(BrowserKind::Person); // after a test the browser reports its own selection
    CloseNextModalWindow();
    form->PerformTestToolButton->click();
    EXPECT_EQ(windows,
              (std::vector<LauncherKind>{LauncherKind::Elasticity, LauncherKind::Elasticity}));

    Select(BrowserKind::Person);
    CloseNextModalWindow();
    form->FatigueTest1->trigger();
    EXPECT_EQ(windows,
              (std::vector<LauncherKind>{LauncherKind::Elasticity, LauncherKind::Elasticity,
                                         LauncherKind::Fatigue}));
    EXPECT_TRUE(form->FatigueTest1->isChecked());
    EXPECT_FALSE(form->ElasticityTest1->isChecked());
    EXPECT_EQ(form->PerformTestToolButtonTag, Code(LauncherKind::Fatigue));
    Select(BrowserKind::Person); // after a test the browser reports its own selection
    CloseNextModalWindow();
    form->PerformTestToolButton->click();
    EXPECT_EQ(windows,
              (std::vector<LauncherKind>{LauncherKind::Elasticity, LauncherKind::Elasticity,
                                         LauncherKind::Fatigue, LauncherKind::Fatigue}));
    // None of the four launches so far went through the jump window hook.
    EXPECT_TRUE(jumpWindows.empty());

    Select(BrowserKind::Person);
    CloseNextModalWindow();
    EXPECT_EQ(Controller().PerformTest(Code(LauncherKind::Elasticity)), 1);
    // The same call is repeated with only the hook's answer changed, and the result drops from 1
    // to 0.
    newTest = false;
    Select(BrowserKind::Person);
    CloseNextModalWindow();
    EXPECT_EQ(Controller().PerformTest(Code(LauncherKind::Elasticity)), 0);
}

// The zero window comes before the check for a person, so it still appears with just a group
// selected. After that no test window is requested and the count is 0.
TEST_F(TestLaunchTest, WithoutASelectedPersonOnlyTheZeroWindowIsShown) {
    Select(BrowserKind::Group);
    CloseNextModalWindow();
    EXPECT_EQ(Controller().PerformTest(Code(LauncherKind::CounterMovement)), 0);
    EXPECT_EQ(modalWindowsClosed, 1);
    EXPECT_TRUE(jumpWindows.empty());
}

TEST_F(CommandsTest, ResetAsksFirstAndReportsTheOutcome) {
    // The answer is queued before the trigger, as the question is asked inside it. After Cancel,
    // the absence of pauses and of an override cursor shows that the reset did not begin.
    Responder().Answer(MessageButton::Cancel);
    form->ResetPlatformItem->trigger();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Kyv Platform will be restarted\n"
                                       "Are you sure that you want to restart the device?"});
    EXPECT_EQ(Responder().Shown()[0].caption, "Platform");
    // The question has OK and Cancel.
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Confirmation);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Clears the messages seen so far, so the size and indexes below count from this run. Two
    // answers are needed now, one for the question and one for the outcome.
    Responder().Reset();
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    form->ResetPlatformItem->trigger();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, "Kyv Platform restarted succesfully!");

    Responder().Reset();
    // Makes the simulated platform refuse the cycle, so the same two boxes appear but the second
    // reports failure. The override cursor must be gone on this path too.
    platform->ChangeFaults([](simulator::Faults& f) { f.cycleRefused = true; });
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    form->ResetPlatformItem->trigger();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, "Kyv Platform restart failed!");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Answers every message with its affirmative button and posts, with each answer, what the window
// system does once a box has closed: work that waits for the event loop (the box leaving the
// screen, the window under it painted again).
class AfterCloseResponder : public classlib::MessageResponder {
public:
    classlib::MessageAnswer Respond(const classlib::MessageRequest& request) override {
        kinds.push_back(request.kind);
        // The timer holds its own copy of the shared pointer, so it can fire safely even after
        // this responder has been destroyed. It runs only when the event loop next gets a turn,
        // which is what the flag is there to reveal.
        QTimer::singleShot(0, [ran = loopRan] { *ran = true; });
        classlib::MessageAnswer answer;
        answer.button = request.kind == classlib::MessageKind::Question ? MessageButton::Yes
                                                                        : MessageButton::Ok;
        return answer;
    }
    std::vector<classlib::MessageKind> kinds;
    std::shared_ptr<bool> loopRan = std::make_shared<bool>(false);
};

// The reset holds the window for seconds: the question's box must have left the screen and the
// hourglass must show before the reset's first pause.
TEST_F(CommandsTest, TheResetQuestionClosesBeforeTheResetRunsUnderTheHourglass) {
    AfterCloseResponder answers;
    bool paused = false, loopRanBefore = false, hourglass = false;
    // Replaces the real pause, so no time is spent, and looks at the state only on the first call.
    // If the command let the event loop run after the question was answered, the zero timer has
    // fired by now and loopRan is true; if it went straight into the reset, the flag is still
    // false.
    classlib::SetSleepFunction([&](int) {
        if (paused)
            return;
        paused = true;
        loopRanBefore = *answers.loopRan;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        hourglass = cursor && cursor->shape() == Qt::WaitCursor;
    });
    classlib::SetMessageResponder(&answers);
    form->ResetPlatformItem->trigger();
    // Puts the fixture's responder back before answers, a local object, goes out of scope.
    classlib::SetMessageResponder(&Responder());
    // Lets work still waiting run now, such as the timer posted with the outcome message.
    QCoreApplication::processEvents();

    // Checked first, because without a pause the two flags below would be false merely for never
    // having been set.
    ASSERT_TRUE(paused);
    EXPECT_TRUE(loopRanBefore);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(answers.kinds,
              (std::vector<classlib::MessageKind>{classlib::MessageKind::Confirmation,
                                                  classlib::MessageKind::Information}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CommandsTest, TheManualMissingIsReported) {
    // Relies on the manual being absent where the tests run; the one queued answer closes the
    // message about it.
    Responder().Answer(MessageButton::Ok);
    form->MenuItem1->trigger();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Vudud Manual.pdf not found!"});
}

TEST_F(CommandsTest, TheWorkAreaHoldsOneFormAtATime) {
    auto* first = new QWidget;
    auto* second = new QWidget;
    // Both widgets are created without a parent. Showing one makes the work area its parent, and a
    // Qt parent deletes its children, so the test does not delete them.
    Controller().ShowInWorkArea(first);
    EXPECT_EQ(first->parentWidget(), form->Widgets().WorkArea);
    Controller().ShowInWorkArea(second);
    // The replaced form is hidden, and it is still read here, so it must not be destroyed during
    // the call that replaces it.
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(Controller().WorkAreaForm(), second);
}

// Clicks the Close button of the modal window of type W once it has shown itself (its Close
// button enabled); the name of the window it met, or empty.
template <class W> void CloseWhenShown(std::string& met) {
    // Polls every 5 ms from within the modal window's own event loop. With no modal window, one of
    // another type, or a Close button that is still disabled, it simply tries again on the next
    // tick. The string is held by reference and must outlive the timer.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &met] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->Widgets().CloseBitBtn->isEnabled())
            return;
        met = window->windowTitle().toStdString();
        // The title has already been copied, since the window may not survive the click. The timer
        // is inside its own signal here, so it is released through deleteLater rather than deleted
        // directly.
        poll->deleteLater();
        window->Widgets().CloseBitBtn->click();
    });
    poll->start(5);
}

// Both calibration windows are opened from the Machine menu, and the platform record is read
// again after them.
TEST_F(CommandsTest, CalibrateAndRestoreOpenTheirWindowsAndReadTheRecordAgain) {
    EXPECT_TRUE(form->CalibrateMenuItem->isEnabled());
    EXPECT_TRUE(form->RestoreCalibration1->isEnabled());
    struct WindowCase {
        QAction* command;
        // Points to the CloseWhenShown instance for the window type, which lets both windows share
        // one loop.
        void (*close)(std::string&);
        const char* title;
    };
    for (const WindowCase& c :
         {WindowCase{form->CalibrateMenuItem, &CloseWhenShown<TPlatformCalibrationForm>,
                     "Vudud Platform Calibration"},
          WindowCase{form->RestoreCalibration1, &CloseWhenShown<TRestoreCalibrationForm>,
                     "Restore Previous Calibration"}}) {
        // Overwrites the record with a default one, so the sensor count checked after the command
        // cannot be left over from start-up or from the previous case.
        PlatformRecord() = CPlatformRecord{};
        std::string met;
        // Starts the poller before the trigger, which does not return until the modal window has
        // closed.
        c.close(met);
        c.command->trigger();
        // Still empty if the poller never met a window of the expected type.
        EXPECT_EQ(met, c.title);
        EXPECT_EQ(PlatformRecord().SensorCount, 4);
    }
    // Neither window raised a message box on the way.
    EXPECT_TRUE(Responder().Shown().empty());
}

} // namespace
