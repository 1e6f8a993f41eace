/*
 * Shows a backup's progress in a modal dialog, with one gauge for the current file and one for the
 * whole. ShowFile and SetFullMaximum come before the progress calls of their gauge, since they set
 * the scale that progress is divided by. The user's ways out only call onCancel_; the dialog ends
 * when EndModal is called.
 */
#include "data/windows/TBackupZipForm.h"

#include "ui_TBackupZipForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// The gauges in blue.
constexpr const char* kGaugeStyle =
    "QProgressBar { border: 1px solid #7a7a7a; background: white; text-align: center; }"
    "QProgressBar::chunk { background-color: #5b8def; }";

} // namespace

void TBackupZipForm::Gauge::SetMaximum(std::uint64_t bytes) {
    // Progress bars count in int, so large sizes are scaled down: 5,000,000,000 bytes give scale 3
    // and a maximum of 1,666,666,666. The added 1 also keeps the divisor above 0 for small sizes.
    scale = bytes / std::uint64_t(INT_MAX) + 1;
    bar->setRange(0, int(bytes / scale));
    bar->setValue(0);
}

void TBackupZipForm::Gauge::SetValue(std::uint64_t bytes) const {
    // Capped, because QProgressBar ignores a value beyond its range and would stop short of full.
    bar->setValue(int(std::min<std::uint64_t>(bytes / scale, std::uint64_t(bar->maximum()))));
}

TBackupZipForm::TBackupZipForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TBackupZipForm>()) {
    ui_->setupUi(this);
    for (QProgressBar* bar : {ui_->AddingFileCGauge, ui_->FullSizeCGauge})
        bar->setStyleSheet(kGaugeStyle);
    file_.bar = ui_->AddingFileCGauge;
    full_.bar = ui_->FullSizeCGauge;
    // A dialog border: no minimise or maximise box, not resizable.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui_->Button1, &QPushButton::clicked, this, &TBackupZipForm::Button1Click);
}

TBackupZipForm::~TBackupZipForm() = default;

void TBackupZipForm::SetFullMaximum(std::uint64_t bytes) {
    full_.SetMaximum(bytes);
}

void TBackupZipForm::ShowFile(const std::string& name, std::uint64_t length) {
    file_.SetMaximum(length);
    ui_->AddingFileLabel->setText(QString::fromStdString(name));
}

void TBackupZipForm::SetFileProgress(std::uint64_t written) {
    file_.SetValue(written);
}

void TBackupZipForm::SetFullProgress(std::uint64_t written) {
    full_.SetValue(written);
}

bool TBackupZipForm::ShowModal() {
    ending_ = false;
    return exec() == QDialog::Accepted;
}

void TBackupZipForm::EndModal(bool ok) {
    // Set before done, so that closeEvent and reject let through whatever it sets off.
    ending_ = true;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TBackupZipForm::Button1Click() {
    if (onCancel_)
        onCancel_();
}

void TBackupZipForm::closeEvent(QCloseEvent* event) {
    if (ending_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Button1Click();
}

// Escape arrives here rather than in closeEvent, and is likewise taken as a press of the button
// until EndModal has been called.
void TBackupZipForm::reject() {
    if (ending_)
        QDialog::reject();
    else
        Button1Click();
}
