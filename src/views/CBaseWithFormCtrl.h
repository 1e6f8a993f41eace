#pragma once

#include "data/TestKind.h"
#include "views/ComparisonKind.h"
#include "views/LowerPanelView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace views {

// What a lower-panel view shows, by what outlives a reload of the data manager whose records
// it points into (IDs; the records go), so that the browser can open it again afterwards.
struct ShownRecords {
    // An analysis: the stored test's kind and ID, and its person's ID.
    struct Test {
        TestKind kind = TestKind::CounterMovement;
        int id = -1;
        int personID = -1;
    };
    std::optional<Test> test;
    // A comparison: its kind and source, the selected person and group (-1: none) and what it
    // compared.
    struct Comparison {
        comparison::ComparisonKind kind = comparison::ComparisonKind::CounterMovement;
        comparison::ComparisonSource source = comparison::ComparisonSource::Person;
        int personID = -1;
        int groupID = -1;
        std::vector<std::pair<TestKind, int>> tests; // kind, ID
        std::vector<int> groupIDs;
        std::vector<int> personIDs;
    };
    std::optional<Comparison> comparison;
};

// The base of the controllers whose window fills the browser's lower panel: the browser holds
// one at a time and owns it, embeds its window, highlights its header panel while the panel
// has the focus, and forwards Export Data, Print and Print Preview to it. The base holds the
// one view the derived controller made and serves the browser through it: the window, the
// header panel, the export (the base asks for the file and layout, the view builds the text)
// and the report.
//
// Ownership: the controller owns its view. The view's window goes into the lower panel as a
// child; should it go with a parent before the controller, the controller finds no view any
// more and frees nothing. User-interface thread only.
class CBaseWithFormCtrl {
public:
    virtual ~CBaseWithFormCtrl();

    // The window shown in the lower panel, the view's; null without a view.
    virtual QWidget* GetForm();
    // The panel highlighted while the lower panel has the focus, the view's; null without one.
    virtual QWidget* GetHeaderPanel();
    // The export sequence (ExportText) with the view's text in the layout chosen, under the
    // controller's caption. False without a dialog when there is no view or no export.
    virtual bool ExportToFile();
    virtual bool CanExport() { return true; }
    virtual bool CanPrint() { return true; }
    // The view's report, printed (0) or previewed (1); false, with nothing printed, when there
    // is no view or no report.
    virtual bool PrintReport(int preview);

    // The view shown, null without one or once its window is gone.
    LowerPanelView* View() const;
    // What the view shows, to be opened again after a reload; nothing by default.
    virtual ShownRecords Shown() const { return {}; }

    // The last export dialog's result, empty until the first export.
    std::string ExportFileName;
    std::string ExportStyle;
    // Whether the dialog offers the SPSS type; set before each export from the view.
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
    // The caption of the export's messages ("Test Analysis", "Test Comparison").
    explicit CBaseWithFormCtrl(std::string exportCaption = {});

    // The view the controller made (null: none); it replaces the one held, which goes.
    void SetView(std::unique_ptr<LowerPanelView> view);
    // The view goes now, or with `later` once the event being handled has returned (its window
    // may be inside its own handler). Nothing when there is none.
    void ReleaseView(bool later = false);

    // The export sequence of every derived controller: the dialog, the text of the chosen
    // style (built whole first; its builder also puts it on the clipboard), the file written
    // through a temporary file, then the message of success with the caption. False without a
    // message when the dialog is cancelled, the text is empty or the file cannot be written;
    // an existing file then stays as it was.
    bool ExportText(const std::function<std::string(const std::string& style)>& text,
                    const std::string& caption);

private:
    // The export dialog: true when a file was chosen, with ExportFileName and ExportStyle set.
    bool ChooseExportFile();

    std::string exportCaption_;
    std::unique_ptr<LowerPanelView> view_;
    // The view's window, guarded: a parent it was given may take it first.
    QPointer<QWidget> form_;
};

} // namespace views
