#include "views/CBaseWithFormCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "views/ExportFile.h"

#include <QFileDialog>
#include <QStringList>

namespace views {

namespace {

std::optional<CBaseWithFormCtrl::FileChoice> DialogChoice(const std::string& title,
                                                          const std::vector<std::string>& types) {
    QFileDialog dialog(nullptr, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const std::string& type : types)
        filters << QString::fromStdString(type);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return CBaseWithFormCtrl::FileChoice{dialog.selectedFiles().front().toStdString(),
                                         int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

CBaseWithFormCtrl::FileChooser& Chooser() {
    static CBaseWithFormCtrl::FileChooser chooser = DialogChoice;
    return chooser;
}

} // namespace

CBaseWithFormCtrl::~CBaseWithFormCtrl() = default;

void CBaseWithFormCtrl::SetFileChooser(FileChooser chooser) {
    Chooser() = chooser ? std::move(chooser) : FileChooser(DialogChoice);
}

bool CBaseWithFormCtrl::ExportToFile() {
    const std::optional<FileChoice> choice =
        Chooser()("Export Data to File", ExportFileTypes(SpssOffered));
    if (!choice)
        return false;
    const ExportChoice meaning = ChoiceForFileType(SpssOffered, choice->type);
    ExportStyle = meaning.style;
    ExportFileName = WithExtension(choice->path, meaning.extension);
    return true;
}

bool CBaseWithFormCtrl::PrintReport(int) {
    return false;
}

bool CBaseWithFormCtrl::ExportText(const std::function<std::string(const std::string&)>& text,
                                   const std::string& caption) {
    if (!CBaseWithFormCtrl::ExportToFile())
        return false;
    bool written = false;
    std::string reason;
    {
        const classlib::BusyCursor busy;
        const std::string exported = text(ExportStyle);
        if (exported.empty())
            return false;
        written = WriteExportFile(ExportFileName, exported, &reason);
    }
    // The callers go on without looking at the result: a file that was not written is told here.
    if (!written) {
        classlib::ShowError("The file " + ExportFileName + " could not be written:\n" + reason,
                            caption);
        return false;
    }
    classlib::ShowMessage("Test data has been exported successfully to external file. Data is "
                          "also copied to clipboard.",
                          caption);
    return true;
}

} // namespace views
