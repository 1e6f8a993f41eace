/*
 * Turns the focus in the database tree and the contents list into one selection (kind, record,
 * group, person, test), passes it to the main controller and carries out removals on it. A removal
 * first asks the user, takes the record out of the container and, for a group or person, collects
 * the dependent records while they can still be walked. Only then does the data manager remove it,
 * after which DropRemovedNode cleans the tree, list and container and moves the focus. That last
 * step finds its node through the selection members, so they must keep naming the removed record
 * until then.
 */
#include "shell/CKyvBDBBrowserCtrl.h"

#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "ui_TBaseDBBrowserForm.h"

#include <QTreeView>

CKyvBDBBrowserCtrl::CKyvBDBBrowserCtrl(CKyvBDataManager* dataManager, CKyvBMainCtrl* mainCtrl,
                                       QWidget* owner)
    : CaKyvDBBrowserCtrl(owner), dataManager_(dataManager), mainCtrl_(mainCtrl) {}

CKyvBDBBrowserCtrl::~CKyvBDBBrowserCtrl() {
    container_.clear();
}

void CKyvBDBBrowserCtrl::ShowForm(QWidget* form) {
    mainCtrl_->ShowInWorkArea(form);
}

void CKyvBDBBrowserCtrl::SelectionChanged() {
    selectedGroup_ = nullptr;
    selectedPerson_ = nullptr;
    selectedTest_ = nullptr;
    selectionKind_ = BrowserKind::Database;
    selectionObject_ = nullptr;
    if (const Node* node = form_->FocusedTreeNode()) {
        selectionKind_ = node->data.Kind;
        selectionObject_ = node->data.Object;
    }
    // A focused contents entry overrides the tree node: with a person focused in the tree and one
    // of the tests in the list, the selection is the test, and its person and group are then taken
    // from the test's own record.
    if (const CBrowserNodeData* entry = form_->FocusedContentsEntry()) {
        selectionKind_ = entry->Kind;
        selectionObject_ = entry->Object;
    }
    // A kind without a record cannot be acted on, so it is reported as the database.
    if (!selectionObject_)
        selectionKind_ = BrowserKind::Database;
    const CBrowserNodeData selected{selectionKind_, selectionObject_, {}, -1};
    if (CKyvGroup* group = selected.Group()) {
        selectedGroup_ = group;
    } else if (CKyvPerson* person = selected.Person()) {
        selectedPerson_ = person;
        selectedGroup_ = person->Group();
    } else if (CKyvFBaseTest* test = selected.Test()) {
        selectedTest_ = test;
        selectedPerson_ = test->Person();
        selectedGroup_ = selectedPerson_ ? selectedPerson_->Group() : nullptr;
    }
    mainCtrl_->SetSelection(
        {selectionKind_, selectedGroup_, selectedPerson_, selectedTest_, form_->InfoPanelKind()});
}

// Needs selectedTest_ to be set, since its name is read unchecked; a test without a person leaves
// the name after "done by" empty.
std::string CKyvBDBBrowserCtrl::TestQuestion() const {
    std::string person;
    if (selectedPerson_)
        person = selectedPerson_->LastName() + " " + selectedPerson_->FirstName();
    return "Do you want to permanently remove from Database\nTest: \"" + selectedTest_->Name() +
           "\" done by " + person + "?";
}

