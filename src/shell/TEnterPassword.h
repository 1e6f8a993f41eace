#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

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

    QLabel* Label1 = nullptr;
    QLineEdit* PassEdit = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    std::unique_ptr<Ui::TEnterPassword> ui_;
};
