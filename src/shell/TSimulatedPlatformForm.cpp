/*
 * Operates a simulated platform from the widgets of a tool window. The constructor copies the
 * platform's state into the widgets and only then connects the handlers, which carry each edit the
 * other way. A timer reads back what the last recording was and whether a loaded force table is
 * still waiting. The window also keeps itself above the main window or the topmost modal one, by
 * choosing its transient parent anew on its own events and on those of other windows, seen through
 * an application-wide filter.
 */
#include "shell/TSimulatedPlatformForm.h"

#include "ui_TSimulatedPlatformForm.h"

#include "classlib/Messages.h"
#include "simulator/SimulatedPlatform.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLocale>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using simulator::Movement;
using simulator::PersonModel;

// The order must match the items of MovementComboBox, because the item's index is used directly as
// an index here, both when the form is filled and in JumpChange.
constexpr Movement::Kind JumpKinds[] = {Movement::Kind::CounterMovementJump,
                                        Movement::Kind::SquatJump, Movement::Kind::DropJump};

// Height of a ballistic rise, v²/(2g). With g = 9.81, a take-off at 2.5 m/s gives 6.25 / 19.62 =
// 0.319 m, which the label shows as 31.9 cm.
double HeightForVelocity(double v) {
    return v * v / (2 * PersonModel::Gravity);
}

// With the locale's decimal separator, as the spin boxes beside the texts write theirs.
QString Number(double value, int decimals) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace

TSimulatedPlatformForm::TSimulatedPlatformForm(
    std::shared_ptr<simulator::SimulatedPlatform> platform, QWidget* owner)
    : QWidget(owner, Qt::Tool), ui_(std::make_unique<Ui::TSimulatedPlatformForm>()),
      platform_(std::move(platform)) {
    ui_->setupUi(this);
    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(RefreshIntervalMs);

    // The platform's present state, before the handlers are connected.
    ui_->MassSpinEdit->setValue(platform_->PersonMass());
    const auto jump = platform_->ChosenJump();
    // A kind that is not in the table leaves the combo box on its present item.
    for (int i = 0; i < int(std::size(JumpKinds)); ++i)
        if (JumpKinds[i] == jump.kind)
            ui_->MovementComboBox->setCurrentIndex(i);
    ui_->VelocitySpinEdit->setValue(PersonModel::VelocityForHeight(jump.height));
    // Metres become whole centimetres. Rounding matters, as 0.29 * 100 is slightly below 29 in
    // floating point and a plain cast would give 28.
    ui_->BoxHeightSpinEdit->setValue(int(std::lround(jump.boxHeight * 100)));
    ui_->SpeedSpinEdit->setValue(platform_->SpeedFactor());
    const simulator::Faults faults = platform_->CurrentFaults();
    ui_->UnpluggedCheckBox->setChecked(faults.unplugged);
    ui_->SilentCheckBox->setChecked(faults.silent);
    ui_->OpenFailsCheckBox->setChecked(faults.openFails != 0);
    ui_->CycleRefusedCheckBox->setChecked(faults.cycleRefused);
    ui_->EepromFailsCheckBox->setChecked(faults.eepromFails);
    ui_->StallCheckBox->setChecked(faults.stallAfterBlocks.has_value());
    if (faults.stallAfterBlocks)
        ui_->StallSpinEdit->setValue(int(*faults.stallAfterBlocks));
    // The first entry stands for all of adcFlags, since FaultsChange fills every entry with the
    // same value.
    ui_->NorefCheckBox->setChecked(faults.adcFlags[0] & 0x08);
    ui_->SshrtCheckBox->setChecked(faults.adcFlags[0] & 0x04);
    ui_->SopenCheckBox->setChecked(faults.adcFlags[0] & 0x02);
    ui_->HeightLabel->setText(Number(HeightForVelocity(ui_->VelocitySpinEdit->value()) * 100, 1) +
                              " cm");
    ui_->BoxHeightSpinEdit->setEnabled(jump.kind == Movement::Kind::DropJump);

    // Connecting earlier would let the first setValue call JumpChange or FaultsChange with
    // half-filled widgets and overwrite the platform's state. The direct refresh after it fills
    // the label without waiting for the first timeout.
    ConnectHandlers();
    RefreshTimerTimer();
    RefreshTimer->start();
    // Every window that appears or goes may change the window to stay above.
    qApp->installEventFilter(this);
}

TSimulatedPlatformForm::~TSimulatedPlatformForm() {
    // Ends the filtering before the members are destroyed, so that events sent during the teardown
    // no longer reach this object.
    qApp->removeEventFilter(this);
}

