#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TEnterPassword;
}

// Asks for the password of an enciphered database file. OK accepts (the default button, so
// Return does too); closing the window any other way rejects. The typed text is shown as "*".
// Created, shown modally and destroyed by the synchronisation dialog for one question.
class TEnterPassword : public QDialog {
    Q_OBJECT

public:
    explicit TEnterPassword(QWidget* owner);
    ~TEnterPassword() override;

    // The widgets as the form's .ui file names them (callers include "ui_TEnterPassword.h").
    const Ui::TEnterPassword& Widgets() const { return *ui_; }

private:
    std::unique_ptr<Ui::TEnterPassword> ui_;
};
