/*
 * Drives the restore window against a simulated platform and a settings file, then compares what
 * the window shows with what both stores hold. A typical test gives the platform one calibration
 * and the settings another, opens the window, takes byte snapshots of both sides and presses
 * Restore. Success swaps the two calibrations; most failures must leave both sides as they were.
 * Faults are set after the window has opened, so that they hit the restore and not the loading,
 * and the answer to an expected message is queued before the click that raises it.
 */
#include "platform/windows/TRestoreCalibrationForm.h"
#include "ui_TRestoreCalibrationForm.h"

#include "CalibrationWindowFixture.h"

#include "classlib/DateTime.h"
#include "classlib/NumberText.h"
#include "platform/KeptCalibration.h"
#include "platform/PlatformConnection.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace calibration_testing;

// Compared with the label's whole text, so a change of wording or punctuation in the window has to
// be made here too.
const char* const Mismatch = "Can't restore backup calibration. Number of sensors don't match.";

class RestoreWindowTest : public CalibrationWindowTest {
protected:
    // The platform's record with a time the settings file's text holds exactly, and a backup of
    // `sensors` sensors in the settings file.
    void Prepare(int sensors = 4, int weight = 40000, const std::string& by = "Backup person") {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void.
        ASSERT_TRUE(InitializePlatform());
        CPlatformRecord record = PlatformRecord();
        record.CalibrationTime = 45000.5;
        ASSERT_TRUE(PlatformConnection().WritePlatformRecord(record));
        platformRecord = record;
        KeptCalibration backup;
        // All four channels are filled whatever `sensors` says; only numberOfSensors below carries
        // the count. The values differ by channel, so a mixed-up channel shows: channel 1 gets
        // intercept -641.25, zero value 30111, x 101 and y -201.
        for (int i = 0; i < 4; ++i) {
            backup.slopes[size_t(i)] = 0.0213f + 0.0007f * float(i);
            backup.intercepts[size_t(i)] = -640.25f - float(i);
            backup.zeroValues[size_t(i)] = 30100.0f + float(i * 11);
            backup.x[size_t(i)] = 100 + i;
            backup.y[size_t(i)] = -200 - i;
        }
        backup.calibratedBy = by;
        backup.weight = weight;
        backup.numberOfSensors = sensors;
        // Differs from the platform's 45000.5, so the time alone tells which calibration a side
        // holds. A quarter is exact in binary, which lets the tests compare it with EXPECT_EQ.
        backup.time = 44000.25;
        ASSERT_TRUE(backup.SaveTo(*settings));
        kept = backup;
        platform->Recorder().Clear();
    }
    std::unique_ptr<TRestoreCalibrationForm> Open() {
        auto form = std::make_unique<TRestoreCalibrationForm>(*settings, nullptr);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(form->FormShow());
        return form;
    }
    // topLevelItem gives null for a row that does not exist; the marker text then makes the
    // comparison fail readably instead of crashing the test.
    static QString Cell(QTreeWidget* list, int row, int column) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        return item ? item->text(column) : QString("<no row>");
    }

    // Both copies stay as Prepare made them. After one restore they are therefore the expected
    // values of the opposite side: `kept` for the platform, `platformRecord` for the settings.
    CPlatformRecord platformRecord;
    KeptCalibration kept;
};

