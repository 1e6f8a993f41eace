// The reload after a change of the file, and the lower panel's view around it.

#include "shell/CKyvBMainCtrl.h"

#include "comparison/ComparisonCtrl.h"
#include "data/BrowserKind.h"
#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "views/CAnalyzeCtrl.h"

#include <QTimer>

namespace {

// How long after a reload the records it replaced are kept: the event loop draws the new tree
// well within it.
constexpr int RetiredRecordsKeptMs = 100;

using comparison::ComparisonKind;
using comparison::ComparisonSource;

// How many of the person's tests a comparison of the kind lists.
int TestsOfKind(CKyvBDataManager& manager, CKyvPerson* person, ComparisonKind kind) {
    int count = 0;
    if (kind == ComparisonKind::Elasticity) {
        for (CKyvFElasticityTest* t = manager.FirstElasticityTest(person); t;
             t = manager.NextElasticityTest())
            ++count;
    } else if (kind == ComparisonKind::GDA) {
        for (CKyvFGDATest* t = manager.FirstGDATest(person); t; t = manager.NextGDATest())
            ++count;
    } else {
        for (CKyvFTest* t = manager.FirstTest(person); t; t = manager.NextTest())
            count += comparison::ComparisonKindOf(t->Kind()) == kind ? 1 : 0;
    }
    return count;
}

} // namespace

bool CKyvBMainCtrl::ReloadUnlessBusy() {
    if (!dataManager_ || !browser_)
        return false;
    // Only the ID of the focused group or person is taken before the reload: the record goes
    // with it. The lower panel's view points into the records too: it goes once the reload is
    // sure to begin and, when it was shown, comes back after; also when the reload was refused
    // after it went, since every record it showed is then still held.
    const int keptID = browser_->Form()->FocusedRecordID();
    ShownView shown{};
    // The old records are freed a moment after the new ones are in the tree and drawn (see
    // keptRetired_); those of a reload before, when they are still kept, go now.
    keptRetired_.reset();
    keptRetired_ = std::make_shared<CBaseKyvDataManager::KeepRetired>(*dataManager_);
    const bool reloaded = dataManager_->ReloadUnlessBusy([&] { shown = CloseLowerView(); });
    if (reloaded)
        browser_->FillTree(keptID);
    ReopenView(shown);
    if (!releaseTimer_) {
        releaseTimer_ = std::make_unique<QTimer>();
        releaseTimer_->setSingleShot(true);
        releaseTimer_->setInterval(RetiredRecordsKeptMs);
        QObject::connect(releaseTimer_.get(), &QTimer::timeout, [this] { keptRetired_.reset(); });
    }
    releaseTimer_->start();
    return reloaded;
}

CKyvBMainCtrl::ShownView CKyvBMainCtrl::CloseLowerView() {
    ShownView shown;
    if (!lowerController_)
        return shown;
    // A view the user closed is not brought back.
    if (LowerViewShown()) {
        // Only IDs are kept: the records go with the reload.
        views::ShownRecords records = lowerController_->Shown();
        if (records.test) {
            shown = {records.test->kind, records.test->id, {}};
        } else if (records.comparison) {
            views::ShownRecords::Comparison& compared = *records.comparison;
            ShownView::Comparison c;
            c.kind = compared.kind;
            c.source = compared.source;
            c.personID = compared.personID;
            c.groupID = compared.groupID;
            c.tests = std::move(compared.tests);
            c.groupIDs = std::move(compared.groupIDs);
            c.personIDs = std::move(compared.personIDs);
            c.settings = ViewSettings::Of(lowerController_->GetForm());
            shown.comparison = std::move(c);
        }
    }
    if (browser_)
        browser_->Form()->CloseLowerPanel();
    lowerController_.reset();
    EnableExport(false);
    EnablePrint(false);
    return shown;
}

void CKyvBMainCtrl::ReopenView(const ShownView& shown) {
    if (!dataManager_)
        return;
    if (shown.id >= 0) {
        CKyvBDataManager::RecordFinder records(*dataManager_);
        if (CKyvFBaseTest* test = records.Test(shown.type, shown.id))
            AnalyseTest(test);
        return;
    }
    if (shown.comparison)
        ReopenComparison(*shown.comparison);
}

void CKyvBMainCtrl::ReopenComparison(const ShownView::Comparison& c) {
    CKyvBDataManager& manager = *dataManager_;
    // What it compared is found again by ID; without two of them left it stays closed, unasked.
    CKyvBDataManager::RecordFinder records(manager);
    std::vector<comparison::ContentsEntry> entries;
    std::unique_ptr<comparison::ComparisonCtrl> controller;
    if (!c.groupIDs.empty() || !c.personIDs.empty()) {
        for (int id : c.groupIDs)
            if (CKyvGroup* group = records.Group(id))
                entries.push_back({BrowserKind::Group, group});
        for (int id : c.personIDs)
            if (CKyvPerson* person = records.Person(id))
                entries.push_back({BrowserKind::Person, person});
        if (entries.size() < 2)
            return;
        controller = c.groupIDs.empty()
                         ? std::make_unique<comparison::ComparisonCtrl>(entries)
                         : std::make_unique<comparison::ComparisonCtrl>(entries, &manager);
    } else if (c.source == ComparisonSource::Container ||
               c.source == ComparisonSource::SearchResults) {
        for (const auto& [type, id] : c.tests)
            if (CKyvFBaseTest* test = records.Test(type, id))
                entries.push_back({BrowserKindOf(type), test});
        if (entries.size() < 2)
            return;
        controller = std::make_unique<comparison::ComparisonCtrl>(&manager, entries, Code(c.source),
                                                                  Code(c.kind));
    } else {
        CKyvPerson* person = c.personID >= 0 ? records.Person(c.personID) : nullptr;
        CKyvGroup* group = c.groupID >= 0 ? records.Group(c.groupID) : nullptr;
        if ((c.personID >= 0 && !person) || (c.groupID >= 0 && !group))
            return;
        int tests = 0;
        if (person)
            tests = TestsOfKind(manager, person, c.kind);
        if (group)
            for (CKyvPerson* p = group->FirstPerson(); p; p = group->NextPerson())
                tests += TestsOfKind(manager, p, c.kind);
        if ((person || group) && tests < 2)
            return;
        controller = std::make_unique<comparison::ComparisonCtrl>(&manager, Code(c.source),
                                                                  Code(c.kind), person, group);
    }
    if (!controller->Built)
        return;
    QWidget* view = controller->GetForm();
    ShowLowerView(std::move(controller));
    c.settings.ApplyTo(view);
}
