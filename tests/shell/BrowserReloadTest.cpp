/*
 * Changes the database file from outside the running browser and checks what the browser shows
 * once it has reloaded. The fixture starts the browser on seeded data and then opens a second data
 * manager on the same file. A test edits records through that manager, or holds a lock through
 * plain SQL, and then calls the timer's handler directly instead of waiting for a tick. Tree,
 * contents list, container and selection are then compared with the expected captions. The lock
 * tests also give the browser's database a clock of their own, so that waiting is measured without
 * time passing.
 */
#include "BrowserFixture.h"

#include "classlib/ModalGuard.h"
#include "common/ScriptedResponder.h"
#include "data/SqlStatement.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

// Another instance of the program on the same file, with its own data manager.
class ReloadTest : public BrowserTest {
protected:
    void SetUp() override {
        // The browser is seeded and started first, so the second manager opens a file that already
        // holds the seeded records.
        BrowserTest::SetUp();
        StartSeeded();
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        ASSERT_TRUE(database->Open(databasePath));
        other = std::make_unique<CKyvBDataManager>(std::move(database));
    }
    void TearDown() override {
        // The second manager goes before the base fixture is torn down, and takes the database
        // object it owns with it.
        other.reset();
        BrowserTest::TearDown();
    }

    // Walks the second manager's own groups, so the record returned is separate from the one
    // behind the browser's tree node. A missing name fails the test and gives null.
    CKyvGroup* OtherGroup(const std::string& name) {
        for (CKyvGroup* g = other->FirstGroup(); g; g = other->NextGroup())
            if (g->Name() == name)
                return g;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Matches the last name alone and takes the first hit in the group; a changed first name makes
    // no difference to the lookup.
    CKyvPerson* OtherPerson(const std::string& group, const std::string& last) {
        CKyvGroup* g = OtherGroup(group);
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            if (p->LastName() == last)
                return p;
        ADD_FAILURE() << last;
        return nullptr;
    }
    CKyvFTest* OtherTest(CKyvPerson* person, const std::string& name) {
        for (CKyvFTest* t = other->FirstTest(person); t; t = other->NextTest())
            if (t->Name() == name)
                return t;
        ADD_FAILURE() << name;
        return nullptr;
    }

    // One tick of the change poll.
    void Poll() { Form().TriggerTimerTimer(); }

    std::unique_ptr<CKyvBDataManager> other;
};

TEST_F(ReloadTest, AChangeElsewhereIsTakenAtTheNextPollKeepingTheFocusedPerson) {
    // Checked once here, because the tests below call the handler themselves and would pass even
    // with the timer stopped.
    EXPECT_EQ(Form().TriggerTimer->interval(), 5000);
    EXPECT_TRUE(Form().TriggerTimer->isActive());
    // Nothing changed: a tick reloads nothing.
    Node* before = TreeNode("Jumpers", "Cole Ida");
    Poll();
    // The pointers are compared, not the captions: a rebuilt tree would have the same texts in new
    // nodes.
    EXPECT_EQ(TreeNode("Jumpers", "Cole Ida"), before);

    ClickTreeNode(TreeNode("Sprinters"));
    ClickContentsEntry("Adler Jon");
    // Fills the container with one person and then with all eight tests of Cole Ida, 1 + 8 = 9
    // entries.
    Browser().AddToContainer(*Form().FocusedContentsEntry());
    ClickTreeNode(TreeNode("Jumpers"));
    ClickContentsEntry("Cole Ida");
    Browser().AddAllTestsToContainer(*Form().FocusedContentsEntry());
    // Leaves a focus at both levels, the person in the tree and one of her tests in the list, so
    // that the reload has both to restore.
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ClickContentsEntry("SJ one");
    ASSERT_EQ(Browser().GetContainerCount(), 9);

    CKyvGroup zeta;
    zeta.SetName("Zeta");
    ASSERT_NE(other->AddGroup(zeta), nullptr);
    // The focused person is renamed as well, so the focus can't be restored by looking for the old
    // caption.
    CKyvPerson* ida = OtherPerson("Jumpers", "Cole");
    ida->SetFirstName("Idina");
    ASSERT_TRUE(other->UpdatePerson(*ida));
    ASSERT_TRUE(other->RemoveTest(*OtherTest(ida, "DJ 40 cm")));
    ASSERT_TRUE(other->RemovePerson(*OtherPerson("Sprinters", "Adler")));

    Poll();
    std::vector<std::string> groups;
    for (const auto& g : Form().RootNode()->children)
        groups.push_back(g->data.Caption);
    EXPECT_EQ(groups, (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters", "Zeta"}));
    Node* person = TreeNode("Jumpers", "Cole Idina");
    // The focus followed the record to its new name, and the group above it is still open.
    EXPECT_EQ(Form().FocusedTreeNode(), person);
    EXPECT_TRUE(Form().Widgets().DBTree->isExpanded(Form().TreeModel->IndexOf(person->parent)));
    // Adler Jon is gone from the two sprinters, which leaves Berg Anna.
    EXPECT_EQ(TreeNode("Sprinters")->children.size(), 1u);
    // The contents list was listed again, its focused test kept.
    EXPECT_EQ(ContentsCaptions(),
              (std::vector<std::string>{"CMJ morning", "SJ one", "sj two", "Fatigue 30", "GDA raw",
                                        "Elastic A", "Elastic B"}));
    ASSERT_NE(Form().FocusedContentsEntry(), nullptr);
    EXPECT_EQ(Form().FocusedContentsEntry()->Caption, "SJ one");
    // The level comes from the focused test in the list, while the selected person is still known
    // and already has the new first name.
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Test);
    std::string text;
    ASSERT_TRUE(Controller().GetSelectedPersonText(text));
    EXPECT_EQ(text, "Cole Idina");
    // The container found its entries again; the removed test and person are gone.
    EXPECT_EQ(Browser().GetContainerCount(), 7);
    ExpectNoStaleEntry();
    form->ContainerToolButton->click();
    EXPECT_EQ(Form().ContentsModel->Count(), 7);
    ExpectNoStaleEntry();
}

// With the selected group gone there is no node to return to: the focus falls back to the root,
// the list shows the groups that are left, and the selection must not keep a pointer to the
// removed group.
TEST_F(ReloadTest, AGroupRemovedElsewhereWhileSelectedLeavesTheRootFocused) {
    ClickTreeNode(TreeNode("Sprinters"));
    ASSERT_TRUE(other->RemoveGroup(*OtherGroup("Sprinters")));
    Poll();
    EXPECT_EQ(Form().FocusedTreeNode(), Form().RootNode());
    EXPECT_EQ(ContentsCaptions(), (std::vector<std::string>{"Alpha", "Jumpers"}));
    EXPECT_EQ(Browser().GetSelectionLevel(), BrowserKind::Database);
    EXPECT_EQ(Controller().CurrentSelection().group, nullptr);
    ExpectNoStaleEntry();
}

TEST_F(ReloadTest, SearchResultsAreFoundAgainAfterAReload) {
    form->SearchToolButton->click();
    // Adler Jon has only a capital A and is still expected below, so the search ignores case.
    Form().Widgets().SearchNameEdit->setText("a");
    Form().findChild<QRadioButton*>("ContainsRadioButton")->setChecked(true);
    Form().Widgets().SearchNowButton->click();
    ASSERT_EQ(ContentsCaptions(), (std::vector<std::string>{"Alpha", "Cole Ida", "Fatigue 30",
                                                            "Adler Jon", "Berg Anna"}));
    ASSERT_TRUE(other->RemovePerson(*OtherPerson("Sprinters", "Adler")));
    Poll();
    // The list is still the search result, in the same order and without the removed person; the
    // reload did not replace it with the contents of a tree node.
    EXPECT_EQ(ContentsCaptions(),
              (std::vector<std::string>{"Alpha", "Cole Ida", "Fatigue 30", "Berg Anna"}));
    ExpectNoStaleEntry();
}

// Answers every message with Yes after running `during`, as if the poll ticked while the
// message box was open.
class InterruptingResponder : public classlib::MessageResponder {
public:
    explicit InterruptingResponder(std::function<void()> during) : during_(std::move(during)) {}
    classlib::MessageAnswer Respond(const classlib::MessageRequest&) override {
        // The callback runs before the answer is returned, so whatever it does falls between the
        // question and the removal it confirms.
        during_();
        return {MessageButton::Yes, {}};
    }

private:
    std::function<void()> during_;
};

TEST_F(ReloadTest, ThePollWaitsWhileAMessageBoxIsOpen) {
    ClickTreeNode(TreeNode("Sprinters"));
    // Taken before the removal, as the key for looking the node up afterwards; the caption could
    // not tell this record from another of the same name.
    const void* sprinters = TreeNode("Sprinters")->data.Object;
    // Starts as true so that the test also fails if the question is never asked and the callback
    // never runs.
    bool reloaded = true;
    InterruptingResponder responder([&] {
        CKyvGroup zeta;
        zeta.SetName("Zeta");
        ASSERT_NE(other->AddGroup(zeta), nullptr);
        EXPECT_TRUE(classlib::ModalWindowOpen());
        Poll();
        // The three seeded groups must still be there; a reload at this point would have added
        // Zeta as a fourth.
        reloaded = Form().RootNode()->children.size() != 3;
    });
    classlib::SetMessageResponder(&responder);
    form->DeleteToolButton->click();
    // The fixture's responder is put back before the local one goes out of scope, so no dangling
    // pointer stays installed.
    classlib::SetMessageResponder(&Responder());
    EXPECT_FALSE(reloaded);
    // The removal went on with the records it took before the question.
    EXPECT_EQ(Form().FindTreeNode(sprinters), nullptr);
    // The change of the other program is taken at the first tick after the question.
    Poll();
    std::vector<std::string> groups;
    for (const auto& g : Form().RootNode()->children)
        groups.push_back(g->data.Caption);
    EXPECT_EQ(groups, (std::vector<std::string>{"Alpha", "Jumpers", "Zeta"}));
    ExpectNoStaleEntry();
}

// A lock wait's clock on which no real time passes: a statement that waits for another
// program's lock would reach the lock question at once.
class NoRealTimeClock : public CKyvDatabase_SQLite::WaitClock {
public:
    // Time moves only by what was slept: after Sleep(50 ms) twice, Now() is 100 ms past the start,
    // though the calls return at once.
    std::chrono::steady_clock::time_point Now() override { return start_ + slept; }
    void Sleep(std::chrono::milliseconds duration) override { slept += duration; }
    // Public so that a test can read how long the database would have waited.
    std::chrono::milliseconds slept{0};

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The program's own database object waits on a clock of the test's.
class LockedReloadTest : public ReloadTest {
protected:
    void SetUp() override {
        ReloadTest::SetUp();
        // Comes after the base SetUp because the controller and its data manager must exist first.
        // Only the browser's connection gets this clock; the second manager keeps its own.
        Database().SetWaitClock(&clock);
    }
    void TearDown() override {
        // The clock is a member of this fixture, so the database must let go of it while both
        // still exist.
        Database().SetWaitClock(nullptr);
        ReloadTest::TearDown();
    }
    CKyvDatabase_SQLite& Database() { return *Controller().DataManager()->Database(); }
    std::vector<std::string> Groups() {
        std::vector<std::string> groups;
        for (const auto& g : Form().RootNode()->children)
            groups.push_back(g->data.Caption);
        return groups;
    }

    // The note under the tree that the database is busy.
    bool BusyShown() {
        const auto* label = Form().findChild<QLabel*>("BusyLabel");
        // isHidden() tells whether the label itself was hidden; isVisible() would also be false
        // whenever the form is not on screen. A missing label counts as not busy.
        return label && !label->isHidden();
    }

    NoRealTimeClock clock;
    const std::vector<std::string> seeded{"Alpha", "Jumpers", "Sprinters"};
};

TEST_F(LockedReloadTest, ARefreshWhileAnotherProgramHoldsTheDatabaseKeepsTheTreeAndSaysSo) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    OtherProgram lock(databasePath);
    // The lock is held across the refresh, with Zeta inserted but not yet committed.
    lock.Exec("BEGIN EXCLUSIVE;");
    lock.Exec("INSERT INTO Groups (ID, Name) VALUES (99, 'Zeta');");
    Responder().Answer(MessageButton::Ok);
    Form().Widgets().RefreshSpeedButton->click();
    EXPECT_EQ(Groups(), seeded);
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers", "Cole Ida"));
    // Exactly one message, asserted because the next line reads the first element.
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_NE(Responder().Shown()[0].text.find("busy"), std::string::npos);
    EXPECT_TRUE(BusyShown());
    ExpectNoStaleEntry();

    // Once the other program is done, the next tick of the poll reads the database again.
    lock.Exec("COMMIT;");
    Poll();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters", "Zeta"}));
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers", "Cole Ida"));
    EXPECT_FALSE(BusyShown());
    // The count is unchanged, so the reload by the poll succeeded without a further message.
    EXPECT_EQ(Responder().Shown().size(), 1u);
}

TEST_F(LockedReloadTest, APollWhileAnotherProgramHoldsTheDatabaseNeitherWaitsNorAsks) {
    CKyvGroup zeta;
    zeta.SetName("Zeta");
    // Added before the lock is taken, so that each tick has a change waiting to be read.
    ASSERT_NE(other->AddGroup(zeta), nullptr);
    OtherProgram lock(databasePath);
    lock.Exec("BEGIN EXCLUSIVE;");
    for (int tick = 0; tick < 3; ++tick)
        Poll();
    // Not even a simulated wait took place in three ticks: a poll that finds the database locked
    // gives up at once and leaves the change for a later tick.
    EXPECT_EQ(clock.slept, std::chrono::milliseconds(0));
    EXPECT_TRUE(Responder().Shown().empty());
    EXPECT_EQ(Groups(), seeded);

    // The rollback only releases the lock; the Zeta that appears next is the one the second
    // manager added earlier.
    lock.Exec("ROLLBACK;");
    Poll();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters", "Zeta"}));
    EXPECT_TRUE(Responder().Shown().empty());
}

// A refresh that cannot read one of the tables of tests (a read error of the file) leaves the
// browser as it was: the tree, the focused person and that person's tests, every entry still
// one that the data manager holds; the next reload that can read shows the file.
TEST_F(LockedReloadTest, ARefreshThatCannotReadEveryTableShowsWhatItShowedBefore) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    const std::vector<std::string> tests = ContentsCaptions();
    ASSERT_FALSE(tests.empty());
    CKyvGroup zeta;
    zeta.SetName("Zeta");
    // Makes a half-finished reload visible: had the groups been taken over before the failing
    // table was read, Zeta would be in the tree.
    ASSERT_NE(other->AddGroup(zeta), nullptr);
    SqlStatement::InjectFault(SqlStatement::Fault::Step, "SELECT * FROM ForceElasticityTests");
    {
        // Gathers the messages of the refresh, so the test can check that the failure was reported
        // without depending on its wording.
        classlib::MessageGathering told;
        Form().Widgets().RefreshSpeedButton->click();
        EXPECT_FALSE(told.Finish().empty());
    }
    SqlStatement::ClearFaults();
    EXPECT_EQ(Groups(), seeded);
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers", "Cole Ida"));
    EXPECT_EQ(ContentsCaptions(), tests);
    ExpectNoStaleEntry();

    // An ordinary tick is enough to show Zeta: the failed refresh did not mark the change as
    // already taken.
    Poll();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"Alpha", "Jumpers", "Sprinters", "Zeta"}));
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers", "Cole Ida"));
    EXPECT_EQ(ContentsCaptions(), tests);
    EXPECT_FALSE(BusyShown());
}

TEST(ModalGuardTest, AModalWindowAndAMessageCountAsOpen) {
    EXPECT_FALSE(classlib::ModalWindowOpen());
    QDialog dialog;
    bool seen = false;
    // The timer fires inside the event loop that exec() runs, the one moment when the dialog is
    // open; reject() then ends that loop, without which exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
        seen = classlib::ModalWindowOpen();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(classlib::ModalWindowOpen());
    {
        // A scope alone counts as an open modal window, with no widget on screen, and stops
        // counting when it is destroyed.
        const classlib::ModalScope scope;
        EXPECT_TRUE(classlib::ModalWindowOpen());
    }
    EXPECT_FALSE(classlib::ModalWindowOpen());
}

} // namespace
