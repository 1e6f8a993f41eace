// The export of a group's or a person's jump results from the browser's contents menus.

#include "shell/CKyvBDBBrowserCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Clipboard.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "shell/TBaseDBBrowserForm.h"
#include "views/ExportFile.h"

#include <QFileDialog>

#include <filesystem>

namespace {

// The type is the position of the chosen filter plus one: picking the second of two filters gives
// index 1 and type 2. A filter that is not found gives -1 and so type 0, which ExportTests handles
// like the first type.
std::optional<CKyvBDBBrowserCtrl::FileChoice> DialogChoice(const std::string& title,
                                                           const std::vector<std::string>& types) {
    QStringList filters;
    for (const std::string& type : types)
        filters << QString::fromStdString(type);
    QFileDialog dialog(nullptr, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return CKyvBDBBrowserCtrl::FileChoice{
        dialog.selectedFiles().front().toStdString(),
        static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

// One chooser for the whole program, set up with the real dialog on first use and replaced through
// the returned reference.
CKyvBDBBrowserCtrl::SaveFileChooser& Chooser() {
    static CKyvBDBBrowserCtrl::SaveFileChooser chooser = DialogChoice;
    return chooser;
}

std::optional<std::string> FolderDialog(const std::string& title) {
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title));
    // A cancelled folder dialog returns an empty string, which becomes no choice here.
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

CKyvBDBBrowserCtrl::FolderChooser& Folders() {
    static CKyvBDBBrowserCtrl::FolderChooser chooser = FolderDialog;
    return chooser;
}

} // namespace

void CKyvBDBBrowserCtrl::SetFolderChooser(FolderChooser chooser) {
    // An empty function brings the real dialog back, so the stored chooser can be called without a
    // check.
    Folders() = chooser ? std::move(chooser) : FolderChooser(FolderDialog);
}

bool CKyvBDBBrowserCtrl::ExportRawData(tests_export::WorkList& list) {
    const std::optional<std::string> folder = Folders()("Choose a folder");
    if (!folder || folder->empty())
        return false;
    const bool withName = Settings::Instance().ExportSubjectName;
    bool allWritten = true;
    // Each jump is handled on its own: a refused overwrite leaves that file as it is, and a failed
    // write is reported at once without stopping the rest.
    for (const tests_export::ExportJump& entry : list) {
        const tests_export::RawFile file = tests_export::RawDataFile(entry, withName);
        const std::string path =
            (std::filesystem::path(*folder) / (file.baseName + ".txt")).string();
        // With an error code, exists reports a file-system error through it instead of throwing
        // out of the middle of the export.
        std::error_code error;
        if (std::filesystem::exists(path, error) &&
            !classlib::AskYesNo(
                "File '" + file.baseName + "' exists. Do you wish to write over it?", "Error"))
            continue;
        if (std::string reason; !views::WriteExportFile(path, file.text, &reason)) {
            classlib::ShowError("There were problems exporting the following files: " +
                                file.baseName + "\n" + reason);
            allWritten = false;
        }
    }
    // A single failed write suppresses this closing message, even when the other files were
    // written.
    if (allWritten)
        classlib::ShowMessage("The test data has been exported.");
    return allWritten;
}

void CKyvBDBBrowserCtrl::SetSaveFileChooser(SaveFileChooser chooser) {
    Chooser() = chooser ? std::move(chooser) : SaveFileChooser(DialogChoice);
}

void CKyvBDBBrowserCtrl::ExportGroupTests(bool raw) {
    tests_export::WorkList list;
    {
        // The inner block ends the busy cursor before a message or a dialog comes up.
        classlib::BusyCursor busy;
        const CBrowserNodeData* entry = form_->FocusedContentsEntry();
        if (!entry || entry->Kind != BrowserKind::Group || !entry->Object)
            return;
        auto* group = static_cast<CKyvGroup*>(entry->Object);
        // AddPersonJumps appends, so the list holds the jumps person after person in the group's
        // order.
        for (CKyvPerson* p = group->FirstPerson(); p; p = group->NextPerson())
            tests_export::AddPersonJumps(*dataManager_, *p, list);
    }
    if (list.empty()) {
        classlib::ShowMessage("No tests to export");
        return;
    }
    ExportTests(list, raw);
}

void CKyvBDBBrowserCtrl::ExportPersonTests(bool raw) {
    tests_export::WorkList list;
    {
        classlib::BusyCursor busy;
        const CBrowserNodeData* entry = form_->FocusedContentsEntry();
        // The focused entry has to be a person that still has its record; an entry may have lost
        // its pointer during a removal.
        if (!entry || entry->Kind != BrowserKind::Person || !entry->Object)
            return;
        tests_export::AddPersonJumps(*dataManager_, *static_cast<CKyvPerson*>(entry->Object), list);
    }
    if (list.empty()) {
        classlib::ShowMessage("No tests to export");
        return;
    }
    ExportTests(list, raw);
}

// The raw form goes to ExportRawData with its own folder dialog; only the variable data asks for a
// file name here.
bool CKyvBDBBrowserCtrl::ExportTests(tests_export::WorkList& list, bool raw) {
    if (raw)
        return ExportRawData(list);
    const std::optional<FileChoice> choice =
        Chooser()("Export Data to File", {"Excel files, SPSS style (*.xls)", "Text Files (*.txt)"});
    if (!choice || choice->path.empty())
        return false;
    // The type number follows the order of the list given to the chooser: 2 stands for the text
    // files, anything else leads to xls. Reordering that list means changing this test too.
    const std::string path =
        tests_export::WithDefaultExtension(choice->path, choice->type == 2 ? "txt" : "xls");
    std::string text;
    {
        classlib::BusyCursor busy;
        text = tests_export::VariableDataText(list, Settings::Instance().ExportSubjectName);
    }
    // Copied before the file is written, so the text is on the clipboard even when the write fails
    // and the result is false.
    classlib::CopyToClipboard(text);
    if (std::string reason; !views::WriteExportFile(path, text, &reason)) {
        classlib::ShowError("The file " + path + " could not be written:\n" + reason);
        return false;
    }
    classlib::ShowMessage(
        "The test data has been exported succesfully.\nIt has also been copied to clipboard.");
    return true;
}
