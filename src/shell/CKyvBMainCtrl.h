#pragma once

#include "data/TestKind.h"
#include "shell/BrowserCodes.h"
#include "shell/CKyvMainCtrl.h"
#include "shell/LauncherKind.h"
#include "shell/ViewSettings.h"
#include "views/ComparisonKind.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTimer;

class CKyvBDBBrowserCtrl;
class CKyvBDataManager;
class CKyvFBaseTest;
class CKyvGroup;
class CKyvPerson;
class QWidget;
class TMainForm;

namespace ShellIcons {
enum class SelectionImage : int;
} // namespace ShellIcons

namespace views {
class CAnalyzeCtrl;
class CBaseWithFormCtrl;
} // namespace views

// The application controller behind the main window: it opens the database named by the
// settings, owns the data manager, places the browser's window in the main window's work area,
// enables the main window's commands after each change of the selection and launches the tests.
//
// Ownership: created by the main window's constructor, deleted by its destructor; it owns the
// data manager (which owns the database object) and the browser controller. The browser is
// destroyed before the data manager, so that no view outlives the records it shows.
// User-interface thread only.
//
// Selection: the browser reports its selection (level: the kind of the selected entry, the
// database root, a group, a person or a test) through SetSelection; the controller keeps it and
// updates the commands.
class CKyvBMainCtrl : public CKyvMainCtrl {
public:
    struct Selection {
        BrowserKind level = BrowserKind::Database;
        CKyvGroup* group = nullptr;
        CKyvPerson* person = nullptr;
        CKyvFBaseTest* test = nullptr;
        // The browser's information panel shown last.
        InfoPanel infoPanel = InfoPanel::Database;
    };

    // Which of the selection-dependent commands are enabled, and whether Delete is drawn
    // pressed, for selection level `level`, platform readiness and the container shown last.
    struct CommandStates {
        bool deleteButton = false;
        bool deleteDown = false;
        bool testCommands = false;   // Test menu items and the Perform Test button
        bool compareButton = false;  // TrainerToolButton
        bool compareSubmenu = false; // Analysis > Compare
        bool addGroupItem = false;
        bool groupItems = false;  // RemoveGroupItem, ViewEditGroupItem, AddPersonItem
        bool personItems = false; // RemovePersonItem, ViewEditPersonItem
        bool addGroupButton = false;
        bool groupButtons = false; // EditGroupToolButton, AddPersonToolButton
        bool editPersonButton = false;
        bool operator==(const CommandStates&) const = default;
    };
    static CommandStates StatesFor(BrowserKind level, bool platformReady, bool containerShown);

    // Shows the jump test window of the kind for a person; ShowJumpTestWindow by default. The
    // owner is the main window, to which the test windows are modal.
    using JumpTestWindow = std::function<void(QWidget* owner, JumpWindowKind kind,
                                              CKyvPerson* person, CKyvBDataManager* dataManager)>;
    // Shows the elasticity or fatigue test window for a person, true when a new elasticity test
    // came back; ShowTestWindow by default.
    using TestWindow = std::function<bool(QWidget* owner, LauncherKind kind, CKyvPerson* person,
                                          CKyvBDataManager* dataManager)>;

    // Opens the database and creates the data manager. When the folder is refused (the user is
    // told that the program cannot go on without it) or the file cannot be opened, the
    // application is told to terminate and the controller has no data manager. Throws
    // classlib::Exception when the database folder cannot be created.
    explicit CKyvBMainCtrl(TMainForm* mainForm);
    ~CKyvBMainCtrl() override;

    void NoOperation(bool flag) override;
    bool EnableExport(bool enable) override;
    bool EnablePrint(bool enable) override;

    // Places the browser's window (or nothing) in the main window's work area.
    void ShowInWorkArea(QWidget* form);
    QWidget* WorkAreaForm() const { return workAreaForm_; }

    void SetSelection(const Selection& selection);
    const Selection& CurrentSelection() const { return selection_; }
    BrowserKind GetSelectionLevel() const { return selection_.level; }
    CKyvPerson* GetSelectedPerson() const { return selection_.person; }
    bool GetSelectedPersonText(std::string& text) const;
    bool GetSelectedGroupText(std::string& text) const;
    bool GetSelectedTestText(std::string& text) const;
    ShellIcons::SelectionImage GetSelectedTestIcon() const;
    void UpdateCommands();

    // Zero measurement, then for a selected person the test window of the launcher kind
    // (1 counter movement, 2 squat, 3 drop, 8 elasticity, 10 fatigue). 1 when a new elasticity
    // test came back, else 0.
    int PerformTest(int kind);
    // Test > Create Elasticity Test from existing tests: the composer for the selected person;
    // a composed test shows in the browser's contents list.
    void CreateElasticityTest();
    // File > Settings: the settings dialog, modal.
    void ShowDatabaseSettings();
    // File > Backup: every database file of the open database's folder into a new archive in
    // the settings' backup folder, with the progress dialog; a failure is reported.
    void BackupDatabase();
    // The group and person editors; each gives what it stored (null or false when nothing).
    // Adding a person and editing need the selection's group or person.
    CKyvGroup* AddGroup();
    CKyvPerson* AddPerson();
    // 1 the selected group, 2 the selected person; true when the record was written.
    bool EditSelected(int kind);

