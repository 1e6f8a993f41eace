/*
 * Shows the backup calibration from the settings beside the one on the platform, and swaps the two
 * on request. Each refresh runs in the same order: enable Restore, clear the lists, fill both
 * sides, then compare the sensor counts. The later steps can only disable the button again, so
 * that order decides whether a restore is offered. The restore writes to the platform before the
 * settings and tries to undo the first write when the second fails.
 */
#include "platform/windows/TRestoreCalibrationForm.h"

#include "classlib/QtText.h"
#include "ui_TRestoreCalibrationForm.h"

#include "classlib/BusyCursor.h"
#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "data/Settings.h"
#include "data/SettingsFailures.h"
#include "platform/Calibration.h"
#include "platform/KeptCalibration.h"
#include "platform/PlatformConnection.h"

#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

const char* const WriteFailed = "Failed to Save Calibration Data!";
// Shown when the settings refused the platform's calibration and the attempt to write the old
// record back failed as well.
const char* const RestoredCalibrationKept =
    "The platform's calibration could not be kept as the backup, and the platform could not be "
    "given it back: the platform keeps the restored calibration.";

QString Fixed(double value) {
    return QString::fromStdString(classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 7, 4));
}

using classlib::Q;

// The list becomes the item's parent and owner, so the pointer need not be kept.
void AddRow(QTreeWidget* list, const QStringList& texts) {
    new QTreeWidgetItem(list, texts);
}

// Serves both sides, so their rows stand in the same order and can be compared line by line; only
// the caption of the time differs.
void AddGeneral(QTreeWidget* list, const char* timeCaption, classlib::DateTime time, int weight,
                const std::string& calibratedBy, int sensors) {
    AddRow(list, {timeCaption, Q(classlib::DateTimeToString(time))});
    AddRow(list, {"Calibration Weight [gramm]", Q(classlib::IntToStr(weight))});
    AddRow(list, {"Calibrated by", Q(calibratedBy)});
    AddRow(list, {"Number of Sensors", Q(classlib::IntToStr(sensors))});
}

} // namespace

TRestoreCalibrationForm::TRestoreCalibrationForm(QWidget* owner)
    : TRestoreCalibrationForm(Settings::Instance(), owner) {}

// The settings are held by reference for as long as the window exists, so they must outlive it.
TRestoreCalibrationForm::TRestoreCalibrationForm(Settings& settings, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TRestoreCalibrationForm>()), settings_(settings) {
    ui_->setupUi(this);

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    for (QTreeWidget* list : {ui_->PreviousGeneralInfoListView, ui_->PresentGeneralInfoListView})
        list->setColumnWidth(0, 190);
    for (QTreeWidget* list : {ui_->PreviousSensorsListView, ui_->PresentSensorsListView}) {
        for (int column : {0, 1, 2})
            list->setColumnWidth(column, 58);
        list->setColumnWidth(3, 78);
        list->setColumnWidth(4, 92);
    }
    for (QTreeWidget* list : {ui_->PreviousGeneralInfoListView, ui_->PreviousSensorsListView,
                              ui_->PresentGeneralInfoListView, ui_->PresentSensorsListView}) {
        list->header()->setSectionsClickable(false);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setFocusPolicy(Qt::NoFocus);
    }

    connect(ui_->RestoreBitBtn, &QPushButton::clicked, this,
            &TRestoreCalibrationForm::RestoreBitBtnClick);
    connect(ui_->CloseBitBtn, &QPushButton::clicked, this,
            &TRestoreCalibrationForm::CloseBitBtnClick);
}

TRestoreCalibrationForm::~TRestoreCalibrationForm() = default;

void TRestoreCalibrationForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring and the first reading happen once; a later show event leaves the window's place and
    // contents alone.
    if (shown_)
        return;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // Queued so that the platform is read, and the window perhaps closed, from the event loop and
    // not in the middle of being shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!shown_ && !FormShow())
                done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
}