void CKyvBDBBrowserCtrl::RemoveSelected() {
    // A comparison in the lower panel may list the records about to go.
    if (mainCtrl_)
        mainCtrl_->CloseComparison();
    switch (GetSelectionLevel()) {
    case BrowserKind::Group: {
        CKyvGroup* group = selectedGroup_;
        if (!classlib::AskYesNo("Do you want to permanently remove from Database\nGroup: " +
                                group->Name() + "\nand all related persons?"))
            return;
        RemoveGroupFromContainer(group);
        // Read before the removal, so that filling the tree again after a refusal does not depend
        // on the old record.
        const int id = group->ID();
        // The persons go one by one, and a refusal is told while those before it are gone: the
        // lists show none of the group's records from here on.
        const RecordSet removed = RecordsRemovedWith(BrowserKind::Group, group);
        CloseAnalysisOf(removed);
        ForgetRecords(removed);
        if (dataManager_->RemoveGroup(*group)) {
            DropRemovedNode(removed);
        } else {
            // The persons removed before the refusal are gone from the data manager: the tree
            // and the lists are filled again from what it holds now.
            FillTree(id);
        }
        return;
    }
    case BrowserKind::Person: {
        CKyvPerson* person = selectedPerson_;
        if (!classlib::AskYesNo(
                "Do you want to permanently remove from Database\nPerson: " + person->LastName() +
                " " + person->FirstName() + "\nand related tests?"))
            return;
        RemovePersonFromContainer(person);
        // Collected before the call below, because the person's tests are found through the data
        // manager, which no longer has them afterwards. If the removal is refused, the tree node
        // and the list entries stay.
        const RecordSet removed = RecordsRemovedWith(BrowserKind::Person, person);
        CloseAnalysisOf(removed);
        // The data manager removes the person's tests and baseline while the person exists.
        if (dataManager_->RemovePerson(*person))
            DropRemovedNode(removed);
        return;
    }
    case BrowserKind::Test: {
        if (!classlib::AskYesNo(TestQuestion()))
            return;
        RemoveTestWithElasticityTests(static_cast<CKyvFTest*>(selectedTest_));
        return;
    }
    case BrowserKind::GDA: {
        if (!classlib::AskYesNo(TestQuestion()))
            return;
        RemoveEntryFromContainer(selectionKind_, selectionObject_);
        // The cast relies on the selection level being GDA. The set built for DropRemovedNode
        // holds its own copy of the address, which that method needs after it has cleared
        // selectionObject_.
        if (dataManager_->RemoveGDATest(*static_cast<CKyvFGDATest*>(selectedTest_)))
            DropRemovedNode({selectionObject_});
        return;
    }
    case BrowserKind::Elasticity:
        if (!classlib::AskYesNo(TestQuestion()))
            return;
        RemoveElasticityTestWithParts(selectedTest_);
        return;
    default:
        return;
    }
}

void CKyvBDBBrowserCtrl::RemoveTestWithElasticityTests(CKyvFTest* test) {
    if (test->Kind() == TestKind::CounterMovement || test->Kind() == TestKind::Squat) {
        const std::string other =
            test->Kind() == TestKind::CounterMovement ? "Squat" : "Counter Movement";
        // Several Elasticity tests may use the same part, so the search starts again after each
        // removal until none is found. A refusal by the data manager must leave the loop, or the
        // same test would be found again. Answering no also ends only the questions: the selected
        // test is still removed below.
        while (CKyvFElasticityTest* user = dataManager_->FindElasticityTestUsing(test, nullptr)) {
            if (!classlib::AskYesNo(
                    "'" + test->Name() + "' is part of Elasticity test!\nDo you want to remove '" +
                    user->Name() + "' Elasticity test? " + other + " part will not be removed."))
                break;
            // The entries go first, while the record exists, because the list reads its texts from
            // the record when painted.
            RemoveContentsEntry(user);
            RemoveEntryFromContainer(BrowserKind::Elasticity, static_cast<CKyvFBaseTest*>(user));
            if (!dataManager_->RemoveElasticityTest(*user))
                break;
        }
    }
    RemoveEntryFromContainer(selectionKind_, selectionObject_);
    if (dataManager_->RemoveTest(*test))
        DropRemovedNode({selectionObject_});
}

