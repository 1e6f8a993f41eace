#include "ShellFixture.h"

#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"

#include <QAction>
#include <QToolButton>

namespace {

using namespace shell_testing;
using classlib::MessageButton;
using States = CKyvBMainCtrl::CommandStates;

struct StatesCase {
    int level;
    bool ready;
    bool container; // the container was the information panel shown last
    // deleteButton, deleteDown, testCommands, compareButton, compareSubmenu, addGroupItem,
    // groupItems, personItems, addGroupButton, groupButtons, editPersonButton
    States expected;
};

class CommandStatesTest : public testing::TestWithParam<StatesCase> {};

TEST_P(CommandStatesTest, FollowTheSelectionLevelAndThePlatform) {
    const StatesCase& c = GetParam();
    EXPECT_EQ(CKyvBMainCtrl::StatesFor(c.level, c.ready, c.container), c.expected);
}

constexpr bool T = true, F = false;

INSTANTIATE_TEST_SUITE_P(
    LevelsAndPlatform, CommandStatesTest,
    testing::Values(
        // The database root: only Add Group; Delete drawn pressed.
        StatesCase{0, F, F, {F, T, F, F, F, T, F, F, T, F, F}},
        StatesCase{0, T, F, {F, T, F, F, F, T, F, F, T, F, F}},
        // The container shown last enables Compare without a selection.
        StatesCase{0, T, T, {F, T, F, T, F, T, F, F, T, F, F}},
        // A group.
        StatesCase{1, F, F, {T, F, F, T, T, T, T, F, F, T, F}},
        StatesCase{1, T, F, {T, F, F, T, T, T, T, F, F, T, F}},
        // A person: the tests need the platform.
        StatesCase{2, F, F, {T, F, F, T, T, T, F, T, F, F, T}},
        StatesCase{2, T, F, {T, F, T, T, T, T, F, T, F, F, T}},
        // Tests of every kind (3 jump or fatigue, 4 general data acquisition, 5 elasticity).
        StatesCase{3, F, F, {T, F, F, T, T, T, F, F, F, F, F}},
        StatesCase{3, T, F, {T, F, T, T, T, T, F, F, F, F, F}},
        StatesCase{4, T, T, {T, F, T, T, T, T, F, F, F, F, F}},
        StatesCase{5, T, F, {T, F, T, T, T, T, F, F, F, F, F}}));

// The states reach the main window's commands; those whose windows are not part of this build
// stay disabled whatever the states say.
class CommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
        group.SetName("Runners");
        person.SetLastName("Berg");
        person.SetFirstName("Anna");
        person.SetSex("F");
    }
    void Select(int level) {
        CKyvBMainCtrl::Selection selection;
        selection.level = level;
        selection.group = level >= 1 ? &group : nullptr;
        selection.person = level >= 2 ? &person : nullptr;
        Controller().SetSelection(selection);
    }

    CKyvGroup group;
    CKyvPerson person{&group};
    std::vector<int> jumpWindows;
};

TEST_F(CommandsTest, UpdateCommandsSetsTheAvailableCommandsAndKeepsTheOthersDisabled) {
    for (int level : {0, 1, 2, 3}) {
        Select(level);
        const States s = CKyvBMainCtrl::StatesFor(level, true, false);
        SCOPED_TRACE(level);
        EXPECT_EQ(form->CounterMovementItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->DropJumpItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->PerformTestToolButton->isEnabled(), s.testCommands);
        EXPECT_EQ(form->ElasticityTestItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->FatigueTestItem->isEnabled(), s.testCommands);
        EXPECT_EQ(form->DeleteToolButton->isDown(), s.deleteDown);
        for (QAction* later : {form->AddGroupItem, form->GeneralDataAquisitionGDA1, form->Create1,
                               form->Compare1, form->RemovePersonItem})
            EXPECT_FALSE(later->isEnabled());
        for (QToolButton* later : {form->AddGroupToolButton, form->EditPersonToolButton,
                                   form->DeleteToolButton, form->TrainerToolButton})
            EXPECT_FALSE(later->isEnabled());
    }
}

TEST_F(CommandsTest, ExportAndPrintFollowTheirOperations) {
    EXPECT_TRUE(Controller().EnablePrint(true));
    EXPECT_TRUE(Controller().EnableExport(true));
    // The views are not part of this build: the commands stay disabled.
    EXPECT_FALSE(form->PrintItem->isEnabled());
    EXPECT_FALSE(form->ExportDataToolButton->isEnabled());
}

TEST_F(CommandsTest, SelectionTextsForTheStatusBar) {
    std::string text;
    EXPECT_FALSE(Controller().GetSelectedGroupText(text));
    EXPECT_FALSE(Controller().GetSelectedPersonText(text));
    Select(2);
    ASSERT_TRUE(Controller().GetSelectedGroupText(text));
    EXPECT_EQ(text, "Runners");
    ASSERT_TRUE(Controller().GetSelectedPersonText(text));
    EXPECT_EQ(text, "Berg Anna");
    EXPECT_FALSE(Controller().GetSelectedTestText(text));
    person.SetFirstName("");
    ASSERT_TRUE(Controller().GetSelectedPersonText(text));
    EXPECT_EQ(text, "Berg ");
}