// Returns false when the platform cannot be initialised, and the queued call in showEvent then
// closes the window. Setting shown_ first keeps that call from running this a second time.
bool TRestoreCalibrationForm::FormShow() {
    shown_ = true;
    if (!InitializePlatform()) {
        classlib::ShowMessage("Unable to Get Platform Information from Device!");
        return false;
    }
    // The restore builds its new record from this one, and writes this one back if the settings
    // cannot be saved.
    record_ = PlatformRecord();
    // Enabled before the lists are filled, because the functions that follow only ever disable it;
    // enabling it afterwards would cancel their verdict.
    ui_->RestoreBitBtn->setEnabled(true);
    ClearLists();
    ShowPreviousCalibration();
    ShowPresentCalibration();
    CheckSensorCounts();
    return true;
}

void TRestoreCalibrationForm::CloseBitBtnClick() {
    done(QDialog::Rejected);
}

void TRestoreCalibrationForm::ClearLists() {
    for (QTreeWidget* list : {ui_->PreviousGeneralInfoListView, ui_->PreviousSensorsListView,
                              ui_->PresentGeneralInfoListView, ui_->PresentSensorsListView})
        list->clear();
}

void TRestoreCalibrationForm::ShowPreviousCalibration() {
    HDConnectionCtrl& connection = PlatformConnection();
    if (!connection.ReadDeviceInfo() || !connection.Identify()) {
        // No message here: ShowPresentCalibration runs next, makes the same two requests and
        // reports their failure.
        ui_->RestoreBitBtn->setEnabled(false);
        return;
    }
    settings_.Load();
    AddGeneral(ui_->PreviousGeneralInfoListView, "Calibrated",
               settings_.GetPreviousCalibrationTime(), settings_.GetPreviousCalibrationWeight(),
               settings_.GetCalibratedBy(), settings_.GetNumberOfSensors());
    // The count is kept as read for the comparison in CheckSensorCounts, while the clamp only
    // limits the rows: a count of -1 shows none but still compares as -1.
    backupSensors_ = settings_.GetNumberOfSensors();
    const int rows = std::clamp(backupSensors_, 0, KeptCalibration::Sensors);
    for (int i = 0; i < rows; ++i)
        AddRow(ui_->PreviousSensorsListView,
               {QString::number(i), QString::number(settings_.GetX(i)),
                QString::number(settings_.GetY(i)), Fixed(settings_.GetSlopeChannel(i)),
                Fixed(settings_.GetInterception(i)),
                Q(classlib::FloatToStr(settings_.GetZeroValue(i)))});
}

void TRestoreCalibrationForm::ShowPresentCalibration() {
    HDConnectionCtrl& connection = PlatformConnection();
    if (!connection.ReadDeviceInfo()) {
        classlib::ShowMessage("Not connected or something, anyway can't read eprom");
        ui_->RestoreBitBtn->setEnabled(false);
        return;
    }
    if (!connection.Identify()) {
        classlib::ShowMessage("Failure to Identify Device.\nPlease try to reset the Dozara device "
                              "and restart the program\n(Set_IDENT failed!)");
        ui_->RestoreBitBtn->setEnabled(false);
        return;
    }
    const CPlatformRecord& record = PlatformRecord();
    AddGeneral(ui_->PresentGeneralInfoListView, "Last Calibrated", record.CalibrationTime,
               record.CalibrationWeight, record.CalibratedByText(), record.SensorCount);
    // Kept unclamped, like the backup's count, so that two different counts are not made equal by
    // the limit on rows.
    presentSensors_ = record.SensorCount;
    const int rows = std::clamp(presentSensors_, 0, CPlatformRecord::SensorEntries);
    for (int i = 0; i < rows; ++i) {
        const CPlatformSensor& s = record.Sensors[size_t(i)];
        AddRow(ui_->PresentSensorsListView,
               {QString::number(i), QString::number(s.X), QString::number(s.Y), Fixed(s.Slope),
                Fixed(s.Intercept), QString::number(s.Zero)});
    }
}