void CKyvBDBBrowserCtrl::RemoveElasticityTestWithParts(CKyvFBaseTest* selected) {
    auto* test = static_cast<CKyvFElasticityTest*>(selected);
    if (classlib::AskYesNo("Remove also Counter Movement and Squat parts?")) {
        // Both parts are taken first: removing one clears the test's pointer to it.
        const std::pair<CKyvFTest*, const char*> parts[] = {
            {test->CounterTest(), "Counter Movement"}, {test->SquatTest(), "Squat"}};
        for (const auto& [part, name] : parts) {
            if (!part)
                continue;
            // The test being removed is passed along, so a hit means that a different Elasticity
            // test uses the part. Such a part is kept and the loop goes on with the other one: a
            // shared Counter Movement part does not stop the Squat part from being removed.
            if (dataManager_->FindElasticityTestUsing(part, test)) {
                classlib::ShowMessage(std::string(name) +
                                      " part is also part of an another Elasticity Test!\n" + name +
                                      " part not removed.");
                continue;
            }
            RemoveContentsEntry(part);
            // Converted to the base class because entries hold the address of that base, and
            // records are matched by address.
            RemoveEntryFromContainer(BrowserKind::Test, static_cast<CKyvFBaseTest*>(part));
            dataManager_->RemoveTest(*part);
        }
    }
    // Reached whatever the answer about the parts was: that question decides only whether they go
    // as well.
    RemoveEntryFromContainer(selectionKind_, selectionObject_);
    if (dataManager_->RemoveElasticityTest(*test))
        DropRemovedNode({selectionObject_});
}

// Gathers the addresses of everything that disappears with the object, itself included. For a
// group with two persons who have three tests and one test, that is 1 + 2 + 4 = 7 records. Must
// run before the removal, since it walks the living records. The Next calls take no person and
// continue from the matching First call, so each walk is finished before another of its kind
// begins.
CKyvBDBBrowserCtrl::RecordSet CKyvBDBBrowserCtrl::RecordsRemovedWith(BrowserKind kind,
                                                                     void* object) {
    RecordSet records{object};
    auto addTests = [this, &records](CKyvPerson* person) {
        records.insert(person);
        for (CKyvFTest* t = dataManager_->FirstTest(person); t; t = dataManager_->NextTest())
            records.insert(static_cast<CKyvFBaseTest*>(t));
        for (CKyvFGDATest* t = dataManager_->FirstGDATest(person); t;
             t = dataManager_->NextGDATest())
            records.insert(static_cast<CKyvFBaseTest*>(t));
        for (CKyvFElasticityTest* t = dataManager_->FirstElasticityTest(person); t;
             t = dataManager_->NextElasticityTest())
            records.insert(static_cast<CKyvFBaseTest*>(t));
    };
    const CBrowserNodeData selected{kind, object, {}, -1};
    if (CKyvGroup* group = selected.Group()) {
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson())
            addTests(person);
    } else if (CKyvPerson* person = selected.Person()) {
        addTests(person);
    }
    return records;
}

void CKyvBDBBrowserCtrl::CloseAnalysisOf(const RecordSet& records) {
    // The view analyses a copy of the test, but reads the stored person and group it names.
    if (mainCtrl_ && records.count(mainCtrl_->AnalysedPerson()))
        mainCtrl_->CloseLowerView();
}

// Only pointers are cleared and no row is removed, so the row numbers stay right during the loop.
// The person nodes can still be painted: their caption is a copy, and without a record they have
// no image.
void CKyvBDBBrowserCtrl::ForgetRecords(const RecordSet& records) {
    TBaseDBBrowserForm& f = *form_;
    const auto& entries = f.ContentsModel->Entries();
    for (size_t row = 0; row < entries.size(); ++row)
        if (records.count(entries[row].Object))
            f.ContentsModel->Forget(static_cast<int>(row));
    // The selected node itself keeps its record until the removal is done: it is found by it.
    if (Node* root = f.RootNode())
        for (const auto& group : root->children)
            for (const auto& person : group->children)
                if (records.count(person->data.Object))
                    person->data.Object = nullptr;
}

