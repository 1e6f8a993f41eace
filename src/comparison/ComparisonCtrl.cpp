/*
 * Opens a comparison of tests, groups or persons. Each constructor settles what is compared,
 * creates the matching form with a pointer back to this controller, and passes it to Show, which
 * notes whether it was built and gives it to the base class. The constructors that take browser
 * contents first filter them into a list and stop with a message and Built false when fewer than
 * two records remain. Shown later describes the same selection by IDs.
 */
#include "comparison/ComparisonCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "comparison/TCompareGroupForm.h"
#include "comparison/TComparePersonForm.h"
#include "comparison/TComparisonFatigueForm.h"
#include "comparison/TComparisonForm.h"
#include "comparison/TComparisonGDAForm.h"
#include "data/CKyvFBaseTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/TestKind.h"

#include <QWidget>

namespace comparison {

namespace {

// String table numbers of the messages for fewer than two tests, persons or groups.
constexpr int NotEnoughTests = 6311;
constexpr int NotEnoughPersons = 6312;
constexpr int NotEnoughGroups = 6313;

constexpr const char* ExportCaption = "Test Comparison";

// Fatigue tests and general data acquisitions have views of their own.
constexpr bool HasOwnView(ComparisonKind kind) {
    return kind == ComparisonKind::Fatigue || kind == ComparisonKind::GDA;
}

} // namespace

std::optional<ComparisonKind> ComparedKindOf(const ContentsEntry& entry) {
    if (!entry.Object)
        return std::nullopt;
    switch (entry.Kind) {
    case BrowserKind::Test: {
        // The cast is unchecked and relies on the entry's Kind, so Kind and Object have to agree.
        const TestKind kind = static_cast<const CKyvFBaseTest*>(entry.Object)->Kind();
        // Tests of other kinds have no comparison, so ComparisonKindOf is asked about force tests
        // only.
        if (!IsForceTest(kind))
            return std::nullopt;
        return ComparisonKindOf(kind);
    }
    case BrowserKind::GDA:
        return ComparisonKind::GDA;
    case BrowserKind::Elasticity:
        return ComparisonKind::Elasticity;
    default:
        return std::nullopt;
    }
}

// Source and kind arrive as plain numbers and are cast without a check, so they have to be values
// of their enumerations. Person and group may be null; Shown then reports -1.
ComparisonCtrl::ComparisonCtrl(CKyvBDataManager* dataManager, int source, int kind,
                               CKyvPerson* person, CKyvGroup* group)
    : CBaseWithFormCtrl(ExportCaption), DataManager(dataManager),
      CompareSource(static_cast<ComparisonSource>(source)),
      CompareKind(static_cast<ComparisonKind>(kind)), SelectedPerson(person), SelectedGroup(group) {
    const classlib::BusyCursor busy;
    if (HasOwnView(CompareKind)) {
        ShowFatigueOrGDAView(CompareKind);
        // Show has just set Built, so export and print are offered only if the view could be
        // built.
        ExportAllowed = Built;
        PrintAllowed = Built;
        return;
    }
    auto* view =
        new TComparisonForm(nullptr, this, dataManager, CompareSource, CompareKind, person, group);
    Show(view);
    ExportAllowed = PrintAllowed = true;
}

ComparisonCtrl::ComparisonCtrl(CKyvBDataManager* dataManager,
                               const std::vector<ContentsEntry>& contents, int source, int kind)
    : CBaseWithFormCtrl(ExportCaption), DataManager(dataManager),
      CompareSource(static_cast<ComparisonSource>(source)),
      CompareKind(static_cast<ComparisonKind>(kind)) {
    const classlib::BusyCursor busy;
    // Entries of another kind are passed over silently; an entry without a comparison kind gives
    // an empty optional, which equals no kind. General data acquisitions and elasticity tests
    // enter the list as CKyvFBaseTest too.
    for (const ContentsEntry& entry : contents)
        if (ComparedKindOf(entry) == CompareKind)
            TestList.push_back(static_cast<CKyvFBaseTest*>(entry.Object));
    // Counted after the filter: ten entries with one of the wanted kind still end here. No view
    // exists then, so Built has to be checked before the view is used.
    if (TestList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughTests));
        Built = false;
        return;
    }
    if (HasOwnView(CompareKind)) {
        ShowFatigueOrGDAView(CompareKind);
        ExportAllowed = Built;
        PrintAllowed = Built;
        return;
    }
    // The form gets this controller while it is still being constructed, so TestList has to be
    // complete by now.
    auto* view = new TComparisonForm(nullptr, this, dataManager, CompareSource, CompareKind);
    Show(view);
    ExportAllowed = PrintAllowed = true;
}

