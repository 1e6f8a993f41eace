// The browser's database commands: Change Database and the integrity check, on real files.

#include "BrowserFixture.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <filesystem>
#include <optional>

namespace {

using namespace shell_testing;

// Switches the open database and runs the integrity check on real files, with a function in place
// of the file dialog and queued answers in place of message clicks. ChooseFile sets the path the
// next commands receive, and the tests then compare the four places that must agree: the manager's
// open file, the tree, the container and the stored path. A refused or cancelled change must leave
// them as they were. The poll timer has to be stopped while the dialog is open and to run again
// afterwards.
class DatabaseCommandsTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
    }
    void TearDown() override {
        // The chooser is static and its function captures this fixture, so it is removed before
        // the fixture goes; otherwise a later test could call into a destroyed object.
        TBaseDBBrowserForm::SetOpenFileChooser({});
        BrowserTest::TearDown();
    }

    // The file dialog answers with the path (nothing: cancelled) and records whether the poll
    // was stopped while it was open, with its title, filter and folder.
    void ChooseFile(std::optional<std::string> path) {
        // The path is captured by copy and the function stays installed, so several commands in a
        // row get the same answer until ChooseFile is called again.
        TBaseDBBrowserForm::SetOpenFileChooser([this, path](const std::string& title,
                                                            const std::string& filter,
                                                            const std::string& folder) {
            asked.push_back(title + "|" + filter + "|" + folder);
            pollDuringDialog = Form().TriggerTimer->isActive();
            return path;
        });
    }

    std::string DataFolder() const { return (dataHome.Path() / "KyvDB30").string(); }

    // Lists the root's direct children in tree order, so the expected lists depend on order as
    // well as on names.
    std::vector<std::string> GroupCaptions() {
        std::vector<std::string> captions;
        for (const auto& g : Form().RootNode()->children)
            captions.push_back(g->data.Caption);
        return captions;
    }

    std::vector<std::string> asked;
    // Empty until the chooser has run. An empty value does not equal false, so a check against
    // false also shows that the dialog was asked.
    std::optional<bool> pollDuringDialog;
};

TEST_F(DatabaseCommandsTest, ANewNameOpensAnEmptyDatabaseClearsTheContainerAndStoresThePath) {
    ClickTreeNode(TreeNode("Sprinters"));
    ClickContentsEntry("Adler Jon");
    // One entry is put in beforehand so that the clearing can be seen: the count stays 1 after No
    // and falls to 0 after Yes.
    Browser().AddToContainer(*Form().FocusedContentsEntry());
    ASSERT_EQ(Browser().GetContainerCount(), 1);

    // Without an extension the file gets the default one.
    const std::string chosen = (dataHome.Path() / "KyvDB30" / "fresh").string();
    // The name typed is "fresh", the file "fresh.s3db". The question, the file on disk and the
    // stored path are all compared with the longer form.
    const std::string expected = chosen + ".s3db";
    const std::string question =
        "File:\n" + expected + "\ndoes not exist. Do you want to create a new, empty database?";
    // No: a name typed wrong creates nothing and the open database stays.
    ChooseFile(chosen);
    Responder().Answer(classlib::MessageButton::No);
    Form().BrowseDBSpeedButtonClick();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{question});
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(std::string(Manager().Database()->GetFileName()), databasePath);
    EXPECT_EQ(Browser().GetContainerCount(), 1);
    EXPECT_FALSE(GroupCaptions().empty());
    EXPECT_TRUE(Form().TriggerTimer->isActive());

    // Both records start afresh, so the checks below count only the second attempt. The chooser is
    // still the one installed above.
    Responder().Reset();
    asked.clear();
    Responder().Answer(classlib::MessageButton::Yes);
    Form().BrowseDBSpeedButtonClick();

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Load database|SQLite-database files (*.s3db)|" + DataFolder());
    EXPECT_EQ(pollDuringDialog, false);
    EXPECT_TRUE(Form().TriggerTimer->isActive());
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{question});
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_TRUE(GroupCaptions().empty());
    // The root is named after the database now open.
    EXPECT_EQ(Form().RootNode()->data.Caption, "fresh");
    EXPECT_EQ(Browser().GetContainerCount(), 0);
    EXPECT_EQ(std::string(Manager().Database()->GetFileName()), expected);
    // The path is in the settings file, not only in memory.
    Settings::Instance().SetOptionalPath("");
    // The path in memory has just been overwritten, so Load must bring the expected one back from
    // the file.
    ASSERT_TRUE(Settings::Instance().Load());
    EXPECT_EQ(Settings::Instance().GetOptionalPath(), expected);
    ExpectNoStaleEntry();

    // The new database takes records.
    CKyvGroup group;
    group.SetName("Omega");
    // A non-null result means the group was stored, which shows that the new file has its tables
    // and can be written.
    EXPECT_NE(Manager().AddGroup(group), nullptr);
}