void CKyvBDBBrowserCtrl::DropRemovedNode(const RecordSet& removed) {
    TBaseDBBrowserForm& f = *form_;
    Node* parent = nullptr;
    if (selectionKind_ == BrowserKind::Group || selectionKind_ == BrowserKind::Person) {
        if (Node* node = f.FindTreeNode(selectionObject_)) {
            // The record no longer exists here, so the node is cut off from it before the deletion
            // can lead to anything that reads the node. The parent is taken before the node is
            // destroyed.
            node->data.Object = nullptr;
            parent = node->parent;
            f.DeleteTreeNode(node);
        }
    }
    // The removed record is gone: nothing may read it through the selection any more.
    selectionObject_ = nullptr;
    selectedGroup_ = nullptr;
    selectedPerson_ = nullptr;
    selectedTest_ = nullptr;
    // A null pointer counts as removed, which also catches the entries that ForgetRecords has
    // cleared.
    auto gone = [&removed](const void* object) { return !object || removed.count(object) > 0; };
    std::erase_if(container_, [&gone](const CDataReference& entry) { return gone(entry.Object); });
    // The information on a test shown last is written again when a test entry takes the focus.
    f.SetTestInfo({}, {});

    // Every other entry that shows a removed record goes with the focused one; the focused entry
    // counts as the last when no kept entry follows it.
    const int row = f.FocusedContentsRow();
    const auto& entries = f.ContentsModel->Entries();
    std::vector<CBrowserNodeData> kept;
    // These two decide where the focus goes. With rows 0 to 4, row 4 focused and row 1 also
    // removed, rows 0, 2 and 3 are kept: keptBefore is 3 and keptAfter false, so the focus goes to
    // new row 2, the old row 3. If a kept row follows the focused one, the focus returns to the
    // tree instead.
    int keptBefore = 0;
    bool keptAfter = false;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (i == row || gone(entries[static_cast<size_t>(i)].Object))
            continue;
        if (i < row)
            ++keptBefore;
        else if (row >= 0)
            keptAfter = true;
        kept.push_back(entries[static_cast<size_t>(i)]);
    }
    const size_t dropped = entries.size() - kept.size();
    // If more than the focused row goes, the list is replaced in one reset, and the focus is
    // cleared first because its row number would no longer fit. If only the focused row goes, that
    // single row is deleted.
    if (dropped > (row >= 0 ? 1u : 0u)) {
        f.ClearContentsFocus();
        f.ContentsModel->Assign(std::move(kept));
    } else if (row >= 0) {
        f.DeleteContentsRow(row);
    }
    if (mode_ == BrowserMode::Container)
        f.ShowContainerCount("Objects in Container: ", GetContainerCount());

    if (row >= 0) {
        const int candidate = keptAfter ? -1 : keptBefore - 1;
        // The candidate is -1 when a kept entry follows, and also when nothing is kept before the
        // focused row (0 - 1), so an emptied list hands the focus to the tree as well.
        if (candidate >= 0) {
            f.FocusContentsRow(candidate);
            f.ContentsTreeChange(candidate);
        } else {
            Node* focused = f.FocusedTreeNode();
            f.FocusTreeNode(focused);
            f.DBTreeChange(focused);
            f.Widgets().DBTree->setFocus();
        }
        // With neither an entry nor a node in focus, the main controller is told here that nothing
        // is selected.
        if (f.FocusedContentsRow() < 0 && !f.FocusedTreeNode())
            SelectionChanged();
        return;
    }
    // The removal came from the tree, so the focus moves up one level: from a person to the group,
    // from a group to the root. Without a parent the cleared selection is reported directly.
    f.FocusTreeNode(parent);
    f.DBTreeChange(parent);
    f.Widgets().DBTree->setFocus();
    if (!parent)
        SelectionChanged();
}

void CKyvBDBBrowserCtrl::ShowTestInfo(const CBrowserNodeData& entry) {
    // An entry that is no test, or has no record, leaves the shown information as it is.
    if (const CKyvFBaseTest* test = entry.Test())
        form_->SetTestInfo(classlib::DateTimeToString(test->Created()), test->TypeName());
}

void CKyvBDBBrowserCtrl::OpenNode(const CBrowserNodeData& entry) {
    AnalyseSelectedTest(&entry);
}

