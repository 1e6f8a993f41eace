// The browser's import of a database in the earlier Paradox format through the conversion
// dialog: its choices, its progress bar, and the command on every way out, on real files.

#include "BrowserFixture.h"
#include "common/WhenShown.h"
#include "data/OldDatabaseFixture.h"

#include "shell/PexilApplication.h"
#include "shell/TDBConvertForm.h"
#include "ui_TBaseDBBrowserForm.h"
#include "ui_TDBConvertForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace {

using namespace shell_testing;
using classlib::MessageButton;
using testing_support::WhenShown;

TEST(TDBConvertFormTest, GroupsAndPersonsAreAlwaysImportedAndTheTestsTakeThemAlong) {
    TDBConvertForm dialog(nullptr);
    EXPECT_TRUE(dialog.Widgets().GroupsCheckBox->isChecked());
    EXPECT_TRUE(dialog.Widgets().OtherCheckBox->isChecked());
    dialog.Widgets().GroupsCheckBox->click();
    EXPECT_TRUE(dialog.Widgets().GroupsCheckBox->isChecked());
    dialog.Widgets().OtherCheckBox->click();
    EXPECT_FALSE(dialog.Widgets().OtherCheckBox->isChecked());
    EXPECT_TRUE(dialog.Widgets().GroupsCheckBox->isChecked());
    // A groups box unticked from code is ticked again by ticking the tests.
    dialog.Widgets().GroupsCheckBox->setChecked(false);
    dialog.Widgets().OtherCheckBox->click();
    EXPECT_TRUE(dialog.Widgets().OtherCheckBox->isChecked());
    EXPECT_TRUE(dialog.Widgets().GroupsCheckBox->isChecked());
}

// The bar never clips the position, whichever way the maximum moves.
TEST(TDBConvertFormTest, TheProgressBarShowsEachPositionOfItsMaximum) {
    struct Step {
        int position, maximum;
    };
    TDBConvertForm dialog(nullptr);
    for (const Step step : {Step{0, 3}, Step{2, 3}, Step{150, 400}, Step{399, 400}, Step{1, 2},
                            Step{2, 2}, Step{0, 1}}) {
        SCOPED_TRACE(std::to_string(step.position) + "/" + std::to_string(step.maximum));
        dialog.ShowConversionProgress(step.position, step.maximum);
        EXPECT_EQ(dialog.Widgets().ProgressBar->value(), step.position);
        EXPECT_EQ(dialog.Widgets().ProgressBar->maximum(), step.maximum);
    }
    dialog.ShowConversionStatus("Converting persons...");
    EXPECT_EQ(dialog.Widgets().ProgressLabel->text(), "Converting persons...");
}

TEST(TDBConvertFormTest, Screenshot) {
    TDBConvertForm dialog(nullptr);
    dialog.show();
    dialog.ShowConversionStatus("Converting persons...");
    dialog.ShowConversionProgress(2, 5);
    QCoreApplication::processEvents();
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.size(), QSize(378, 115));
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QString(folder) + "/database-conversion.png"));
    }
}

class ConvertCommandTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
        oldFolder = dataHome.Path() / "old";
        olddb::OldDatabase old;
        old.groups = {olddb::Group(1, "Team")};
        old.persons = {olddb::Person(11, 1, "Eva", "Novak")};
        old.Write(oldFolder);
    }
    void TearDown() override {
        TBaseDBBrowserForm::SetOpenFileChooser({});
        BrowserTest::TearDown();
    }

    // The file dialog answers with the path (nothing: cancelled) and records its question and
    // whether the poll ran while it was open.
    void ChooseFile(std::optional<std::string> path) {
        TBaseDBBrowserForm::SetOpenFileChooser([this, path](const std::string& title,
                                                            const std::string& filter,
                                                            const std::string& folder) {
            asked.push_back(title + "|" + filter + "|" + folder);
            pollDuringDialog = Form().TriggerTimer->isActive();
            return path;
        });
    }

    std::vector<std::string> GroupCaptions() {
        std::vector<std::string> captions;
        for (const auto& g : Form().RootNode()->children)
            captions.push_back(g->data.Caption);
        return captions;
    }

    std::string OldFile() const { return (oldFolder / "GROUPS.DB").string(); }

    std::filesystem::path oldFolder;
    std::vector<std::string> asked;
    std::optional<bool> pollDuringDialog;
};

// The file dialog starts in the data folder's KyvDB20 when there is one, else in the home folder;
// cancelled, nothing more happens and the poll runs again.
TEST_F(ConvertCommandTest, TheFileDialogStartsInTheOldDataFolderOrAtHome) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "KyvDB20 present" : "no KyvDB20");
        if (present)
            std::filesystem::create_directories(dataHome.Path() / "KyvDB20");
        asked.clear();
        ChooseFile(std::nullopt);
        Form().ConvertSpeedButtonClick();
        const std::string start =
            present ? (dataHome.Path() / "KyvDB20").string() : QDir::homePath().toStdString();
        EXPECT_EQ(asked, std::vector<std::string>{
                             "Select Old(BDE/Paradox) Database|Database files (*.db)|" + start});
        EXPECT_EQ(pollDuringDialog, false);
        EXPECT_TRUE(Form().TriggerTimer->isActive());
    }
}

