/*
 * Holds a controller's one view together with a guarded pointer to its window and serves the
 * browser's calls through them. The window pointer decides: View() answers null once the window
 * has gone, and the public calls ask View() before they touch the view. An export runs from
 * ExportToFile through the file chooser, which yields the name and style, to the text builder and
 * then the writer. The chooser is one function shared by all controllers.
 */
#include "views/CBaseWithFormCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "views/ExportFile.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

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
    // Types count from 1, so the second filter gives 2. A filter not found in the list has index
    // -1 and gives 0, which ChoiceForFileType takes as the first type.
    return CBaseWithFormCtrl::FileChoice{dialog.selectedFiles().front().toStdString(),
                                         int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

CBaseWithFormCtrl::FileChooser& Chooser() {
    static CBaseWithFormCtrl::FileChooser chooser = DialogChoice;
    return chooser;
}

} // namespace

CBaseWithFormCtrl::CBaseWithFormCtrl(std::string exportCaption)
    : exportCaption_(std::move(exportCaption)) {}

CBaseWithFormCtrl::~CBaseWithFormCtrl() {
    ReleaseView();
}

void CBaseWithFormCtrl::SetFileChooser(FileChooser chooser) {
    // An empty chooser brings the file dialog back, since calling an empty std::function would
    // throw.
    Chooser() = chooser ? std::move(chooser) : FileChooser(DialogChoice);
}

void CBaseWithFormCtrl::SetView(std::unique_ptr<LowerPanelView> view) {
    ReleaseView();
    // Read before the move below, which leaves the parameter null.
    form_ = view ? view->Form() : nullptr;
    view_ = std::move(view);
}

void CBaseWithFormCtrl::ReleaseView(bool later) {
    // Both members are emptied before the view is destroyed at the end of the scope, so a call to
    // View() made during the destruction finds null.
    std::unique_ptr<LowerPanelView> view = std::move(view_);
    const QPointer<QWidget> form = form_;
    form_ = nullptr;
    // A window that went with its parent took its view along.
    if (!form || later)
        (void)view.release();
    if (form && later)
        form->deleteLater();
}

LowerPanelView* CBaseWithFormCtrl::View() const {
    return form_ ? view_.get() : nullptr;
}

QWidget* CBaseWithFormCtrl::GetForm() {
    return View() ? form_.data() : nullptr;
}

QWidget* CBaseWithFormCtrl::GetHeaderPanel() {
    LowerPanelView* view = View();
    return view ? view->GetHeaderPanel() : nullptr;
}

bool CBaseWithFormCtrl::ExportToFile() {
    LowerPanelView* view = View();
    if (!view || !CanExport())
        return false;
    SpssOffered = view->OffersSpss();
    return ExportText(
        [this](const std::string& style) {
            // The view is looked up again because the dialog has run its own event loop meanwhile
            // and the window may be gone; an empty text then ends the export without writing.
            LowerPanelView* shown = View();
            return shown ? shown->GetExportText(style) : std::string();
        },
        exportCaption_);
}

bool CBaseWithFormCtrl::PrintReport(int preview) {
    LowerPanelView* view = View();
    if (!view || !CanPrint())
        return false;
    view->PrintReport(preview);
    return true;
}

bool CBaseWithFormCtrl::ChooseExportFile() {
    const std::optional<FileChoice> choice =
        Chooser()("Export Data to File", ExportFileTypes(SpssOffered));
    if (!choice)
        return false;
    const ExportChoice meaning = ChoiceForFileType(SpssOffered, choice->type);
    ExportStyle = meaning.style;
    ExportFileName = WithExtension(choice->path, meaning.extension);
    return true;
}

bool CBaseWithFormCtrl::ExportText(const std::function<std::string(const std::string&)>& text,
                                   const std::string& caption) {
    if (!ChooseExportFile())
        return false;
    bool written = false;
    std::string reason;
    {
        // The busy cursor lasts only for this block, so it is gone before either message appears.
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
