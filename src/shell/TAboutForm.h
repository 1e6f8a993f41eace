#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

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

    int ShowModal() { return exec(); }
    // One text of the program's version information, as the splash window's.
    static std::string GetVersionInfo(const std::string& key);
    // The web address behind the link; empty when the build names none.
    static std::string WebAddress();

    QLabel* Image2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LinkLabel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* BuildLabel = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* CloseButton = nullptr;

    // Event handlers.
    void CloseButtonClick();
    void LinkLabelClick();
};
