#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace views {

// The base of the controllers whose window fills the browser's lower panel: the browser holds
// one at a time and owns it, embeds its window, highlights its header panel while the panel
// has the focus, and forwards Export Data, Print and Print Preview to it. The base asks for the
// export file and layout; the derived controller has its view build the text and writes it.
// User-interface thread only.
class CBaseWithFormCtrl {
public:
    virtual ~CBaseWithFormCtrl();

    // The window shown in the lower panel; it belongs to the controller.
    virtual QWidget* GetForm() = 0;
    // The panel highlighted while the lower panel has the focus; none by default.
    virtual QWidget* GetHeaderPanel() { return nullptr; }
    // The export dialog: true when a file was chosen, with ExportFileName and ExportStyle set.
    // A derived controller calls it first and then writes the file.
    virtual bool ExportToFile();
    virtual bool CanExport() { return true; }
    virtual bool CanPrint() { return true; }
    // 0 print, 1 preview. The base prints nothing and returns false.
    virtual bool PrintReport(int preview);

    // The last export dialog's result, empty until the first export.
    std::string ExportFileName;
    std::string ExportStyle;
    // Whether the dialog offers the SPSS type; set by the derived controller before each export.
    bool SpssOffered = false;

    // The save dialog: given its title and file types, the chosen path and file type (1 for the
    // first), or nothing when cancelled. A file dialog by default; tests put their own.
    struct FileChoice {
        std::string path;
        int type = 1;
    };
    using FileChooser = std::function<std::optional<FileChoice>(
        const std::string& title, const std::vector<std::string>& types)>;
    static void SetFileChooser(FileChooser chooser);

protected:
    CBaseWithFormCtrl() = default;

    // The export sequence of every derived controller: the dialog, the text of the chosen
    // style (built whole first; its builder also puts it on the clipboard), the file written
    // through a temporary file, then the message of success with the caption. False without a
    // message when the dialog is cancelled, the text is empty or the file cannot be written;
    // an existing file then stays as it was.
    bool ExportText(const std::function<std::string(const std::string& style)>& text,
                    const std::string& caption);
};

} // namespace views
