/*
 * Keeps the database browser in step with the data manager and with the main window's three mode
 * buttons. FillTree rebuilds the tree from the records, and Search then reads the captions of that
 * tree, so a search sees the database as it was at the last refill. After a reload the order
 * matters: first the tree, then the container and contents entries, then the focus, and the
 * selection is reported last. The button pointers and the mode are shared by the click handling
 * and the closing of the panel.
 */
#include "shell/CaKyvDBBrowserCtrl.h"

#include "data/CKyvBDataManager.h"
#include "data/DBTools.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/TBaseDBBrowserForm.h"
#include "ui_TBaseDBBrowserForm.h"
#include "views/CBaseWithFormCtrl.h"

#include <QTextEdit>
#include <QToolButton>

#include <filesystem>

CaKyvDBBrowserCtrl::CaKyvDBBrowserCtrl(QWidget* owner)
    : form_(std::make_unique<TBaseDBBrowserForm>(owner, this)) {}

CaKyvDBBrowserCtrl::~CaKyvDBBrowserCtrl() {
    // The buttons belong to the main window, and their click handlers capture this controller. A
    // null signal and slot cut every connection from the button to the form.
    for (QToolButton* button : {databaseButton_, searchButton_, containerButton_})
        if (button)
            QObject::disconnect(button, nullptr, form_.get(), nullptr);
    // The form was given a pointer to this controller, so it goes here, while the controller's own
    // members still exist.
    form_.reset();
}

void CaKyvDBBrowserCtrl::FillTree(int keptID) {
    TBaseDBBrowserForm& f = *form_;
    const Node* focused = f.FocusedTreeNode();
    // The kind is kept beside the ID because a group and a person may have the same number. With a
    // person focused and keptID 7, group 7 is passed over and person 7 gets the focus.
    const BrowserKind keptKind = focused ? focused->data.Kind : BrowserKind::Database;
    const bool rootFocused = focused && focused->data.Kind == BrowserKind::Database;
    // Only the kind and ID of the focused entry are taken: its record may be gone already.
    const CBrowserNodeData* entry = f.FocusedContentsEntry();
    // Without a focused entry the kind and ID below are mere placeholders; this flag keeps them
    // from matching a row at the end.
    const bool entryFocused = entry != nullptr;
    const BrowserKind entryKind = entry ? entry->Kind : BrowserKind::Database;
    const int entryID = entry ? entry->ID : -1;

    DBTools::SIPreferred();
    DBTools::ReadPreferredCountry();
    CKyvBDataManager* manager = GetDataManager();
    const std::string location = manager->Database()->GetFileName();
    f.Widgets().DBLocationEdit->setPlainText(location.empty()
                                                 ? QString("--- No local representation ---")
                                                 : QString::fromStdString(location));

    // The contents list may point at records that a reload replaced: it is emptied at once and
    // listed again below.
    f.ContentsModel->BeginUpdate();
    f.TreeModel->BeginUpdate();
    // The focused node belongs to the tree cleared here, so from now on only the values copied
    // from it are used.
    f.TreeModel->Clear();
    // The root is named after the open database file, so that another file never looks like
    // this one with its groups gone.
    const std::string fileName = std::filesystem::path(location).stem().string();
    Node* root = f.AddRootNode(fileName.empty() ? std::string(RootCaption) : fileName);
    Node* toFocus = nullptr;
    // FirstGroup and NextGroup take no position, so the walk's place is kept behind them: another
    // walk over the groups must not be started inside this loop.
    for (CKyvGroup* group = manager->FirstGroup(); group; group = manager->NextGroup()) {
        Node* groupNode = f.AddTreeNode(root, CBrowserNodeData::ForGroup(group));
        if (keptKind == BrowserKind::Group && group->ID() == keptID)
            toFocus = groupNode;
        for (CKyvPerson* person = group->FirstPerson(); person; person = group->NextPerson()) {
            Node* personNode = f.AddTreeNode(groupNode, CBrowserNodeData::ForPerson(person));
            if (keptKind == BrowserKind::Person && person->ID() == keptID)
                toFocus = personNode;
        }
    }
    f.TreeModel->EndUpdate();
    f.ExpandTreeNode(root);
    if (keptKind == BrowserKind::Database && rootFocused)
        toFocus = root;
    // The root is the fallback when the kept record is gone, when nothing was focused, and when a
    // negative ID asks for it.
    if (!toFocus || keptID < 0)
        toFocus = root;
    f.FocusTreeNode(toFocus);
    // A person's row may lie inside a collapsed group. Persons are added only under group nodes,
    // so the parent is the group to open.
    if (toFocus->data.Kind == BrowserKind::Person)
        f.ExpandTreeNode(toFocus->parent);
    // Runs before the contents update is closed, so that the list is not released while it still
    // holds entries of replaced records.
    ResolveEntries();
    f.ContentsModel->EndUpdate();
    // Rows may have moved or vanished, so the entry is sought by kind and ID; without a match no
    // row is focused here.
    const auto& entries = f.ContentsModel->Entries();
    for (size_t row = 0; row < entries.size(); ++row)
        if (entryFocused && entries[row].Kind == entryKind && entries[row].ID == entryID) {
            f.FocusContentsRow(static_cast<int>(row));
            break;
        }
    // The selection is reported again whatever was focused: the old one named replaced records.
    SelectionChanged();
}