void TSimulatedPlatformForm::SetMainWindow(QWidget* main) {
    main_ = main;
    FollowTopWindow();
}

void TSimulatedPlatformForm::FollowTopWindow() {
    QWindow* own = windowHandle();
    if (!own)
        return; // again when it is shown
    QWindow* top = QGuiApplication::modalWindow();
    // Its own dialogs (a file dialog, a message) stay above it.
    if (top && (top == own || own->isAncestorOf(top, QWindow::IncludeTransients)))
        return;
    if (!top && main_)
        top = main_->windowHandle();
    if (top == own)
        return;
    // With neither a modal nor a main window, top is null and the transient parent is cleared. The
    // comparison avoids setting the same parent again on each event.
    if (own->transientParent() != top)
        own->setTransientParent(top);
}

bool TSimulatedPlatformForm::event(QEvent* event) {
    // Shown: before it reaches the screen, so that the window system keeps it above its window.
    // Blocked: a modal window has come up, to be transient for (and not blocked by).
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowBlocked)
        FollowTopWindow();
    // Clicked: on top, also where no window manager raises what is clicked.
    if (event->type() == QEvent::WindowActivate)
        raise();
    return QWidget::event(event);
}

bool TSimulatedPlatformForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of all objects in the application, so child widgets and
    // non-widgets are passed on first. This window is left out because event() handles its own.
    QWidget* other =
        watched != this && watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    if (!other || !other->isWindow())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Hide:
        FollowTopWindow(); // a modal window that goes has left the modal windows by now
        break;
    case QEvent::Show:
        // The zero timer runs once control is back in the event loop, after the showing has
        // finished. It is dropped if this form is destroyed before then.
        QTimer::singleShot(0, this, &TSimulatedPlatformForm::FollowTopWindow); // not yet
        break;
    case QEvent::WindowActivate:
        // Where no window manager raises what is clicked: a click into the main window leaves
        // this window above it, one into another window of the program (a test window, the
        // calibration wizard, a message) brings that one above this window.
        if (isVisible() && other == main_)
            raise();
        else if (isVisible() && other->frameGeometry().intersects(frameGeometry()))
            other->raise();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSimulatedPlatformForm::ConnectHandlers() {
    connect(ui_->MassSpinEdit, &QDoubleSpinBox::valueChanged, this,
            &TSimulatedPlatformForm::MassSpinEditChange);
    connect(ui_->MovementComboBox, &QComboBox::currentIndexChanged, this,
            &TSimulatedPlatformForm::JumpChange);
    connect(ui_->VelocitySpinEdit, &QDoubleSpinBox::valueChanged, this,
            &TSimulatedPlatformForm::JumpChange);
    connect(ui_->BoxHeightSpinEdit, &QSpinBox::valueChanged, this,
            &TSimulatedPlatformForm::JumpChange);
    connect(ui_->LoadTableButton, &QPushButton::clicked, this,
            &TSimulatedPlatformForm::LoadTableButtonClick);
    connect(ui_->SpeedSpinEdit, &QDoubleSpinBox::valueChanged, this,
            &TSimulatedPlatformForm::SpeedSpinEditChange);
    for (QCheckBox* box : {ui_->UnpluggedCheckBox, ui_->SilentCheckBox, ui_->OpenFailsCheckBox,
                           ui_->CycleRefusedCheckBox, ui_->EepromFailsCheckBox, ui_->StallCheckBox,
                           ui_->NorefCheckBox, ui_->SshrtCheckBox, ui_->SopenCheckBox})
        connect(box, &QCheckBox::toggled, this, &TSimulatedPlatformForm::FaultsChange);
    connect(ui_->StallSpinEdit, &QSpinBox::valueChanged, this,
            &TSimulatedPlatformForm::FaultsChange);
    connect(RefreshTimer, &QTimer::timeout, this, &TSimulatedPlatformForm::RefreshTimerTimer);
}

void TSimulatedPlatformForm::MassSpinEditChange() {
    platform_->SetPersonMass(ui_->MassSpinEdit->value());
}

// Rebuilds the whole jump from three widgets whichever of them changed, so that kind, height and
// box height reach the platform together.
void TSimulatedPlatformForm::JumpChange() {
    simulator::Director::ChosenJump jump;
    // The index is -1 while nothing is selected; max turns that into the first kind instead of
    // reading before the array.
    jump.kind = JumpKinds[std::max(0, ui_->MovementComboBox->currentIndex())];
    jump.height = HeightForVelocity(ui_->VelocitySpinEdit->value());
    jump.boxHeight = ui_->BoxHeightSpinEdit->value() / 100.0;
    platform_->SetChosenJump(jump);
    ui_->HeightLabel->setText(Number(jump.height * 100, 1) + " cm");
    ui_->BoxHeightSpinEdit->setEnabled(jump.kind == Movement::Kind::DropJump);
}