TEST_F(DatabaseCommandsTest, AnExistingDatabaseIsShownWithItsRecords) {
    const std::string other = (dataHome.Path() / "KyvDB30" / "other.s3db").string();
    {
        // The manager takes over the database object, and both are gone at the end of this block,
        // before the browser opens the same file.
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        ASSERT_TRUE(database->Open(other));
        CKyvBDataManager manager(std::move(database));
        AddGroup(manager, "Throwers", 45003);
    }
    ChooseFile(other);
    Form().BrowseDBSpeedButtonClick();
    // The file exists, so the question about creating one must not come.
    EXPECT_TRUE(Responder().ShownTexts().empty());
    EXPECT_EQ(GroupCaptions(), std::vector<std::string>{"Throwers"});
    // The root's caption is the file name without folder and extension: "other.s3db" gives
    // "other".
    EXPECT_EQ(Form().RootNode()->data.Caption, "other");
    EXPECT_EQ(Settings::Instance().GetOptionalPath(), other);
    ExpectNoStaleEntry();
}

// A file enciphered with the key of the settings opens with it, and so does the next start.
TEST_F(DatabaseCommandsTest, AFileEncipheredWithTheSettingsKeyOpensWithIt) {
    const std::string secret = (dataHome.Path() / "KyvDB30" / "secret.s3db").string();
    {
        auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
        // The key is set before Open, so that the file is enciphered from its first page on.
        ASSERT_TRUE(database->SetKey("0123456789abcdef", 16));
        ASSERT_TRUE(database->Open(secret));
        CKyvBDataManager manager(std::move(database));
        AddGroup(manager, "Throwers", 45003);
    }
    // The settings hold the key as hexadecimal digits, two to a byte: 32 digits for the 16 bytes
    // given to SetKey.
    WriteFile(Settings::DefaultFile(), "[Database]\nOptional Path=" + databasePath +
                                           "\nCipher Key=30313233343536373839616263646566\n");
    // Writing the file does not change the settings already in memory; they have to be loaded
    // before the command can use the key.
    ASSERT_TRUE(Settings::Instance().Load());
    ChooseFile(secret);
    Form().BrowseDBSpeedButtonClick();
    EXPECT_TRUE(Responder().ShownTexts().empty());
    EXPECT_EQ(GroupCaptions(), std::vector<std::string>{"Throwers"});
    EXPECT_EQ(Form().RootNode()->data.Caption, "secret");
    EXPECT_EQ(Settings::Instance().GetOptionalPath(), secret);
    // Back to the plain file: it opens without the key.
    ChooseFile(databasePath);
    Form().BrowseDBSpeedButtonClick();
    EXPECT_TRUE(Responder().ShownTexts().empty());
    EXPECT_FALSE(GroupCaptions().empty());
    EXPECT_NE(GroupCaptions(), std::vector<std::string>{"Throwers"});
}

