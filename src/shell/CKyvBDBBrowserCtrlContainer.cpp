// The browser controller's container of shortcuts, and the finding again of every entry after
// the data manager reloaded its records.

#include "shell/CKyvBDBBrowserCtrl.h"

#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"
#include "shell/TBaseDBBrowserForm.h"

#include <algorithm>
#include <functional>

namespace {

// Keeps the ID next to the pointer, because after a reload the pointer is stale and ResolveEntries
// can find the record only by kind and ID.
CDataReference ReferenceOf(const CBrowserNodeData& entry) {
    return {entry.Kind, entry.Object, entry.ID};
}

// The entry of the contents list for a container entry.
CBrowserNodeData EntryOf(const CDataReference& reference) {
    // A probe without texts, built only so that its accessors pick the record type from the kind.
    // The reference must hold an object: ShowContainer skips empty ones and ResolveEntries passes
    // only records it has just found.
    CBrowserNodeData probe{reference.Kind, reference.Object, {}, reference.ID};
    if (CKyvGroup* group = probe.Group())
        return CBrowserNodeData::ForGroup(group);
    if (CKyvPerson* person = probe.Person())
        return CBrowserNodeData::ForPerson(person);
    CBrowserNodeData entry = CBrowserNodeData::ForTest(probe.Test());
    // The stored kind is put back over the one ForTest set, so that a later removal by kind and
    // object matches the container entry again.
    entry.Kind = reference.Kind;
    return entry;
}

} // namespace

// The four jump filters share one browser kind, so they have to read the test itself and list
// nothing when its pointer is null. The other filters go by the entry's kind alone and never touch
// the record.
bool CKyvBDBBrowserCtrl::FilterLists(ListFilter filter, const CDataReference& entry) {
    const CKyvFBaseTest* test =
        IsTestEntry(entry.Kind) ? static_cast<const CKyvFBaseTest*>(entry.Object) : nullptr;
    const auto jumpOf = [&](TestKind kind) {
        return entry.Kind == BrowserKind::Test && test && test->Kind() == kind;
    };
    switch (filter) {
    case ListFilter::All:
        // Relies on the order of the enumerators: a new kind placed between Group and Elasticity
        // is listed here at once.
        return entry.Kind >= BrowserKind::Group && entry.Kind <= BrowserKind::Elasticity;
    case ListFilter::Groups:
        return entry.Kind == BrowserKind::Group;
    case ListFilter::Persons:
        return entry.Kind == BrowserKind::Person;
    case ListFilter::Tests:
        return IsTestEntry(entry.Kind);
    case ListFilter::CounterMovement:
        return jumpOf(TestKind::CounterMovement);
    case ListFilter::Squat:
        return jumpOf(TestKind::Squat);
    case ListFilter::Drop:
        return jumpOf(TestKind::Drop);
    case ListFilter::Elasticity:
        return entry.Kind == BrowserKind::Elasticity;
    case ListFilter::GDA:
        return entry.Kind == BrowserKind::GDA;
    case ListFilter::Fatigue:
        return jumpOf(TestKind::Fatigue);
    }
    return false;
}

// Adds without looking for an equal entry, so adding a record twice gives two entries until
// RemoveDuplicates runs. The contents list is not refreshed here.
void CKyvBDBBrowserCtrl::AddToContainer(const CBrowserNodeData& entry) {
    container_.push_back(ReferenceOf(entry));
}

// A group adds the tests of each of its persons, a person only their own, and an entry of another
// kind adds nothing.
void CKyvBDBBrowserCtrl::AddAllTestsToContainer(const CBrowserNodeData& entry) {
    auto addTests = [this](CKyvPerson* person) {
        // The data manager keeps the position of the walk itself, as NextTest takes no argument.
        // The loops therefore run one after another, and nothing inside them may start another
        // walk over the same list.
        for (CKyvFTest* test = dataManager_->FirstTest(person); test;
             test = dataManager_->NextTest())
            container_.push_back(ReferenceOf(CBrowserNodeData::ForTest(test)));
        for (CKyvFGDATest* test = dataManager_->FirstGDATest(person); test;
             test = dataManager_->NextGDATest())
            container_.push_back(ReferenceOf(CBrowserNodeData::ForTest(test)));
        for (CKyvFElasticityTest* test = dataManager_->FirstElasticityTest(person); test;
             test = dataManager_->NextElasticityTest())
            container_.push_back(ReferenceOf(CBrowserNodeData::ForTest(test)));
    };
    if (CKyvGroup* group = entry.Group()) {
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson())
            addTests(person);
    } else if (CKyvPerson* person = entry.Person()) {
        addTests(person);
    }
}

void CKyvBDBBrowserCtrl::RemoveFromContainer(const CBrowserNodeData& entry) {
    // Kind and object both have to match, and every duplicate of the entry goes in the same call.
    RemoveEntryFromContainer(entry.Kind, entry.Object);
}

void CKyvBDBBrowserCtrl::AddAllToContainer() {
    for (const CBrowserNodeData& entry : form_->ContentsModel->Entries())
        container_.push_back(ReferenceOf(entry));
}