TEST_F(RestoreWindowTest, ShowsBothCalibrations) {
    Prepare();
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Restore Previous Calibration");
    EXPECT_EQ(form->Widgets().PreviousGroupBox->title(),
              "Backup Calibration made on this computer");
    EXPECT_EQ(form->Widgets().PresentGroupBox->title(), "Present Calibration");
    EXPECT_EQ(form->Widgets().Label1->text(), "General Information");
    EXPECT_EQ(form->Widgets().Label3->text(), "Sensors");
    const QStringList sensorColumns = {"Channel", "X [mm]",    "Y [mm]",
                                       "Slope",   "Intercept", "Zero Value"};
    for (QTreeWidget* list :
         {form->Widgets().PreviousSensorsListView, form->Widgets().PresentSensorsListView})
        for (int c = 0; c < sensorColumns.size(); ++c)
            EXPECT_EQ(list->headerItem()->text(c), sensorColumns[c]);

    QTreeWidget* general = form->Widgets().PreviousGeneralInfoListView;
    EXPECT_EQ(Cell(general, 0, 0), "Calibrated");
    EXPECT_EQ(Cell(general, 0, 1).toStdString(), classlib::DateTimeToString(44000.25));
    EXPECT_EQ(Cell(general, 1, 0), "Calibration Weight [gramm]");
    EXPECT_EQ(Cell(general, 1, 1), "40000");
    EXPECT_EQ(Cell(general, 2, 1), "Backup person");
    EXPECT_EQ(Cell(general, 3, 0), "Number of Sensors");
    EXPECT_EQ(Cell(general, 3, 1), "4");
    EXPECT_EQ(form->Widgets().PreviousSensorsListView->topLevelItemCount(), 4);
    // Channels are numbered from 0, so the second row shows "1".
    EXPECT_EQ(Cell(form->Widgets().PreviousSensorsListView, 1, 0), "1");
    EXPECT_EQ(Cell(form->Widgets().PreviousSensorsListView, 1, 1), "101");
    EXPECT_EQ(Cell(form->Widgets().PreviousSensorsListView, 1, 2), "-201");
    EXPECT_EQ(Cell(form->Widgets().PreviousSensorsListView, 1, 4).toStdString(),
              classlib::FloatToStrF(kept.intercepts[1], classlib::FloatFormat::Fixed, 7, 4));
    EXPECT_EQ(Cell(form->Widgets().PreviousSensorsListView, 1, 5), "30111");

    QTreeWidget* present = form->Widgets().PresentGeneralInfoListView;
    EXPECT_EQ(Cell(present, 0, 0), "Last Calibrated");
    EXPECT_EQ(Cell(present, 0, 1).toStdString(), classlib::DateTimeToString(45000.5));
    EXPECT_EQ(Cell(present, 1, 1), QString::number(platformRecord.CalibrationWeight));
    EXPECT_EQ(Cell(present, 2, 1).toStdString(), platformRecord.CalibratedByText());
    EXPECT_EQ(form->Widgets().PresentSensorsListView->topLevelItemCount(), 4);
    EXPECT_EQ(Cell(form->Widgets().PresentSensorsListView, 3, 5),
              QString::number(platformRecord.Sensors[3].Zero));
    EXPECT_TRUE(form->Widgets().RestoreBitBtn->isEnabled());
    // isHidden tells the label's own state, while isVisible would also depend on whether the
    // window is on the screen.
    EXPECT_TRUE(form->Widgets().WarningLabel->isHidden());
}

TEST_F(RestoreWindowTest, RestoringTwiceBringsBothSidesBack) {
    Prepare();
    // Taken after Prepare and before the first press, as the state that the second press has to
    // bring back byte for byte.
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    auto form = Open();
    form->RestoreBitBtnClick();
    EXPECT_TRUE(Shown().empty());

    // The platform has the backup, the settings the platform's former calibration.
    const CPlatformRecord restored = Stored();
    EXPECT_EQ(restored.CalibrationTime, 44000.25);
    EXPECT_EQ(restored.CalibrationWeight, 40000);
    EXPECT_EQ(restored.CalibratedByText(), "Backup person");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(restored.Sensors[size_t(i)].Slope, kept.slopes[size_t(i)]) << i;
        // The zero values are whole numbers from 30100 to 30133, so the cast to 16 bits loses
        // nothing.
        EXPECT_EQ(restored.Sensors[size_t(i)].Zero, uint16_t(kept.zeroValues[size_t(i)])) << i;
        EXPECT_EQ(restored.Sensors[size_t(i)].X, kept.x[size_t(i)]) << i;
        EXPECT_EQ(settings->GetSlopeChannel(i), platformRecord.Sensors[size_t(i)].Slope) << i;
    }
    // The platform's name is not part of the calibration and must survive the exchange.
    EXPECT_EQ(restored.NameText(), platformRecord.NameText());
    EXPECT_EQ(settings->GetCalibratedBy(), platformRecord.CalibratedByText());
    // The lists have to follow the restore without the window being opened again.
    EXPECT_EQ(Cell(form->Widgets().PresentGeneralInfoListView, 2, 1), "Backup person");
    EXPECT_TRUE(form->Widgets().RestoreBitBtn->isEnabled());
    EXPECT_TRUE(form->Widgets().CloseBitBtn->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    form->RestoreBitBtnClick();
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(SettingsBytes(), file);
}

TEST_F(RestoreWindowTest, ALongBackupNameIsCutToFifteenBytes) {
    // Twenty letters go in; the first fifteen, up to "o", reach the platform's record.
    Prepare(4, 20000, "abcdefghijklmnopqrst");
    auto form = Open();
    form->RestoreBitBtnClick();
    EXPECT_EQ(Stored().CalibratedByText(), "abcdefghijklmno");
}

