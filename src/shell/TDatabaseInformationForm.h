#pragma once

#include <QDialog>

#include <memory>
#include <string>

class CBaseKyvDataManager;

namespace Ui {
class TDatabaseInformationForm;
}

// Where the open database lies, its engine version, its file size and whether it is
// enciphered, as a read-only list of attributes and values.
//
// Created without owner by the main window's Help > Database Information command, shown
// modally and destroyed after it closes; the data manager is not owned. User-interface thread
// only.
class TDatabaseInformationForm : public QDialog {
    Q_OBJECT

public:
    TDatabaseInformationForm(QWidget* owner, CBaseKyvDataManager* dataManager);
    ~TDatabaseInformationForm() override;

    int ShowModal() { return exec(); }
    // "<k> KB" with k the whole kibibytes when there is at least one, else "<s> bytes"; empty
    // when the file's size cannot be read.
    static std::string GetFileSizeText(const std::string& path);

    // The widgets as the form's .ui file names them (callers include
    // "ui_TDatabaseInformationForm.h").
    const Ui::TDatabaseInformationForm& Widgets() const { return *ui_; }

private:
    void AddRow(const std::string& attribute, const std::string& value);

    std::unique_ptr<Ui::TDatabaseInformationForm> ui_;
};
