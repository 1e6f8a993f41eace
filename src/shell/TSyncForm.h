#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKyvBDataManager;
class QTimer;

namespace Ui {
class TSyncForm;
}

// The synchronisation dialog: copies groups, persons, tests and baselines between this program's
// database and a second database file. Import brings what the other file has and this one lacks
// into this one, Export the reverse, Synchronize both; records are matched by their contents and
// nothing is ever removed or overwritten. It remembers the last five files ([Sync] DB1 to DB5).
// An enciphered file opens with the configured database key, else with a typed password, asked
// again after a wrong one. A file that cannot be read as a database and does not look enciphered
// is refused without a password question; so are an empty file (tables are never written into
// a file that exists) and this program's own database.
//
// Created by the browser with its data manager (not owned), shown modally for one use: each
// action closes it with OK, after which the browser reloads this database; Close closes it
// with Cancel. It owns the other file's data manager, which owns that file's connection; both
// go when another file is chosen or the dialog is destroyed. While a pass runs every control is
// disabled and the window cannot be closed; window messages are processed once per person.
// User-interface thread only.
class TSyncForm : public QDialog {
    Q_OBJECT

public:
    TSyncForm(QWidget* owner, CKyvBDataManager* dataManager);
    ~TSyncForm() override;

    // The other database's data manager; null while no other file is open.
    CKyvBDataManager* OtherDataManager() const { return other_.get(); }
    bool PassRunning() const { return passing_; }

    // Handlers.
    void DBComboBoxChange();
    void BrowseButtonClick();
    void SyncSpeedButtonClick();
    void ExportSpeedButtonClick();
    void ImportSpeedButtonClick();
    void CloseSpeedButtonClick();

    // Opens the file as the other database (a new name creates one) in place of the one open
    // before; true when it opened. A refused file (its folder missing, empty, this program's
    // own database, unreadable, its password question cancelled; each said in a message)
    // leaves the file open before open and shown.
    bool OpenDatabase(const std::string& path);
    // Fills the contents tree with the other database's groups and persons.
    void ShowDatabase(const std::string& path);
    // The copy passes: from the other database into this one, and the reverse.
    void ImportDatabase();
    void ExportDatabase();

    // The open-file dialog of "...": given its title, filter and initial folder, the chosen path
    // or nothing when cancelled. A file dialog by default; tests put their own.
    using FileChooser = std::function<std::optional<std::string>(
        const std::string& title, const std::string& filter, const std::string& folder)>;
    static void SetFileChooser(FileChooser chooser);

    // The widgets as the form's .ui file names them (callers include "ui_TSyncForm.h").
    const Ui::TSyncForm& Widgets() const { return *ui_; }

    // Refused while a pass runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One action: "Select a database!" without another database; otherwise the work under the
    // hourglass, with the controls disabled, an exception reported by `failure`; then OK.
    void RunAction(const std::function<void()>& work, const char* failure);
    void CopyPass(CKyvBDataManager& source, CKyvBDataManager& target);
    void SetControlsEnabled(bool enabled);
    // The key typed into the password window, asked again after a wrong one; false when the
    // question was cancelled. The database object is then open with the key.
    bool AskPassword(class CKyvDatabase_SQLite& database, const std::string& path);
    void ShowAnimationFrame(int frame);
    // The location list shows the file that is open (nothing when none is).
    void ShowOpenLocation();

    std::unique_ptr<Ui::TSyncForm> ui_;
    CKyvBDataManager* dataManager_;
    std::unique_ptr<CKyvBDataManager> other_;
    std::string openPath_;
    QTimer* animationTimer_ = nullptr;
    int animationFrame_ = 0;
    bool passing_ = false;
};
