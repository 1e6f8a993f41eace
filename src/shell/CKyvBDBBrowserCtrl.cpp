#include "shell/CKyvBDBBrowserCtrl.h"

#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/TestKind.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/TBaseDBBrowserForm.h"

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
    selectionKind_ = 0;
    selectionObject_ = nullptr;
    if (const Node* node = form_->FocusedTreeNode()) {
        selectionKind_ = node->data.Kind;
        selectionObject_ = node->data.Object;
    }
    if (const CBrowserNodeData* entry = form_->FocusedContentsEntry()) {
        selectionKind_ = entry->Kind;
        selectionObject_ = entry->Object;
    }
    if (!selectionObject_)
        selectionKind_ = 0;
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
        const int id = group->ID();
        if (dataManager_->RemoveGroup(*group)) {
            DropRemovedNode();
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
        // The data manager removes the person's tests and baseline while the person exists.
        if (dataManager_->RemovePerson(*person))
            DropRemovedNode();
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
        if (dataManager_->RemoveGDATest(*static_cast<CKyvFGDATest*>(selectedTest_)))
            DropRemovedNode();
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
    if (test->Type() == TestKind::CounterMovement || test->Type() == TestKind::Squat) {
        const std::string other =
            test->Type() == TestKind::CounterMovement ? "Squat" : "Counter Movement";
        while (CKyvFElasticityTest* user = dataManager_->FindElasticityTestUsing(test, nullptr)) {
            if (!classlib::AskYesNo(
                    "'" + test->Name() + "' is part of Elasticity test!\nDo you want to remove '" +
                    user->Name() + "' Elasticity test? " + other + " part will not be removed."))
                break;
            RemoveContentsEntry(user);
            RemoveEntryFromContainer(BrowserKind::Elasticity, static_cast<CKyvFBaseTest*>(user));
            if (!dataManager_->RemoveElasticityTest(*user))
                break;
        }
    }
    RemoveEntryFromContainer(selectionKind_, selectionObject_);
    if (dataManager_->RemoveTest(*test))
        DropRemovedNode();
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
            if (dataManager_->FindElasticityTestUsing(part, test)) {
                classlib::ShowMessage(std::string(name) +
                                      " part is also part of an another Elasticity Test!\n" + name +
                                      " part not removed.");
                continue;
            }
            RemoveContentsEntry(part);
            RemoveEntryFromContainer(BrowserKind::Test, static_cast<CKyvFBaseTest*>(part));
            dataManager_->RemoveTest(*part);
        }
    }
    RemoveEntryFromContainer(selectionKind_, selectionObject_);
    if (dataManager_->RemoveElasticityTest(*test))
        DropRemovedNode();
}

void CKyvBDBBrowserCtrl::DropRemovedNode() {
    TBaseDBBrowserForm& f = *form_;
    Node* parent = nullptr;
    if (selectionKind_ == BrowserKind::Group || selectionKind_ == BrowserKind::Person) {
        if (Node* node = f.FindTreeNode(selectionObject_)) {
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
    const int row = f.FocusedContentsRow();
    if (row >= 0) {
        const bool last = row == f.ContentsModel->Count() - 1;
        f.DeleteContentsRow(row);
        const int candidate = last ? row - 1 : -1;
        if (candidate >= 0) {
            f.FocusContentsRow(candidate);
            f.ContentsTreeChange(candidate);
        } else {
            Node* focused = f.FocusedTreeNode();
            f.FocusTreeNode(focused);
            f.DBTreeChange(focused);
            f.DBTree->setFocus();
        }
        if (f.FocusedContentsRow() < 0 && !f.FocusedTreeNode())
            SelectionChanged();
        return;
    }
    f.FocusTreeNode(parent);
    f.DBTreeChange(parent);
    f.DBTree->setFocus();
    if (!parent)
        SelectionChanged();
}

void CKyvBDBBrowserCtrl::ShowTestInfo(const CBrowserNodeData& entry) {
    if (const CKyvFBaseTest* test = entry.Test())
        form_->SetTestInfo(classlib::DateTimeToString(test->Created()), test->TypeName());
}

void CKyvBDBBrowserCtrl::OpenNode(const CBrowserNodeData& entry) {
    AnalyseSelectedTest(&entry);
}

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
    for (CKyvFTest* test = dataManager_->FirstTest(node->data.Person()); test;
         test = dataManager_->NextTest())
        if (BrowserTexts::Matches(test->Name(), text, beginsWith, caseSensitive)) {
            AddTestEntry(test);
            found = true;
        }
    return found;
}

void CKyvBDBBrowserCtrl::AnalyseSelectedTest(const CBrowserNodeData*) {
    mainCtrl_->AnalyseSelectedTest();
}

void CKyvBDBBrowserCtrl::RemoveSelectedTest() {
    const CBrowserNodeData* entry = form_->FocusedContentsEntry();
    CKyvFBaseTest* test = GetSelectedTest();
    if (!test || entry->Kind != BrowserKind::Test)
        return;
    RemoveEntryFromContainer(BrowserKind::Test, test);
    if (mainCtrl_)
        mainCtrl_->CloseComparison();
    if (dataManager_->RemoveTest(*static_cast<CKyvFTest*>(test)))
        form_->RemoveFocusedNode();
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
    const int level = GetSelectionLevel();
    if (level < BrowserKind::Person)
        return false;
    if (level == BrowserKind::Person) {
        form_->OpenContentsNode(form_->FocusedContentsEntry());
    } else if (level == BrowserKind::Test) {
        form_->FocusTreeNode(form_->FindTreeNode(selectedPerson_));
        PressDatabaseButton();
    }
    return true;
}

void CKyvBDBBrowserCtrl::RemoveContentsEntry(const CKyvFBaseTest* test) {
    if (!test)
        return;
    const int row = form_->ContentsModel->RowOf(test);
    if (row >= 0)
        form_->DeleteContentsRow(row);
}