// Runs after both sides have been shown, as they supply the counts. With 3 sensors in the backup
// and 4 on the platform, Restore is disabled and the warning appears; the label is hidden first
// because an earlier check may have left it visible.
void TRestoreCalibrationForm::CheckSensorCounts() {
    ui_->WarningLabel->hide();
    if (presentSensors_ != backupSensors_) {
        ui_->WarningLabel->setText(
            "Can't restore backup calibration. Number of sensors don't match.");
        ui_->WarningLabel->show();
        ui_->RestoreBitBtn->setEnabled(false);
    }
}

// Swaps two calibrations: with A on the platform and B in the settings, B is written to the
// platform and then A is saved to the settings. On success no message appears, and the refreshed
// lists show the exchange.
void TRestoreCalibrationForm::RestoreBitBtnClick() {
    {
        // The inner block limits the busy cursor to the transfer and the refresh; it is gone
        // before the sensor counts are checked.
        const classlib::BusyCursor busy;
        ui_->RestoreBitBtn->setEnabled(false);
        ui_->CloseBitBtn->setEnabled(false);

        // The platform's calibration becomes the backup, the backup the platform's.
        const KeptCalibration present =
            KeptCalibration::FromRecord(record_, CPlatformRecord::SensorEntries);
        // Taken before anything is written, since saving the platform's calibration overwrites
        // these settings, and this copy is then needed to put them back.
        const KeptCalibration backup = KeptCalibration::FromSettings(settings_);
        // Starts as a copy, so whatever the lines below do not replace, such as the sensor count,
        // stays the platform's own.
        CPlatformRecord restored = record_;
        restored.CalibrationTime = backup.time;
        restored.CalibrationWeight = backup.weight;
        restored.SetCalibratedBy(Calibration::CutText(backup.calibratedBy));
        // Copies each entry of the record and not just the sensors in use, matching the full set
        // taken from record_ above.
        for (int i = 0; i < CPlatformRecord::SensorEntries; ++i) {
            CPlatformSensor& s = restored.Sensors[size_t(i)];
            s.X = int16_t(backup.x[size_t(i)]);
            s.Y = int16_t(backup.y[size_t(i)]);
            s.Slope = backup.slopes[size_t(i)];
            s.Intercept = backup.intercepts[size_t(i)];
            s.Zero = Calibration::ZeroValueOf(backup.zeroValues[size_t(i)]);
        }
        // The platform first: a failed write leaves it as it was and the settings untouched.
        HDConnectionCtrl& connection = PlatformConnection();
        // Lives to the end of the block, so it spans both saves and the loading of the settings
        // during the refresh; a failed save is reported by the messages below.
        const SettingsFailuresToldByCaller tellsItself;
        if (!connection.WritePlatformRecord(restored)) {
            classlib::ShowMessage(WriteFailed);
        } else if (!present.SaveTo(settings_)) {
            // The settings cannot take the platform's calibration: it goes back to the platform
            // and the settings keep their backup.
            const bool putBack = connection.WritePlatformRecord(record_);
            backup.SaveTo(settings_);
            // After a successful write-back the platform holds its old calibration again, so the
            // plain failure message fits; otherwise the user must learn that the platform now has
            // the restored one.
            classlib::ShowMessage(putBack ? WriteFailed : RestoredCalibrationKept);
        }

        // Reads the platform's state again after success and failure alike. After a successful
        // restore record_ holds the restored calibration, so another click swaps the two back.
        if (InitializePlatform())
            record_ = PlatformRecord();
        // Comes before the refresh for the same reason as in FormShow: a failed reading or unequal
        // counts must be able to disable Restore again.
        ui_->RestoreBitBtn->setEnabled(true);
        ui_->CloseBitBtn->setEnabled(true);
        ClearLists();
        ShowPreviousCalibration();
        ShowPresentCalibration();
    }
    CheckSensorCounts();
}
