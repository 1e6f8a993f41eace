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
#include "data/TestKind.h"

#include <QWidget>

namespace comparison {

namespace {

constexpr int NotEnoughTests = 6311;
constexpr int NotEnoughPersons = 6312;
constexpr int NotEnoughGroups = 6313;

constexpr int GroupEntry = 1;
constexpr int PersonEntry = 2;
constexpr int TestEntry = 3;
constexpr int GDAEntry = 4;
constexpr int ElasticityEntry = 5;

} // namespace

int ComparedKindOf(const ContentsEntry& entry) {
    if (!entry.Object)
        return -1;
    switch (entry.Kind) {
    case TestEntry: {
        const int type = static_cast<const CKyvFBaseTest*>(entry.Object)->Type();
        if (type == TestKind::CounterMovement || type == TestKind::Squat || type == TestKind::Drop)
            return type;
        return type == TestKind::Fatigue ? 4 : -1;
    }
    case GDAEntry:
        return 5;
    case ElasticityEntry:
        return 3;
    default:
        return -1;
    }
}

ComparisonCtrl::ComparisonCtrl(CKyvBDataManager* dataManager, int source, int kind,
                               CKyvPerson* person, CKyvGroup* group)
    : DataManager(dataManager), CompareSource(std::uint8_t(source)),
      CompareKind(std::uint8_t(kind)), SelectedPerson(person), SelectedGroup(group) {
    const classlib::BusyCursor busy;
    if (kind == 4 || kind == 5) {
        ShowFatigueOrGDAView(kind);
        ExportAllowed = Built;
        PrintAllowed = Built;
        return;
    }
    auto* view = new TComparisonForm(nullptr, this, dataManager, source, kind, person, group);
    Show(view, view->Built);
    ExportAllowed = PrintAllowed = true;
}

ComparisonCtrl::ComparisonCtrl(CKyvBDataManager* dataManager,
                               const std::vector<ContentsEntry>& contents, int source, int kind)
    : DataManager(dataManager), CompareSource(std::uint8_t(source)),
      CompareKind(std::uint8_t(kind)) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (ComparedKindOf(entry) == kind)
            TestList.push_back(static_cast<CKyvFBaseTest*>(entry.Object));
    if (TestList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughTests));
        Built = false;
        return;
    }
    if (kind == 4 || kind == 5) {
        ShowFatigueOrGDAView(kind);
        ExportAllowed = Built;
        PrintAllowed = Built;
        return;
    }
    auto* view = new TComparisonForm(nullptr, this, dataManager, source, kind);
    Show(view, view->Built);
    ExportAllowed = PrintAllowed = true;
}

ComparisonCtrl::ComparisonCtrl(const std::vector<ContentsEntry>& contents,
                               CKyvBDataManager* dataManager)
    : DataManager(dataManager) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (entry.Kind == GroupEntry && entry.Object)
            GroupList.push_back(static_cast<CKyvGroup*>(entry.Object));
    if (GroupList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughGroups));
        Built = false;
        return;
    }
    auto* view = new TCompareGroupForm(nullptr, this);
    Show(view, view->Built());
}

ComparisonCtrl::ComparisonCtrl(const std::vector<ContentsEntry>& contents) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (entry.Kind == PersonEntry && entry.Object)
            PersonList.push_back(static_cast<CKyvPerson*>(entry.Object));
    if (PersonList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughPersons));
        Built = false;
        return;
    }
    auto* view = new TComparePersonForm(nullptr, this);
    Show(view, view->Built());
}

void ComparisonCtrl::ShowFatigueOrGDAView(int kind) {
    if (kind == 4) {
        auto* view = CompareSource <= 1
                         ? new TComparisonFatigueForm(nullptr, SelectedGroup, SelectedPerson,
                                                      CompareSource, DataManager, this)
                         : new TComparisonFatigueForm(nullptr, CompareSource, DataManager, this);
        Show(view, view->Built);
        return;
    }
    auto* view = CompareSource >= 2
                     ? new TComparisonGDAForm(nullptr, CompareSource, DataManager, this)
                     : new TComparisonGDAForm(nullptr, SelectedGroup, SelectedPerson, CompareSource,
                                              DataManager, this);
    Show(view, view->Built());
}

void ComparisonCtrl::Show(QWidget* view, bool built) {
    shownView_ = view;
    Built = built;
}

ComparisonCtrl::~ComparisonCtrl() {
    if (TComparisonForm* view = ComparisonView())
        view->Controller = nullptr;
    if (shownView_) {
        if (KeepView)
            shownView_->deleteLater();
        else
            delete shownView_.data();
    }
}

TComparisonForm* ComparisonCtrl::ComparisonView() const {
    return qobject_cast<TComparisonForm*>(shownView_.data());
}

views::LowerPanelView* ComparisonCtrl::View() const {
    return dynamic_cast<views::LowerPanelView*>(shownView_.data());
}

QWidget* ComparisonCtrl::GetForm() {
    return shownView_;
}

QWidget* ComparisonCtrl::GetHeaderPanel() {
    views::LowerPanelView* view = View();
    return view ? view->GetHeaderPanel() : nullptr;
}

bool ComparisonCtrl::ExportToFile() {
    // Group and person comparisons have no export text: no dialog, no file.
    views::LowerPanelView* view = View();
    if (!view || !ExportAllowed)
        return false;
    SpssOffered = view->OffersSpss();
    return ExportText(
        [this](const std::string& style) {
            views::LowerPanelView* shown = View();
            return shown ? shown->GetExportText(style) : std::string();
        },
        "Test Comparison");
}

bool ComparisonCtrl::PrintReport(int preview) {
    views::LowerPanelView* view = View();
    if (!view || !PrintAllowed)
        return false;
    view->PrintReport(preview);
    return true;
}

} // namespace comparison
