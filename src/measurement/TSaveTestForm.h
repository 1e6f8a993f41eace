#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for a new test's name, supervisor and additional information. A caller may preset the
// controls' texts before showing it; after OK it reads the three texts, which are filled only
// when the dialog is confirmed with a name.
//
// Created by the window that saves a test, shown modally and destroyed by it. Owns its
// controls through Qt's parents. User-interface thread only.
class TSaveTestForm : public QDialog {
    Q_OBJECT

public:
    explicit TSaveTestForm(QWidget* owner);

    int ShowModal() { return exec(); }

    QLineEdit* TestNameEdit = nullptr;
    QLineEdit* SupervisorEdit = nullptr;
    QPlainTextEdit* InfoMemo = nullptr;
    QPushButton* SaveTestBitBtn = nullptr;
    QPushButton* CancelBitBtn = nullptr;

    // Empty until the dialog is confirmed.
    std::string TestName;
    std::string Supervisor;
    std::string Info;

    // Refuses an empty name and keeps the dialog open; otherwise takes the texts and closes
    // with OK.
    void SaveTestBitBtnClick();
};
