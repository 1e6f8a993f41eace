/*
 * Runs one zero measurement of the platform as a chain of callbacks and timers. A click on Start
 * reads the record into record_, sets up sampling, pre-calibrates and starts an acquisition; the
 * connection's done callback then brings the samples to ZeroMeasured, which checks the means, puts
 * them into record_ and writes the record. When one of the setup steps fails, Reconnect opens the
 * platform anew and repeats what that step needs. A separate timer ends an acquisition that never
 * reports back. Endings go through Close, which stops both timers before the dialog returns its
 * result.
 */
#include "platform/windows/TZeroMeasurementForm.h"

#include "ui_TZeroMeasurementForm.h"

#include "classlib/Event.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "platform/CalibrationCheck.h"
#include "platform/PlatformConnection.h"
#include "platform/SensorMeans.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int SetupFailedText = 10336;
constexpr int NotConnectedText = 10306;
constexpr int PrecalibrationFailedText = 10337;
constexpr int MeasurementFailedText = 10338;
constexpr int ReconnectPauseMs = 1000;
// Appended to the text of the sensor's problem, hence the leading line break; the record has not
// been touched when it is shown.
const char* const MeasureAgain = "\nThe platform keeps its previous zero values. Make sure that "
                                 "nothing is on the platform and click 'Start' to measure again.";
// These two endings follow the failure text once a write was tried: the first when the old record
// is still or again in the platform, the second when putting it back failed too.
const char* const PreviousKept = "\n\nThe platform keeps its previous values.";
const char* const PreviousLost =
    "\n\nThe platform's record could not be put back as it was: connect the platform and "
    "measure the zero values again.";

// The unloaded platform seen from above and in front: the plate on its four sensors.
QPixmap PlatformPicture() {
    // Painted back to front: the front faces, then the top over their shared edge, then the feet.
    // The front repeats the top's corners (18,48), (34,66) and (86,54) and closes 8 to 9 pixels
    // lower, so moving a corner of one path means moving it in the other.
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath top;
    top.moveTo(18, 48);
    top.lineTo(66, 38);
    top.lineTo(86, 54);
    top.lineTo(34, 66);
    top.closeSubpath();
    QPainterPath front;
    front.moveTo(18, 48);
    front.lineTo(34, 66);
    front.lineTo(86, 54);
    front.lineTo(86, 62);
    front.lineTo(34, 75);
    front.lineTo(18, 56);
    front.closeSubpath();
    painter.setPen(QPen(QColor(70, 70, 70), 1.2));
    painter.fillPath(front, QColor(120, 125, 135));
    painter.drawPath(front);
    painter.fillPath(top, QColor(190, 196, 206));
    painter.drawPath(top);
    painter.setBrush(QColor(60, 60, 60));
    for (const QPointF foot : {QPointF(22, 58), QPointF(36, 77), QPointF(83, 64)})
        painter.drawEllipse(foot, 3, 2);
    // Nothing on it: the zero to be measured.
    painter.setPen(QPen(QColor(20, 150, 40), 3));
    painter.setBrush(Qt::NoBrush);
    // The ellipse ends at y = 34, above the plate's highest corner at y = 38, so it floats clear
    // of the plate.
    painter.drawEllipse(QPointF(52, 22), 9, 12);
    return pixmap;
}

} // namespace

TZeroMeasurementForm::TZeroMeasurementForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TZeroMeasurementForm>()) {
    ui_->setupUi(this);
    ZeroTimer = new QTimer(this);
    // Steps of 100 every 100 ms take the bar to its 1900 in 1.9 s, just before the 2000 ms
    // measurement ends.
    ZeroTimer->setInterval(100);
    MeasurementTimer = new QTimer(this);
    MeasurementTimer->setSingleShot(true);
    // 2000 + 5000 = 7000 ms after the start of the acquisition.
    MeasurementTimer->setInterval(int(MeasurementMs) + MeasurementGraceMs);

    // Single border, system menu only, stays on top; centred on the owner by Qt.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    ui_->HelpImage->setPixmap(PlatformPicture());

    ConnectHandlers();
    // The connection is shared by the whole process, so this window replaces its callbacks before
    // any measurement of its own.
    RegisterIgnoringCallbacks();
}

TZeroMeasurementForm::~TZeroMeasurementForm() {
    // Callbacks are cleared only while there is a connection to clear them on. The done callback
    // holds a bare pointer to this window and must not outlive it.
    if (PlatformConnectionExists())
        ClearCallbacks();
}