TEST_F(RestoreWindowTest, SensorCountsThatDifferForbidTheRestore) {
    struct CountCase {
        int backupSensors;
        bool prepare; // false: no backup on this computer at all
    };
    // The case without a backup has to come first, because Prepare leaves one in the settings that
    // both rounds share. Its count is then 0, and neither 0 nor 3 matches the platform's four
    // sensors.
    for (const CountCase c : {CountCase{0, false}, CountCase{3, true}}) {
        SCOPED_TRACE(c.backupSensors);
        if (c.prepare)
            Prepare(c.backupSensors);
        auto form = Open();
        EXPECT_FALSE(form->Widgets().WarningLabel->isHidden());
        EXPECT_EQ(form->Widgets().WarningLabel->text(), Mismatch);
        EXPECT_TRUE(form->Widgets().WarningLabel->font().bold());
        EXPECT_FALSE(form->Widgets().RestoreBitBtn->isEnabled());
        EXPECT_EQ(form->Widgets().PreviousSensorsListView->topLevelItemCount(), c.backupSensors);
    }
}

TEST_F(RestoreWindowTest, AFailedMemoryPieceChangesNeitherSide) {
    Prepare();
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    auto form = Open();
    // Address 0x48 is byte 72, inside the record and not at its start, so the failure comes part
    // of the way through.
    platform->ChangeFaults([](simulator::Faults& f) { f.failedMemoryAddress = 0x48; });
    Answer(MessageButton::Ok);
    form->RestoreBitBtnClick();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Failed to Save Calibration Data!"});
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(SettingsBytes(), file);
    // The settings object is checked besides the file, since it could have changed without being
    // saved.
    EXPECT_EQ(settings->GetCalibratedBy(), "Backup person");
}

TEST_F(RestoreWindowTest, AnUnwritableSettingsFileChangesNeitherSide) {
    Prepare();
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    auto form = Open();
    BlockSettingsFile();
    Answer(MessageButton::Ok);
    form->RestoreBitBtnClick();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Failed to Save Calibration Data!"});
    // The platform is written before the settings, so it had already taken the backup when the
    // file refused. Equal bytes mean that its former calibration was written back.
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(settings->GetCalibratedBy(), "Backup person");
    EXPECT_EQ(settings->GetSlopeChannel(2), kept.slopes[2]);
    EXPECT_EQ(settings->GetPreviousCalibrationTime(), 44000.25);
    UnblockSettingsFile(file);
}

// The settings cannot take the platform's calibration and the platform then refuses it back:
// the user is told that the platform keeps the restored calibration, and the settings keep
// their backup.
TEST_F(RestoreWindowTest, APlatformThatRefusesItsCalibrationBackKeepsTheRestoredOne) {
    Prepare();
    const auto memory = MemoryBytes();
    const std::string file = SettingsBytes();
    auto form = Open();
    BlockSettingsFile();
    platform->ChangeFaults([](simulator::Faults& f) {
        simulator::ReplyFault refused;
        refused.code = WriteMemoryCode;
        refused.times = simulator::ReplyFault::Always;
        // The first 16 write commands pass, one for each piece of the restored record; the
        // refusals begin with the attempt to put the former record back.
        refused.spare = 16;
        f.replies.push_back(refused);
    });
    Answer(MessageButton::Ok);
    form->RestoreBitBtnClick();
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "The platform's calibration could not be kept as the backup, and the "
                           "platform could not be given it back: the platform keeps the restored "
                           "calibration."});
    // Unlike in the other failures the memory has changed: both sides now hold the backup
    // calibration.
    EXPECT_NE(MemoryBytes(), memory);
    EXPECT_EQ(Stored().CalibratedByText(), "Backup person");
    EXPECT_EQ(Stored().Sensors[2].Slope, kept.slopes[2]);
    EXPECT_EQ(settings->GetCalibratedBy(), "Backup person");
    platform->ChangeFaults([](simulator::Faults& f) { f.replies.clear(); });
    UnblockSettingsFile(file);
}

TEST_F(RestoreWindowTest, NoPlatformGivesOneMessage) {
    platform->SetUnplugged(true);
    Answer(MessageButton::Ok);
    // Built directly because Open expects FormShow to succeed, and here it must return false after
    // a single message.
    TRestoreCalibrationForm form(*settings, nullptr);
    EXPECT_FALSE(form.FormShow());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Unable to Get Platform Information from Device!"});
}

TEST_F(RestoreWindowTest, Screenshot) {
#if defined(__SANITIZE_THREAD__)
    // GTEST_SKIP returns from the test, so nothing below it runs in a thread sanitizer build.
    GTEST_SKIP() << "Qt's painting threads are not instrumented for the thread sanitizer";
#endif
    Prepare();
    auto form = Open();
    Screenshot(*form, "restore-calibration-window.png");
}

} // namespace