bool TSimulatedPlatformForm::LoadForceTable(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    // A file that cannot be opened and one that does not parse both end as an empty optional, and
    // so share the message below. Nothing is queued in either case.
    const auto points = in ? PersonModel::ParseForceTable(text.str()) : std::nullopt;
    if (!points) {
        classlib::ShowError("The file\n" + file +
                            "\nholds no force table (lines of time in s and force in N).");
        return false;
    }
    platform_->QueueMovement(PersonModel::ForceTable(*points));
    tablePoints_ = points->size();
    ui_->TableLabel->setText(QString("%1 points, for the next recording").arg(tablePoints_));
    return true;
}

void TSimulatedPlatformForm::LoadTableButtonClick() {
    const QString file = QFileDialog::getOpenFileName(this, "Force table", QString(),
                                                      "CSV files (*.csv *.txt);;All files (*)");
    // The name is empty when the dialog is cancelled, and the present table then stays as it is.
    if (!file.isEmpty())
        LoadForceTable(file.toStdString());
}

void TSimulatedPlatformForm::SpeedSpinEditChange() {
    platform_->SetSpeedFactor(ui_->SpeedSpinEdit->value());
}

void TSimulatedPlatformForm::FaultsChange() {
    platform_->SetUnplugged(ui_->UnpluggedCheckBox->isChecked());
    platform_->SetSilent(ui_->SilentCheckBox->isChecked());
    // Packs the three boxes into one value, with the same masks the constructor reads. Noref and
    // Sopen together give 0x08 | 0x02 = 0x0A.
    const uint8_t adc = uint8_t((ui_->NorefCheckBox->isChecked() ? 0x08 : 0) |
                                (ui_->SshrtCheckBox->isChecked() ? 0x04 : 0) |
                                (ui_->SopenCheckBox->isChecked() ? 0x02 : 0));
    const bool openFails = ui_->OpenFailsCheckBox->isChecked();
    const bool cycleRefused = ui_->CycleRefusedCheckBox->isChecked();
    const bool eepromFails = ui_->EepromFailsCheckBox->isChecked();
    // No value means no stall, which is different from a stall after 0 blocks.
    const std::optional<uint32_t> stall = ui_->StallCheckBox->isChecked()
                                              ? std::optional<uint32_t>(ui_->StallSpinEdit->value())
                                              : std::nullopt;
    // Changes the fault set in place, so fields not named here keep their values. The lambda
    // refers to locals of this method and must have run by the time ChangeFaults returns.
    platform_->ChangeFaults([&](simulator::Faults& f) {
        f.openFails = openFails ? simulator::Faults::Always : 0;
        f.cycleRefused = cycleRefused;
        f.eepromFails = eepromFails;
        f.stallAfterBlocks = stall;
        f.adcFlags.fill(adc);
    });
    ui_->StallSpinEdit->setEnabled(ui_->StallCheckBox->isChecked());
}

void TSimulatedPlatformForm::RefreshTimerTimer() {
    // A nonzero count marks a table that still waits. Once the queue is empty the label changes
    // and the count returns to 0, so the text is set once and not on every tick.
    if (tablePoints_ != 0 && platform_->QueuedMovements() == 0) {
        ui_->TableLabel->setText(QString("%1 points, played back").arg(tablePoints_));
        tablePoints_ = 0;
    }
    if (platform_->BlocksSent() == 0) {
        ui_->LastRecordingLabel->setText("Last recording: none yet");
        return;
    }
    const Movement movement = platform_->CurrentMovement();
    QString text =
        "Last recording: " + QString::fromStdString(Movement::KindName(movement.GetKind()));
    // Without a recorded jump only the kind is shown. Otherwise the first jump is given in display
    // units: 2.5 m/s, 0.319 m and 0.51 s read as 2.50 m/s, 31.9 cm and 510.0 ms.
    if (!movement.Truth().empty()) {
        const simulator::JumpTruth& truth = movement.Truth().front();
        text += QString(", take-off %1 m/s, height %2 cm, flight time %3 ms")
                    .arg(Number(truth.takeOffVelocity, 2))
                    .arg(Number(truth.heightByTakeOffVelocity * 100, 1))
                    .arg(Number(truth.flightTime * 1000, 1));
        if (movement.Truth().size() > 1)
            text += QString(" (first of %1 jumps)").arg(movement.Truth().size());
    }
    ui_->LastRecordingLabel->setText(text);
}
