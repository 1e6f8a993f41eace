#include "ShellFixture.h"

#include "../data/BackupFixture.h"
#include "common/ScriptedResponder.h"
#include "common/WhenShown.h"
#include "data/windows/TBackupZipForm.h"
#include "ui_TBackupZipForm.h"

#include <QAction>
#include <QPushButton>

namespace {

using namespace shell_testing;
using classlib::MessageButton;
using testing_support::Responder;

// File > Backup with an empty backup folder in the settings: the open database goes into an
// archive in the data folder's Backups, and the success is reported.
TEST_F(ShellTest, TheBackupCommandBacksTheOpenDatabaseUp) {
    Start();
    ASSERT_TRUE(form->Backup1->isEnabled());
    Responder().Reset();
    Responder().Answer(MessageButton::Ok);
    form->Backup1->trigger();
    const std::filesystem::path backups = dataHome.Path() / "KyvDB30" / "Backups";
    const std::vector<std::filesystem::path> archives = backuptest::Archives(backups);
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(
        Responder().ShownTexts(),
        std::vector<std::string>{"Backup successfully created in file:\n" + archives[0].string()});
    const std::vector<backuptest::Entry> entries = backuptest::ReadArchive(archives[0]);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "kyv.s3db");
    EXPECT_FALSE(entries[0].bytes.empty());
}

// Cancel in the progress dialog: the one message that says so, no failure message after it, and
// no archive.
TEST_F(ShellTest, ACancelledBackupSaysSoOnce) {
    Start();
    // A file large enough that the copy is still running when Cancel is pressed.
    const std::filesystem::path folder = dataHome.Path() / "KyvDB30";
    backuptest::Spit(folder / "large.s3db", backuptest::Noise(40u << 20, 7));
    Responder().Reset();
    Responder().Answer(MessageButton::Ok);
    testing_support::WhenShown<TBackupZipForm>(
        [](TBackupZipForm& dialog) { dialog.Widgets().Button1->click(); });
    form->Backup1->trigger();
    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Backup interrupted by User."});
    EXPECT_TRUE(backuptest::Archives(folder / "Backups").empty());
}

} // namespace
