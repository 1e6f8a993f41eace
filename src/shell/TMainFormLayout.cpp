// The main window's menus, tool buttons and status bar, and which commands reach a window of
// this build.

#include "shell/TMainForm.h"

#include "ui_TMainForm.h"

#include "data/BrowserKind.h"
#include "shell/ShellIcons.h"
#include "views/ComparisonKind.h"

#include <QAction>
#include <QActionGroup>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace {

// One owner-drawn panel of the status bar.
class StatusPanel : public QWidget {
public:
    // The form is kept in form_ instead of being looked up as the parent, because adding the panel
    // to the status bar makes the bar its parent. The index is the panel's only identity when it
    // asks the form for its content.
    StatusPanel(TMainForm* form, int index, int width, bool bevel)
        : QWidget(form), form_(form), index_(index), bevel_(bevel) {
        setFixedWidth(width);
        setMinimumHeight(20);
    }

protected:
    // The panel stores no text of its own, so new content shows only after a repaint, for example
    // through update() on the panel. A bevelled panel passes the painter on with the Mid pen still
    // set.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect r = rect();
        if (bevel_) {
            painter.setPen(palette().color(QPalette::Mid));
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and
            // height, so the rectangle is made smaller first. On a panel 400 wide the right edge
            // then falls on the last column, 399, instead of being cut off.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            // Keeps the form's drawing inside the frame: of 400 columns it is given 1 to 398.
            r.adjust(1, 1, -1, -1);
        }
        form_->MainStatusBarDrawPanel(index_, painter, r);
    }

private:
    TMainForm* form_;
    int index_;
    bool bevel_;
};

// The menu owns the action it creates, so the pointer the form keeps is valid only as long as that
// menu lives. An ampersand in the caption marks the next letter as the keyboard mnemonic.
QAction* Item(QMenu* menu, const char* caption, bool enabled = true) {
    QAction* action = menu->addAction(caption);
    action->setEnabled(enabled);
    return action;
}

// Builds an entry that excludes its neighbours through the group, since a QActionGroup is
// exclusive by default. The action is made checkable before it is checked, and it joins the group
// already checked so that the group takes it as its current one. At most one entry of a group
// should therefore pass true.
QAction* Radio(QMenu* menu, QActionGroup* group, const char* caption, bool checked = false) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    action->setChecked(checked);
    group->addAction(action);
    return action;
}

// With InstantPopup a press opens the menu at once, so these buttons need no handler of their own.
// setMenu does not take ownership: the menu stays a child of the form and must outlive its use by
// the button.
QToolButton* MenuButton(QToolBar* bar, const char* caption, QMenu* menu) {
    auto* button = new QToolButton(bar);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // No drop-down arrow: these buttons are the menu bar.
    button->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
    bar->addWidget(button);
    return button;
}

// The button becomes part of the toolbar, which places and owns it. The enabled state given here
// is only the starting one; it belongs to this button and is not tied to a menu entry with the
// same command.
QToolButton* ToolButton(QToolBar* bar, const char* caption, const char* hint, ShellIcons::Tool icon,
                        bool enabled) {
    auto* button = new QToolButton(bar);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(ShellIcons::ToolIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumHeight(44);
    button->setEnabled(enabled);
    bar->addWidget(button);
    return button;
}

} // namespace

