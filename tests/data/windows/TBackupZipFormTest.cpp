/*
 * Runs a real backup with the real progress dialog and looks at the dialog from inside the
 * progress calls. Control goes from the backup to the form, from there to the test's onProgress
 * hook, and on a cancel back to the backup through Abort, all while Backup has not yet returned.
 * The gauges are also tested alone, with sizes too large for a progress bar.
 */
#include "../BackupFixture.h"

#include "common/ScriptedResponder.h"
#include "data/CKyvBBackupCtrl.h"
#include "data/windows/TBackupZipForm.h"
#include "ui_TBackupZipForm.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace backuptest;
using classlib::MessageButton;
using testing_support::Responder;
using testing_support::TempDir;

// The real dialog, with a look at it during each progress call.
class WatchedBackupForm : public TBackupZipForm {
public:
    // The last of the dialog's updates for one progress report.
    void SetFullProgress(std::uint64_t written) override {
        // The base class goes first, so that the hook sees the gauge already moved to this report.
        TBackupZipForm::SetFullProgress(written);
        if (onProgress)
            onProgress(written);
    }
    std::function<void(std::uint64_t)> onProgress;
};

class BackupDialog : public testing::Test {
protected:
    void SetUp() override {
        Responder().Reset();
        std::filesystem::create_directories(databases_);
        std::filesystem::create_directories(backups_);
        // The three files get the same content, so each is a third of the total; the bounds in the
        // screenshot test rest on that.
        for (const char* name : {"kyv.s3db", "kyv_second.s3db", "kyv_third.s3db"})
            Spit(databases_ / name, Noise(200000, 11));
        form_.SetOnCancel([this] { backup_.Abort(); });
    }

    // The folder comes first because both paths are built from it, and the form comes before the
    // backup that refers to it.
    TempDir dir_;
    std::filesystem::path databases_ = dir_ / "db";
    std::filesystem::path backups_ = dir_ / "backups";
    WatchedBackupForm form_;
    CKyvBBackupCtrl backup_{form_};
};

// Both rounds use the same form and backup, so an abort in the first must not stop the second
// before it reaches its second file.
TEST_F(BackupDialog, TheCloseBoxAndCancelAskTheBackupToStopAndTheDialogWaitsForIt) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        Responder().Reset();
        Responder().Answer(MessageButton::Ok);
        bool asked = false;
        bool stayedOpen = false;
        form_.onProgress = [&](std::uint64_t) {
            // Waits for the second file, so the stop comes in the middle of the run, and acts only
            // once although reports may follow.
            if (asked || form_.Widgets().AddingFileLabel->text() != "kyv_second.s3db")
                return;
            asked = true;
            if (closeBox)
                form_.close();
            else
                form_.Widgets().Button1->click();
            // Read while Backup is still running: the request alone must not hide the dialog. It
            // is gone only once Backup has returned.
            stayedOpen = form_.isVisible();
        };
        EXPECT_FALSE(backup_.Backup(databases_, backups_));
        EXPECT_TRUE(asked);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(form_.isVisible());
        EXPECT_EQ(Responder().ShownTexts(),
                  std::vector<std::string>{"Backup interrupted by User."});
        EXPECT_TRUE(Archives(backups_).empty());
    }
}

TEST_F(BackupDialog, GaugesFollowTheBytesAndScaleSizesBeyondWhatABarHolds) {
    // 10 GiB is 10737418240, beyond the 2147483647 that the bar's int can hold, so the gauge has
    // to scale. The test compares the ratio, 0.25, with a small tolerance for rounding.
    const std::uint64_t tenGiB = 10ull << 30;
    form_.SetFullMaximum(tenGiB);
    form_.SetFullProgress(tenGiB / 4);
    EXPECT_LE(form_.Widgets().FullSizeCGauge->maximum(), INT32_MAX);
    EXPECT_NEAR(double(form_.Widgets().FullSizeCGauge->value()) /
                    form_.Widgets().FullSizeCGauge->maximum(),
                0.25, 1e-6);
    // A size that fits is taken over unscaled: 500 of 1000 bytes is value 500 of maximum 1000.
    form_.ShowFile("kyv.s3db", 1000);
    form_.SetFileProgress(500);
    EXPECT_EQ(form_.Widgets().AddingFileCGauge->maximum(), 1000);
    EXPECT_EQ(form_.Widgets().AddingFileCGauge->value(), 500);
    EXPECT_EQ(form_.Widgets().AddingFileLabel->text(), "kyv.s3db");
}

// The dialog as the second of three files begins, saved as a picture when PEXIL_SCREENSHOT_DIR
// names a folder.
TEST_F(BackupDialog, ScreenshotMidBackup) {
    Responder().Answer(MessageButton::Ok);
    bool taken = false;
    form_.onProgress = [&](std::uint64_t) {
        if (taken || form_.Widgets().AddingFileLabel->text() != "kyv_second.s3db")
            return;
        taken = true;
        EXPECT_EQ(form_.windowTitle(), "Backup Progress");
        EXPECT_GT(form_.Widgets().AddingFileCGauge->value(), 0);
        EXPECT_LT(form_.Widgets().AddingFileCGauge->value(),
                  form_.Widgets().AddingFileCGauge->maximum());
        // With one of three equal files done and the second begun, the total lies between one
        // third and two thirds.
        EXPECT_GT(form_.Widgets().FullSizeCGauge->value(),
                  form_.Widgets().FullSizeCGauge->maximum() / 3);
        EXPECT_LT(form_.Widgets().FullSizeCGauge->value(),
                  form_.Widgets().FullSizeCGauge->maximum() * 2 / 3);
        const QImage image = form_.grab().toImage();
        // A failed ASSERT leaves only this callback, not the test; the backup would run on.
        ASSERT_FALSE(image.isNull());
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.save(QDir(folder).filePath("backup-progress.png")));
        }
    };
    EXPECT_TRUE(backup_.Backup(databases_, backups_));
    // Without this the test would pass even if the hook never met the second file and checked
    // nothing.
    EXPECT_TRUE(taken);
}

} // namespace