TEST_F(CommandsTest, TheSelectedTestsIconFollowsItsKind) {
    const std::pair<int, int> kinds[] = {{0, 5}, {1, 6}, {2, 7}, {3, 8}, {10, 9}, {4, 10}, {9, 10}};
    CKyvFTest test(&person);
    for (const auto& [kind, icon] : kinds) {
        test.SetType(kind);
        CKyvBMainCtrl::Selection selection{3, &group, &person, &test, 0};
        Controller().SetSelection(selection);
        EXPECT_EQ(Controller().GetSelectedTestIcon(), icon) << kind;
    }
}

class TestLaunchTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        Controller().SetJumpTestWindow(
            [this](QWidget*, int kind, CKyvPerson* p, CKyvBDataManager* manager) {
                EXPECT_EQ(p, &person);
                EXPECT_EQ(manager, Controller().DataManager());
                jumpWindows.push_back(kind);
            });
    }
};

TEST_F(TestLaunchTest, ATestChoiceShowsTheZeroWindowThenTheTestWindowForThePerson) {
    Select(2);
    CloseNextModalWindow();
    form->SquatJumpItem->trigger();

    EXPECT_EQ(modalWindowsClosed, 1);
    EXPECT_EQ(jumpWindows, std::vector<int>{2});
    // The Perform Test drop-down now runs a squat jump test.
    EXPECT_TRUE(form->SquatJump1->isChecked());
    EXPECT_FALSE(form->CounterMovement1->isChecked());
    EXPECT_EQ(form->PerformTestToolButtonTag, 2);
    CloseNextModalWindow();
    form->PerformTestToolButton->click();
    EXPECT_EQ(jumpWindows, (std::vector<int>{2, 2}));

    CloseNextModalWindow();
    form->DropJump1->trigger();
    EXPECT_EQ(jumpWindows, (std::vector<int>{2, 2, 3}));
    EXPECT_TRUE(form->DropJump1->isChecked());
}

// The elasticity and fatigue choices run their windows through the other hook; only a new
// elasticity test that came back counts as one.
TEST_F(TestLaunchTest, ElasticityAndFatigueRunTheirWindows) {
    std::vector<int> windows;
    bool newTest = true;
    Controller().SetTestWindow([&](QWidget*, int kind, CKyvPerson* p, CKyvBDataManager* manager) {
        EXPECT_EQ(p, &person);
        EXPECT_EQ(manager, Controller().DataManager());
        windows.push_back(kind);
        return newTest;
    });
    Select(2);
    CloseNextModalWindow();
    form->ElasticityTestItem->trigger();
    EXPECT_EQ(windows, std::vector<int>{8});
    EXPECT_TRUE(form->ElasticityTest1->isChecked());
    EXPECT_TRUE(form->Newelasticitytest1->isChecked());
    EXPECT_EQ(form->PerformTestToolButtonTag, 8);
    CloseNextModalWindow();
    form->PerformTestToolButton->click();
    EXPECT_EQ(windows, (std::vector<int>{8, 8}));

    CloseNextModalWindow();
    form->FatigueTest1->trigger();
    EXPECT_EQ(windows, (std::vector<int>{8, 8, 10}));
    EXPECT_TRUE(form->FatigueTest1->isChecked());
    EXPECT_FALSE(form->ElasticityTest1->isChecked());
    EXPECT_EQ(form->PerformTestToolButtonTag, 10);
    CloseNextModalWindow();
    form->PerformTestToolButton->click();
    EXPECT_EQ(windows, (std::vector<int>{8, 8, 10, 10}));
    EXPECT_TRUE(jumpWindows.empty());

    CloseNextModalWindow();
    EXPECT_EQ(Controller().PerformTest(8), 1);
    newTest = false;
    CloseNextModalWindow();
    EXPECT_EQ(Controller().PerformTest(8), 0);
}

TEST_F(TestLaunchTest, WithoutASelectedPersonOnlyTheZeroWindowIsShown) {
    Select(1);
    CloseNextModalWindow();
    EXPECT_EQ(Controller().PerformTest(1), 0);
    EXPECT_EQ(modalWindowsClosed, 1);
    EXPECT_TRUE(jumpWindows.empty());
}

TEST_F(CommandsTest, ResetAsksFirstAndReportsTheOutcome) {
    Responder().Answer(MessageButton::No);
    form->ResetPlatformItem->trigger();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Kyv Platform will be restarted\n"
                                       "Are you sure that you want to restart the device?"});
    EXPECT_EQ(Responder().Shown()[0].caption, "Platform");

    Responder().Reset();
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    form->ResetPlatformItem->trigger();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, "Kyv Platform restarted succesfully!");

    Responder().Reset();
    platform->ChangeFaults([](simulator::Faults& f) { f.cycleRefused = true; });
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    form->ResetPlatformItem->trigger();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[1].text, "Kyv Platform restart failed!");
}

TEST_F(CommandsTest, TheManualMissingIsReported) {
    Responder().Answer(MessageButton::Ok);
    form->MenuItem1->trigger();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Vudud Manual.pdf not found!"});
}

TEST_F(CommandsTest, TheWorkAreaHoldsOneFormAtATime) {
    auto* first = new QWidget;
    auto* second = new QWidget;
    Controller().ShowInWorkArea(first);
    EXPECT_EQ(first->parentWidget(), form->WorkArea);
    Controller().ShowInWorkArea(second);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(Controller().WorkAreaForm(), second);
}

} // namespace
