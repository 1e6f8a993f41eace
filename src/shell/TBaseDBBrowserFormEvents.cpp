// The browser window's event handlers, popup menus, search, sorting and change poll.

#include "shell/TBaseDBBrowserForm.h"

#include "classlib/ModalGuard.h"
#include "data/CKyvBDataManager.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/CaKyvDBBrowserCtrl.h"
#include "shell/ShellIcons.h"
#include "views/ComparisonKind.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <utility>

namespace {

// Adds the "View" and "Arrange Icons" submenus to the given menu, which owns them through Qt's
// parent chain. BuildMenus calls it once for each of the two list menus, so each gets its own set
// of items and its own tick.
void AddViewItems(QMenu* menu) {
    QMenu* view = menu->addMenu("View");
    // A QActionGroup is exclusive by default, so ticking one of the four items unticks the one
    // ticked before. The submenu is its parent and deletes it.
    auto* group = new QActionGroup(view);
    for (const char* caption : {"Large Icons", "Small Icons", "List", "Details"}) {
        QAction* item = view->addAction(caption);
        item->setCheckable(true);
        // The caption is a const char*, and == on two of those compares addresses. Wrapping it in
        // std::string compares the text, which ticks "Details" alone at the start.
        item->setChecked(std::string(caption) == "Details");
        group->addAction(item);
    }
    QMenu* arrange = menu->addMenu("Arrange Icons");
    for (const char* caption : {"By Name", "By Type", "By Owner", "By Date"})
        arrange->addAction(caption);
}

// "Compare Results": the comparison of the kind, as the main window's Compare menu does.
void AddCompareResults(
    QMenu* menu, const std::function<std::function<void()>(comparison::ComparisonKind)>& compare) {
    using comparison::ComparisonKind;
    QMenu* results = menu->addMenu("Compare Results");
    const std::pair<const char*, ComparisonKind> entries[] = {
        {"Counter Movement Tests", ComparisonKind::CounterMovement},
        {"Squat Tests", ComparisonKind::Squat},
        {"Drop Tests", ComparisonKind::Drop},
        {"Elasticity Tests", ComparisonKind::Elasticity},
        {"Fatigue Tests", ComparisonKind::Fatigue},
        {"General Data Acquisitions", ComparisonKind::GDA}};
    // compare(kind) runs here, while the menu is built, and returns the handler that the item
    // stores. The comparison itself runs when the item is chosen.
    for (const auto& [caption, kind] : entries)
        results->addAction(caption, compare(kind));
}

} // namespace