// Lists the plain tests first, then GDA, then Elasticity: with three, one and two of them, the GDA
// test is in row 3 and the Elasticity tests in rows 4 and 5. A node that is not a person leaves
// the list untouched.
void CKyvBDBBrowserCtrl::ListPersonTests(Node* node) {
    if (!node || !node->data.Person())
        return;
    CKyvPerson* person = node->data.Person();
    std::vector<CBrowserNodeData> entries;
    for (CKyvFTest* test = dataManager_->FirstTest(person); test; test = dataManager_->NextTest())
        entries.push_back(CBrowserNodeData::ForTest(test));
    for (CKyvFGDATest* test = dataManager_->FirstGDATest(person); test;
         test = dataManager_->NextGDATest())
        entries.push_back(CBrowserNodeData::ForTest(test));
    for (CKyvFElasticityTest* test = dataManager_->FirstElasticityTest(person); test;
         test = dataManager_->NextElasticityTest())
        entries.push_back(CBrowserNodeData::ForTest(test));
    form_->ContentsModel->Assign(std::move(entries));
}

bool CKyvBDBBrowserCtrl::SearchPersonTests(Node* node, const std::string& text, bool beginsWith,
                                           bool caseSensitive) {
    if (!node || !node->data.Person())
        return false;
    bool found = false;
    // Looks through the plain tests only and appends each hit to what the list already holds, so
    // hits from several persons can be collected by calling this for one node after another.
    for (CKyvFTest* test = dataManager_->FirstTest(node->data.Person()); test;
         test = dataManager_->NextTest())
        if (BrowserTexts::Matches(test->Name(), text, beginsWith, caseSensitive)) {
            AddTestEntry(test);
            found = true;
        }
    return found;
}

// The entry is not used: the main controller's call takes no test.
void CKyvBDBBrowserCtrl::AnalyseSelectedTest(const CBrowserNodeData*) {
    mainCtrl_->AnalyseSelectedTest();
}

void CKyvBDBBrowserCtrl::RemoveSelectedTest() {
    const CBrowserNodeData* entry = form_->FocusedContentsEntry();
    CKyvFBaseTest* test = GetSelectedTest();
    // A test that is not null implies a focused entry, so entry can be read here.
    if (!test || entry->Kind != BrowserKind::Test)
        return;
    RemoveEntryFromContainer(BrowserKind::Test, test);
    if (mainCtrl_)
        mainCtrl_->CloseComparison();
    if (!dataManager_->RemoveTest(*static_cast<CKyvFTest*>(test)))
        return;
    // From here on test serves only as an address to compare with; its record must not be read any
    // more. The selection is worked out last, from the focus that remains once all rows are gone.
    form_->RemoveFocusedNode();
    // Other entries of the same test go too, and the selection no longer names it.
    RemoveContentsEntry(test);
    SelectionChanged();
}

CKyvFBaseTest* CKyvBDBBrowserCtrl::GetSelectedTest() const {
    const CBrowserNodeData* entry = form_->FocusedContentsEntry();
    return entry ? entry->Test() : nullptr;
}

void CKyvBDBBrowserCtrl::InsertTest(CKyvFBaseTest* test) {
    // Appended without an update bracket, so that the focused entry stays focused.
    AddTestEntry(test);
}

void CKyvBDBBrowserCtrl::AddTestEntry(CKyvFBaseTest* test) {
    form_->AddContentsItem(CBrowserNodeData::ForTest(test));
}

bool CKyvBDBBrowserCtrl::OpenSelectedPerson() {
    const BrowserKind level = GetSelectionLevel();
    // Relies on the order of the enumerators: a level that stands before Person has no person to
    // open.
    if (level < BrowserKind::Person)
        return false;
    if (level == BrowserKind::Person) {
        form_->OpenContentsNode(form_->FocusedContentsEntry());
    } else if (level == BrowserKind::Test) {
        // A test is opened through its person: the person's node takes the focus in the tree
        // first, so that the button press acts on it.
        form_->FocusTreeNode(form_->FindTreeNode(selectedPerson_));
        PressDatabaseButton();
    }
    return true;
}

void CKyvBDBBrowserCtrl::RemoveContentsEntry(const CKyvFBaseTest* test) {
    // Null has to be turned away, because RowOf would match it with entries that have lost their
    // record.
    if (!test)
        return;
    // The container may list the same test more than once.
    for (int row = form_->ContentsModel->RowOf(test); row >= 0;
         row = form_->ContentsModel->RowOf(test))
        form_->DeleteContentsRow(row);
}
