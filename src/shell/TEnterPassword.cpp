#include "shell/TEnterPassword.h"

#include "ui_TEnterPassword.h"

#include <QLineEdit>
#include <QPushButton>

TEnterPassword::TEnterPassword(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TEnterPassword>()) {
    ui_->setupUi(this);
    Label1 = ui_->Label1;
    PassEdit = ui_->PassEdit;
    OKBtn = ui_->OKBtn;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    PassEdit->setFocus();
}

TEnterPassword::~TEnterPassword() = default;