// Has to run before BuildToolButtons, which attaches CompareMenu and TestPopupMenu1 to its
// buttons, and before ConnectHandlers, which needs the actions made here. Top-level menus are
// children of the form, and submenus belong to the menu that opens them.
void TMainForm::BuildMenus() {
    FilePopupMenu = new QMenu(this);
    QMenu* base = FilePopupMenu->addMenu("Base DB Operations");
    // menuAction() is the entry that opens the submenu. Disabling or hiding it affects the submenu
    // as a whole, without touching the entries inside.
    BaseDBOperations1 = base->menuAction();
    AddGroupItem = Item(base, "Add Group");
    RemoveGroupItem = Item(base, "Remove Group");
    ViewEditGroupItem = Item(base, "View/Edit Group");
    base->addSeparator();
    AddPersonItem = Item(base, "Add Person");
    RemovePersonItem = Item(base, "Remove Person");
    ViewEditPersonItem = Item(base, "View/Edit Person");
    Settings1 = Item(FilePopupMenu, "&Settings");
    Backup1 = Item(FilePopupMenu, "&Backup");
    FilePopupMenu->addSeparator();
    // Export and both print commands start disabled here and also on the toolbar. The entry and
    // its button are separate objects, so code that enables one has to enable the other too.
    ExportDataItem = Item(FilePopupMenu, "Export Data", false);
    Printersetup1 = Item(FilePopupMenu, "Printer Setup");
    PrintPreviewItem = Item(FilePopupMenu, "Print Pre&view", false);
    PrintItem = Item(FilePopupMenu, "&Print", false);
    FilePopupMenu->addSeparator();
    Exit1 = Item(FilePopupMenu, "&Exit");

    PlatformPopupMenu = new QMenu(this);
    IdentifyMenuItem = Item(PlatformPopupMenu, "&Identify");
    CalibrateMenuItem = Item(PlatformPopupMenu, "&Calibrate");
    RestoreCalibration1 = Item(PlatformPopupMenu, "Restore Calibration");
    DriversItem = Item(PlatformPopupMenu, "Install/Update Drivers");
    ResetPlatformItem = Item(PlatformPopupMenu, "Reset Platform");
    UpgradeFirmwareItem = Item(PlatformPopupMenu, "Upgrade Firmware");
    SimulatedPlatformItem = Item(PlatformPopupMenu, "Simulated Platform...");

    TestPopupMenu = new QMenu(this);
    // These entries start disabled, while the entries of TestPopupMenu1 that run the same handlers
    // start enabled. The two sets do not share their state.
    CounterMovementItem = Item(TestPopupMenu, "Counter Movement...", false);
    SquatJumpItem = Item(TestPopupMenu, "Squat Jump...", false);
    DropJumpItem = Item(TestPopupMenu, "Drop Jump...", false);
    ElasticityTestItem = Item(TestPopupMenu, "Elasticity Test...", false);
    FatigueTestItem = Item(TestPopupMenu, "Fatigue Test...", false);
    TestPopupMenu->addSeparator();
    GeneralDataAquisitionGDA1 = Item(TestPopupMenu, "General Data Aquisition (DAQ)", false);
    Create1 = Item(TestPopupMenu, "Create Elasticity Test from existing tests", false);

    AnalysisPopupMenu = new QMenu(this);
    ContainerAnalysis = Item(AnalysisPopupMenu, "Container");
    AnalysisPopupMenu->addSeparator();
    TestAnalysis1 = Item(AnalysisPopupMenu, "Test Analysis");
    QMenu* compare = AnalysisPopupMenu->addMenu("Compare");
    Compare1 = compare->menuAction();
    CounterMovement2 = Item(compare, "Counter Movement");
    Squat1 = Item(compare, "Squat");
    Drop1 = Item(compare, "Drop");
    Elastic1 = Item(compare, "Elastic");

    HelpPopupMenu = new QMenu(this);
    DatabaseInformationItem = Item(HelpPopupMenu, "Database Information");
    MenuItem1 = Item(HelpPopupMenu, "Help &Contents");
    MenuItem2 = Item(HelpPopupMenu, "About");

    CompareMenu = new QMenu(this);
    // A single group spans the separator, so Groups and Persons exclude the test kinds above them
    // and one choice holds for the whole menu.
    auto* compareGroup = new QActionGroup(CompareMenu);
    CounterMovementTests1 = Radio(CompareMenu, compareGroup, "Counter Movement Tests", true);
    // The default action is the entry the menu shows in bold. It begins on the entry that is also
    // checked; the check mark and the default are separate settings, so a change of one does not
    // move the other.
    CompareMenu->setDefaultAction(CounterMovementTests1);
    SquatTests1 = Radio(CompareMenu, compareGroup, "Squat Tests");
    DropTests1 = Radio(CompareMenu, compareGroup, "Drop Tests");
    ElasticityTests1 = Radio(CompareMenu, compareGroup, "Elasticity Tests");
    FatigueTests1 = Radio(CompareMenu, compareGroup, "Fatigue Tests");
    GeneralDataAcquisitions1 = Radio(CompareMenu, compareGroup, "General Data Acquisitions");
    CompareMenu->addSeparator();
    CompareGroups1 = Radio(CompareMenu, compareGroup, "Groups");
    ComparePersons1 = Radio(CompareMenu, compareGroup, "Persons");

    TestPopupMenu1 = new QMenu(this);
    auto* testGroup = new QActionGroup(TestPopupMenu1);
    CounterMovement1 = Radio(TestPopupMenu1, testGroup, "Counter Movement...", true);
    SquatJump1 = Radio(TestPopupMenu1, testGroup, "Squat Jump...");
    DropJump1 = Radio(TestPopupMenu1, testGroup, "Drop Jump...");
    FatigueTest1 = Radio(TestPopupMenu1, testGroup, "Fatigue Test...");
    QMenu* elasticity = TestPopupMenu1->addMenu("Elasticity Test...");
    ElasticityTest1 = elasticity->menuAction();
    // The entry that opens the submenu takes part in the outer group, so checking it clears the
    // check mark of the other tests. Choosing something inside the submenu does not trigger this
    // entry, so its mark has to be set by code.
    ElasticityTest1->setCheckable(true);
    testGroup->addAction(ElasticityTest1);
    // The submenu has a group of its own, because in testGroup its two entries would exclude the
    // entry that leads to them. Neither is checked at the start.
    auto* elasticityGroup = new QActionGroup(elasticity);
    Newelasticitytest1 = Radio(elasticity, elasticityGroup, "Perform new elastic test");
    CreatenewElasticTestfromexistingtests1 =
        Radio(elasticity, elasticityGroup, "Create from existing tests");

    // The toolbar sits in the layout of a panel and not in a toolbar area of the main window, so
    // dragging and floating are switched off. The panel must already have its layout. This bar is
    // added first and BuildToolButtons appends its own after it.
    MenuToolBar = new QToolBar(ui_->UpperPanel);
    MenuToolBar->setMovable(false);
    MenuToolBar->setFloatable(false);
    MenuToolBar->setContentsMargins(0, 0, 0, 0);
    ui_->UpperPanel->layout()->addWidget(MenuToolBar);
    ToolButton2 = MenuButton(MenuToolBar, "File", FilePopupMenu);
    PlatformToolButton = MenuButton(MenuToolBar, "Machine", PlatformPopupMenu);
    ToolButton4 = MenuButton(MenuToolBar, "Test", TestPopupMenu);
    AnalysisToolButton = MenuButton(MenuToolBar, "Analysis", AnalysisPopupMenu);
    ToolButton5 = MenuButton(MenuToolBar, "Help", HelpPopupMenu);
}

