#pragma once

#include "shell/CaKyvDBBrowserCtrl.h"
#include "shell/TestsExport.h"

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

class CKyvFBaseTest;
class CKyvFTest;
class CKyvGroup;
class CKyvPerson;

// The program's browser controller: turns the focused entries of the tree and the contents list
// into the selection it reports to the application controller, removes groups, persons and
// tests with their questions, lists and searches a person's tests and keeps the container of
// shortcuts. After each change it brings the tree and the contents list up to date itself.
//
// Ownership: created by the application controller after the data manager and deleted before
// it; neither is owned here, and every record pointed at belongs to the data manager. The
// container's entries are owned here and live as long as the controller. User-interface thread
// only.
class CKyvBDBBrowserCtrl : public CaKyvDBBrowserCtrl {
public:
    CKyvBDBBrowserCtrl(CKyvBDataManager* dataManager, CKyvBMainCtrl* mainCtrl, QWidget* owner);
    ~CKyvBDBBrowserCtrl() override;

    void ShowForm(QWidget* form) override;
    void SelectionChanged() override;
    CKyvBDataManager* GetDataManager() override { return dataManager_; }
    CKyvBMainCtrl* GetMainCtrl() override { return mainCtrl_; }
    void RemoveSelected() override;
    void ShowTestInfo(const CBrowserNodeData& entry) override;
    void OpenNode(const CBrowserNodeData& entry) override;
    void ListPersonTests(Node* node) override;
    bool SearchPersonTests(Node* node, const std::string& text, bool beginsWith,
                           bool caseSensitive) override;
    void AnalyseSelectedTest(const CBrowserNodeData* entry) override;
    void RemoveSelectedTest() override;
    void AddToContainer(const CBrowserNodeData& entry) override;
    void AddAllTestsToContainer(const CBrowserNodeData& entry) override;
    void RemoveFromContainer(const CBrowserNodeData& entry) override;
    void AddAllToContainer() override;
    void ShowContainer() override;
    void ClearContainer() override;
    void SetContainerFilter(ListFilter filter) override;
    void RemoveDuplicates() override;
    int GetContainerCount() override { return static_cast<int>(container_.size()); }
    BrowserKind GetSelectionLevel() override { return selectionKind_; }
    void ResolveEntries() override;
    void ExportGroupTests(bool raw) override;
    void ExportPersonTests(bool raw) override;
    // Writes the variable data of the work list to the file the save dialog names and puts it on
    // the clipboard; false when cancelled or not written (a failure is reported by name).
    bool ExportTests(tests_export::WorkList& list, bool raw);

    // The save dialog of the export: given its title and file types, the chosen path and type
    // (1 for the first), or nothing when cancelled. A file dialog by default; tests put their own.
    struct FileChoice {
        std::string path;
        int type = 1;
    };
    using SaveFileChooser = std::function<std::optional<FileChoice>(
        const std::string& title, const std::vector<std::string>& types)>;
    static void SetSaveFileChooser(SaveFileChooser chooser);
    // One text file per jump in the folder the folder dialog names; an existing file is
    // replaced only when the user agrees. False when cancelled or a file was not written.
    bool ExportRawData(tests_export::WorkList& list);
    // The folder dialog of the raw export: the chosen folder or nothing; tests put their own.
    using FolderChooser = std::function<std::optional<std::string>(const std::string& title)>;
    static void SetFolderChooser(FolderChooser chooser);

    CKyvFBaseTest* GetSelectedTest() const;
    void InsertTest(CKyvFBaseTest* test);
    void AddTestEntry(CKyvFBaseTest* test);
    bool OpenSelectedPerson();
    // Removes every contents entry that shows this test object.
    void RemoveContentsEntry(const CKyvFBaseTest* test);
    // The records a removal frees, compared by address only (none of them is read once it went).
    using RecordSet = std::unordered_set<const void*>;
    // After a removal: the tree's node of a removed group or person goes, and so does every
    // contents entry and container entry that shows one of the removed records (or one that was
    // forgotten before the removal); the focus moves as the removal of the focused entry asks.
    void DropRemovedNode(const RecordSet& removed = {});

    // Whether the container lists the entry under the filter.
    static bool FilterLists(ListFilter filter, const CDataReference& entry);
    const std::vector<CDataReference>& Container() const { return container_; }
    ListFilter ContainerFilter() const { return filter_; }

    CKyvGroup* SelectedGroup() const { return selectedGroup_; }
    CKyvPerson* SelectedPerson() const { return selectedPerson_; }
    CKyvFBaseTest* SelectedTest() const { return selectedTest_; }

private:
    void RemoveGroupFromContainer(const CKyvGroup* group);
    void RemovePersonFromContainer(const CKyvPerson* person);
    void RemoveEntryFromContainer(BrowserKind kind, const void* object);
    // The selected object with every record the data manager removes with it: a group's persons
    // and their tests, a person's tests.
    RecordSet RecordsRemovedWith(BrowserKind kind, void* object);
    // The entries and tree nodes of the records stop pointing at them (they keep kind and ID):
    // a removal that stops part-way frees some of them while its message box is up.
    void ForgetRecords(const RecordSet& records);
    // Closes the lower panel's analysis of a test whose person is among the records.
    void CloseAnalysisOf(const RecordSet& records);
    void RemoveTestWithElasticityTests(CKyvFTest* test);
    void RemoveElasticityTestWithParts(CKyvFBaseTest* test);
    std::string TestQuestion() const;

    CKyvBDataManager* dataManager_;
    CKyvBMainCtrl* mainCtrl_;
    BrowserKind selectionKind_ = BrowserKind::Database;
    void* selectionObject_ = nullptr;
    CKyvGroup* selectedGroup_ = nullptr;
    CKyvPerson* selectedPerson_ = nullptr;
    CKyvFBaseTest* selectedTest_ = nullptr;
    std::vector<CDataReference> container_;
    ListFilter filter_ = ListFilter::All;
};