// Creates the popup menus once, with this window as their parent, and ContentsMenuFor later picks
// among them. The handlers are built first as small lambdas and shared, so "Open" or "Remove" does
// the same in each menu that offers it. They copy the controller_ pointer, so controller_ has to
// be set before this runs, and a later change of it would not reach them.
void TBaseDBBrowserForm::BuildMenus() {
    CaKyvDBBrowserCtrl* c = controller_;
    // Asks for the focused entry when an item is chosen, not when the menu is built. An entry
    // pointer stored here would go stale as soon as the list is filled again.
    auto focused = [this] { return FocusedContentsEntry(); };
    // The container's groups or persons compared, as the main window's Compare menu does.
    const auto compareContainer = [c](BrowserKind kind) {
        // The inner lambda is what the menu item keeps, so it copies c and kind: the outer call
        // has long returned when the item is chosen. Without a main controller the item does
        // nothing.
        return [c, kind] {
            if (CKyvBMainCtrl* main = c->GetMainCtrl())
                main->CompareContainer(Code(kind));
        };
    };
    // The main window's commands on the browser's selection.
    const auto onMain = [c](std::function<void(CKyvBMainCtrl&)> act) {
        // Turns an action on the main controller into a handler without arguments. act is copied
        // into the handler, since the parameter is gone once onMain returns, and the null check
        // here spares each action its own.
        return [c, act] {
            if (CKyvBMainCtrl* main = c->GetMainCtrl())
                act(*main);
        };
    };
    const auto editGroup =
        onMain([](CKyvBMainCtrl& main) { main.EditSelected(Code(BrowserKind::Group)); });
    const auto editPerson =
        onMain([](CKyvBMainCtrl& main) { main.EditSelected(Code(BrowserKind::Person)); });
    const auto addPerson = onMain([](CKyvBMainCtrl& main) { main.AddPerson(); });
    // AddCompareResults expects a function that returns std::function<void()>, while onMain
    // returns a lambda type of its own, hence the explicit conversion. onMain is captured by copy;
    // kind is fixed for each menu item.
    const auto compareTests = [onMain](comparison::ComparisonKind kind) {
        return std::function<void()>(
            onMain([kind](CKyvBMainCtrl& main) { main.CompareTests(Code(kind)); }));
    };
    auto open = [this, focused] { OpenContentsNode(focused()); };
    auto remove = [c] { c->RemoveSelected(); };
    // AddToContainer takes the entry by reference, so a missing focus has to be caught here before
    // the pointer is dereferenced. addAllTests below does the same.
    auto addToContainer = [c, focused] {
        if (const CBrowserNodeData* entry = focused())
            c->AddToContainer(*entry);
    };
    auto addAllToContainer = [c] { c->AddAllToContainer(); };
    auto addAllTests = [c, focused] {
        if (const CBrowserNodeData* entry = focused())
            c->AddAllTestsToContainer(*entry);
    };
    auto removeFromContainer = [this] { RemoveFromContainerItemClick(); };

    GroupPopupMenu = new QMenu(this);
    GroupPopupMenu->addAction("Open", open);
    GroupPopupMenu->addAction("Edit Group", editGroup);
    GroupPopupMenu->addAction("Remove", remove);
    GroupPopupMenu->addAction("Add Person", addPerson);
    GroupPopupMenu->addSeparator();
    GroupPopupMenu->addAction("Add to Container", addToContainer);
    GroupPopupMenu->addAction("Add All to Container", addAllToContainer);
    GroupPopupMenu->addAction("Add All Tests to Container", addAllTests);
    GroupPopupMenu->addSeparator();
    QMenu* groupExport = GroupPopupMenu->addMenu("Export ...");
    // The two export items differ in this flag alone: false for variable data, true for raw data.
    // The person menu below follows the same rule.
    groupExport->addAction("Variable Data", [c = controller_] { c->ExportGroupTests(false); });
    groupExport->addAction("Raw Data", [c = controller_] { c->ExportGroupTests(true); });

    PersonPopupMenu = new QMenu(this);
    PersonPopupMenu->addAction("Open", open);
    PersonPopupMenu->addAction("Edit Person", editPerson);
    PersonPopupMenu->addAction("Remove", remove);
    PersonPopupMenu->addSeparator();
    PersonPopupMenu->addAction("Add to Container", addToContainer);
    PersonPopupMenu->addAction("Add All to Container", addAllToContainer);
    PersonPopupMenu->addAction("Add All Tests to Container", addAllTests);
    PersonPopupMenu->addSeparator();
    QMenu* personExport = PersonPopupMenu->addMenu("Export ...");
    personExport->addAction("Variable Data", [c = controller_] { c->ExportPersonTests(false); });
    personExport->addAction("Raw Data", [c = controller_] { c->ExportPersonTests(true); });

    TestPopupMenu = new QMenu(this);
    TestPopupMenu->addAction("Analyse", open);
    AddCompareResults(TestPopupMenu, compareTests);
    TestPopupMenu->addAction("Remove", remove);
    TestPopupMenu->addSeparator();
    TestPopupMenu->addAction("Add to Container", addToContainer);
    TestPopupMenu->addAction("Add All to Container", addAllToContainer);

    ContentsListViewPopupMenu = new QMenu(this);
    AddViewItems(ContentsListViewPopupMenu);
    ContentsListViewPopupMenu->addSeparator();
    ContentsListViewPopupMenu->addAction("Add All to Container", addAllToContainer);

    // The container menus offer two removals that must not be mixed up. "Remove from Container"
    // runs RemoveFromContainerItemClick on the focused row, while "Remove" runs the same
    // RemoveSelected of the controller as the menus outside the container.
    GroupInContainerPopupMenu = new QMenu(this);
    GroupInContainerPopupMenu->addAction("&Remove from Container", removeFromContainer);
    GroupInContainerPopupMenu->addSeparator();
    GroupInContainerPopupMenu->addAction("Open", open);
    GroupInContainerPopupMenu->addAction("Edit Group", editGroup);
    GroupInContainerPopupMenu->addAction("Remove", remove);
    GroupInContainerPopupMenu->addAction("Add Person", addPerson);
    GroupInContainerPopupMenu->addSeparator();
    GroupInContainerPopupMenu->addAction("Compare Groups", compareContainer(BrowserKind::Group));

    PersonInContainerPopupMenu = new QMenu(this);
    PersonInContainerPopupMenu->addAction("&Remove from Container", removeFromContainer);
    PersonInContainerPopupMenu->addSeparator();
    PersonInContainerPopupMenu->addAction("Open", open);
    PersonInContainerPopupMenu->addAction("Edit Person", editPerson);
    PersonInContainerPopupMenu->addAction("Remove", remove);
    PersonInContainerPopupMenu->addSeparator();
    PersonInContainerPopupMenu->addAction("Compare Persons", compareContainer(BrowserKind::Person));

    TestInContainerPopupMenu = new QMenu(this);
    TestInContainerPopupMenu->addAction("&Remove from Container", removeFromContainer);
    TestInContainerPopupMenu->addSeparator();
    TestInContainerPopupMenu->addAction("Analyse", open);
    AddCompareResults(TestInContainerPopupMenu, compareTests);
    TestInContainerPopupMenu->addAction("Compare Groups", compareContainer(BrowserKind::Group));
    TestInContainerPopupMenu->addAction("Compare Persons", compareContainer(BrowserKind::Person));
    TestInContainerPopupMenu->addSeparator();
    TestInContainerPopupMenu->addAction("Remove", remove);

    ContentsListViewInContainerPopupMenu = new QMenu(this);
    AddViewItems(ContentsListViewInContainerPopupMenu);

    DBOptionsPopupMenu = new QMenu(this);
    // "Change Database", "Refresh" and "Import Paradox Database" call the same methods as the tool
    // buttons connected in ConnectHandlers, so a change to one of those methods shows in both
    // places.
    DBOptionsPopupMenu->addAction("Change Database", [this] { BrowseDBSpeedButtonClick(); });
    RefreshItem = DBOptionsPopupMenu->addAction("Refresh", [this] { RefreshSpeedButtonClick(); });
    DBOptionsPopupMenu->addAction("Synchronize", [this] { SynchronizeItemClick(); });
    DBOptionsPopupMenu->addAction("Import Paradox Database", [this] { ConvertSpeedButtonClick(); });
}