// Relies on BuildMenus having made the two drop-down menus. Each button is built in its starting
// state, and the clicks are wired later in ConnectHandlers.
void TMainForm::BuildToolButtons() {
    using ShellIcons::Tool;
    ButtonsToolBar = new QToolBar(ui_->UpperPanel);
    ButtonsToolBar->setMovable(false);
    ButtonsToolBar->setFloatable(false);
    ButtonsToolBar->setIconSize(QSize(24, 24));
    ButtonsToolBar->setContentsMargins(0, 0, 0, 0);
    ui_->UpperPanel->layout()->addWidget(ButtonsToolBar);
    QToolBar* bar = ButtonsToolBar;
    // An exclusive button group would not let the pressed button be lifted again. None is made
    // here, so being checkable lets each of the three toggle independently of the others.
    DatabaseToolButton = ToolButton(bar, " Database ", "Database Tree View", Tool::Database, true);
    SearchToolButton = ToolButton(bar, "Search", "Search Database", Tool::Search, true);
    ContainerToolButton =
        ToolButton(bar, "Container", "Database Shortcuts' Container", Tool::Container, true);
    // Grouped check buttons that may all be up: at most one is down.
    for (QToolButton* b : {DatabaseToolButton, SearchToolButton, ContainerToolButton})
        b->setCheckable(true);
    bar->addSeparator();
    // The buttons for groups and persons start disabled, but their counterparts in the Base DB
    // Operations menu start enabled. As built, AddGroupItemClick can be reached from the menu
    // while this button is grey.
    AddGroupToolButton = ToolButton(bar, "Add Group", "", Tool::AddGroup, false);
    EditGroupToolButton = ToolButton(bar, "Edit Group", "", Tool::EditGroup, false);
    AddPersonToolButton = ToolButton(bar, "Add Person", "", Tool::AddPerson, false);
    EditPersonToolButton = ToolButton(bar, "Edit Person", "", Tool::EditPerson, false);
    DeleteToolButton = ToolButton(bar, "&Delete", "Delete Selected Element", Tool::Delete, false);
    bar->addSeparator();
    ExportDataToolButton = ToolButton(bar, "Export Data", "Export Data", Tool::Export, false);
    PrintPreviewToolButton =
        ToolButton(bar, "Print Pre&view", "Print Preview", Tool::PrintPreview, false);
    PrintToolButton = ToolButton(bar, "&Print", "Print", Tool::Print, false);
    bar->addSeparator();
    TrainerToolButton = ToolButton(bar, "Compare", "Compare tests", Tool::Compare, true);
    // MenuButtonPopup splits the button: the arrow opens CompareMenu and the main part emits
    // clicked. That is why both the menu's entries and the button itself are connected in
    // ConnectHandlers.
    TrainerToolButton->setMenu(CompareMenu);
    TrainerToolButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addSeparator();
    PerformTestToolButton =
        ToolButton(bar, "Perform Test", "Perform Test", Tool::PerformTest, true);
    // Split in the same way: the arrow offers the tests of TestPopupMenu1, and a click on the main
    // part goes to PerformTestToolButtonClick.
    PerformTestToolButton->setMenu(TestPopupMenu1);
    PerformTestToolButton->setPopupMode(QToolButton::MenuButtonPopup);
}

