// The synchronisation dialog's passes between this database and a second file, on real files.

#include "SyncFixture.h"

#include "common/ManagerFile.h"
#include "ui_TEnterPassword.h"
#include "ui_TSyncForm.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace shell_testing;
using classlib::MessageButton;

// Lets a table row name its pass as plain data, because the dialog the pass runs on is created
// only later, inside the loop.
enum class Action { Import, Export, Synchronize };

// Calls the button's handler directly. Callers read the dialog's result on the very next
// statement, so they rely on the handler returning only once the pass has ended.
void RunAction(TSyncForm& dialog, Action action) {
    switch (action) {
    case Action::Import:
        dialog.ImportSpeedButtonClick();
        break;
    case Action::Export:
        dialog.ExportSpeedButtonClick();
        break;
    case Action::Synchronize:
        dialog.SyncSpeedButtonClick();
        break;
    }
}

// Every line of `part` is a line of `whole`.
bool Contains(const std::string& whole, const std::string& line) {
    // A plain substring search, so callers may pass the start of a line, such as "T Jumpers/Cole
    // Ida|This only|", and add "\n" only where the end of the line matters too.
    return whole.find(line) != std::string::npos;
}

// Counts the places where the text occurs. The search resumes one character after each hit, so
// overlapping hits count separately; with "\n" as the text it gives the number of lines, which the
// checks use to see how many records a pass added.
int CountOf(const std::string& text, const std::string& line) {
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// Answers as the responder it replaces does, and notes every message shown while another
// program could not take the file's write lock at once.
class LockProbe : public classlib::MessageResponder {
public:
    // The current responder is stored before this object takes its place, so that Respond has
    // something to forward to. Declare the probe after the answers are queued and let its scope
    // end before another responder is installed, since the destructor puts back the one found
    // here.
    explicit LockProbe(std::string path)
        : path_(std::move(path)), previous_(classlib::CurrentMessageResponder()) {
        classlib::SetMessageResponder(this);
    }
    ~LockProbe() override { classlib::SetMessageResponder(previous_); }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // Tests the lock from a connection of its own at the moment a message would appear. BEGIN
    // IMMEDIATE asks SQLite for the write lock, and with no busy timeout set on this new
    // connection it fails at once if another connection holds that lock. The ROLLBACK gives the
    // lock up again, so the probe leaves the file unchanged.
    classlib::MessageAnswer Respond(const classlib::MessageRequest& request) override {
        sqlite3* db = nullptr;
        // A file that can't be opened counts as not free as well, and the statement is then never
        // run.
        const bool free =
            sqlite3_open(path_.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
        // SQLite can hand out a handle even when opening fails, so it is closed on both paths;
        // closing a null handle does nothing.
        sqlite3_close_v2(db);
        if (!free)
            shownUnderLock.push_back(request.text);
        // Forwarding uses up the queued answer and leaves the message in the list of shown texts,
        // so the test can still check both.
        return previous_->Respond(request);
    }

    std::vector<std::string> shownUnderLock;

private:
    std::string path_;
    // Not owned; it must outlive the probe.
    classlib::MessageResponder* previous_;
};

// Adds two helpers to the fixture: one compares the records in memory with a fresh read of the
// file, the other adds a test to a person found by name in either database.
class SyncPassTest : public SyncTest {
protected:
    // This database's records in memory are those of its file, with its own IDs.
    void ExpectThisMemoryMatchesFile() {
        dmtest::ManagerFile unused;
        // A second manager on the same file has its own connection and sees only what was
        // committed. A pass that updated memory but not the file, or the file but not memory,
        // makes the two descriptions differ. A failed ASSERT here leaves only this helper, not the
        // calling test.
        auto database = std::make_unique<CKyvDatabase_SQLite>("fresh");
        ASSERT_TRUE(database->Open(databasePath));
        CKyvBDataManager fresh(std::move(database));
        EXPECT_EQ(dmtest::Describe(Manager()), dmtest::Describe(fresh));
    }

    // Adds one test to the first person with this last name in the named group. NextGroup and
    // NextPerson continue a walk whose position is kept by the manager and the group, so the
    // method returns right after adding and doesn't resume the walk. If nobody matches, a failure
    // is recorded and the calling test goes on.
    void AddTestTo(CKyvBDataManager& manager, const std::string& group, const std::string& last,
                   const std::string& name, double created) {
        for (CKyvGroup* g = manager.FirstGroup(); g; g = manager.NextGroup())
            if (g->Name() == group)
                for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
                    if (p->LastName() == last) {
                        CKyvFTest test = dmtest::MakeJumpTest(p, TestKind::Squat, name, 1);
                        // A fixed creation time makes the described line predictable: 45200 for
                        // "From elsewhere" gives "...|From elsewhere|1|45200|recordings 1".
                        test.SetCreated(created);
                        ASSERT_NE(manager.AddTest(test), nullptr);
                        return;
                    }
        ADD_FAILURE() << "no person " << group << "/" << last;
    }
};

// Runs each row against a restarted fixture: prepare the files, describe both, run the pass,
// describe both again and hand the four texts to the row's check. Whatever the row, the pass must
// also end with OK, show no message and leave memory and file in agreement.
TEST_F(SyncPassTest, EachPassCopiesWhatTheTargetLacksAndMatchesTheRestByContents) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Action action;
        // The arguments are this database before and after and the other one before and after, in
        // the order before-before, after-after. A row leaves the ones it doesn't need unnamed.
        std::function<void(const std::string& thisBefore, const std::string& otherBefore,
                           const std::string& thisAfter, const std::string& otherAfter)>
            check;
    };
    // Copies the file itself, so the other database starts with the same records. Without
    // overwrite_existing, copy_file would fail if a file already stood at that path.
    const auto copyOfThis = [this] {
        std::filesystem::copy_file(databasePath, otherPath,
                                   std::filesystem::copy_options::overwrite_existing);
    };
    const Case cases[] = {
        {"import from a copy inserts nothing", copyOfThis, Action::Import,
         [](auto& thisBefore, auto&, auto& thisAfter, auto&) { EXPECT_EQ(thisAfter, thisBefore); }},
        {"export into a copy inserts nothing", copyOfThis, Action::Export,
         [](auto&, auto& otherBefore, auto&, auto& otherAfter) {
             EXPECT_EQ(otherAfter, otherBefore);
         }},
        {"export into a new file fills it with everything", [] {}, Action::Export,
         [](auto& thisBefore, auto&, auto& thisAfter, auto& otherAfter) {
             EXPECT_EQ(otherAfter, thisBefore);
             EXPECT_EQ(thisAfter, thisBefore);
         }},
        {"a person differing only in custom ID and creation time is matched",
         [this] {
             // Builds the same group and person by name in the other file and then changes two
             // fields that must not count when persons are matched.
             MakeOther([this](CKyvBDataManager& m) {
                 CKyvGroup* sprinters = AddGroup(m, "Sprinters", 45001.5);
                 CKyvPerson* jon = AddPerson(m, sprinters, "Adler", "Jon", "M", 0.7);
                 // The changes are made on a copy and passed to UpdatePerson, which stores them
                 // through the manager.
                 CKyvPerson changed(*jon);
                 changed.SetCustomID("X-9");
                 changed.SetCreated(44777);
                 ASSERT_TRUE(m.UpdatePerson(changed));
                 // Gives the import something to carry over. The test has to land under the Jon
                 // Adler who is already here, which shows that the two persons were matched.
                 AddTestTo(m, "Sprinters", "Adler", "From elsewhere", 45200);
             });
         },
         Action::Import,
         [](auto& thisBefore, auto&, auto& thisAfter, auto&) {
             EXPECT_EQ(CountOf(thisAfter, "P Sprinters/Adler Jon|"), 1);
             EXPECT_TRUE(Contains(thisAfter, "T Sprinters/Adler Jon|From elsewhere|1|45200|"
                                             "recordings 1\n"));
             // Exactly one more line: the new test. A person inserted a second time would add a
             // line of its own and break this count.
             EXPECT_EQ(CountOf(thisAfter, "\n"), CountOf(thisBefore, "\n") + 1);
         }},
        {"synchronize leaves each database with the test the other lacked",
         [this, copyOfThis] {
             // The order matters. The copy is taken first, then each side gets a test of its own,
             // so neither file holds the other's addition when the pass starts.
             copyOfThis();
             MakeOther([this](CKyvBDataManager& m) {
                 AddTestTo(m, "Jumpers", "Cole", "Other only", 45300);
             });
             AddTestTo(Manager(), "Jumpers", "Cole", "This only", 45301);
         },
         Action::Synchronize,
         [](auto& thisBefore, auto&, auto& thisAfter, auto& otherAfter) {
             EXPECT_EQ(thisAfter, otherAfter);
             EXPECT_TRUE(Contains(thisAfter, "T Jumpers/Cole Ida|Other only|"));
             EXPECT_TRUE(Contains(thisAfter, "T Jumpers/Cole Ida|This only|"));
             // The text before the pass was taken after prepare and already holds "This only", so
             // the single added line is "Other only".
             EXPECT_EQ(CountOf(thisAfter, "\n"), CountOf(thisBefore, "\n") + 1);
         }},
        {"a baseline only the source holds goes over; the target keeps its own",
         [this] {
             // Anna Berg exists on both sides with different baselines, 0.3 there and 0.8 here,
             // while the Throwers exist only in the other file. One import thus covers both the
             // kept baseline and the copied one.
             MakeOther([](CKyvBDataManager& m) {
                 CKyvGroup* sprinters = AddGroup(m, "Sprinters", 45001.5);
                 AddPerson(m, sprinters, "Berg", "Anna", "F", 0.3);
                 Throwers(m);
             });
         },
         Action::Import,
         [](auto&, auto&, auto& thisAfter, auto&) {
             EXPECT_TRUE(Contains(thisAfter, "B Sprinters/Berg Anna|0.8\n"));
             EXPECT_FALSE(Contains(thisAfter, "B Sprinters/Berg Anna|0.3\n"));
             EXPECT_TRUE(Contains(thisAfter, "B Throwers/Dahl Eva|0.6\n"));
             EXPECT_TRUE(Contains(thisAfter, "T Throwers/Dahl Eva|Throw 2|0|45102|recordings 2\n"));
         }},
        {"an elasticity test with a missing part is left out",
         [this] {
             MakeOther([](CKyvBDataManager& m) {
                 Throwers(m);
                 // The Throwers are the only group in this file, so the first person of the first
                 // group is Eva Dahl. Her first test is "Throw 0", as the expected line "Throw
                 // 0+Kept" shows.
                 CKyvPerson* eva = m.FirstGroup()->FirstPerson();
                 CKyvFTest* cm = m.FirstTest(eva);
                 CKyvFTest* kept = AddJumpTest(m, eva, TestKind::Squat, "Kept", 45398);
                 CKyvFTest* stored = AddJumpTest(m, eva, TestKind::Squat, "Gone", 45399);
                 // Both elasticity tests share their first part and differ in the second. Removing
                 // "Gone" below leaves "Half" with a part that no longer exists, while "Whole"
                 // keeps both.
                 AddElasticity(m, eva, "Half", cm, stored, 45400);
                 AddElasticity(m, eva, "Whole", cm, kept, 45401);
                 ASSERT_TRUE(m.RemoveTest(*stored));
             });
         },
         Action::Import,
         [](auto&, auto&, auto& thisAfter, auto&) {
             // Searches for the name alone, without the person in front, so a line of another kind
             // carrying it would be found too.
             EXPECT_FALSE(Contains(thisAfter, "|Half|"));
             EXPECT_TRUE(Contains(thisAfter, "E Throwers/Dahl Eva|Whole|Throw 0+Kept\n"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before prepare, so that no row sees what an earlier one wrote.
        Restart();
        c.prepare();
        // Taken after prepare, so records added there count as present before the pass.
        const std::string thisBefore = ThisContents();
        // A row may leave no second file at all; its description is then the empty text.
        const std::string otherBefore =
            std::filesystem::exists(otherPath) ? OtherContents() : std::string();
        {
            auto dialog = DialogOnOther();
            RunAction(*dialog, c.action);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(Responder().ShownTexts().empty());
            // Checked while the dialog still exists, right after the pass: the manager in use must
            // already hold what the pass wrote to its file.
            ExpectThisMemoryMatchesFile();
        }
        // The dialog has been destroyed by now, so the files are read after its work on them is
        // over.
        c.check(thisBefore, otherBefore, ThisContents(), OtherContents());
    }
}

// A write refused at the third test insert: the target file is as before and free for another
// connection at once; the message names the action; the dialog still closes with OK.
TEST_F(SyncPassTest, AFailedPassLeavesTheTargetAsItWasAndUnlocked) {
    struct Case {
        const char* name;
        Action action;
        // Chooses the file that gets the failing trigger. Synchronize uses the other file, so its
        // import into this database succeeds and only the export that follows fails.
        bool targetIsThis;
        const char* message;
    };
    const Case cases[] = {
        {"export", Action::Export, false, "Error while exporting!"},
        {"import", Action::Import, true, "Error while importing!"},
        {"synchronize, failing in its export", Action::Synchronize, false,
         "Error while synchronizing!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        MakeOther(Throwers);
        const std::string target = c.targetIsThis ? databasePath : otherPath;
        {
            // The block closes this connection before the pass starts, so it can't hold a lock the
            // pass needs. The trigger is stored in the file and therefore also applies to the
            // dialog's connection.
            OtherProgram injector(target);
            // The limit is the present count plus two. With 3 tests in the file, the first insert
            // sees 3 and the second 4, and both go in; the third sees 5 and is refused. Two rows
            // are then already written, so there is something to undo. RAISE(ABORT) undoes only
            // the failing statement and leaves the transaction open, so the rest depends on the
            // pass rolling back.
            const int tests = injector.Count("SELECT count(*) FROM ForceTests");
            injector.Exec("CREATE TRIGGER fail_third BEFORE INSERT ON ForceTests WHEN (SELECT "
                          "count(*) FROM ForceTests) >= " +
                          std::to_string(tests + 2) +
                          " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        }
        const std::string targetBefore = ContentsOf(target);
        const std::string thisBefore = ThisContents();
        // One answer for each of the two expected messages.
        Responder().Answer(MessageButton::Ok);
        Responder().Answer(MessageButton::Ok);
        auto dialog = DialogOnOther();
        {
            // No message waits for the user while the pass holds the file's write lock.
            LockProbe probe(target);
            RunAction(*dialog, c.action);
            // The text after << is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(probe.shownUnderLock.empty()) << probe.shownUnderLock.front();
        }
        const std::vector<std::string> shown = Responder().ShownTexts();
        // The refused insert's own message, then the action's.
        EXPECT_EQ(shown, (std::vector<std::string>{"Adding a test.\ninjected", c.message}));
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // The dialog is never shown here, so isVisible() would be false whatever the pass did.
        // isVisibleTo() tells whether the panel would show if its dialog did.
        EXPECT_FALSE(dialog->Widgets().AnimationPanel->isVisibleTo(dialog.get()));
        // While the dialog still holds its connection, another one writes at once.
        {
            // BEGIN IMMEDIATE fails if the pass left a write transaction open. The table is rolled
            // back, so this check doesn't disturb the comparison of contents below.
            OtherProgram other(target);
            other.Exec("BEGIN IMMEDIATE; CREATE TABLE probe(a); ROLLBACK;");
        }
        dialog.reset();
        EXPECT_EQ(ContentsOf(target), targetBefore);
        // Synchronize imports first and that part has been kept: the failed export does not take
        // back the Throwers now in this database.
        if (c.action == Action::Synchronize) {
            EXPECT_TRUE(Contains(ThisContents(), "T Throwers/Dahl Eva|Throw 2|"));
        }
        // Clears the shown texts, so the next row compares only its own.
        Responder().Reset();
    }
}

TEST_F(SyncPassTest, WithoutAnotherDatabaseEveryActionAsksForOneAndTheDialogStaysOpen) {
    TSyncForm dialog(nullptr, &Manager());
    ASSERT_EQ(dialog.OtherDataManager(), nullptr);
    bool finished = false;
    // The signal is needed because a new QDialog already has the result Rejected; the result alone
    // can't tell an open dialog from a closed one.
    QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    for (QToolButton* button :
         {dialog.Widgets().SyncSpeedButton, dialog.Widgets().ExportSpeedButton,
          dialog.Widgets().ImportSpeedButton}) {
        SCOPED_TRACE(button->text().toStdString());
        // Each click starts with an empty list and one queued answer, so exactly one message per
        // button is expected.
        Responder().Reset();
        Responder().Answer(MessageButton::Ok);
        // A real click also covers the connection from the button to its handler.
        button->click();
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Select a database!"});
        EXPECT_FALSE(finished);
    }
    dialog.Widgets().CloseSpeedButton->click();
    EXPECT_TRUE(finished);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SyncPassTest, AMissingFolderIsReportedAndTheOpenDatabaseStays) {
    MakeOther(Throwers);
    auto dialog = DialogOnOther();
    // Kept so that the check below can tell that the very same manager is still in use, not a
    // reopened one.
    CKyvBDataManager* open = dialog->OtherDataManager();
    // What is missing is the folder. A new file name in an existing folder is accepted, as the
    // test of the last five files relies on.
    const std::string missing = (dataHome.Path() / "nowhere" / "x.s3db").string();
    Responder().Answer(MessageButton::Ok);
    dialog->OpenDatabase(missing);
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Couldn't load database '" + missing +
                                       "'. Directory doesn't exists!"});
    EXPECT_EQ(dialog->OtherDataManager(), open);
    // Refusing the path must not create the folder along the way.
    EXPECT_FALSE(std::filesystem::exists(dataHome.Path() / "nowhere"));
}

TEST_F(SyncPassTest, TheContentsTreeShowsTheOtherDatabaseSorted) {
    // Groups and persons are added against the alphabet, Zeta before Beta and Young before Abel,
    // so a tree in order of insertion would fail.
    MakeOther([](CKyvBDataManager& m) {
        CKyvGroup* zeta = AddGroup(m, "Zeta", 1);
        AddGroup(m, "Beta", 2);
        AddPerson(m, zeta, "Young", "Ann", "F", 0.5);
        AddPerson(m, zeta, "Abel", "Max", "M", 0.5);
    });
    auto dialog = DialogOnOther();
    QTreeWidget& tree = *dialog->Widgets().DBTreeView;
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), otherPath);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree.currentItem(), root);
    // The counts are asserted before the children are used, because child() returns null for an
    // index out of range.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "Beta");
    EXPECT_EQ(root->child(1)->text(0), "Zeta");
    ASSERT_EQ(root->child(1)->childCount(), 2);
    EXPECT_EQ(root->child(1)->child(0)->text(0), "Abel Max");
    EXPECT_EQ(root->child(1)->child(1)->text(0), "Young Ann");
}

// Six files browsed one after another: the list keeps the last five, DB1 to DB5 hold them when
// the dialog closes, and a remembered file that is gone is left out next time.
TEST_F(SyncPassTest, TheLastFiveFilesAreRemembered) {
    std::vector<std::string> files;
    for (int i = 1; i <= 6; ++i)
        files.push_back(
            (dataHome.Path() / "KyvDB30" / ("f" + std::to_string(i) + ".s3db")).string());
    {
        TSyncForm dialog(nullptr, &Manager());
        for (const std::string& file : files) {
            // The chooser is static and shared by all dialogs, so it is replaced before each
            // browse to answer with the next file.
            TSyncForm::SetFileChooser(
                [file](const std::string&, const std::string&, const std::string&) {
                    return std::optional<std::string>(file);
                });
            dialog.BrowseButtonClick();
            EXPECT_EQ(dialog.Widgets().DBComboBox->currentText().toStdString(), file);
            EXPECT_NE(dialog.OtherDataManager(), nullptr);
        }
        ASSERT_EQ(dialog.Widgets().DBComboBox->count(), 5);
        // With six files browsed, f1 has dropped out and f2 stands first: the list runs from the
        // oldest kept file to the newest.
        EXPECT_EQ(dialog.Widgets().DBComboBox->itemText(0).toStdString(), files[1]);
    }
    // The dialog was destroyed at the end of the block. Loading again takes the paths from the
    // stored settings rather than from what memory still holds.
    ASSERT_TRUE(Settings::Instance().Load());
    std::array<std::string, 5> db;
    Settings::Instance().GetSyncDatabases(db[0], db[1], db[2], db[3], db[4]);
    EXPECT_EQ(std::vector<std::string>(db.begin(), db.end()),
              std::vector<std::string>(files.begin() + 1, files.end()));

    // f3 is the second of the five remembered files. Without it the list is f2, f4, f5, f6, so
    // index 1 must now be f4, which is files[3].
    std::filesystem::remove(files[2]);
    TSyncForm again(nullptr, &Manager());
    ASSERT_EQ(again.Widgets().DBComboBox->count(), 4);
    EXPECT_EQ(again.Widgets().DBComboBox->itemText(1).toStdString(), files[3]);
    // The first entry is open at once.
    EXPECT_EQ(again.Widgets().DBComboBox->currentIndex(), 0);
    ASSERT_NE(again.OtherDataManager(), nullptr);
    EXPECT_EQ(std::string(again.OtherDataManager()->Database()->GetFileName()), files[1]);
}

// During a pass the animation runs, every control is disabled and neither a click nor a close
// does anything; the pass shows its progress and ends by closing the dialog with OK.
TEST_F(SyncPassTest, ADialogInAPassTakesNoCommand) {
    const std::string otherBefore = [&] {
        MakeOther(Throwers);
        return OtherContents();
    }();
    auto dialog = DialogOnOther();
    dialog->show();
    bool sawPass = false;
    // Acts at the first person whose progress is shown.
    QTimer during;
    // A timer with interval 0 fires each time events are processed. It can act in the middle of a
    // pass only because the pass processes events while it works.
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // The timer may fire before any progress is shown; those calls do nothing and wait for the
        // next one.
        if (!dialog->Widgets().InfoLabel->text().startsWith("Groups "))
            return;
        // Stopped before anything else, so that events processed by the calls below can't start
        // this handler again.
        during.stop();
        sawPass = dialog->PassRunning();
        EXPECT_TRUE(dialog->Widgets().AnimationPanel->isVisible());
        for (QWidget* control : std::initializer_list<QWidget*>{
                 dialog->Widgets().DBComboBox, dialog->Widgets().BrowseButton,
                 dialog->Widgets().DBTreeView, dialog->Widgets().SyncSpeedButton,
                 dialog->Widgets().ExportSpeedButton, dialog->Widgets().ImportSpeedButton,
                 dialog->Widgets().CloseSpeedButton})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        // Groups in name order: "Alpha" has nobody, "Jumpers" one person.
        EXPECT_EQ(dialog->Widgets().InfoLabel->text().toStdString(), "Groups 2/3, Persons 1/1");
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR"))
            dialog->grab().save(QString(folder) + "/sync-during-pass.png");
        // Clicking a disabled button has no effect. The direct handler call, close() and reject()
        // go past the disabled buttons, so the dialog itself has to turn them down while a pass
        // runs.
        dialog->Widgets().ImportSpeedButton->click();
        dialog->Widgets().CloseSpeedButton->click();
        dialog->ExportSpeedButtonClick();
        dialog->close();
        dialog->reject();
    });
    during.start();
    // Returns only when the pass is over; the timer handler above runs inside this call.
    dialog->ExportSpeedButtonClick();
    // Without this the test would pass unnoticed if the timer never met a running pass, since the
    // expectations in its handler would not have been evaluated.
    EXPECT_TRUE(sawPass);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->Widgets().AnimationPanel->isVisible());
    EXPECT_TRUE(dialog->Widgets().ExportSpeedButton->isEnabled());
    EXPECT_TRUE(Responder().ShownTexts().empty());
    dialog.reset();
    // One export happened, and no import: this database is as seeded, the other has both.
    const std::string other = OtherContents();
    EXPECT_TRUE(Contains(other, "T Jumpers/Cole Ida|CMJ morning|"));
    EXPECT_EQ(CountOf(other, "T Jumpers/Cole Ida|CMJ morning|"), 1);
    // The Throwers exist only in the other file, so their absence here shows that the import click
    // during the pass did nothing.
    EXPECT_FALSE(Contains(ThisContents(), "Throwers"));
}

