/*
 * Shows a password prompt of fixed size; the typed text stays in its edit, within the caller's
 * reach through Widgets().
 */
#include "shell/TEnterPassword.h"

#include "ui_TEnterPassword.h"

#include <QLineEdit>
#include <QPushButton>

TEnterPassword::TEnterPassword(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TEnterPassword>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Follows setupUi, which sets the size frozen here.
    setFixedSize(size());
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    ui_->PassEdit->setFocus();
}

TEnterPassword::~TEnterPassword() = default;
