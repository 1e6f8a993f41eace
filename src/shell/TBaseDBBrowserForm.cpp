/*
 * Shows the database as a tree of groups and persons and, for the focused node, a contents list
 * and an information panel; a lower panel takes further views. The controller fills the tree,
 * lists a person's tests and holds the mode, while UpdateInfoPanel turns the focused node into the
 * panel and list on display. Changes the code makes to focus or rows run with silent_ set, so that
 * they do not pass for the user's. Nodes and entries hold plain pointers to the records, which is
 * why these are cleared before rows are removed. Refill rebuilds the tree and restores its open
 * groups and focus by ID.
 */
#include "shell/TBaseDBBrowserForm.h"

#include "ui_TBaseDBBrowserForm.h"

#include "classlib/Messages.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/CaKyvDBBrowserCtrl.h"
#include "shell/ShellIcons.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <set>

namespace {

constexpr int HeaderHeight = 23;
constexpr int ExpandedHeaderHeight = 106;
// The width of the browser's pictures; ShowInfoPanel adds 2 to it, which makes the scroll box 179
// wide.
constexpr int InfoWidth = 177;
constexpr const char* BusyText =
    "The database is busy: another program is using it. What is shown is read again once the "
    "database is free.";

// Sets the view's current row without its change handler running.
void SetCurrentSilently(QAbstractItemView* view, const QModelIndex& index, bool& silent) {
    // The old value is put back at the end, not false, so a call from within an already silent
    // stretch leaves that stretch silent.
    const bool was = silent;
    silent = true;
    if (index.isValid())
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    else {
        // Selection and current index are separate in Qt's selection model, so both have to be
        // cleared.
        view->selectionModel()->clearSelection();
        view->selectionModel()->clearCurrentIndex();
    }
    silent = was;
}

// Draws the tree's entries as the style does, and the entry that has the focus framed by a
// line of the entry's text colour (the highlighted text's on the selected entry), so that a
// keyboard user sees it at once; the style's own focus frame is faint beside the selection.
class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!option.state.testFlag(QStyle::State_HasFocus)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain(option);
        // Without the focus flag the style leaves its own frame out, and only the one drawn below
        // appears.
        plain.state.setFlag(QStyle::State_HasFocus, false);
        QStyledItemDelegate::paint(painter, plain, index);
        // Disabled is tested first because an entry can be disabled inside an active window; the
        // frame's colour then matches the greyed text.
        const QPalette::ColorGroup group =
            !option.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
            : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                          : QPalette::Inactive;
        const QPalette::ColorRole role = option.state.testFlag(QStyle::State_Selected)
                                             ? QPalette::HighlightedText
                                             : QPalette::Text;
        // The view paints its other entries with the same painter, so pen and brush must be put
        // back.
        painter->save();
        painter->setPen(QPen(option.palette.color(group, role), 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height. For an
        // entry of 100 × 20 at the origin the frame is drawn as 99 × 19, so its last lines fall on
        // pixels 99 and 19, still inside the entry.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

TBaseDBBrowserForm::TBaseDBBrowserForm(QWidget* owner, CaKyvDBBrowserCtrl* controller)
    : QWidget(owner), ui_(std::make_unique<Ui::TBaseDBBrowserForm>()), controller_(controller) {
    ui_->setupUi(this);
    QFont font("Tahoma");
    font.setPixelSize(11);
    setFont(font);
    SetUpControls();

    const std::vector<QIcon> images = ShellIcons::BrowserImageList();
    TreeModel = new CBrowserTreeModel(images, this);
    ContentsModel = new CBrowserContentsModel(images, this);
    // The selection model comes with setModel, so whatever uses selectionModel() must come after
    // this.
    ui_->DBTree->setModel(TreeModel);
    ui_->DBTree->setItemDelegate(new FocusFrameDelegate(ui_->DBTree));
    ui_->ContentsTree->setModel(ContentsModel);
    ui_->DBTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_->ContentsTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_->ContentsTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_->ContentsTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->ContentsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    ui_->ContentsTree->setAllColumnsShowFocus(true);
    QHeaderView* header = ui_->ContentsTree->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setMinimumHeight(24);
    header->setSectionResizeMode(QHeaderView::Interactive);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    // Columns exist only once the model is set, so the widths cannot be given earlier.
    ui_->ContentsTree->setColumnWidth(0, 190);
    for (int column = 1; column < CBrowserContentsModel::Columns; ++column)
        ui_->ContentsTree->setColumnWidth(column, 130);
    // The selection keeps its colour while another control has the focus.
    QPalette palette = ui_->ContentsTree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(166, 202, 240));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    ui_->ContentsTree->setPalette(palette);

    QFont headerFont = ui_->ModeHeaderPanel->font();
    headerFont.setBold(true);
    ui_->ModeHeaderPanel->setFont(headerFont);
    ui_->OptionsLinksPanel->setVisible(false);
    ui_->SpeedButton1->setText(QString::fromUtf8("\u2715"));
    ui_->CloseLowerSpeedButton->setText(QString::fromUtf8("\u2715"));
    // Matches the options panel hidden above: the chevron down offers to show it.
    ui_->MoreSpeedButton->setIcon(ShellIcons::OptionsGlyph(true));
    for (QWidget* white :
         {ui_->SearchPanel, ui_->ContainerPanel, static_cast<QWidget*>(ui_->UpperViewPanel)}) {
        QPalette p = white->palette();
        p.setColor(QPalette::Window, Qt::white);
        white->setPalette(p);
        white->setAutoFillBackground(true);
    }
    // The left part keeps its width when the window grows and the right part takes the gain. The
    // sizes below give the left 201 to start with.
    ui_->WorkPanel->setStretchFactor(0, 0);
    ui_->WorkPanel->setStretchFactor(1, 1);
    ui_->WorkPanel->setSizes({201, 700});

    // The order must follow the codes of SearchKind, since the code is used as the index into this
    // list.
    ui_->SearchTypeComboBox->addItems({"any", "Group", "Person", "Test"});
    ui_->SearchTypeComboBox->setCurrentIndex(Code(SearchKind::Any));
    ContainerNodesRadioGroup = new QButtonGroup(this);
    const QList<QRadioButton*> filters =
        ui_->ContainerNodesRadioGroup->findChildren<QRadioButton*>();
    // The buttons are counted first and then fetched by name, so that button i gets the ID i
    // whatever order findChildren returns. With 4 buttons the names run from
    // ContainerNode0RadioButton to ContainerNode3RadioButton; a gap in the numbering would leave
    // one unfound.
    for (int i = 0; i < filters.size(); ++i)
        ContainerNodesRadioGroup->addButton(
            findChild<QRadioButton*>(QString("ContainerNode%1RadioButton").arg(i)), i);

    ui_->SearchResultsImage->setPixmap(
        ShellIcons::BrowserPicture(ShellIcons::Picture::SearchResults));
    ui_->DatabaseImage->setPixmap(ShellIcons::BrowserPicture(ShellIcons::Picture::Database));
    ui_->GroupImage->setPixmap(ShellIcons::BrowserPicture(ShellIcons::Picture::Group));
    // Only the picture to begin with; UpdateInfoPanel chooses again for each person it shows.
    ui_->PersonImage->setPixmap(ShellIcons::BrowserPicture(ShellIcons::Picture::Person));
    ui_->ContainerImage->setPixmap(ShellIcons::BrowserPicture(ShellIcons::Picture::Container));

    TriggerTimer = new QTimer(this);
    // In milliseconds: the timer fires every five seconds while polling is enabled.
    TriggerTimer->setInterval(5000);
    BuildMenus();
    ConnectHandlers();
    TriggerTimer->start();
}

TBaseDBBrowserForm::~TBaseDBBrowserForm() {
    // No change may reach the controller while the controls go.
    TriggerTimer->stop();
    QObject::disconnect(focusConnection_);
    // The views are child widgets and are destroyed by QWidget's destructor, after ui_ and the
    // other members have gone. A selection change at that point would otherwise reach a
    // half-destroyed window.
    ui_->DBTree->selectionModel()->disconnect(this);
    ui_->ContentsTree->selectionModel()->disconnect(this);
    ui_->ContentsTree->removeEventFilter(this);
}

void TBaseDBBrowserForm::SetUpControls() {
    // The path breaks after a folder where it can, anywhere where it must, and the field is as
    // high as the lines it takes.
    QTextEdit* location = ui_->DBLocationEdit;
    location->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The document's size changes with its text and with the width it wraps at. The height is
    // rounded up so that the last line is not cut: a document 30.4 high in a frame 1 wide gives 31
    // + 2 = 33.
    connect(location->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, location, [location](QSizeF size) {
                location->setFixedHeight(int(std::ceil(size.height())) +
                                         2 * location->frameWidth());
            });

    BusyLabel = new QLabel(QString::fromUtf8(BusyText), ui_->DBTree->parentWidget());
    BusyLabel->setObjectName("BusyLabel");
    BusyLabel->setWordWrap(true);
    BusyLabel->setMargin(4);
    // Stays hidden until a reload is refused; ReloadIfFree shows and hides it.
    BusyLabel->hide();
    if (auto* layout = qobject_cast<QBoxLayout*>(ui_->DBTree->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(ui_->DBTree) + 1, BusyLabel);
}

// --- The database tree ---

TBaseDBBrowserForm::Node* TBaseDBBrowserForm::AddRootNode(const std::string& caption) {
    CBrowserNodeData rootData;
    rootData.Caption = caption;
    // A null parent puts the node at the top level, where RootNode takes the first one as the
    // root.
    Node* root = TreeModel->Append(nullptr, rootData);
    // Inside an update bracket the view has no rows yet: the caller focuses after it.
    if (!TreeModel->Updating())
        FocusTreeNode(root);
    return root;
}

TBaseDBBrowserForm::Node* TBaseDBBrowserForm::AddTreeNode(Node* parent,
                                                          const CBrowserNodeData& nodeData) {
    TreeModel->BeginUpdate();
    Node* node = TreeModel->Append(parent, nodeData);
    TreeModel->EndUpdate();
    return node;
}

TBaseDBBrowserForm::Node* TBaseDBBrowserForm::RootNode() const {
    const auto& top = TreeModel->TopLevel();
    // Null while the tree is empty, which the callers have to check.
    return top.empty() ? nullptr : top.front().get();
}

TBaseDBBrowserForm::Node* TBaseDBBrowserForm::FindTreeNode(const void* object) const {
    Node* root = RootNode();
    if (!root || !object)
        return nullptr;
    // Looks at the two levels below the root, so it finds groups and persons but not the root
    // itself. Records are compared by address: one that was read anew at another address is not
    // found through its old pointer.
    for (const auto& group : root->children) {
        if (group->data.Object == object)
            return group.get();
        for (const auto& person : group->children)
            if (person->data.Object == object)
                return person.get();
    }
    return nullptr;
}

TBaseDBBrowserForm::Node* TBaseDBBrowserForm::FocusedTreeNode() const {
    return TreeModel->NodeOf(ui_->DBTree->currentIndex());
}

void TBaseDBBrowserForm::FocusTreeNode(Node* node) {
    // No change handler runs, so the information panel keeps its content until UpdateInfoPanel is
    // called.
    SetCurrentSilently(ui_->DBTree, TreeModel->IndexOf(node), silent_);
}

void TBaseDBBrowserForm::DeleteTreeNode(Node* node) {
    if (!node)
        return;
    // The records of the node and its children may be gone already: the views may lay the rows
    // out once more while they go, and then read nothing through them.
    std::vector<Node*> forget{node};
    // Goes through the node and everything below it with a list of its own in place of recursion,
    // and clears each record pointer.
    while (!forget.empty()) {
        Node* n = forget.back();
        forget.pop_back();
        n->data.Object = nullptr;
        for (const auto& child : n->children)
            forget.push_back(child.get());
    }
    // Climbs from the focused node to the root to see whether the focus lies in the branch that
    // goes. If a group is deleted while one of its persons is focused, the second step meets the
    // group and the focus is cleared; a focus in another group stays.
    for (Node* focused = FocusedTreeNode(); focused; focused = focused->parent)
        if (focused == node) {
            SetCurrentSilently(ui_->DBTree, {}, silent_);
            break;
        }
    const bool was = silent_;
    // Removing rows can make the view change its current entry, which must not count as a choice
    // of the user.
    silent_ = true;
    TreeModel->Remove(node);
    silent_ = was;
}

void TBaseDBBrowserForm::ExpandTreeNode(Node* node) {
    if (node)
        ui_->DBTree->expand(TreeModel->IndexOf(node));
}

// --- The contents list ---

void TBaseDBBrowserForm::ListContents(Node* node) {
    if (!node)
        return;
    // A person's tests are not children in the tree, so the controller has to list them.
    if (node->data.Kind == BrowserKind::Person) {
        controller_->ListPersonTests(node);
        return;
    }
    // The list gets copies of the children's data, so its rows do not depend on the tree's nodes.
    // The record pointers in them are still the same ones.
    std::vector<CBrowserNodeData> entries;
    entries.reserve(node->children.size());
    for (const auto& child : node->children)
        entries.push_back(child->data);
    const bool was = silent_;
    silent_ = true;
    ContentsModel->Assign(std::move(entries));
    silent_ = was;
}

void TBaseDBBrowserForm::AddContentsNode(const Node* node) {
    if (node)
        AddContentsItem(node->data);
}

void TBaseDBBrowserForm::AddContentsItem(const CBrowserNodeData& entry) {
    ContentsModel->Append(entry);
}

const CBrowserNodeData* TBaseDBBrowserForm::FocusedContentsEntry() const {
    return ContentsModel->EntryAt(ui_->ContentsTree->currentIndex());
}

int TBaseDBBrowserForm::FocusedContentsRow() const {
    const QModelIndex index = ui_->ContentsTree->currentIndex();
    // -1 stands for no focused row.
    return index.isValid() ? index.row() : -1;
}

void TBaseDBBrowserForm::FocusContentsRow(int row) {
    SetCurrentSilently(ui_->ContentsTree, ContentsModel->index(row, 0), silent_);
}

void TBaseDBBrowserForm::ClearContentsFocus() {
    SetCurrentSilently(ui_->ContentsTree, {}, silent_);
}

void TBaseDBBrowserForm::DeleteContentsRow(int row) {
    // Same order as in DeleteTreeNode: the entry is forgotten first, then the focus is cleared,
    // and the row goes last, so a repaint in between does not read a record that may be gone.
    ContentsModel->Forget(row);
    if (row == FocusedContentsRow())
        ClearContentsFocus();
    const bool was = silent_;
    silent_ = true;
    ContentsModel->RemoveAt(row);
    silent_ = was;
}

void TBaseDBBrowserForm::RemoveFocusedNode() {
    // The keyboard focus decides which of the two loses its entry: the contents list if it has the
    // focus, otherwise the tree.
    if (ui_->ContentsTree->hasFocus()) {
        DeleteContentsRow(FocusedContentsRow());
        return;
    }
    Node* node = FocusedTreeNode();
    if (!node)
        return;
    // Read before the deletion, because the node no longer exists afterwards.
    Node* parent = node->parent;
    DeleteTreeNode(node);
    FocusTreeNode(parent);
}

void TBaseDBBrowserForm::OpenContentsNode(const CBrowserNodeData* entry) {
    if (!entry)
        return;
    if (IsTestEntry(entry->Kind)) {
        controller_->AnalyseSelectedTest(entry);
        return;
    }
    // Focused before the database button is pressed, so that a return to browse mode finds this
    // node and shows its panel. The entry is also read here for the last time: it may lie in the
    // contents list, which is refilled when the panel is updated.
    FocusTreeNode(FindTreeNode(entry->Object));
    controller_->PressDatabaseButton();
    ui_->DBTree->setFocus();
}

// --- Information panels ---

void TBaseDBBrowserForm::UpdateInfoPanel() {
    Node* node = FocusedTreeNode();
    // In search and container mode the panels belong to those modes, so a change of the tree
    // leaves them as they are.
    if (controller_->Mode() != BrowserMode::Browse || !node)
        return;
    ShowInfoPanel(InfoPanelOf(node->data.Kind));
    ListContents(node);
    switch (node->data.Kind) {
    case BrowserKind::Database:
        // Without a data manager the field keeps its former text.
        if (CKyvBDataManager* manager = controller_->GetDataManager())
            ui_->DatabaseVersionEdit->setText(manager->Database()->GetEngineVersion());
        break;
    case BrowserKind::Group:
        if (const CKyvGroup* group = node->data.Group()) {
            ui_->GroupNameEdit->setText(QString::fromStdString(group->Name()));
            ui_->GroupContactPersonEdit->setText(
                QString::fromStdString(group->ContactLastName() + " " + group->ContactFirstName()));
        }
        break;
    case BrowserKind::Person:
        if (const CKyvPerson* person = node->data.Person()) {
            // The figure of the tree's entry: a man's for "M", any other person's else.
            ui_->PersonImage->setPixmap(ShellIcons::BrowserPicture(
                person->Sex() == "M" ? ShellIcons::Picture::Person
                                     : ShellIcons::Picture::OtherPerson));
            ui_->PersonFullNameEdit->setText(
                QString::fromStdString(person->FirstName() + " " + person->LastName()));
            ui_->PersonPhoneEdit->setText(QString::fromStdString(person->Phone()));
            ui_->PersonEmailLabel->setText(QString::fromStdString(person->EMail()));
        }
        break;
    default:
        break;
    }
}

void TBaseDBBrowserForm::ShowInfoPanel(InfoPanel panel) {
    // Noted before the early return below, so it is right for the search results too.
    infoPanelKind_ = panel;
    // Two scroll boxes take turns: one holds the search results, the other the remaining panels,
    // of which one is visible at a time.
    if (panel == InfoPanel::SearchResults) {
        ui_->InfoViewScrollBox->hide();
        ui_->SearchResultScrollBox->show();
        return;
    }
    if (panel == InfoPanel::Container) {
        ui_->DatabaseViewPanel->hide();
        ui_->GroupViewPanel->hide();
        ui_->PersonViewPanel->hide();
        ui_->ContainerViewPanel->show();
    } else {
        ui_->DatabaseViewPanel->setVisible(panel == InfoPanel::Database);
        ui_->GroupViewPanel->setVisible(panel == InfoPanel::Group);
        ui_->PersonViewPanel->setVisible(panel == InfoPanel::Person);
        ui_->ContainerViewPanel->hide();
    }
    ui_->InfoViewScrollBox->setFixedWidth(InfoWidth + 2);
    ui_->InfoViewScrollBox->show();
    ui_->SearchResultScrollBox->hide();
}

void TBaseDBBrowserForm::SetTestInfo(const std::string& created, const std::string& kindName) {
    ui_->TestCreatedLabel->setText(QString::fromStdString(created));
    ui_->ProtocolNameLabel->setText(QString::fromStdString(kindName));
}

void TBaseDBBrowserForm::ShowContainerCount(const std::string& prefix, int count) {
    // Nothing is put between the two, so the prefix brings its own space: "Objects: " and 3 give
    // "Objects: 3".
    ui_->ObjectsInContainerLabel->setText(QString::fromStdString(prefix + std::to_string(count)));
}

// --- Modes ---

void TBaseDBBrowserForm::ShowBrowseMode() {
    ui_->ContainerPanel->hide();
    ui_->SearchPanel->hide();
    ui_->DBTree->show();
    // Does its work only when the controller already reports browse mode, so the mode has to be
    // changed before this method is called.
    UpdateInfoPanel();
}

void TBaseDBBrowserForm::ShowSearchMode() {
    ui_->ContainerPanel->hide();
    ui_->DBTree->hide();
    // Unlike container mode, this leaves the information panel alone; it changes only when
    // ShowInfoPanel is called.
    ui_->SearchPanel->show();
    ui_->SearchNameEdit->setFocus();
}

void TBaseDBBrowserForm::ShowContainerMode() {
    ui_->SearchPanel->hide();
    ui_->DBTree->hide();
    ui_->ContainerPanel->show();
    ShowInfoPanel(InfoPanel::Container);
    ui_->ContainerPanel->setFocus();
}

void TBaseDBBrowserForm::SetPollEnabled(bool enabled) {
    if (enabled)
        TriggerTimer->start();
    else
        TriggerTimer->stop();
}

// --- The lower panel ---

QWidget* TBaseDBBrowserForm::LowerPanel() const {
    return ui_->LowerViewPanel;
}

void TBaseDBBrowserForm::ShowLowerView(QWidget* view) {
    ui_->LowerViewPanel->show();
    // Without a view the panel is just shown again with what it already holds.
    if (!view)
        return;
    const int viewHeight = ui_->ViewPanel->height();
    const int client = view->height();
    // The view gets its own height plus 5 if that leaves some room above, otherwise half. With 600
    // available, a view of 300 gets 305 and leaves 295; a view of 595 fails the test, as 605 is
    // not below 600, and both parts get 300.
    const int height = client + 10 < viewHeight ? client + 5 : viewHeight / 2;
    ui_->ViewPanel->setSizes({viewHeight - height, height});
    view->setParent(ui_->LowerViewPanel);
    // The view keeps its own colour when the panel is highlighted: only its header panel
    // takes the highlight.
    QPalette own = view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        own.setColor(group, QPalette::Window, own.color(group, QPalette::Window));
    view->setPalette(own);
    view->setAutoFillBackground(true);
    ui_->LowerViewPanel->layout()->addWidget(view);
    view->show();
    view->setFocus();
}

void TBaseDBBrowserForm::CloseLowerPanel() {
    ui_->LowerViewPanel->hide();
}

bool TBaseDBBrowserForm::LowerViewShown() const {
    // Asks for the panel's own state: isVisible would also be false whenever the browser itself is
    // not on screen.
    return !ui_->LowerViewPanel->isHidden();
}

void TBaseDBBrowserForm::HighlightLowerPanel(QWidget* headerPanel, bool highlighted) {
    if (!headerPanel)
        return;
    // The colours are taken from the application's palette and not from the panel, so switching
    // the highlight off does not depend on what was set before.
    const QPalette system = QApplication::palette();
    const QColor back =
        system.color(QPalette::Active, highlighted ? QPalette::Highlight : QPalette::Button);
    const QColor text =
        highlighted ? system.color(QPalette::Active, QPalette::HighlightedText) : QColor(Qt::black);
    for (QWidget* panel : {static_cast<QWidget*>(ui_->LowerViewPanel), headerPanel}) {
        QPalette p = panel->palette();
        // Both groups get the colour, so the highlight does not change when the window loses
        // activation.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::Window, back);
        panel->setPalette(p);
        panel->setAutoFillBackground(true);
    }
    for (QObject* child : headerPanel->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        const bool memo = qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QTextEdit*>(child);
        // Only labels and text fields directly on the header are recoloured; buttons and other
        // children keep their colours.
        if (!widget || (!memo && !qobject_cast<QLabel*>(child)))
            continue;
        QPalette p = widget->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::WindowText, text);
            p.setColor(group, QPalette::Text, text);
            // A memo's text stays readable on the panel's colour.
            if (memo)
                p.setColor(group, QPalette::Base,
                           highlighted ? back : system.color(group, QPalette::Base));
        }
        widget->setPalette(p);
    }
}

void TBaseDBBrowserForm::LowerViewPanelEnter() {
    controller_->ActivateLowerPanel(true);
}

void TBaseDBBrowserForm::CloseLowerSpeedButtonClick() {
    controller_->ActivateLowerPanel(false);
    controller_->CloseLowerPanel();
}

int TBaseDBBrowserForm::FocusedRecordID() const {
    if (const Node* node = FocusedTreeNode())
        if (node->data.Kind == BrowserKind::Group || node->data.Kind == BrowserKind::Person)
            return node->data.ID;
    // The root and an empty focus have no record to return to, so FillTree receives -1 for them.
    return -1;
}

void TBaseDBBrowserForm::Reload() {
    // This variant answers a refused reload with a message; ReloadIfFree shows only the label and
    // so does not interrupt the user.
    if (!ReloadIfFree())
        classlib::ShowMessage(BusyText);
}

bool TBaseDBBrowserForm::ReloadIfFree() {
    // The application controller runs the reload; the window notes whether it has to try again.
    CKyvBMainCtrl* main = controller_->GetMainCtrl();
    // A missing main controller counts as a refused reload: the try stays pending and the label
    // appears.
    const bool reloaded = main && main->ReloadUnlessBusy();
    reloadPending_ = !reloaded;
    BusyLabel->setVisible(!reloaded);
    return reloaded;
}

void TBaseDBBrowserForm::Refill(const void* expand) {
    // Groups are found again by ID: the refill makes new nodes.
    std::set<int> expanded;
    // Must be read before FillTree, which throws away the nodes whose expanded state is asked for
    // here.
    if (Node* root = RootNode())
        for (const auto& group : root->children)
            if (ui_->DBTree->isExpanded(TreeModel->IndexOf(group.get())))
                expanded.insert(group->data.ID);
    // The ID is taken from the old tree before the call starts, so the focus can be found again
    // among the new nodes.
    controller_->FillTree(FocusedRecordID());
    // Reopens the groups that were open before and also the one whose record was passed in. Only
    // groups are compared, so a person's record would open nothing.
    if (Node* root = RootNode())
        for (const auto& group : root->children)
            if (expanded.count(group->data.ID) || (expand && group->data.Object == expand))
                ExpandTreeNode(group.get());
}