void TZeroMeasurementForm::ConnectHandlers() {
    connect(ui_->OKButton, &QPushButton::clicked, this, &TZeroMeasurementForm::OKButtonClick);
    connect(ui_->CancelButton, &QPushButton::clicked, this,
            &TZeroMeasurementForm::CancelButtonClick);
    connect(ZeroTimer, &QTimer::timeout, this, &TZeroMeasurementForm::ZeroTimerTimer);
    connect(MeasurementTimer, &QTimer::timeout, this, &TZeroMeasurementForm::MeasurementTimerTimer);
}

void TZeroMeasurementForm::RegisterIgnoringCallbacks() {
    HDConnectionCtrl& connection = PlatformConnection();
    connection.SetBlockCallback({});
    connection.SetDoneCallback([](HDConnectionData&) { IgnoreEvent(); });
    connection.SetFirstBlockCallback(&TZeroMeasurementForm::IgnoreEvent);
}

void TZeroMeasurementForm::ClearCallbacks() {
    HDConnectionCtrl& connection = PlatformConnection();
    connection.SetBlockCallback({});
    connection.SetDoneCallback({});
    connection.SetFirstBlockCallback({});
}

void TZeroMeasurementForm::reject() {
    // Start disables the Cancel button, so Escape and the close box do nothing during a
    // measurement. Close calls done() directly and therefore still works then.
    if (ui_->CancelButton->isEnabled())
        CancelButtonClick();
}

void TZeroMeasurementForm::CancelButtonClick() {
    ClearCallbacks();
    Close(QDialog::Rejected);
}

void TZeroMeasurementForm::ZeroTimerTimer() {
    if (ui_->ProgressBar->value() < ProgressMaximum)
        ui_->ProgressBar->setValue(std::min(ProgressMaximum, ui_->ProgressBar->value() + 100));
}

bool TZeroMeasurementForm::SetupZeroSampling() {
    // The mask is built from record_.SensorCount, so the record must have been read first. An
    // empty mask counts as a failed setup. At 1200 samples per second, 2000 ms give about 2400
    // samples of each sensor.
    const uint8_t mask = AllSensorsMask(record_.SensorCount);
    if (mask == 0)
        return false;
    return PlatformConnection().SetupSampling(1200, mask, 0, 0);
}

void TZeroMeasurementForm::OKButtonClick() {
    HDConnectionCtrl& connection = PlatformConnection();
    // The order matters: sampling is set up only after a successful read, because it uses the
    // sensor count just read. If either fails, Reconnect repeats both.
    if (!connection.ReadPlatformRecord(record_) || !SetupZeroSampling()) {
        if (!Reconnect(SetUpSampling | Precalibrate)) {
            Fail(classlib::LoadStr(SetupFailedText) + "\n\n" + classlib::LoadStr(NotConnectedText));
            return;
        }
    }
    ui_->OKButton->setEnabled(false);
    ui_->CancelButton->setEnabled(false);
    StartZeroMeasurement();
}

void TZeroMeasurementForm::StartZeroMeasurement() {
    // A successful Reconnect has already pre-calibrated, so the measurement can follow at once.
    if (!PlatformConnection().PrecalibrateZero() && !Reconnect(SetUpSampling | Precalibrate)) {
        Fail(classlib::LoadStr(PrecalibrationFailedText));
        return;
    }
    ZeroTimer->start();
    // The steps add up to 1 + 2 + 4 = 7: this Reconnect starts the measurement itself, and nothing
    // is left to start afterwards.
    if (!StartMeasurement() && !Reconnect(SetUpSampling | Precalibrate | Measure)) {
        Fail(classlib::LoadStr(MeasurementFailedText));
        return;
    }
    // The hourglass until the measurement ends, whichever way it ends.
    busy_.emplace();
}

bool TZeroMeasurementForm::StartMeasurement() {
    HDConnectionCtrl& connection = PlatformConnection();
    // Registered before Acquire so that the end of the acquisition cannot be missed; taken back
    // when Acquire refuses, as no measurement is then running.
    connection.SetDoneCallback(
        [this](HDConnectionData& acquisition) { ZeroMeasured(acquisition); });
    if (!connection.Acquire(MeasurementMs)) {
        connection.SetDoneCallback({});
        return false;
    }
    MeasurementTimer->start();
    return true;
}

