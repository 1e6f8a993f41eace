#pragma once

#include "shell/BrowserCodes.h"
#include "shell/CBrowserNodeData.h"
#include "shell/CBrowserTreeModel.h"

#include <memory>
#include <string>

class CKyvBDataManager;
class CKyvBMainCtrl;
class QToolButton;
class QWidget;
class TBaseDBBrowserForm;

// A container entry: the kind and record of a browser object. ID is the record's ID, by which
// the entry is found again after a reload.
struct CDataReference {
    BrowserKind Kind = BrowserKind::Database;
    void* Object = nullptr;
    int ID = -1;
    bool operator==(const CDataReference& other) const {
        return Kind == other.Kind && Object == other.Object;
    }
};

// The abstract controller of the database browser: it owns the browser window, switches the
// browser's modes from the main window's Database, Search and Container buttons, fills the
// database tree from the data manager, and searches the tree and filters the contents list.
// What needs the program's selection, container and test lists is left to the derived
// controller (CKyvBDBBrowserCtrl).
//
// Ownership: created by the application controller once the database is open, deleted by it
// before the data manager; it creates the browser window in its constructor and destroys it in
// its destructor. The mode buttons belong to the main window. User-interface thread only.
class CaKyvDBBrowserCtrl {
public:
    using Node = CBrowserTreeModel::Node;

    // The root's caption when the database has no file name.
    static constexpr const char* RootCaption = "KyvDB30";

    explicit CaKyvDBBrowserCtrl(QWidget* owner);
    virtual ~CaKyvDBBrowserCtrl();
    CaKyvDBBrowserCtrl(const CaKyvDBBrowserCtrl&) = delete;
    CaKyvDBBrowserCtrl& operator=(const CaKyvDBBrowserCtrl&) = delete;

    virtual void ShowForm(QWidget* form) = 0;
    virtual void SelectionChanged() {}
    virtual CKyvBDataManager* GetDataManager() = 0;
    virtual CKyvBMainCtrl* GetMainCtrl() = 0;
    virtual void RemoveSelected() = 0;
    virtual void ShowTestInfo(const CBrowserNodeData& entry) = 0;
    virtual void OpenNode(const CBrowserNodeData& entry) = 0;
    virtual void ListPersonTests(Node* node) = 0;
    virtual bool SearchPersonTests(Node* node, const std::string& text, bool beginsWith,
                                   bool caseSensitive) = 0;
    virtual void AnalyseSelectedTest(const CBrowserNodeData* entry) = 0;
    virtual void RemoveSelectedTest() = 0;
    virtual void AddToContainer(const CBrowserNodeData& entry) = 0;
    virtual void AddAllTestsToContainer(const CBrowserNodeData& entry) = 0;
    virtual void RemoveFromContainer(const CBrowserNodeData& entry) = 0;
    virtual void AddAllToContainer() = 0;
    virtual void ShowContainer() = 0;
    virtual void ClearContainer() = 0;
    virtual void SetContainerFilter(ListFilter filter) = 0;
    virtual void RemoveDuplicates() = 0;
    virtual int GetContainerCount() = 0;
    // The kind of the selected entry.
    virtual BrowserKind GetSelectionLevel() = 0;
    // After the tree was refilled from reloaded records: the container and the contents list
    // are found again by (kind, ID) and drop what is gone.
    virtual void ResolveEntries() = 0;
    // Variable data of every jump of the focused group's or person's tests (raw: one file of
    // samples per jump).
    virtual void ExportGroupTests(bool raw) = 0;
    virtual void ExportPersonTests(bool raw) = 0;

    // Refills the tree; the group or person with the ID stays focused (-1: the root), then the
    // contents list and the container are brought up to date and the selection reported again.
    void FillTree(int keptID);

    void BindDatabaseButton(QToolButton* button);
    void BindSearchButton(QToolButton* button);
    void BindContainerButton(QToolButton* button);
    void HookToolButtons();
    void ToolButtonClick(QToolButton* sender);
    void PressDatabaseButton();
    void CloseBrowser();
    QWidget* GetBrowserPanel() const;
    void CloseLowerPanel();
    // The lower panel entered (true) or closed (false): the main window's export and print
    // commands follow the shown view (off with false), and the panel and the view's header
    // panel take the highlight colour (the button face with false). Nothing without a view, and
    // true does nothing while the panel is hidden.
    void ActivateLowerPanel(bool active);

    // Lists the matches of the whole database, of the kind the search looks for.
    void Search(const std::string& text, SearchKind kind, bool beginsWith, bool caseSensitive);
    // Removes the contents entries that do not match.
    void FilterContents(const std::string& text, SearchKind kind, bool beginsWith,
                        bool caseSensitive);

    TBaseDBBrowserForm* Form() const { return form_.get(); }
    BrowserMode Mode() const { return mode_; }

protected:
    std::unique_ptr<TBaseDBBrowserForm> form_;
    QToolButton* databaseButton_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QToolButton* containerButton_ = nullptr;
    BrowserMode mode_ = BrowserMode::Browse;

private:
    void Bind(QToolButton* button);
};
