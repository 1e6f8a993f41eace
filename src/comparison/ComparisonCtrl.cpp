#include "comparison/ComparisonCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "comparison/TComparisonForm.h"
#include "data/CKyvFBaseTest.h"
#include "data/TestKind.h"

#include <QWidget>

namespace comparison {

namespace {

constexpr int NotEnoughTests = 6311;
constexpr int NotEnoughPersons = 6312;
constexpr int NotEnoughGroups = 6313;

// The view made elsewhere for a kind this library's view does not compare; none for the others.
std::optional<ComparisonCtrl::ViewKind> OtherViewOf(ComparisonKind kind) {
    if (kind == ComparisonKind::Fatigue)
        return ComparisonCtrl::ViewKind::Fatigue;
    if (kind == ComparisonKind::GDA)
        return ComparisonCtrl::ViewKind::GDA;
    return std::nullopt;
}

ComparisonCtrl::ViewFactory& Factory() {
    static ComparisonCtrl::ViewFactory factory;
    return factory;
}

} // namespace

std::optional<ComparisonKind> ComparedKindOf(const ContentsEntry& entry) {
    if (!entry.Object)
        return std::nullopt;
    switch (entry.Kind) {
    case BrowserKind::Test: {
        const TestKind kind = static_cast<const CKyvFBaseTest*>(entry.Object)->Kind();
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


void ComparisonCtrl::SetViewFactory(ViewFactory factory) {
    Factory() = std::move(factory);
}

ComparisonCtrl::ViewFactory ComparisonCtrl::GetViewFactory() {
    return Factory();
}

ComparisonCtrl::ComparisonCtrl(CKyvBDataManager* dataManager, int source, int kind,
                               CKyvPerson* person, CKyvGroup* group)
    : DataManager(dataManager), CompareSource(static_cast<ComparisonSource>(source)),
      CompareKind(static_cast<ComparisonKind>(kind)), SelectedPerson(person), SelectedGroup(group) {
    const classlib::BusyCursor busy;
    if (const auto other = OtherViewOf(CompareKind)) {
        ShowOtherView(*other);
        ExportAllowed = Built;
        PrintAllowed = Built;
        return;
    }
    auto* view = new TComparisonForm(nullptr, this, dataManager, source, kind, person, group);
    shownView_ = view;
    testViewShown_ = true;
    Built = view->Built;
    ExportAllowed = PrintAllowed = true;
}

ComparisonCtrl::ComparisonCtrl(CKyvBDataManager* dataManager,
                               const std::vector<ContentsEntry>& contents, int source, int kind)
    : DataManager(dataManager), CompareSource(static_cast<ComparisonSource>(source)),
      CompareKind(static_cast<ComparisonKind>(kind)) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (ComparedKindOf(entry) == CompareKind)
            TestList.push_back(static_cast<CKyvFBaseTest*>(entry.Object));
    if (TestList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughTests));
        Built = false;
        return;
    }
    if (const auto other = OtherViewOf(CompareKind)) {
        ShowOtherView(*other);
        ExportAllowed = Built;
        PrintAllowed = Built;
        return;
    }
    auto* view = new TComparisonForm(nullptr, this, dataManager, source, kind);
    shownView_ = view;
    testViewShown_ = true;
    Built = view->Built;
    ExportAllowed = PrintAllowed = true;
}

ComparisonCtrl::ComparisonCtrl(const std::vector<ContentsEntry>& contents,
                               CKyvBDataManager* dataManager)
    : DataManager(dataManager) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (entry.Kind == BrowserKind::Group && entry.Object)
            GroupList.push_back(static_cast<CKyvGroup*>(entry.Object));
    if (GroupList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughGroups));
        Built = false;
        return;
    }
    ShowOtherView(ViewKind::Groups);
}

ComparisonCtrl::ComparisonCtrl(const std::vector<ContentsEntry>& contents) {
    const classlib::BusyCursor busy;
    for (const ContentsEntry& entry : contents)
        if (entry.Kind == BrowserKind::Person && entry.Object)
            PersonList.push_back(static_cast<CKyvPerson*>(entry.Object));
    if (PersonList.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughPersons));
        Built = false;
        return;
    }
    ShowOtherView(ViewKind::Persons);
}

void ComparisonCtrl::ShowOtherView(ViewKind kind) {
    std::unique_ptr<OtherComparisonView> view;
    if (Factory())
        view = Factory()(kind, *this);
    if (!view || !view->Form()) {
        // No view of this kind in this build.
        Built = false;
        return;
    }
    otherView_ = view.release();
    shownView_ = otherView_->Form();
    Built = otherView_->Built();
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
    return testViewShown_ ? static_cast<TComparisonForm*>(shownView_.data()) : nullptr;
}

QWidget* ComparisonCtrl::GetForm() {
    return shownView_;
}

QWidget* ComparisonCtrl::GetHeaderPanel() {
    if (TComparisonForm* view = ComparisonView())
        return view->HeaderPanel;
    return otherView_ && shownView_ ? otherView_->HeaderPanel() : nullptr;
}

bool ComparisonCtrl::ExportToFile() {
    // Group and person comparisons have no export text: no dialog, no file.
    if (!shownView_ || !ExportAllowed)
        return false;
    SpssOffered = otherView_ && otherView_->OffersSpss();
    return ExportText(
        [this](const std::string& style) {
            if (TComparisonForm* view = ComparisonView())
                return view->GetExportText();
            return otherView_ ? otherView_->GetExportText(style) : std::string();
        },
        "Test Comparison");
}

bool ComparisonCtrl::PrintReport(int preview) {
    if (!shownView_)
        return false;
    if (TComparisonForm* view = ComparisonView()) {
        view->PrintReport(preview);
        return true;
    }
    if (!otherView_ || !PrintAllowed)
        return false;
    otherView_->PrintReport(preview);
    return true;
}

} // namespace comparison
