#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TAboutForm;
}

// The about window: the product's title over a banner, a notice, the maker's web link (hidden
// when the build names no address), the program's version and its build: the modification
// time of the running executable.
//
// Created with the main window as owner by its Help > About command, shown modally and
// destroyed after it closes. User-interface thread only.
class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* owner = nullptr);
    ~TAboutForm() override;

    int ShowModal() { return exec(); }
    // One text of the program's version information, as the splash window's.
    static std::string GetVersionInfo(const std::string& key);
    // The web address behind the link; empty when the build names none.
    static std::string WebAddress();

    // The widgets as the form's .ui file names them (callers include "ui_TAboutForm.h").
    const Ui::TAboutForm& Widgets() const { return *ui_; }

    // Event handlers.
    void CloseButtonClick();
    void LinkLabelClick();

private:
    std::unique_ptr<Ui::TAboutForm> ui_;
};