void CKyvBDBBrowserCtrl::ShowContainer() {
    std::vector<CBrowserNodeData> entries;
    // The filter only hides entries, while the count shown is that of the whole container: with
    // five entries, two of them groups, the Groups filter lists two and still reports five.
    for (const CDataReference& reference : container_)
        if (reference.Object && FilterLists(filter_, reference))
            entries.push_back(EntryOf(reference));
    form_->ContentsModel->Assign(std::move(entries));
    form_->ShowContainerCount("Objects in Container: ", GetContainerCount());
}

void CKyvBDBBrowserCtrl::ClearContainer() {
    container_.clear();
    form_->ContentsModel->Clear();
}

void CKyvBDBBrowserCtrl::SetContainerFilter(ListFilter filter) {
    filter_ = filter;
    ShowContainer();
}

void CKyvBDBBrowserCtrl::RemoveDuplicates() {
    // std::unique drops only neighbours, so entries of one object are brought together first;
    // std::less orders pointers to unrelated objects, which a plain < does not promise. With A at
    // the lower address, A B A becomes A A B and then A B. The container stays in address order
    // afterwards, not in the order of adding.
    std::stable_sort(container_.begin(), container_.end(),
                     [](const CDataReference& a, const CDataReference& b) {
                         return std::less<const void*>()(a.Object, b.Object);
                     });
    container_.erase(std::unique(container_.begin(), container_.end()), container_.end());
    ShowContainer();
}

void CKyvBDBBrowserCtrl::RemoveEntryFromContainer(BrowserKind kind, const void* object) {
    std::erase_if(container_, [kind, object](const CDataReference& entry) {
        return entry.Kind == kind && entry.Object == object;
    });
}

// Follows the links from test to person to group, so it must run while those records still exist.
// A test without a person stays.
void CKyvBDBBrowserCtrl::RemoveGroupFromContainer(const CKyvGroup* group) {
    std::erase_if(container_, [group](const CDataReference& entry) {
        const CBrowserNodeData probe{entry.Kind, entry.Object, {}, entry.ID};
        if (probe.Group())
            return probe.Group() == group;
        if (const CKyvPerson* person = probe.Person())
            return person->Group() == group;
        if (const CKyvFBaseTest* test = probe.Test())
            return test->Person() && test->Person()->Group() == group;
        return false;
    });
}

// Takes the person's own entries and those of their tests; group entries stay. It reads the tests,
// so they must still be alive.
void CKyvBDBBrowserCtrl::RemovePersonFromContainer(const CKyvPerson* person) {
    std::erase_if(container_, [person](const CDataReference& entry) {
        const CBrowserNodeData probe{entry.Kind, entry.Object, {}, entry.ID};
        if (probe.Person())
            return probe.Person() == person;
        if (const CKyvFBaseTest* test = probe.Test())
            return test->Person() == person;
        return false;
    });
}

void CKyvBDBBrowserCtrl::ResolveEntries() {
    // Every entry is found again by (kind, ID) among the records the data manager holds now;
    // the old records are never read. Entries whose record is gone are dropped. Only the
    // container and a list that stays (search results) are looked up, each entry through the
    // data manager's index of its kind; the tree was filled from the records themselves.
    CKyvBDataManager::RecordFinder records(*dataManager_);
    auto find = [&records](BrowserKind kind, int id) -> void* {
        switch (kind) {
        case BrowserKind::Group:
            return records.Group(id);
        case BrowserKind::Person:
            return records.Person(id);
        case BrowserKind::Test:
            // Converted to the base class before it becomes a void pointer, because entries are
            // read back as CKyvFBaseTest; a pointer to the derived class stored directly could be
            // read back wrongly.
            return static_cast<CKyvFBaseTest*>(records.Test(id));
        case BrowserKind::GDA:
            return static_cast<CKyvFBaseTest*>(records.GDATest(id));
        case BrowserKind::Elasticity:
            return static_cast<CKyvFBaseTest*>(records.ElasticityTest(id));
        default:
            return nullptr;
        }
    };

    std::vector<CDataReference> resolved;
    resolved.reserve(container_.size());
    // Works on a copy of each entry and replaces its pointer within the condition. Order and
    // duplicates survive, and an entry without a record is left out.
    for (CDataReference entry : container_)
        if ((entry.Object = find(entry.Kind, entry.ID)))
            resolved.push_back(entry);
    container_ = std::move(resolved);

    // Comes after the container is replaced, since ShowContainer would otherwise read the old
    // pointers.
    switch (mode_) {
    case BrowserMode::Browse:
        form_->UpdateInfoPanel();
        break;
    case BrowserMode::Container:
        ShowContainer();
        break;
    default: {
        // Collected in a separate list because the loop walks the model's own entries, which
        // Assign replaces. EntryOf builds each entry anew from the reloaded record.
        std::vector<CBrowserNodeData> entries;
        for (const CBrowserNodeData& entry : form_->ContentsModel->Entries())
            if (void* object = find(entry.Kind, entry.ID))
                entries.push_back(EntryOf({entry.Kind, object, entry.ID}));
        form_->ContentsModel->Assign(std::move(entries));
        break;
    }
    }
}