    // Opens the analysis view of a counter movement, squat or drop test from a copy of it with
    // its recordings loaded; the view replaces the lower-panel view shown before. Other kinds
    // open nothing in this build.
    void AnalyseTest(CKyvFBaseTest* test);
    // The report of the view shown in the lower panel, printed or previewed; nothing without
    // a shown view (the commands are enabled only while one is shown).
    void Print();
    void PrintPreview();
    // The view in the lower panel exports its results (its export dialog, then the file).
    void ExportData();
    // Whether a view is in the lower panel and the panel is shown (its close box hides it).
    bool LowerViewShown() const;
    // The controller of the view shown in the lower panel (for now the work area), or null.
    views::CBaseWithFormCtrl* LowerController() const { return lowerController_.get(); }
    // The test of the browser's focused contents entry, when it is one, goes to AnalyseTest.
    void AnalyseSelectedTest();
    // The reload after another program's change of the file, or the browser's Refresh: unless
    // another program holds the file, the lower panel's view goes (CloseLowerView), the data
    // manager reads every record again (CKyvBDataManager::ReloadUnlessBusy), the browser's tree
    // is filled again with the focused group or person kept (FillTree, which finds the
    // container's and the contents list's entries again by ID), and the view that was shown
    // comes back (ReopenView). False, with every record and what is shown kept, when the file
    // was busy or could not be read.
    bool ReloadUnlessBusy();
    // Around a reload of the data manager, whose records the lower panel's view points into:
    // the view and its controller go first, and after the reload a view that was shown is
    // opened again: an analysis when the manager still holds its test, a comparison with the
    // settings of its view when two of what it compared are still there. A view the user
    // closed stays closed.
    struct ShownView {
        // The analysed test's kind and ID; none without an ID.
        TestKind type = TestKind::CounterMovement;
        int id = -1;
        // A comparison: its kind and source, what it compared by ID and its view's settings.
        struct Comparison {
            comparison::ComparisonKind kind = comparison::ComparisonKind::CounterMovement;
            comparison::ComparisonSource source = comparison::ComparisonSource::Person;
            int personID = -1;
            int groupID = -1;
            std::vector<std::pair<TestKind, int>> tests; // kind, ID
            std::vector<int> groupIDs;
            std::vector<int> personIDs;
            ViewSettings settings;
        };
        std::optional<Comparison> comparison;
    };
    ShownView CloseLowerView();
    void ReopenView(const ShownView& shown);
    // The browser removes its selected group, person or test.
    void DeleteSelected();
    // The comparison of tests of the kind (0 counter movement, 1 squat, 2 drop, 3 elasticity):
    // the tests of the container or search results when the browser shows them, else of the
    // selected group or person. Shown in the lower panel when it could be built; otherwise the
    // view shown before stays.
    void CompareTests(int kind);
    // The comparison of the groups (1) or persons (2) in the browser's contents list; refused
    // with a message when the list holds fewer than two entries.
    void CompareContainer(int kind);
    // A comparison in the lower panel closed before records it lists are removed (it reads the
    // stored records themselves); an analysis, which shows copies, stays.
    void CloseComparison();
    // The person whose test the lower panel analyses (the stored record the view's copy points
    // at), or null. The view reads the person and its group; before they are removed it goes.
    const CKyvPerson* AnalysedPerson() const;

    CKyvBDataManager* DataManager() const { return dataManager_.get(); }
    // Null when the database could not be opened.
    CKyvBDBBrowserCtrl* Browser() const { return browser_.get(); }
    bool PlatformReady() const { return platformReady_; }
    void SetJumpTestWindow(JumpTestWindow window) { jumpTestWindow_ = std::move(window); }
    void SetTestWindow(TestWindow window) { testWindow_ = std::move(window); }

private:
    // The browser's tree shows the records as the editors left them, the expanded groups and
    // the group `expand` expanded.
    void RefillBrowser(const CKyvGroup* expand = nullptr);

    TMainForm* mainForm_;
    QWidget* workAreaForm_ = nullptr;
    void ReopenComparison(const ShownView::Comparison& comparison);
    // The browser fills its tree and takes over the main window's mode buttons.
    void BindBrowser();
    // An analysis controller with a view takes the lower panel; one without is dropped.
    void ShowLowerController(std::unique_ptr<views::CAnalyzeCtrl> controller);
    // A controller with a view takes the lower panel, the one shown before goes after.
    void ShowLowerView(std::unique_ptr<views::CBaseWithFormCtrl> controller);

    std::unique_ptr<CKyvBDataManager> dataManager_;
    // The records the last reload replaced are kept (a KeepRetired scope) until releaseTimer_
    // fires a moment after it, once the event loop has drawn the new tree: their freeing on the
    // manager's thread then does not share the allocator with that drawing.
    std::shared_ptr<void> keptRetired_;
    std::unique_ptr<QTimer> releaseTimer_;
    std::unique_ptr<CKyvBDBBrowserCtrl> browser_;
    bool platformReady_ = false;
    Selection selection_;
    JumpTestWindow jumpTestWindow_;
    std::unique_ptr<views::CBaseWithFormCtrl> lowerController_;
    TestWindow testWindow_;
};