ComparisonCtrl::ComparisonCtrl(const std::vector<ContentsEntry>& contents,
                               CKyvBDataManager* dataManager)
    : CBaseWithFormCtrl(ExportCaption), DataManager(dataManager) {
    const classlib::BusyCursor busy;
    // Only groups count; persons or tests among the contents are ignored, and the order of the
    // contents is kept.
    for (const ContentsEntry& entry : contents)
        if (entry.Kind == BrowserKind::Group && entry.Object)
            GroupList.push_back(static_cast<CKyvGroup*>(entry.Object));
    if (GroupList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughGroups));
        Built = false;
        return;
    }
    auto* view = new TCompareGroupForm(nullptr, this);
    Show(view);
}

// Works without a data manager: the form is given only this controller, with PersonList already
// filled.
ComparisonCtrl::ComparisonCtrl(const std::vector<ContentsEntry>& contents)
    : CBaseWithFormCtrl(ExportCaption) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (entry.Kind == BrowserKind::Person && entry.Object)
            PersonList.push_back(static_cast<CKyvPerson*>(entry.Object));
    if (PersonList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughPersons));
        Built = false;
        return;
    }
    auto* view = new TComparePersonForm(nullptr, this);
    Show(view);
}

// Sources up to Group compare the tests of the selected person or group; the later ones go without
// a selection. Both choices rest on the order of ComparisonSource, one testing against Group and
// the other against Container, so a source inserted between these two would be treated differently
// by the two forms.
void ComparisonCtrl::ShowFatigueOrGDAView(ComparisonKind kind) {
    if (kind == ComparisonKind::Fatigue) {
        auto* view = CompareSource <= ComparisonSource::Group
                         ? new TComparisonFatigueForm(nullptr, SelectedGroup, SelectedPerson,
                                                      CompareSource, DataManager, this)
                         : new TComparisonFatigueForm(nullptr, CompareSource, DataManager, this);
        Show(view);
        return;
    }
    auto* view = CompareSource >= ComparisonSource::Container
                     ? new TComparisonGDAForm(nullptr, CompareSource, DataManager, this)
                     : new TComparisonGDAForm(nullptr, SelectedGroup, SelectedPerson, CompareSource,
                                              DataManager, this);
    Show(view);
}

// Takes the concrete form so that its own Built is called, and asks before the pointer is given
// away. The base class receives the view even when it was not built.
template <class Form> void ComparisonCtrl::Show(Form* view) {
    Built = view->Built();
    SetView(std::unique_ptr<views::LowerPanelView>(view));
}

ComparisonCtrl::~ComparisonCtrl() {
    // The form points back to this controller. The pointer is cleared before the view is released,
    // so that the form cannot reach a controller that is being destroyed.
    if (TComparisonForm* view = ComparisonView())
        view->Controller = nullptr;
    ReleaseView(KeepView);
}

views::ShownRecords ComparisonCtrl::Shown() const {
    // Holds IDs instead of pointers, so the description does not depend on the record objects
    // staying alive. The constructors fill at most one of the three lists, and the others stay
    // empty here.
    views::ShownRecords::Comparison c;
    c.kind = CompareKind;
    c.source = CompareSource;
    c.personID = SelectedPerson ? SelectedPerson->ID() : -1;
    c.groupID = SelectedGroup ? SelectedGroup->ID() : -1;
    for (const CKyvFBaseTest* test : TestList)
        c.tests.push_back({test->Kind(), test->ID()});
    for (const CKyvGroup* group : GroupList)
        c.groupIDs.push_back(group->ID());
    for (const CKyvPerson* person : PersonList)
        c.personIDs.push_back(person->ID());
    views::ShownRecords shown;
    shown.comparison = std::move(c);
    return shown;
}

TComparisonForm* ComparisonCtrl::ComparisonView() const {
    // Null for a view of another type, such as the group and person forms, so callers have to test
    // the result.
    return dynamic_cast<TComparisonForm*>(View());
}

} // namespace comparison
