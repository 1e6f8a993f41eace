#pragma once

#include "shell/BrowserCodes.h"
#include "shell/CBrowserContentsModel.h"
#include "shell/CBrowserTreeModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CaKyvDBBrowserCtrl;
class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QTimer;

namespace Ui {
class TBaseDBBrowserForm;
}

// The database browser that fills the main window's work area: on the left the database tree,
// the search options or the container's filter (by mode); on the right the information panel of
// the focused object, the contents list and the lower panel that holds the view of the moment.
// It keeps nothing but its display state: its nodes point at the data manager's records, and
// every command goes to the browser controller that created it.
//
// Ownership: created and destroyed by the browser controller (CaKyvDBBrowserCtrl), with the
// main window as owner; the models belong to the window. User-interface thread only; the change
// poll is a timer of this window.
//
// Focus: the "focused" node of either list is its view's current index. Focus set from code
// (FocusTreeNode, FocusContentsRow) is silent; the change handlers run where the caller says.
class TBaseDBBrowserForm : public QWidget {
    Q_OBJECT

public:
    using Node = CBrowserTreeModel::Node;

    TBaseDBBrowserForm(QWidget* owner, CaKyvDBBrowserCtrl* controller);
    ~TBaseDBBrowserForm() override;

    // The database tree.
    Node* AddRootNode(const std::string& caption);
    Node* AddTreeNode(Node* parent, const CBrowserNodeData& nodeData);
    // The node whose Object is the pointer (groups in order, each followed by its persons).
    Node* FindTreeNode(const void* object) const;
    Node* FocusedTreeNode() const;
    // The ID of the focused group or person, -1 when another node or none is focused.
    int FocusedRecordID() const;
    Node* RootNode() const;
    void FocusTreeNode(Node* node);
    // Deletes the node with its children, whose records may be gone already; the tree is left
    // without a focused node when the focused node was among them.
    void DeleteTreeNode(Node* node);
    void ExpandTreeNode(Node* node);

    // The contents list.
    void ListContents(Node* node);
    void AddContentsNode(const Node* node);
    void AddContentsItem(const CBrowserNodeData& entry);
    const CBrowserNodeData* FocusedContentsEntry() const;
    int FocusedContentsRow() const;
    void FocusContentsRow(int row);
    void ClearContentsFocus();
    // Deletes the entry, whose record may be gone already.
    void DeleteContentsRow(int row);
    // When the contents list has the input focus its focused entry, otherwise the focused tree
    // node (which then passes the focus to its parent).
    void RemoveFocusedNode();
    void OpenContentsNode(const CBrowserNodeData* entry);

    // Information panels: the container's, the search results', or the focused tree node's.
    void UpdateInfoPanel();
    void ShowInfoPanel(InfoPanel panel);
    InfoPanel InfoPanelKind() const { return infoPanelKind_; }
    void SetTestInfo(const std::string& created, const std::string& kindName);
    void ShowContainerCount(const std::string& prefix, int count);

    // Modes.
    void ShowBrowseMode();
    void ShowSearchMode();
    void ShowContainerMode();

    // The change poll (every 5000 ms).
    void SetPollEnabled(bool enabled);
    // Stops the change poll of the window (none: nothing) for its lifetime, so that no reload
    // replaces the records that a test or a dialog works on; the poll runs again however the
    // scope is left.
    class PollPause {
    public:
        explicit PollPause(TBaseDBBrowserForm* form) : form_(form) {
            if (form_)
                form_->SetPollEnabled(false);
        }
        ~PollPause() {
            if (form_)
                form_->SetPollEnabled(true);
        }
        PollPause(const PollPause&) = delete;
        PollPause& operator=(const PollPause&) = delete;

    private:
        TBaseDBBrowserForm* form_;
    };

    // The lower panel: a view's controller places its window in LowerPanel().
    QWidget* LowerPanel() const;
    // Shows the panel with the view's window (null: the panel alone) at its top left corner.
    // Height: the window's height plus 5 when that leaves room, else half of the view panel.
    void ShowLowerView(QWidget* view);
    void CloseLowerPanel();
    // Whether the panel is shown (the close box hides it; the view stays).
    bool LowerViewShown() const;
    // The panel and the header panel in the highlight colour, with the labels and memos placed
    // on the header panel in the highlighted-text colour; or back to the button face and black.
    void HighlightLowerPanel(QWidget* headerPanel, bool highlighted);
    // Focus came into the lower panel from outside it.
    void LowerViewPanelEnter();
    void CloseLowerSpeedButtonClick();

    // Sorting of the contents list: 0 to 3, direction 0 ascending, 1 descending.
    int SortColumn() const { return sortColumn_; }
    int SortDirection() const { return sortDirection_; }