// Picks the menu from two things: whether the container panel is showing, and the kind of the
// entry. A group gives GroupInContainerPopupMenu in the container panel and GroupPopupMenu in the
// others. A null entry stands for a click beside the rows and gets the list's own menu, as does an
// entry that is neither a test, a group nor a person. BuildMenus must have run, because the caller
// uses the result without a null check.
QMenu* TBaseDBBrowserForm::ContentsMenuFor(const CBrowserNodeData* entry) const {
    const bool inContainer = infoPanelKind_ == InfoPanel::Container;
    if (!entry)
        return inContainer ? ContentsListViewInContainerPopupMenu : ContentsListViewPopupMenu;
    if (IsTestEntry(entry->Kind))
        return inContainer ? TestInContainerPopupMenu : TestPopupMenu;
    if (entry->Kind == BrowserKind::Group)
        return inContainer ? GroupInContainerPopupMenu : GroupPopupMenu;
    if (entry->Kind == BrowserKind::Person)
        return inContainer ? PersonInContainerPopupMenu : PersonPopupMenu;
    return inContainer ? ContentsListViewInContainerPopupMenu : ContentsListViewPopupMenu;
}

// Connects widgets, timer and focus changes to their handlers. The models must already be set on
// DBTree and ContentsTree: a view has no selection model before that, and setModel puts a new one
// in place, which would leave the connections made here on the old one. TriggerTimer and
// ContainerNodesRadioGroup must exist as well.
void TBaseDBBrowserForm::ConnectHandlers() {
    CaKyvDBBrowserCtrl* c = controller_;
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, [c] { c->CloseBrowser(); });
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, [this] {
        // The point (0, height) is the button's lower left corner, so the menu drops down right
        // below it.
        DBOptionsPopupMenu->popup(
            ui_->SpeedButton2->mapToGlobal(QPoint(0, ui_->SpeedButton2->height())));
    });
    connect(ui_->MoreSpeedButton, &QToolButton::clicked, this,
            &TBaseDBBrowserForm::MoreSpeedButtonClick);
    connect(ui_->RefreshSpeedButton, &QToolButton::clicked, this,
            &TBaseDBBrowserForm::RefreshSpeedButtonClick);
    connect(ui_->BrowseDBSpeedButton, &QToolButton::clicked, this,
            &TBaseDBBrowserForm::BrowseDBSpeedButtonClick);
    connect(ui_->IntegritySpeedButton, &QToolButton::clicked, this,
            &TBaseDBBrowserForm::IntegritySpeedButtonClick);
    connect(ui_->ConvertSpeedButton, &QToolButton::clicked, this,
            &TBaseDBBrowserForm::ConvertSpeedButtonClick);
    connect(TriggerTimer, &QTimer::timeout, this, &TBaseDBBrowserForm::TriggerTimerTimer);
    // Return goes through the button instead of calling the handler directly. click() does nothing
    // on a disabled button, and SearchNowButtonClick disables it while a search runs, so Return
    // cannot start a second search inside the first.
    connect(ui_->SearchNameEdit, &QLineEdit::returnPressed, this,
            [this] { ui_->SearchNowButton->click(); });
    connect(ui_->SearchNowButton, &QPushButton::clicked, this,
            &TBaseDBBrowserForm::SearchNowButtonClick);
    // idClicked comes from a click on a button of the group and not from setChecked, so code that
    // ticks a radio button does not set the filter by doing so.
    connect(ContainerNodesRadioGroup, &QButtonGroup::idClicked, this,
            [c](int id) { c->SetContainerFilter(ListFilterOf(id)); });
    connect(ui_->ClearContainerButton, &QPushButton::clicked, this, [c] { c->ClearContainer(); });
    connect(ui_->RemoveDuplicatesButton, &QPushButton::clicked, this,
            [c] { c->RemoveDuplicates(); });
    connect(ui_->DBTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // silent_ is set while the program itself changes the lists, so that those moves
                // of the current row are not taken for a choice by the user.
                if (!silent_)
                    DBTreeChange(TreeModel->NodeOf(current));
            });
    // The root cannot be collapsed.
    connect(ui_->DBTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        const Node* node = TreeModel->NodeOf(index);
        // The signal arrives after the node has collapsed, so the collapse is undone by expanding
        // the node again. Other kinds of node stay collapsed.
        if (node && node->data.Kind == BrowserKind::Database)
            ui_->DBTree->expand(index);
    });
    connect(ui_->ContentsTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index means that the list lost its current row. That case is dropped
                // here, because ContentsTreeExit clears the focus and tells the controller itself.
                if (!silent_ && current.isValid())
                    ContentsTreeChange(current.row());
            });
    connect(ui_->ContentsTree->header(), &QHeaderView::sectionClicked, this,
            &TBaseDBBrowserForm::ContentsTreeHeaderClick);
    connect(ui_->ContentsTree, &QTreeView::doubleClicked, this,
            &TBaseDBBrowserForm::ContentsTreeDblClick);
    connect(ui_->ContentsTree, &QWidget::customContextMenuRequested, this,
            &TBaseDBBrowserForm::ContentsTreeContextMenu);
    connect(ui_->CloseLowerSpeedButton, &QToolButton::clicked, this,
            &TBaseDBBrowserForm::CloseLowerSpeedButtonClick);
    // The lower panel is entered when the focus moves into it from outside.
    focusConnection_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // isAncestorOf does not count the panel itself, hence the separate comparison. The
            // pointer is null when no widget of the program had or gets the focus, and that counts
            // as outside.
            const auto inside = [this](const QWidget* w) {
                return w && (w == ui_->LowerViewPanel || ui_->LowerViewPanel->isAncestorOf(w));
            };
            // A move between two controls within the panel has both inside and is ignored. Coming
            // back from another program straight into the panel has a null old widget and counts
            // as entering.
            if (inside(now) && !inside(old))
                LowerViewPanelEnter();
        });
    ui_->ContentsTree->installEventFilter(this);
}