void CaKyvDBBrowserCtrl::Bind(QToolButton* button) {
    // Dropping the earlier connection first lets a button be bound again without handling each
    // click twice. The form as receiver also ends the connection when the form is destroyed.
    QObject::disconnect(button, &QToolButton::clicked, form_.get(), nullptr);
    QObject::connect(button, &QToolButton::clicked, form_.get(),
                     [this, button] { ToolButtonClick(button); });
}

void CaKyvDBBrowserCtrl::BindDatabaseButton(QToolButton* button) {
    // ToolButtonClick recognises its sender by comparing it with this pointer, so it is stored as
    // well as connected.
    databaseButton_ = button;
    Bind(button);
}

void CaKyvDBBrowserCtrl::BindSearchButton(QToolButton* button) {
    searchButton_ = button;
    Bind(button);
}

void CaKyvDBBrowserCtrl::BindContainerButton(QToolButton* button) {
    containerButton_ = button;
    Bind(button);
}

void CaKyvDBBrowserCtrl::HookToolButtons() {
    for (QToolButton* button : {databaseButton_, searchButton_})
        if (button)
            Bind(button);
}

void CaKyvDBBrowserCtrl::ToolButtonClick(QToolButton* sender) {
    if (!sender)
        return;
    // A checkable button changes its state before it emits clicked, so unchecked here means that
    // the user has just released the current mode.
    if (!sender->isChecked()) {
        form_->Widgets().BrowserPanel->hide();
        return;
    }
    // At most one of the three buttons is down.
    for (QToolButton* button : {databaseButton_, searchButton_, containerButton_})
        if (button && button != sender)
            button->setChecked(false);
    form_->Widgets().BrowserPanel->show();
    ShowForm(form_.get());
    if (sender == searchButton_) {
        // The mode is stored before the form switches and, in the other two branches, before
        // SelectionChanged, so whatever they call already reads the new mode.
        mode_ = BrowserMode::Search;
        form_->ShowSearchMode();
    } else if (sender == databaseButton_) {
        mode_ = BrowserMode::Browse;
        form_->ShowBrowseMode();
        SelectionChanged();
    } else if (sender == containerButton_) {
        mode_ = BrowserMode::Container;
        form_->ShowContainerMode();
        ShowContainer();
        SelectionChanged();
    }
}

