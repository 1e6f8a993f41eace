// The browser window's database commands: opening another database file, the integrity check, the
// synchronisation with a second database file and the import of the earlier Paradox database.

#include "shell/TBaseDBBrowserForm.h"

#include "classlib/BusyCursor.h"
#include "classlib/Clipboard.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/Paths.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/Settings.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/CaKyvDBBrowserCtrl.h"
#include "shell/DatabaseOpening.h"
#include "shell/TDBConvertForm.h"
#include "shell/TSyncForm.h"
#include "shell/TestsExport.h"
#include "ui_TDBConvertForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace {

constexpr const char* DatabaseName = "Kyv Database v.2.0";

// The default chooser, used until SetOpenFileChooser puts another in its place. The dialog runs
// modally without a parent window; a cancelled dialog and an empty selection both come back as
// nullopt, so callers have one case to test.
std::optional<std::string> DialogChoice(const std::string& title, const std::string& filter,
                                        const std::string& folder) {
    QFileDialog dialog(nullptr, QString::fromStdString(title), QString::fromStdString(folder),
                       QString::fromStdString(filter));
    // AnyFile accepts a typed name that does not exist yet, which is how BrowseDBSpeedButtonClick
    // gets the name of a new database.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// One chooser shared by every browser window, built on first use. It is returned by reference so
// that SetOpenFileChooser can assign to it.
TBaseDBBrowserForm::OpenFileChooser& Chooser() {
    static TBaseDBBrowserForm::OpenFileChooser chooser = DialogChoice;
    return chooser;
}

// "/data/a.s3db" gives "/data"; a bare file name gives an empty string.
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

// An empty function puts DialogChoice back, so the stored chooser can be called without a test;
// calling an empty std::function would throw.
void TBaseDBBrowserForm::SetOpenFileChooser(OpenFileChooser chooser) {
    Chooser() = chooser ? std::move(chooser) : OpenFileChooser(DialogChoice);
}

void TBaseDBBrowserForm::BrowseDBSpeedButtonClick() {
    // Held from before the file dialog to the last return, because a modal dialog runs an event
    // loop in which the poll's timer would still tick. Pauses are not counted: an inner one would
    // restart the poll on leaving while the outer still lasts.
    const PollPause pause(this);
    Settings& settings = Settings::Instance();
    const std::optional<std::string> chosen = Chooser()(
        "Load database", "SQLite-database files (*.s3db)", FolderOf(settings.GetOptionalPath()));
    if (!chosen || chosen->empty())
        return;
    // Settled before the existence test, so that the question, the probe and the final opening all
    // use the same path.
    const std::string path = tests_export::WithDefaultExtension(*chosen, "s3db");

    // A name typed wrong would otherwise give a new empty database in place of the one meant.
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as missing and leads to
    // the question instead of an exception.
    if (!std::filesystem::exists(path, error) &&
        !classlib::AskYesNo("File:\n" + path +
                            "\ndoes not exist. Do you want to create a new, empty database?"))
        return;

    // The file is tried on a connection of its own first: one that fails leaves the current
    // database open and shown.
    {
        // The block ends the probe's life before the browser's own connection opens the same path.
        CKyvDatabase_SQLite probe(DatabaseName);
        if (!database_opening::OpenWithSettingsKey(probe, path)) {
            probe.Close();
            classlib::ShowError(database_opening::RefusedDatabaseText(path));
            return;
        }
    }
    CKyvBDataManager* manager = controller_->GetDataManager();
    CKyvDatabase_SQLite* database = manager->Database();
    // Name and key are read before the connection is pointed at the new file; the way back below
    // needs both.
    const std::string previous = database->GetFileName();
    const std::optional<std::string> previousKey = database->GetKey();
    // The lower panel's view and the container point into the records about to be replaced;
    // a test of the other file is not this one, whatever its ID.
    controller_->CloseLowerPanel();
    if (CKyvBMainCtrl* main = controller_->GetMainCtrl())
        main->CloseLowerView();
    controller_->ClearContainer();
    // The probe's success does not guarantee this second opening. When it fails, the previous file
    // is opened and loaded again, but the container stays empty.
    if (!database_opening::OpenWithSettingsKey(*database, path)) {
        classlib::ShowError(database_opening::RefusedDatabaseText(path));
        // The key has to be in place before Open, which is given only the path.
        if (previousKey)
            database->SetKey(previousKey->data(), int(previousKey->size()));
        database->Open(previous);
        Reload();
        return;
    }
    try {
        // Loading comes before the settings are touched: if it throws, the stored path still names
        // the previous database.
        Reload();
        controller_->SelectionChanged();
        settings.SetOptionalPath(path);
        settings.Save();
    } catch (const classlib::Exception& failure) {
        classlib::ShowError(std::string(failure.what()) +
                            "\n\nMake sure you have file read/write permissions to the database "
                            "and to the program directories.\n\nApplication will now terminate.");
        // The handler only adds the message; the exception goes on to the caller.
        throw;
    }
}

void TBaseDBBrowserForm::IntegritySpeedButtonClick() {
    const PollPause pause(this);
    std::string report;
    controller_->GetDataManager()->Database()->CheckIntegrity(report);
    // The line break belongs to the report, so a bare "ok" would be treated as a list of errors.
    if (report == "ok\n") {
        classlib::ShowMessage("No errors found!");
        return;
    }
    classlib::CopyToClipboard(report);
    classlib::ShowMessage(report + "\nResults were copied to the clipboard.");
}

void TBaseDBBrowserForm::SynchronizeItemClick() {
    // Declared before the dialog and therefore destroyed after it: the poll restarts only once the
    // dialog is gone.
    const PollPause pause(this);
    TSyncForm dialog(this, controller_->GetDataManager());
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TBaseDBBrowserForm::ConvertSpeedButtonClick() {
    const PollPause pause(this);
    std::error_code error;
    const std::filesystem::path oldFolder = classlib::DataFolder() / "KyvDB20";
    // A missing or unreadable folder gives false here, and the dialog then starts in the home
    // directory.
    const std::string start = std::filesystem::is_directory(oldFolder, error)
                                  ? oldFolder.string()
                                  : QDir::homePath().toStdString();
    const std::optional<std::string> chosen =
        Chooser()("Select Old(BDE/Paradox) Database", "Database files (*.db)", start);
    if (!chosen || chosen->empty())
        return;
    // Appending an empty component leaves a separator at the end of the folder; the chosen file
    // serves only to locate it.
    const std::string folder = (std::filesystem::path(*chosen).parent_path() / "").string();

    TDBConvertForm dialog(this);
    // Without the groups box nothing is imported, even if the other box is checked.
    if (dialog.exec() != QDialog::Accepted || !dialog.Widgets().GroupsCheckBox->isChecked())
        return;
    classlib::BusyCursor busy;
    // Disabled before the dialog reappears, so that it serves as a display and cannot start a
    // second conversion.
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.Widgets().ConvertButton,
                                                            dialog.Widgets().GroupsCheckBox,
                                                            dialog.Widgets().OtherCheckBox})
        control->setEnabled(false);
    // Accepting hid the dialog. It is shown again without an event loop of its own, and repaint
    // draws it at once, before the import occupies this thread.
    dialog.show();
    dialog.repaint();
    CKyvBDataManager* manager = controller_->GetDataManager();
    // What the import wrote before a failure stays in the file and is shown by the reload.
    try {
        manager->ConvertOldDatabase(folder, dialog, dialog.Widgets().OtherCheckBox->isChecked());
    } catch (const std::exception& failure) {
        // Not passed on: the reload and the list of problems below still follow a failed import.
        classlib::ShowError(failure.what());
    }
    try {
        Reload();
    } catch (const classlib::Exception& failure) {
        classlib::ShowError(std::string(failure.what()) +
                            "\n\nMake sure you have file read/write permissions to the database "
                            "and to the program directories.\n\nApplication will now terminate.");
        throw;
    }
    // What of the old database could not be read; the rest was imported and is
    // shown behind the message.
    if (!dialog.ConversionProblems().empty()) {
        std::string text = "Parts of the old database could not be read; everything else was "
                           "imported.\n";
        for (const std::string& problem : dialog.ConversionProblems())
            text += "\n" + problem;
        classlib::ShowWarning(text);
    }
    dialog.close();
}