// Each group box's title stands below the window's top edge and on its frame's top line, clear
// of the frame's corner.
TEST_F(SyncPassTest, TheGroupBoxTitlesStandClearOfTheirFrames) {
    TSyncForm dialog(nullptr, &Manager());
    // The box positions are read only after the window is shown and its events are processed, when
    // the layout has been applied.
    dialog.show();
    QCoreApplication::processEvents();
    for (QGroupBox* box : {dialog.Widgets().GroupBox1, dialog.Widgets().GroupBox2}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Filled in by hand, because QGroupBox offers its own option only to subclasses. It must
        // describe the box as drawn, or the style computes other rectangles.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = box->alignment();
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxFrame, box);
        // The style gives rectangles in the box's own coordinates; adding box->y() moves the title
        // into those of the box's parent.
        EXPECT_GE(box->y() + label.top(), 2);
        EXPECT_GE(label.left() - frame.left(), 4) << label.left() << " " << frame.left();
        // Together with the next check, the frame's top line must run through the title's height:
        // a title from 3 to 17 with a frame starting at 10 passes, one wholly above or below the
        // line fails.
        EXPECT_LT(label.top(), frame.top()) << label.top() << " " << frame.top();
        EXPECT_GT(label.bottom(), frame.top()) << label.bottom() << " " << frame.top();
    }
}

TEST_F(SyncPassTest, Screenshots) {
    MakeOther(Throwers);
    auto dialog = std::make_unique<TSyncForm>(nullptr, &Manager());
    TSyncForm::SetFileChooser([this](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(otherPath);
    });
    dialog->BrowseButtonClick();
    ASSERT_NE(dialog->OtherDataManager(), nullptr);
    dialog->show();
    QCoreApplication::processEvents();
    const QImage image = dialog->grab().toImage();
    // An image's size counts device pixels, so these numbers hold for a screen scale of 1.
    EXPECT_EQ(image.size(), QSize(618, 411));
    TEnterPassword password(nullptr);
    password.show();
    password.Widgets().PassEdit->setText("secret");
    QCoreApplication::processEvents();
    const QImage passwordImage = password.grab().toImage();
    EXPECT_EQ(passwordImage.size(), QSize(222, 137));
    // The images are saved only when the variable names a folder; the size checks run either way.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QString(folder) + "/sync-dialog.png"));
        EXPECT_TRUE(passwordImage.save(QString(folder) + "/enter-password.png"));
    }
}

} // namespace
