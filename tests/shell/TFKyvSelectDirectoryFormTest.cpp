/*
 * Checks the folder picker: where it starts, how its lists and path field change the chosen
 * folder, and what OK does when that folder is missing. The handlers are called directly instead
 * of running the dialog, so the outcome is read from result(), isVisible() and the file system.
 * GetDirectory gives the chosen path, CurrentFolder the folder being listed. Answers are queued
 * before OkButtonClick, in the order in which the messages come.
 */
#include "EditorTestSupport.h"

#include "shell/TFKyvSelectDirectoryForm.h"
#include "ui_TFKyvSelectDirectoryForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace editor_testing;
using classlib::MessageButton;
namespace fs = std::filesystem;

// googletest builds a new fixture for each test, so each starts with a temporary folder of its
// own.
class TFKyvSelectDirectoryFormTest : public testing::Test {
protected:
    testing_support::TempDir folder;
};

TEST_F(TFKyvSelectDirectoryFormTest, AnExistingFolderIsReturned) {
    fs::create_directory(folder / "backups");
    WriteBytes(folder / "backups" / "old.zip", "zip");
    TFKyvSelectDirectoryForm picker(nullptr, (folder / "backups").string());
    EXPECT_EQ(picker.GetDirectory(), (folder / "backups").string());
    EXPECT_EQ(picker.Widgets().x->count(), 1);
    EXPECT_EQ(picker.Widgets().x->item(0)->text(), "old.zip");
    picker.OkButtonClick();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(Responder().Shown().empty());
}

TEST_F(TFKyvSelectDirectoryFormTest, AMissingFolderWithAnExistingParentIsCreatedOnYes) {
    TFKyvSelectDirectoryForm picker(nullptr, folder.Path().string());
    const fs::path wanted = folder / "new";
    picker.Widgets().DirectoryEdit->setText(QString::fromStdString(wanted.string()));
    Responder().Answer(MessageButton::Yes);
    picker.OkButtonClick();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Folder don't exist"});
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Question);
    // The permissions compared next are masked with perms::all, which keeps the 0777 bits and
    // drops set-ID and sticky bits; owner_all is 0700.
    EXPECT_TRUE(fs::is_directory(wanted));
    // A folder for the backups: its owner's alone.
    EXPECT_EQ(fs::status(wanted).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.GetDirectory(), wanted.string());
}

// Only the last folder of the path would be created. Its parent is missing too, so Yes leads to an
// error and neither folder appears.
TEST_F(TFKyvSelectDirectoryFormTest, AMissingParentCannotBeCreatedAndThePickerStaysOpen) {
    TFKyvSelectDirectoryForm picker(nullptr, folder.Path().string());
    // The check of isVisible() at the end means something only for a form that has been shown.
    picker.show();
    const fs::path wanted = folder / "missing" / "new";
    picker.Widgets().DirectoryEdit->setText(QString::fromStdString(wanted.string()));
    // One answer for each message: Yes for the question, then Ok for the error.
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok);
    picker.OkButtonClick();
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{"Folder don't exist", "Error creating folder"}));
    EXPECT_EQ(Responder().Shown()[1].kind, classlib::MessageKind::Error);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(picker.isVisible());
    EXPECT_NE(picker.result(), QDialog::Accepted);
}

TEST_F(TFKyvSelectDirectoryFormTest, NoLeavesThePickerOpenAndCreatesNothing) {
    TFKyvSelectDirectoryForm picker(nullptr, folder.Path().string());
    picker.show();
    picker.Widgets().DirectoryEdit->setText(QString::fromStdString((folder / "new").string()));
    Responder().Answer(MessageButton::No);
    picker.OkButtonClick();
    EXPECT_FALSE(fs::exists(folder / "new"));
    EXPECT_TRUE(picker.isVisible());
    EXPECT_NE(picker.result(), QDialog::Accepted);
}

// Both starts fall back to the process's current folder, even though the parent of "nowhere"
// exists.
TEST_F(TFKyvSelectDirectoryFormTest, AnEmptyOrMissingPathStartsInTheCurrentFolder) {
    for (const std::string& start : {std::string(), (folder / "nowhere").string()}) {
        TFKyvSelectDirectoryForm picker(nullptr, start);
        EXPECT_EQ(picker.GetDirectory(), fs::current_path().string()) << start;
    }
}

// A click changes only the chosen path, a double click also the folder being listed. For a
// temporary folder /tmp/t the list runs /, tmp, t, a, b, so the last entry is b and entry 1 leads
// to /tmp.
TEST_F(TFKyvSelectDirectoryFormTest, AClickPicksAFolderADoubleClickOpensIt) {
    fs::create_directories(folder / "a" / "b");
    TFKyvSelectDirectoryForm picker(nullptr, (folder / "a").string());
    // The path from the root down to the current folder, then its sub-folder.
    QListWidgetItem* child =
        picker.Widgets().DirectoryListBox1->item(picker.Widgets().DirectoryListBox1->count() - 1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->text().trimmed(), "b");
    EXPECT_EQ(picker.Widgets().DirectoryListBox1->item(0)->text(), "/");
    picker.DirectoryListBox1Click(child);
    EXPECT_EQ(picker.GetDirectory(), (folder / "a" / "b").string());
    EXPECT_EQ(picker.CurrentFolder(), folder / "a");
    // The second entry is the root's folder on the way, e.g. /tmp: opening it lists its own.
    const fs::path firstLevel = fs::path("/") / *std::next(folder.Path().begin());
    picker.DirectoryListBox1DblClick(picker.Widgets().DirectoryListBox1->item(1));
    EXPECT_EQ(picker.CurrentFolder(), firstLevel);
    EXPECT_EQ(picker.GetDirectory(), firstLevel.string());
}

TEST_F(TFKyvSelectDirectoryFormTest, TheDrivesListTheRootVolumeFirst) {
    TFKyvSelectDirectoryForm picker(nullptr, folder.Path().string());
    ASSERT_GT(picker.Widgets().DriveComboBox1->count(), 0);
    EXPECT_EQ(picker.Widgets().DriveComboBox1->itemText(0), "/");
    EXPECT_GE(picker.Widgets().DriveComboBox1->currentIndex(), 0);
    // Choosing the root volume moves both the listed folder and the chosen path to /, wherever the
    // picker stood before.
    picker.DriveComboBox1Change(0);
    EXPECT_EQ(picker.CurrentFolder(), fs::path("/"));
    EXPECT_EQ(picker.GetDirectory(), "/");
}

} // namespace
