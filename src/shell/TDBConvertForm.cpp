#include "shell/TDBConvertForm.h"

#include "ui_TDBConvertForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TDBConvertForm::TDBConvertForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TDBConvertForm>()) {
    ui_->setupUi(this);
    Label1 = ui_->Label1;
    Label2 = ui_->Label2;
    GroupsCheckBox = ui_->GroupsCheckBox;
    OtherCheckBox = ui_->OtherCheckBox;
    ConvertButton = ui_->ConvertButton;
    ProgressLabel = ui_->ProgressLabel;
    ProgressBar = ui_->ProgressBar;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    connect(ConvertButton, &QPushButton::clicked, this, &TDBConvertForm::ConvertButtonClick);
    connect(GroupsCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::GroupsCheckBoxClick);
    connect(OtherCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::OtherCheckBoxClick);
}

TDBConvertForm::~TDBConvertForm() = default;

void TDBConvertForm::ShowConversionStatus(const std::string& text) {
    ProgressLabel->setText(QString::fromStdString(text));
    ProgressLabel->repaint();
}

void TDBConvertForm::ShowConversionProgress(int position, int maximum) {
    if (ProgressBar->maximum() < position) {
        ProgressBar->setMaximum(maximum);
        ProgressBar->setValue(position);
    } else {
        ProgressBar->setValue(position);
        ProgressBar->setMaximum(maximum);
    }
    ProgressBar->repaint();
}

void TDBConvertForm::ReportConversionProblem(const std::string& text) {
    problems_.push_back(text);
}

void TDBConvertForm::ConvertButtonClick() {
    accept();
}

void TDBConvertForm::GroupsCheckBoxClick() {
    // Groups and persons are always imported.
    GroupsCheckBox->setChecked(true);
}

void TDBConvertForm::OtherCheckBoxClick() {
    if (OtherCheckBox->isChecked())
        GroupsCheckBox->setChecked(true);
}