    // Handlers.
    void DBTreeChange(Node* node);
    void ContentsTreeChange(int row);
    void ContentsTreeHeaderClick(int column);
    void ContentsTreeDblClick();
    void ContentsTreeExit();
    void SearchNowButtonClick();
    void MoreSpeedButtonClick();
    void TriggerTimerTimer();
    void RefreshSpeedButtonClick();
    // Change Database: another file (a new name creates an empty database) replaces the open
    // one once it opened and read on a connection of its own; the container is emptied and the
    // path stored in the settings. A file that fails is reported and the current one stays.
    void BrowseDBSpeedButtonClick();
    // The integrity check of the open database, with the poll stopped; a report other than
    // "ok" is shown and put on the clipboard.
    void IntegritySpeedButtonClick();
    // The synchronisation dialog over this database, with the poll stopped while it is open;
    // the database is reloaded once after the dialog closed with OK.
    void SynchronizeItemClick();
    // The import of a database in the earlier Paradox format (its folder chosen by one of its
    // files) through the conversion dialog, with the poll stopped until the dialog is gone. An
    // exception of the import is shown; what it wrote stays and is shown by the reload.
    void ConvertSpeedButtonClick();
    void RemoveFromContainerItemClick();
    // The database is loaded again and the tree refilled, keeping the focused group or person.
    // While another program holds the file, what is shown stays, the user is told that the
    // database is busy, and the change poll tries again at its next tick.
    void Reload();
    // The tree filled again from the data manager's records as they are (after this program
    // added or changed one), keeping the focused group or person and the expanded groups; the
    // group `expand` (the one a person went into) is expanded too.
    void Refill(const void* expand = nullptr);

    CBrowserTreeModel* TreeModel = nullptr;
    CBrowserContentsModel* ContentsModel = nullptr;

    // The widgets as the form's .ui file names them (callers include
    // "ui_TBaseDBBrowserForm.h").
    const Ui::TBaseDBBrowserForm& Widgets() const { return *ui_; }
    // Made by the form: the container filter's radio buttons, by the ids of ListFilter.
    QButtonGroup* ContainerNodesRadioGroup = nullptr;
    // Under the tree while a reload waits for the database that another program holds.
    QLabel* BusyLabel = nullptr;
    QTimer* TriggerTimer = nullptr;

    // The open-file dialog of the database commands: given its title, filter and initial
    // folder, the chosen path or nothing when cancelled. A file dialog by default; tests put
    // their own.
    using OpenFileChooser = std::function<std::optional<std::string>(
        const std::string& title, const std::string& filter, const std::string& folder)>;
    static void SetOpenFileChooser(OpenFileChooser chooser);

    // Popup menus.
    QMenu* DBOptionsPopupMenu = nullptr;
    QMenu* GroupPopupMenu = nullptr;
    QMenu* PersonPopupMenu = nullptr;
    QMenu* TestPopupMenu = nullptr;
    QMenu* ContentsListViewPopupMenu = nullptr;
    QMenu* GroupInContainerPopupMenu = nullptr;
    QMenu* PersonInContainerPopupMenu = nullptr;
    QMenu* TestInContainerPopupMenu = nullptr;
    QMenu* ContentsListViewInContainerPopupMenu = nullptr;
    QAction* RefreshItem = nullptr;

    // The menu for a right click on the contents list: by the entry's kind and whether the
    // container was shown last; the list's own menu without an entry.
    QMenu* ContentsMenuFor(const CBrowserNodeData* entry) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Each showing hands the mode buttons to the browser again.
    void showEvent(QShowEvent* event) override;

private:
    // The database path's wrapping and the busy label under the tree.
    void SetUpControls();
    void ConnectHandlers();
    void BuildMenus();
    void ContentsTreeContextMenu(const QPoint& position);

    std::unique_ptr<Ui::TBaseDBBrowserForm> ui_;
    CaKyvDBBrowserCtrl* controller_;
    int sortColumn_ = 0;
    int sortDirection_ = 0;
    InfoPanel infoPanelKind_ = InfoPanel::Database;
    // Set while code changes a view's current index: the views' signals are not the user's.
    bool silent_ = false;
    // The watch on the focus entering the lower panel; it goes before the controls do.
    QMetaObject::Connection focusConnection_;
    // A reload found the database busy: the next tick of the poll reloads.
    bool reloadPending_ = false;
    // The reload of Reload and of the poll's tick (CKyvBMainCtrl::ReloadUnlessBusy); false, with
    // what is shown kept, the busy note shown and the next tick to try again, when the database
    // was busy.
    bool ReloadIfFree();
};