void TZeroMeasurementForm::ZeroMeasured(HDConnectionData& acquisition) {
    // The measurement has ended in time, so the give-up timer must not fire during the checks and
    // the write below.
    MeasurementTimer->stop();
    HDConnectionCtrl& connection = PlatformConnection();
    connection.SetDoneCallback({});
    // Every stored sample counts: the integer part of each sensor's mean.
    const auto means = SensorMeans(acquisition, record_.SensorCount);
    if (!means) {
        Fail(classlib::LoadStr(MeasurementFailedText));
        return;
    }
    // The count comes from the platform's record; clamping keeps the loops within the channels the
    // connection can deliver.
    const int sensors = std::clamp<int>(record_.SensorCount, 0, HDConnectionData::MaxChannels);
    // Zero values that cannot come from this platform are not written: the user measures again.
    for (int i = 0; i < sensors; ++i) {
        // All sensors are checked before the first one is changed, so a problem with the last
        // sensor still leaves record_ entirely as it was.
        if (const auto problem = calibration_check::ZeroProblem(i, (*means)[size_t(i)],
                                                                record_.Sensors[size_t(i)].Zero)) {
            MeasureAgainAfter(*problem + MeasureAgain);
            return;
        }
    }
    // Kept for undoing both record_ and, after a broken write, the platform itself.
    const CPlatformRecord previous = record_;
    bool unplaced = false;
    for (int i = 0; i < sensors; ++i) {
        CPlatformSensor& sensor = record_.Sensors[size_t(i)];
        sensor.Zero = uint16_t((*means)[size_t(i)]);
        // A sensor at X = 0 and Y = 0 counts as not placed; one such sensor is enough to skip the
        // write for the whole record.
        if (sensor.X == 0 && sensor.Y == 0)
            unplaced = true;
    }
    // A record whose sensors are not placed is never overwritten.
    bool previousKept = true;
    // With an unplaced sensor the write is not tried and the window still closes with OK; the new
    // zeros are then only in record_.
    if (unplaced || connection.WritePlatformRecord(record_.ToBytes(), previousKept)) {
        Close(QDialog::Accepted);
        return;
    }
    // Record() must not show zeros that the platform did not take.
    record_ = previous;
    const std::string failed = classlib::LoadStr(MeasurementFailedText);
    if (previousKept) {
        Fail(failed + PreviousKept);
        return;
    }
    // The link went part-way through the write: the previous record goes back once the
    // platform is there again, after the reader's call that brought the measurement has ended.
    QTimer::singleShot(0, this, [this, previous, failed] {
        // Runs from the event loop with its own copies of the record and the text. The buttons
        // stay disabled until then, so the user cannot close the window in between.
        Fail(failed + (RestorePlatformRecord(previous) ? PreviousKept : PreviousLost));
    });
}

void TZeroMeasurementForm::MeasureAgainAfter(const std::string& message) {
    busy_.reset();
    ZeroTimer->stop();
    ui_->ProgressBar->setValue(0);
    // Late events of the finished acquisition are ignored while the message is up; the next Start
    // registers ZeroMeasured again.
    RegisterIgnoringCallbacks();
    classlib::ShowMessage(message);
    ui_->OKButton->setEnabled(true);
    ui_->CancelButton->setEnabled(true);
}

void TZeroMeasurementForm::MeasurementTimerTimer() {
    // The platform has sent nothing that ends the measurement: stop it and give up.
    HDConnectionCtrl& connection = PlatformConnection();
    // Cleared before the stop, so that a done event caused by stopping cannot start an evaluation
    // of the incomplete samples.
    connection.SetDoneCallback({});
    connection.StopAcquisition();
    Fail(classlib::LoadStr(MeasurementFailedText));
}

bool TZeroMeasurementForm::Reconnect(unsigned steps) {
    classlib::BusyCursor busy;
    HDConnectionCtrl& connection = PlatformConnection();
    if (!OpenAndIdentifyPlatform())
        return false;
    // Must come before the Measure step, which puts ZeroMeasured in place of the ignoring done
    // callback.
    RegisterIgnoringCallbacks();
    if (!connection.ReadPlatformRecord(record_))
        return false;
    classlib::Sleep(ReconnectPauseMs);
    if ((steps & SetUpSampling) && !SetupZeroSampling())
        return false;
    if ((steps & Precalibrate) && !connection.PrecalibrateZero())
        return false;
    if ((steps & Measure) && !StartMeasurement())
        return false;
    return true;
}

void TZeroMeasurementForm::Fail(const std::string& message) {
    busy_.reset();
    // Timer and callback are silenced before the message, so that neither can end the measurement
    // a second time while the user reads it.
    MeasurementTimer->stop();
    PlatformConnection().SetDoneCallback({});
    classlib::ShowMessage(message);
    Close(QDialog::Rejected);
}

void TZeroMeasurementForm::Close(int result) {
    busy_.reset();
    ZeroTimer->stop();
    MeasurementTimer->stop();
    done(result);
}