// Sees the list's events before the list does. Returning true ends the event here, which happens
// for a focus gained without a current row and for Return on an entry. Anything else, the loss of
// focus included, goes on to the list after the handling here.
bool TBaseDBBrowserForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->ContentsTree) {
        if (event->type() == QEvent::FocusIn && !ui_->ContentsTree->currentIndex().isValid()) {
            // The list makes its first row current when it takes the focus without one; only a
            // click, a key or the program picks an entry, so that row is let go again unseen.
            const bool was = silent_;
            // Set before the event is passed on, since the list may make a row current while
            // handling it and the currentChanged handler would report that row to the controller.
            silent_ = true;
            // The list still needs the event for its own focus handling, though the filter ends it
            // afterwards. Calling event() directly bypasses the event filters, so this method is
            // not entered again. The cast is needed because event() is public in QObject but
            // protected in the view class.
            static_cast<QObject*>(ui_->ContentsTree)->event(event);
            if (ui_->ContentsTree->currentIndex().isValid())
                ClearContentsFocus();
            // Puts back the earlier value instead of false, so that an outer block that had set
            // silent_ stays silent.
            silent_ = was;
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // Only a move of the focus to another control of the program counts: a popup menu,
            // a menu or another window leaves the selected entry as it is.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
                reason != Qt::ActiveWindowFocusReason)
                ContentsTreeExit();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and the keypad's Enter open the focused entry, and the key is then used up so
            // that the list does not act on it too. Without a focused entry the key goes on to the
            // list.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FocusedContentsEntry()) {
                OpenContentsNode(FocusedContentsEntry());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Qt sends this event at each showing of the window, so HookToolButtons is called again each time,
// after the base class has handled the event.
void TBaseDBBrowserForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    controller_->HookToolButtons();
}