TEST_F(ConvertCommandTest, EveryWayOutRestartsThePoll) {
    struct Case {
        const char* name;
        bool convert;   // Convert clicked, else the dialog's close box
        bool withTests; // the tests box stays ticked
        bool failing;   // the import meets a table it cannot write
        std::vector<std::string> groups;
    };
    const std::vector<std::string> seeded = {"Alpha", "Jumpers", "Sprinters"};
    const Case cases[] = {
        {"closed with the close box", false, true, false, seeded},
        {"groups and persons only", true, false, false, {"Alpha", "Jumpers", "Sprinters", "Team"}},
        {"everything", true, true, false, {"Alpha", "Jumpers", "Sprinters", "Team"}},
        {"an import that throws", true, true, true, {"Alpha", "Jumpers", "Sprinters", "Team"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::filesystem::remove(databasePath);
        SetUp();
        ClickTreeNode(TreeNode("Sprinters", "Adler Jon"));
        if (c.failing) {
            // The persons' table is gone once the groups are in: the person's insert cannot be
            // prepared.
            OtherProgram other(databasePath);
            other.Exec("ALTER TABLE Persons RENAME TO PersonsAway;");
            Responder().Answer(MessageButton::Ok);
        }
        bool shown = false;
        WhenShown<TDBConvertForm>([&](TDBConvertForm& dialog) {
            shown = true;
            EXPECT_EQ(pollDuringDialog, false);
            EXPECT_FALSE(Form().TriggerTimer->isActive());
            if (!c.withTests)
                dialog.Widgets().OtherCheckBox->click();
            if (c.convert)
                dialog.Widgets().ConvertButton->click();
            else
                dialog.close();
        });
        ChooseFile(OldFile());
        Form().ConvertSpeedButtonClick();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(Form().TriggerTimer->isActive());
        EXPECT_FALSE(PexilApplication::Terminated());
        EXPECT_EQ(GroupCaptions(), c.groups);
        if (c.failing) {
            // The import's own exception, shown; the group it wrote before stays.
            EXPECT_EQ(Responder().ShownTexts(),
                      std::vector<std::string>{"Adding a person.\nno such table: Persons"});
        } else {
            EXPECT_TRUE(Responder().ShownTexts().empty());
            // The focused person stays focused.
            ASSERT_NE(Form().FocusedTreeNode(), nullptr);
            EXPECT_EQ(Form().FocusedTreeNode()->data.Caption, "Adler Jon");
        }
        if (c.convert && !c.failing) {
            ASSERT_EQ(TreeNode("Team")->children.size(), 1u);
            EXPECT_EQ(TreeNode("Team")->children[0]->data.Caption, "Novak Eva");
        }
        ExpectNoStaleEntry();
        Responder().Reset();
    }
}

// An old database with a record that cannot be read: the command shows what was skipped, and the
// records that could be read are imported and shown.
TEST_F(ConvertCommandTest, ShowsWhatOfADamagedOldDatabaseWasSkippedAndKeepsTheRest) {
    olddb::OldDatabase old;
    old.groups = {olddb::Group(1, "Team")};
    old.persons = {olddb::Person(11, 1, "Eva", "Novak"), olddb::Person(12, 1, "Ivo", "Horvat")};
    old.Write(oldFolder);
    // The header counts one record more than its blocks hold.
    std::fstream table(oldFolder / "PERSONS.DB", std::ios::binary | std::ios::in | std::ios::out);
    char count = 0;
    table.seekg(6);
    table.get(count);
    table.seekp(6);
    table.put(char(count + 1));
    table.close();
    WhenShown<TDBConvertForm>(
        [](TDBConvertForm& dialog) { dialog.Widgets().ConvertButton->click(); });
    Responder().Reset();
    Responder().Answer(MessageButton::Ok);
    ChooseFile(OldFile());
    Form().ConvertSpeedButtonClick();
    EXPECT_EQ(Responder().ShownTexts(),
              std::vector<std::string>{"Parts of the old database could not be read; everything "
                                       "else was imported.\n\nTable PERSONS: its header "
                                       "counts 3 records, its data blocks hold 2; all 2 were "
                                       "read."});
    ASSERT_NE(TreeNode("Team"), nullptr);
    ASSERT_EQ(TreeNode("Team")->children.size(), 2u);
    EXPECT_FALSE(PexilApplication::Terminated());
}

TEST_F(ConvertCommandTest, TheMenuItemAndTheLinkRunTheImport) {
    QAction* item = nullptr;
    for (QAction* action : Form().DBOptionsPopupMenu->actions())
        if (action->text() == "Import Paradox Database")
            item = action;
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    ASSERT_TRUE(Form().Widgets().ConvertSpeedButton->isEnabled());
    ChooseFile(std::nullopt);
    item->trigger();
    Form().Widgets().ConvertSpeedButton->click();
    EXPECT_EQ(asked.size(), 2u);
}

} // namespace