void TMainForm::BuildStatusBar() {
    SelectionImageList = ShellIcons::SelectionImageList();
    // The index given to each panel equals its place in StatusPanels, and MainStatusBarDrawPanel
    // receives the same number. Keep the two in step when a panel is added or moved.
    StatusPanels = {new StatusPanel(this, 0, 107, false), new StatusPanel(this, 1, 400, true)};
    for (QWidget* panel : StatusPanels)
        ui_->MainStatusBar->addWidget(panel);
}

// Needs the actions and buttons of BuildMenus and BuildToolButtons, and should run once: a second
// run would connect every signal again and call each handler twice per click. A menu entry and its
// tool button share a slot, and the checked flag the signals carry is dropped.
void TMainForm::ConnectHandlers() {
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(ResetPlatformItem, &QAction::triggered, this, &TMainForm::ResetPlatformItemClick);
    connect(CalibrateMenuItem, &QAction::triggered, this, &TMainForm::CalibrateMenuItemClick);
    connect(RestoreCalibration1, &QAction::triggered, this, &TMainForm::RestoreCalibration1Click);
    connect(IdentifyMenuItem, &QAction::triggered, this, &TMainForm::IdentifyMenuItemClick);
    connect(DriversItem, &QAction::triggered, this, &TMainForm::DriversItemClick);
    connect(UpgradeFirmwareItem, &QAction::triggered, this, &TMainForm::UpgradeFirmwareItemClick);
    connect(SimulatedPlatformItem, &QAction::triggered, this,
            &TMainForm::SimulatedPlatformItemClick);
    // For the checkable drop-down entries the signal matters. triggered also comes when the entry
    // already checked is chosen again, so a test can be repeated, whereas toggled would stay
    // silent. Setting the check mark from code does not emit triggered and so starts no test.
    for (QAction* item : {CounterMovementItem, CounterMovement1})
        connect(item, &QAction::triggered, this, &TMainForm::CounterMovementItemClick);
    for (QAction* item : {SquatJumpItem, SquatJump1})
        connect(item, &QAction::triggered, this, &TMainForm::SquatJumpItemClick);
    for (QAction* item : {DropJumpItem, DropJump1})
        connect(item, &QAction::triggered, this, &TMainForm::DropJumpItemClick);
    connect(GeneralDataAquisitionGDA1, &QAction::triggered, this,
            &TMainForm::GeneralDataAquisitionGDA1Click);
    for (QAction* item : {ElasticityTestItem, Newelasticitytest1})
        connect(item, &QAction::triggered, this, &TMainForm::ElasticityTestItemClick);
    connect(Create1, &QAction::triggered, this, &TMainForm::Create1Click);
    connect(CreatenewElasticTestfromexistingtests1, &QAction::triggered, this,
            &TMainForm::CreatenewElasticTestfromexistingtests1Click);
    for (QAction* item : {FatigueTestItem, FatigueTest1})
        connect(item, &QAction::triggered, this, &TMainForm::FatigueTest1Click);
    connect(PerformTestToolButton, &QToolButton::clicked, this,
            &TMainForm::PerformTestToolButtonClick);
    connect(MenuItem1, &QAction::triggered, this, &TMainForm::MenuItem1Click);
    connect(Settings1, &QAction::triggered, this, &TMainForm::Settings1Click);
    connect(Backup1, &QAction::triggered, this, &TMainForm::Backup1Click);
    connect(DatabaseInformationItem, &QAction::triggered, this,
            &TMainForm::DatabaseInformationItemClick);
    connect(MenuItem2, &QAction::triggered, this, &TMainForm::MenuItem2Click);
    connect(AddGroupItem, &QAction::triggered, this, &TMainForm::AddGroupItemClick);
    connect(AddGroupToolButton, &QToolButton::clicked, this, &TMainForm::AddGroupItemClick);
    connect(ViewEditGroupItem, &QAction::triggered, this, &TMainForm::ViewEditGroupItemClick);
    connect(EditGroupToolButton, &QToolButton::clicked, this, &TMainForm::ViewEditGroupItemClick);
    connect(AddPersonItem, &QAction::triggered, this, &TMainForm::AddPersonItemClick);
    connect(AddPersonToolButton, &QToolButton::clicked, this, &TMainForm::AddPersonItemClick);
    connect(ViewEditPersonItem, &QAction::triggered, this, &TMainForm::ViewEditPersonItemClick);
    connect(EditPersonToolButton, &QToolButton::clicked, this, &TMainForm::ViewEditPersonItemClick);
    connect(DeleteToolButton, &QToolButton::clicked, this, &TMainForm::DeleteToolButtonClick);
    // Both entries lead to one slot that gets no argument telling a group from a person. The
    // Delete button has a slot of its own.
    for (QAction* item : {RemoveGroupItem, RemovePersonItem})
        connect(item, &QAction::triggered, this, &TMainForm::DeleteElementItemClick);
    connect(ContainerAnalysis, &QAction::triggered, this, &TMainForm::ContainerAnalysisClick);
    connect(TestAnalysis1, &QAction::triggered, this, &TMainForm::TestAnalysis1Click);
    connect(Printersetup1, &QAction::triggered, this, &TMainForm::Printersetup1Click);
    connect(PrintPreviewItem, &QAction::triggered, this, &TMainForm::PrintPreviewItemClick);
    connect(PrintPreviewToolButton, &QToolButton::clicked, this, &TMainForm::PrintPreviewItemClick);
    connect(PrintItem, &QAction::triggered, this, &TMainForm::PrintItemClick);
    connect(ExportDataItem, &QAction::triggered, this, &TMainForm::ExportDataItemClick);
    connect(ExportDataToolButton, &QToolButton::clicked, this, &TMainForm::ExportDataItemClick);
    connect(PrintToolButton, &QToolButton::clicked, this, &TMainForm::PrintItemClick);
    using comparison::ComparisonKind;
    const std::pair<QAction*, ComparisonKind> comparisons[] = {
        {CounterMovement2, ComparisonKind::CounterMovement},
        {Squat1, ComparisonKind::Squat},
        {Drop1, ComparisonKind::Drop},
        {Elastic1, ComparisonKind::Elasticity}};
    // The init capture copies the kind into the lambda. The copy is needed because the array is
    // local and gone when a click arrives, and a structured binding cannot be captured by name
    // before C++20.
    for (const auto& [item, kind] : comparisons)
        connect(item, &QAction::triggered, this,
                [this, kind = kind] { CompareTestsClick(Code(kind)); });
    // Each entry of the Compare button's drop-down runs its comparison and becomes the one the
    // button repeats: the comparison kind, or the container's groups or persons by their
    // browser kind negated.
    const std::pair<QAction*, int> tagged[] = {
        {CounterMovementTests1, Code(ComparisonKind::CounterMovement)},
        {SquatTests1, Code(ComparisonKind::Squat)},
        {DropTests1, Code(ComparisonKind::Drop)},
        {ElasticityTests1, Code(ComparisonKind::Elasticity)},
        {FatigueTests1, Code(ComparisonKind::Fatigue)},
        {GeneralDataAcquisitions1, Code(ComparisonKind::GDA)},
        {CompareGroups1, -Code(BrowserKind::Group)},
        {ComparePersons1, -Code(BrowserKind::Person)}};
    // The sign of the tag separates two enumerations whose codes may coincide: a browser kind with
    // code 3 would travel as -3 and not be taken for comparison kind 3. This holds only while the
    // browser kinds used here have codes above zero. The action goes along so that
    // ChooseComparison knows which entry was chosen.
    for (const auto& [item, tag] : tagged)
        connect(item, &QAction::triggered, this,
                [this, item = item, tag = tag] { ChooseComparison(tag, item); });
    // Only the main part of the button arrives here; a choice from its arrow goes through
    // ChooseComparison above.
    connect(TrainerToolButton, &QToolButton::clicked, this, &TMainForm::TrainerToolButtonClick);
}