// The position is in the coordinates of the list's viewport, not of the whole widget with its
// header. That is why the viewport converts it to screen coordinates for the menu.
void TBaseDBBrowserForm::ContentsTreeContextMenu(const QPoint& position) {
    const QModelIndex index = ui_->ContentsTree->indexAt(position);
    // A right click selects the entry under the mouse first.
    if (index.isValid() && index.row() != FocusedContentsRow()) {
        FocusContentsRow(index.row());
        ContentsTreeChange(index.row());
    }
    // A click beside the rows gives null even when some entry still has the focus, so the list's
    // menu opens and not the menu of an entry the user did not click.
    const CBrowserNodeData* entry = index.isValid() ? FocusedContentsEntry() : nullptr;
    ContentsMenuFor(entry)->popup(ui_->ContentsTree->viewport()->mapToGlobal(position));
}

// Reached from the tree's currentChanged signal unless silent_ is set. A null node is ignored, and
// so is a group or person node without an Object: neither the controller nor the info panel hears
// of it. The mode is read after SelectionChanged, so the panel follows the mode as it stands then,
// and outside Browse mode the panel is left as it is.
void TBaseDBBrowserForm::DBTreeChange(Node* node) {
    if (!node)
        return;
    if ((node->data.Kind == BrowserKind::Group || node->data.Kind == BrowserKind::Person) &&
        !node->data.Object)
        return;
    controller_->SelectionChanged();
    if (controller_->Mode() == BrowserMode::Browse)
        UpdateInfoPanel();
}

// Takes a row instead of an entry so that it can be checked against the model first. A row of -1,
// or one equal to Count(), ends here before it can index Entries(). The controller is told of a
// new selection when the row is the focused one; a test entry also has its details shown.
void TBaseDBBrowserForm::ContentsTreeChange(int row) {
    if (row < 0 || row >= ContentsModel->Count())
        return;
    if (row == FocusedContentsRow())
        controller_->SelectionChanged();
    const CBrowserNodeData& entry = ContentsModel->Entries()[static_cast<size_t>(row)];
    if (IsTestEntry(entry.Kind))
        controller_->ShowTestInfo(entry);
}

// The first click of the double click has already made the row current, so the focused entry is
// the one that was clicked. A test is opened directly. For other entries the matching tree node is
// looked up by its Object and focused, and then the database button is pressed.
void TBaseDBBrowserForm::ContentsTreeDblClick() {
    const CBrowserNodeData* entry = FocusedContentsEntry();
    if (!entry)
        return;
    if (IsTestEntry(entry->Kind)) {
        controller_->OpenNode(*entry);
        return;
    }
    FocusTreeNode(FindTreeNode(entry->Object));
    controller_->PressDatabaseButton();
}

// Called by eventFilter when the focus goes to another control. The focus is cleared before the
// controller is told, so that it finds no focused entry when it looks. With nothing focused there
// is no change to report.
void TBaseDBBrowserForm::ContentsTreeExit() {
    if (!FocusedContentsEntry())
        return;
    ClearContentsFocus();
    controller_->SelectionChanged();
}