void CaKyvDBBrowserCtrl::PressDatabaseButton() {
    if (!databaseButton_)
        return;
    // setChecked does not emit clicked, so the handler is called directly.
    databaseButton_->setChecked(true);
    ToolButtonClick(databaseButton_);
}

void CaKyvDBBrowserCtrl::CloseBrowser() {
    for (QToolButton* button : {databaseButton_, searchButton_, containerButton_})
        if (button)
            button->setChecked(false);
    // Unchecking the buttons runs no click handler, so the panel is hidden here. The mode keeps
    // its last value.
    form_->Widgets().BrowserPanel->hide();
}

QWidget* CaKyvDBBrowserCtrl::GetBrowserPanel() const {
    return form_->Widgets().BrowserPanel;
}

void CaKyvDBBrowserCtrl::CloseLowerPanel() {
    form_->CloseLowerPanel();
}

void CaKyvDBBrowserCtrl::ActivateLowerPanel(bool active) {
    CKyvBMainCtrl* main = GetMainCtrl();
    views::CBaseWithFormCtrl* view = main ? main->LowerController() : nullptr;
    // The test for a hidden view applies to entering only; leaving must still switch the commands
    // off. A null main gives a null view, so this check covers the uses of main below.
    if (!view || (active && !form_->LowerViewShown()))
        return;
    main->EnableExport(active && view->CanExport());
    main->EnablePrint(active && view->CanPrint());
    form_->HighlightLowerPanel(view->GetHeaderPanel(), active);
}

namespace {

bool SearchesGroups(SearchKind kind) {
    return kind == SearchKind::Any || kind == SearchKind::Group;
}
bool SearchesPersons(SearchKind kind) {
    return kind == SearchKind::Any || kind == SearchKind::Person;
}
bool SearchesTests(SearchKind kind) {
    return kind == SearchKind::Any || kind == SearchKind::Test;
}

} // namespace

void CaKyvDBBrowserCtrl::Search(const std::string& text, SearchKind kind, bool beginsWith,
                                bool caseSensitive) {
    TBaseDBBrowserForm& f = *form_;
    f.ContentsModel->BeginUpdate();
    f.ContentsModel->Clear();
    // The root's children are groups and theirs are persons, so matches are listed in tree order.
    // Each level is tested on its own: a group that does not match does not hide its persons.
    if (Node* root = f.RootNode()) {
        for (const auto& group : root->children) {
            if (SearchesGroups(kind) &&
                BrowserTexts::Matches(group->data.Caption, text, beginsWith, caseSensitive))
                f.AddContentsNode(group.get());
            for (const auto& person : group->children) {
                if (SearchesPersons(kind) &&
                    BrowserTexts::Matches(person->data.Caption, text, beginsWith, caseSensitive))
                    f.AddContentsNode(person.get());
                // FillTree adds no nodes for tests, so the derived controller looks them up.
                if (SearchesTests(kind))
                    SearchPersonTests(person.get(), text, beginsWith, caseSensitive);
            }
        }
    }
    f.ContentsModel->EndUpdate();
}

void CaKyvDBBrowserCtrl::FilterContents(const std::string& text, SearchKind kind, bool beginsWith,
                                        bool caseSensitive) {
    // Filtering only narrows the present list; entries dropped by one filter come back only when
    // the list is filled again.
    std::vector<CBrowserNodeData> kept;
    for (const CBrowserNodeData& entry : form_->ContentsModel->Entries()) {
        // An entry that is neither test, group nor person is dropped whatever its caption.
        const bool searched = IsTestEntry(entry.Kind)             ? SearchesTests(kind)
                              : entry.Kind == BrowserKind::Group  ? SearchesGroups(kind)
                              : entry.Kind == BrowserKind::Person ? SearchesPersons(kind)
                                                                  : false;
        if (searched && BrowserTexts::Matches(entry.Caption, text, beginsWith, caseSensitive))
            kept.push_back(entry);
    }
    form_->ContentsModel->Assign(std::move(kept));
}