// A file that is no readable database: the message, the old database stays open and shown,
// the settings are unchanged and the poll runs again.
TEST_F(DatabaseCommandsTest, AFileThatFailsLeavesTheCurrentDatabaseOpen) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Both rounds run in the same program, so the second starts from what the first left behind.
    // The values to compare with are therefore read anew in each round.
    for (const Case& c : {Case{"garbage", "garbage.s3db"}, Case{"enciphered", "secret.s3db"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = (dataHome.Path() / "KyvDB30" / c.file).string();
        if (std::string(c.name) == "garbage") {
            // A SQLite file begins with a fixed header text, which 4096 times the letter x does
            // not contain.
            WriteFile(path, std::string(4096, 'x'));
        } else {
            CKyvDatabase_SQLite keyed("keyed");
            ASSERT_TRUE(keyed.SetKey("0123456789abcdef", 16));
            ASSERT_TRUE(keyed.Open(path));
            // SQLite writes nothing to a new file before the first change and takes an empty file
            // for a valid empty database. The table and its row put enciphered pages on disk, so
            // that there is something the wrong key fails on.
            ASSERT_EQ(sqlite3_exec(keyed.GetHandle(), "create table T(a); insert into T values(1);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        ClickTreeNode(TreeNode("Sprinters"));
        ClickContentsEntry("Adler Jon");
        Browser().AddToContainer(*Form().FocusedContentsEntry());
        // Read rather than written as 1, because the container still holds what the round before
        // put in.
        const int containerCount = Browser().GetContainerCount();
        // The whole text is kept, so that a change to any setting is noticed, not only one to the
        // path.
        const std::string settingsBefore = ReadFile(Settings::DefaultFile());
        const std::vector<std::string> groupsBefore = GroupCaptions();

        // Without the reset the second round would also find the first round's message in the
        // list.
        Responder().Reset();
        Responder().Answer(classlib::MessageButton::Ok);
        ChooseFile(path);
        Form().BrowseDBSpeedButtonClick();

        // An enciphered file is named so, apart from a damaged one.
        EXPECT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{
                      std::string(c.name) == "garbage"
                          ? "File:\n" + path + "\nis not valid path for Balance Database!"
                          : "File:\n" + path +
                                "\nis an enciphered database that the key of the settings "
                                "(\"Cipher Key\") does not open."});
        EXPECT_EQ(pollDuringDialog, false);
        EXPECT_TRUE(Form().TriggerTimer->isActive());
        EXPECT_EQ(std::string(Manager().Database()->GetFileName()), databasePath);
        EXPECT_EQ(GroupCaptions(), groupsBefore);
        EXPECT_EQ(Browser().GetContainerCount(), containerCount);
        EXPECT_EQ(Settings::Instance().GetOptionalPath(), databasePath);
        EXPECT_EQ(ReadFile(Settings::DefaultFile()), settingsBefore);
        // The current database is still usable.
        CKyvGroup group;
        group.SetName(std::string("After ") + c.name);
        EXPECT_NE(Manager().AddGroup(group), nullptr);
        // Reloads the tree, so the group just added is part of the captions the next round starts
        // with.
        Form().RefreshSpeedButtonClick();
        ExpectNoStaleEntry();
    }
}

TEST_F(DatabaseCommandsTest, CancelChangesNothingAndThePollRunsAgain) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // No path stands for a cancelled dialog. No answer is queued either, as no message is
    // expected.
    ChooseFile(std::nullopt);
    Form().BrowseDBSpeedButtonClick();
    EXPECT_EQ(pollDuringDialog, false);
    EXPECT_TRUE(Form().TriggerTimer->isActive());
    EXPECT_TRUE(Responder().ShownTexts().empty());
    EXPECT_EQ(std::string(Manager().Database()->GetFileName()), databasePath);
    // The person clicked at the start still has the focus, so cancelling did not move the
    // selection.
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Jumpers", "Cole Ida"));
}

TEST_F(DatabaseCommandsTest, TheMenuItemAndTheLinksAreThere) {
    QAction* change = nullptr;
    for (QAction* action : Form().DBOptionsPopupMenu->actions())
        if (action->text() == "Change Database")
            change = action;
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->isEnabled());
    EXPECT_TRUE(Form().Widgets().BrowseDBSpeedButton->isEnabled());
    EXPECT_TRUE(Form().Widgets().IntegritySpeedButton->isEnabled());
    // With the dialog cancelled the commands change nothing; the growing count alone shows that
    // the menu item and then the button reach it.
    ChooseFile(std::nullopt);
    change->trigger();
    EXPECT_EQ(asked.size(), 1u);
    Form().Widgets().BrowseDBSpeedButton->click();
    EXPECT_EQ(asked.size(), 2u);
}

// The integrity check: the poll is stopped while it runs (a message is shown then).
class IntegrityTest : public BrowserTest {};

TEST_F(IntegrityTest, AHealthyFileSaysSoAndLeavesTheClipboard) {
    StartSeeded();
    // A known text goes in first, so that an overwritten clipboard can be told from an untouched
    // one.
    QGuiApplication::clipboard()->setText("kept");
    Responder().Answer(classlib::MessageButton::Ok);
    Form().Widgets().IntegritySpeedButton->click();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"No errors found!"});
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
    EXPECT_TRUE(Form().TriggerTimer->isActive());
}

TEST_F(IntegrityTest, ADamagedIndexIsReportedAndCopiedToTheClipboard) {
    // Seeding and starting are separate here, since the damage must be in the file before the
    // program opens it.
    Seed();
    {
        // An index whose declaration no longer matches its entries.
        OtherProgram other(databasePath);
        // The index is built on column a, so its entries are 1 and 2.
        other.Exec(
            "create table Damage(a integer, b integer); create index DamageIndex on "
            "Damage(a); insert into Damage values(1, 10); insert into Damage values(2, 20);");
        // The declaration now names column b, while the entries stay as built. The check looks for
        // 10 and 20 and finds neither. SQLite refuses updates of sqlite_master unless
        // writable_schema is on.
        other.Exec(
            "PRAGMA writable_schema=ON; update sqlite_master set sql='CREATE INDEX "
            "DamageIndex ON Damage(b)' where name='DamageIndex'; PRAGMA writable_schema=OFF;");
    }
    // The program opens its own connection after the change, so it reads the altered declaration.
    Start();
    QGuiApplication::clipboard()->setText("kept");
    Responder().Answer(classlib::MessageButton::Ok);
    Form().Widgets().IntegritySpeedButton->click();
    ASSERT_EQ(Responder().ShownTexts().size(), 1u);
    const std::string shown = Responder().ShownTexts()[0];
    const std::string report = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_NE(report, "kept");
    EXPECT_NE(report.find("DamageIndex"), std::string::npos) << report;
    EXPECT_EQ(report.back(), '\n');
    // The report ends with a line break and the message adds another, which leaves an empty line
    // before the closing sentence. The clipboard gets the report alone.
    EXPECT_EQ(shown, report + "\nResults were copied to the clipboard.");
    EXPECT_TRUE(Form().TriggerTimer->isActive());
}

} // namespace