// A click on another column sorts it ascending, and a click on the same column turns the direction
// round. From column 0, clicking column 2 gives direction 0, a second click gives 1 (descending)
// and a third gives 0 again.
void TBaseDBBrowserForm::ContentsTreeHeaderClick(int column) {
    if (column == sortColumn_)
        sortDirection_ = sortDirection_ == 0 ? 1 : 0;
    else {
        sortColumn_ = column;
        sortDirection_ = 0;
    }
    // The glyph stands on the sorted column.
    ui_->ContentsTree->header()->setSortIndicator(column, sortDirection_ == 1 ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder);
    // The model does the sorting. The direction must be the one the indicator above was given, or
    // the arrow would point the wrong way.
    ContentsModel->Sort(column, sortDirection_);
}

// Runs a search or a filter with the options read from the panel. The result panel is shown first,
// then the model is held in an update while the controller fills it, and BeginUpdate is paired
// with the EndUpdate below. The two buttons swap their enabled state for the time of the search.
void TBaseDBBrowserForm::SearchNowButtonClick() {
    ShowInfoPanel(InfoPanel::SearchResults);
    ContentsModel->BeginUpdate();
    ui_->StopSearchButton->setEnabled(true);
    ui_->SearchNowButton->setEnabled(false);
    const std::string text = ui_->SearchNameEdit->text().toStdString();
    const SearchKind kind = SearchKindOf(ui_->SearchTypeComboBox->currentIndex());
    const bool beginsWith = ui_->BeginsWithRadioButton->isChecked();
    const bool caseSensitive = ui_->CaseSensitiveCheckBox->isChecked();
    {
        const bool was = silent_;
        // Stays set until after EndUpdate, so that moves of the current row caused by refilling
        // the list reach no handler. The single SelectionChanged at the end reports the outcome
        // instead.
        silent_ = true;
        if (ui_->EntireDatabaseRadioButton->isChecked())
            controller_->Search(text, kind, beginsWith, caseSensitive);
        else
            controller_->FilterContents(text, kind, beginsWith, caseSensitive);
        ContentsModel->EndUpdate();
        silent_ = was;
    }
    ui_->StopSearchButton->setEnabled(false);
    ui_->SearchNowButton->setEnabled(true);
    controller_->SelectionChanged();
}

// The button's caption is the only record of whether the options are shown. The text compared here
// and the two texts set below must therefore stay alike, or the panel would no longer toggle.
void TBaseDBBrowserForm::MoreSpeedButtonClick() {
    const bool show = ui_->MoreSpeedButton->text() == "Show Options";
    ui_->MoreSpeedButton->setText(show ? "Hide Options" : "Show Options");
    ui_->MoreSpeedButton->setIcon(ShellIcons::OptionsGlyph(!show));
    ui_->OptionsLinksPanel->setVisible(show);
    // The header is 106 pixels high with the options panel and 23 without it. The height is fixed,
    // so hiding the panel alone would not shrink the header.
    ui_->ModeHeaderPanel->setFixedHeight(show ? 106 : 23);
}

void TBaseDBBrowserForm::TriggerTimerTimer() {
    // A modal window or message box may be open over code that holds records: the change is
    // taken at the first tick after it closed.
    if (classlib::ModalWindowOpen())
        return;
    CKyvBDataManager* manager = controller_->GetDataManager();
    if (!manager)
        return;
    // A tick never waits for a lock another program holds, nor asks about it: a busy database
    // reads as unchanged, and a reload it kept from happening is tried at the next tick.
    CKyvDatabase_SQLite::NoLockWait noWait(*manager->Database());
    // Goes on when the database has changed or when an earlier reload is still due. With
    // reloadPending_ set, even an unchanged database leads to another attempt. noWait is a named
    // local, so it lives until the method returns and covers ReloadIfFree as well.
    if (manager->Database()->IsUnchanged() && !reloadPending_)
        return;
    ReloadIfFree();
}

// Reloads at the user's request, without the checks for a modal window, a change or a busy
// database that the timer makes first.
void TBaseDBBrowserForm::RefreshSpeedButtonClick() {
    Reload();
}

void TBaseDBBrowserForm::RemoveFromContainerItemClick() {
    const int row = FocusedContentsRow();
    if (row < 0)
        return;
    // The controller gets the entry while its row still exists. Deleting row 2 of five first would
    // make index 2 name the next entry, and deleting the last row first would leave the index past
    // the end. The count is shown last, when the controller's container has changed.
    controller_->RemoveFromContainer(ContentsModel->Entries()[static_cast<size_t>(row)]);
    ContentsModel->BeginUpdate();
    DeleteContentsRow(row);
    ContentsModel->EndUpdate();
    ShowContainerCount("Objects in container: ", controller_->GetContainerCount());
}
