#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TSaveTestForm;
}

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
    ~TSaveTestForm() override;

    int ShowModal() { return exec(); }

    // The widgets as the form's .ui file names them (callers include "ui_TSaveTestForm.h").
    const Ui::TSaveTestForm& Widgets() const { return *ui_; }

    // Empty until the dialog is confirmed.
    std::string TestName;
    std::string Supervisor;
    std::string Info;

    // Refuses an empty name and keeps the dialog open; otherwise takes the texts and closes
    // with OK.
    void SaveTestBitBtnClick();

private:
    std::unique_ptr<Ui::TSaveTestForm> ui_;
};
