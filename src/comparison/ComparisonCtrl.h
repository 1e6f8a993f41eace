#pragma once

#include "data/BrowserKind.h"
#include "views/CBaseWithFormCtrl.h"
#include "views/ComparisonKind.h"
#include "views/LowerPanelView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CKyvBDataManager;
class CKyvFBaseTest;
class CKyvGroup;
class CKyvPerson;

namespace comparison {

class TComparisonForm;

// One top-level entry of the browser's contents list as the comparison reads it: the entry's
// object kind and its record, which belongs to the data manager.
struct ContentsEntry {
    BrowserKind Kind = BrowserKind::Database;
    void* Object = nullptr;
};

// The lower-panel controller of every comparison: it picks what is compared and creates the one
// view of the comparison (test, fatigue, general data acquisition, group or person comparison),
// which the base serves to the browser (window, header panel, export under the caption "Test
// Comparison", report) as far as ExportAllowed and PrintAllowed let it.
//
// Ownership: created by the application controller for each comparison command and handed to the
// lower panel when Built; destroyed when the next lower-panel controller replaces it. It owns its
// view through the base; with KeepView set (the view's Analyze replaces this controller while the
// view's click is still running) the view is handed to deleteLater() instead, so it goes once its
// handler has returned. The lists point at records of the data manager, which are not owned.
// User-interface thread only.
class ComparisonCtrl : public views::CBaseWithFormCtrl {
public:
    // The kinds and sources are the codes of ComparisonKind and ComparisonSource.

    // Tests of the person (source Person) or of the group's persons (source Group); the other
    // is null.
    ComparisonCtrl(CKyvBDataManager* dataManager, int source, int kind, CKyvPerson* person,
                   CKyvGroup* group);
    // Tests of the kind among the contents list's entries, in list order.
    ComparisonCtrl(CKyvBDataManager* dataManager, const std::vector<ContentsEntry>& contents,
                   int source, int kind);
    // The groups of the contents list.
    ComparisonCtrl(const std::vector<ContentsEntry>& contents, CKyvBDataManager* dataManager);
    // The persons of the contents list.
    explicit ComparisonCtrl(const std::vector<ContentsEntry>& contents);
    ~ComparisonCtrl() override;

    bool CanExport() override { return ExportAllowed; }
    bool CanPrint() override { return PrintAllowed; }

    // Its kind and source, the selection and the lists, by ID.
    views::ShownRecords Shown() const override;

    // The test comparison view, when that is the one shown.
    TComparisonForm* ComparisonView() const;

    bool ExportAllowed = false;
    bool PrintAllowed = false;
    CKyvBDataManager* DataManager = nullptr;
    ComparisonSource CompareSource = ComparisonSource::Person;
    ComparisonKind CompareKind = ComparisonKind::CounterMovement;
    bool Built = true;
    std::vector<CKyvFBaseTest*> TestList;
    std::vector<CKyvGroup*> GroupList;
    std::vector<CKyvPerson*> PersonList;
    bool KeepView = false;
    // The selection a person or group comparison was made for (either may be null).
    CKyvPerson* SelectedPerson = nullptr;
    CKyvGroup* SelectedGroup = nullptr;

private:
    // Creates the view of a fatigue or general data acquisition comparison and takes it with
    // whether it found enough to compare.
    void ShowFatigueOrGDAView(ComparisonKind kind);
    // Takes the view just made (with new) and whether it found enough to compare.
    template <class Form> void Show(Form* view);
};

// The comparison kind a contents entry counts for: a jump or fatigue test by its kind, a general
// data acquisition GDA, an elasticity test Elasticity; groups and persons none.
std::optional<ComparisonKind> ComparedKindOf(const ContentsEntry& entry);

} // namespace comparison
