#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>

class QListWidgetItem;

namespace Ui {
class TFKyvSelectDirectoryForm;
}

// Picks a folder (the backup folder of the settings dialog). The folder list shows the path
// from its volume's root down to the current folder, then the current folder's sub-folders; a
// click puts an entry into the Directory edit, a double click opens it. The file list shows the
// current folder's files; the drive list the mounted volumes, "/" first. OK takes the edit's
// text: an existing folder closes the window, a missing one may be created (its last level).
//
// Created by its caller, shown modally and destroyed after the caller read GetDirectory.
// User-interface thread only.
class TFKyvSelectDirectoryForm : public QDialog {
    Q_OBJECT

public:
    // Opens on the given folder when it exists, else on the process's current folder.
    TFKyvSelectDirectoryForm(QWidget* owner, const std::string& folder);
    ~TFKyvSelectDirectoryForm() override;

    int ShowModal() { return exec(); }
    // The picked folder: the Directory edit's text.
    std::string GetDirectory() const;
    std::filesystem::path CurrentFolder() const { return current_; }
    // Makes the folder the folder list's current one.
    void SetCurrentFolder(const std::filesystem::path& folder);

    // The widgets as the form's .ui file names them (callers include
    // "ui_TFKyvSelectDirectoryForm.h").
    const Ui::TFKyvSelectDirectoryForm& Widgets() const { return *ui_; }

    // Event handlers.
    void DirectoryListBox1Click(QListWidgetItem* item);
    void DirectoryListBox1DblClick(QListWidgetItem* item);
    void DriveComboBox1Change(int index);
    void OkButtonClick();

private:
    void FillDrives();
    void FillFolders();
    void FillFiles();
    void SelectDrive();

    std::unique_ptr<Ui::TFKyvSelectDirectoryForm> ui_;
    std::filesystem::path current_;
};
