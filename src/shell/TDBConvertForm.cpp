/*
 * Runs a dialog that first takes the import options and later shows the import's progress. Click
 * handlers keep the two boxes consistent, and Convert only accepts the dialog; the work is done by
 * the caller, which reports back through the three status methods. Label and bar are repainted
 * directly, so they change even if the caller does not return to the event loop between steps.
 */
#include "shell/TDBConvertForm.h"

#include "ui_TDBConvertForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TDBConvertForm::TDBConvertForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TDBConvertForm>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    connect(ui_->ConvertButton, &QPushButton::clicked, this, &TDBConvertForm::ConvertButtonClick);
    connect(ui_->GroupsCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::GroupsCheckBoxClick);
    connect(ui_->OtherCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::OtherCheckBoxClick);
}

TDBConvertForm::~TDBConvertForm() = default;

void TDBConvertForm::ShowConversionStatus(const std::string& text) {
    ui_->ProgressLabel->setText(QString::fromStdString(text));
    ui_->ProgressLabel->repaint();
}

void TDBConvertForm::ShowConversionProgress(int position, int maximum) {
    // QProgressBar ignores a value above its maximum: going from maximum 100 to 150 of 200 needs
    // the maximum first. Otherwise the value goes first, since lowering the maximum below the
    // shown value resets the bar.
    if (ui_->ProgressBar->maximum() < position) {
        ui_->ProgressBar->setMaximum(maximum);
        ui_->ProgressBar->setValue(position);
    } else {
        ui_->ProgressBar->setValue(position);
        ui_->ProgressBar->setMaximum(maximum);
    }
    ui_->ProgressBar->repaint();
}

void TDBConvertForm::ReportConversionProblem(const std::string& text) {
    problems_.push_back(text);
}

void TDBConvertForm::ConvertButtonClick() {
    accept();
}

void TDBConvertForm::GroupsCheckBoxClick() {
    // Groups and persons are always imported.
    ui_->GroupsCheckBox->setChecked(true);
}

void TDBConvertForm::OtherCheckBoxClick() {
    if (ui_->OtherCheckBox->isChecked())
        ui_->GroupsCheckBox->setChecked(true);
}
