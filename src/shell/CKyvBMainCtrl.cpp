/*
 * Opens the database, builds the data manager and the browser controller on it, and routes the
 * main window's commands to them. The browser reports its selection through SetSelection; that
 * copy decides which commands are enabled and which records they act on. Analyses and comparisons
 * are built as controllers that own their view, one at a time, and shown in the browser's lower
 * panel. Startup can end early without a data manager or browser, so many methods check for them
 * first. The browser holds plain pointers to the data manager and must be destroyed before it.
 */
#include "shell/CKyvBMainCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/Paths.h"
#include "classlib/StringTable.h"
#include "comparison/ComparisonCtrl.h"
#include "data/CKyvBBackupCtrl.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/CKyvFBaseTest.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "data/CKyvFTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "data/windows/TBackupZipForm.h"
#include "measurement/CGDACtrl.h"
#include "measurement/TCreateElasticForm.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "shell/CKyvBDBBrowserCtrl.h"
#include "shell/CKyvEditGroupCtrl.h"
#include "shell/CKyvEditPersonCtrl.h"
#include "shell/DatabaseOpening.h"
#include "shell/LauncherKind.h"
#include "shell/PexilApplication.h"
#include "shell/ShellIcons.h"
#include "shell/ShowJumpTestWindow.h"
#include "shell/ShowTestWindow.h"
#include "shell/TBaseDBBrowserForm.h"
#include "shell/TDBSettingsForm.h"
#include "shell/TMainForm.h"
#include "ui_TMainForm.h"
#include "views/CAnalyzeCtrl.h"

#include <sys/stat.h>

#include <QAction>
#include <QLayout>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* DatabaseName = "Kyv Database v.2.0";
// String table number of the message CompareContainer shows when fewer than two entries are
// listed.
constexpr int NotEnoughObjects = 6316;
constexpr const char* FolderRefused =
    "The program cannot go on without a database folder and will now end.";
constexpr const char* DatabaseRefused =
    "The program cannot go on without a database and will now end.";

// Everything of the path up to and including its last separator.
std::string FolderOf(const std::string& path) {
    // For /data/db/tests.db this gives /data/db/ with the separator kept. A bare file name gives
    // an empty string, for which the constructor skips the folder check.
    const size_t last = path.find_last_of(std::filesystem::path::preferred_separator);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

} // namespace

// Depends on its arguments alone. The comparisons rely on the enumerators' order, with the test
// kinds after Person: a selected test keeps the test and compare commands, while the person items
// need exactly Person. With a person selected and the platform ready, delete, test, compare and
// person commands are on and the group items off.
CKyvBMainCtrl::CommandStates CKyvBMainCtrl::StatesFor(BrowserKind level, bool platformReady,
                                                      bool containerShown) {
    constexpr BrowserKind database = BrowserKind::Database;
    constexpr BrowserKind group = BrowserKind::Group;
    constexpr BrowserKind person = BrowserKind::Person;
    CommandStates s;
    s.deleteButton = level > database;
    // The exact opposite of deleteButton: UpdateCommands shows the button pressed down whenever it
    // is disabled.
    s.deleteDown = level <= database;
    s.testCommands = level >= person && platformReady;
    // A shown container can be compared whatever is selected, so it enables the button; the
    // submenu still needs a selected group or something below it.
    s.compareButton = level >= group || containerShown;
    s.compareSubmenu = level >= group;
    s.addGroupItem = true;
    s.groupItems = level == group;
    s.personItems = level == person;
    s.addGroupButton = level == database;
    s.groupButtons = level == group;
    s.editPersonButton = level == person;
    return s;
}

// Each refusal returns before the data manager and the browser exist, so both pointers stay null
// on those paths and other methods have to allow for that.
CKyvBMainCtrl::CKyvBMainCtrl(TMainForm* mainForm)
    : mainForm_(mainForm), jumpTestWindow_(ShowJumpTestWindow), testWindow_(ShowTestWindow) {
    auto database = std::make_unique<CKyvDatabase_SQLite>(DatabaseName);

    Settings& settings = Settings::Instance();
    std::string path = settings.GetOptionalPath();
    // On a first start the default path is written to the settings, so that later starts find the
    // same database.
    if (path.empty()) {
        path = Settings::DefaultDatabasePath();
        settings.SetOptionalPath(path);
        settings.Save();
    }

    const std::string folder = FolderOf(path);
    std::error_code error;
    // Creating the folder already answers the question of a new database; the question about a
    // missing file is asked only when the folder exists or the path has none.
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        if (!classlib::AskYesNo("Directory:\n" + folder +
                                "\ndoes not exists. Do you want to create it?")) {
            classlib::ShowMessage(FolderRefused);
            PexilApplication::Terminate();
            return;
        }
        // The default folder lies in the desktop's data folder, which a new account may not
        // have yet; the base-directory rules have a program create it, for its owner only.
        // Elsewhere only the last level is created.
        const std::filesystem::path parent =
            std::filesystem::path(folder).lexically_normal().parent_path().parent_path();
        // The folder ends in a separator, so the first parent_path above only strips that and the
        // second goes up one level: /home/a/data/db/ gives /home/a/data.
        const std::filesystem::path dataHome = classlib::DataFolder().lexically_normal();
        if (parent == dataHome && !std::filesystem::exists(dataHome, error) &&
            std::filesystem::create_directories(dataHome, error))
            std::filesystem::permissions(dataHome, std::filesystem::perms::owner_all, error);
        // The database folder holds personal data: its owner's alone.
        if (::mkdir(folder.c_str(), 0700) != 0)
            throw classlib::Exception("Cannot create " + folder + " directory.");
    } else if (!std::filesystem::exists(path, error) &&
               !classlib::AskYesNo(
                   "File:\n" + path +
                   "\ndoes not exist. Do you want to create a new, empty database?")) {
        // The folder is there but the file is not (a network share that is not mounted, a file
        // moved away): a new empty database in its place would take the tests meant for it.
        classlib::ShowMessage(DatabaseRefused);
        // Terminate is followed by a return, as the code below would otherwise go on and open the
        // database the user has just refused.
        PexilApplication::Terminate();
        return;
    }

    // A file that opens but is no readable database (SQLite opens lazily) is refused as well:
    // the data manager cannot load from it.
    if (!database_opening::OpenWithSettingsKey(*database, path)) {
        // Closed before the message box, so that the refused file is not held open while the user
        // reads.
        database->Close();
        classlib::ShowError(database_opening::RefusedDatabaseText(path));
        PexilApplication::Terminate();
        return;
    }
    // Set before the browser is built, so that any selection reported while the tree is filled is
    // already judged by the right value.
    platformReady_ = mainForm_->PlatformReady != 0;
    // The data manager takes over the database connection; the browser below gets only a plain
    // pointer, which fixes this order of creation.
    dataManager_ = std::make_unique<CKyvBDataManager>(std::move(database));
    browser_ = std::make_unique<CKyvBDBBrowserCtrl>(dataManager_.get(), this, mainForm_);
    BindBrowser();
    workAreaForm_ = nullptr;
}

CKyvBMainCtrl::~CKyvBMainCtrl() {
    // The browser and its views go before the data manager whose records they show.
    ShowInWorkArea(nullptr);
    // The lower controller goes before the browser, whose form holds the controller's view.
    lowerController_.reset();
    browser_.reset();
    releaseTimer_.reset();
    keptRetired_.reset();
    dataManager_.reset();
}

// Needs browser_ to be set already. The browser works with the three buttons from here on, and
// PerformTest later presses the database button through it.
void CKyvBMainCtrl::BindBrowser() {
    browser_->FillTree(-1);
    browser_->BindDatabaseButton(mainForm_->DatabaseToolButton);
    browser_->BindSearchButton(mainForm_->SearchToolButton);
    browser_->BindContainerButton(mainForm_->ContainerToolButton);
}

void CKyvBMainCtrl::NoOperation(bool) {}

// The menu item and the tool button are switched together so that they cannot disagree. The result
// is true in either case and does not tell the state.
bool CKyvBMainCtrl::EnableExport(bool enable) {
    mainForm_->SetCommandEnabled(mainForm_->ExportDataItem, enable);
    mainForm_->SetCommandEnabled(mainForm_->ExportDataToolButton, enable);
    return true;
}

bool CKyvBMainCtrl::EnablePrint(bool enable) {
    mainForm_->SetCommandEnabled(mainForm_->PrintItem, enable);
    mainForm_->SetCommandEnabled(mainForm_->PrintPreviewItem, enable);
    mainForm_->SetCommandEnabled(mainForm_->PrintToolButton, enable);
    mainForm_->SetCommandEnabled(mainForm_->PrintPreviewToolButton, enable);
    return true;
}

// The form shown before is only hidden, not deleted; its owner still has to destroy it. Null
// empties the work area and leaves nothing to hide next time.
void CKyvBMainCtrl::ShowInWorkArea(QWidget* form) {
    if (workAreaForm_ && workAreaForm_ != form)
        workAreaForm_->hide();
    workAreaForm_ = form;
    if (!form)
        return;
    form->setParent(mainForm_->Widgets().WorkArea);
    mainForm_->Widgets().WorkArea->layout()->addWidget(form);
    // Qt hides a widget when its parent changes, so it has to be shown explicitly after setParent.
    form->show();
}

// Keeps a copy of the selection, but the records in it are plain pointers that belong to the data
// manager. The commands are updated at once, so their state does not lag behind.
void CKyvBMainCtrl::SetSelection(const Selection& selection) {
    selection_ = selection;
    UpdateCommands();
}

// Like the group and test versions below, returns false and leaves the text untouched when nothing
// of that kind is selected.
bool CKyvBMainCtrl::GetSelectedPersonText(std::string& text) const {
    if (!selection_.person)
        return false;
    text = selection_.person->LastName() + " " + selection_.person->FirstName();
    return true;
}

bool CKyvBMainCtrl::GetSelectedGroupText(std::string& text) const {
    if (!selection_.group)
        return false;
    text = selection_.group->Name();
    return true;
}

bool CKyvBMainCtrl::GetSelectedTestText(std::string& text) const {
    if (!selection_.test)
        return false;
    text = selection_.test->Name();
    return true;
}

ShellIcons::SelectionImage CKyvBMainCtrl::GetSelectedTestIcon() const {
    using ShellIcons::SelectionImage;
    if (!selection_.test)
        return SelectionImage::GroupOrOtherTest;
    switch (selection_.test->Kind()) {
    case TestKind::CounterMovement:
        return SelectionImage::CounterMovement;
    case TestKind::Squat:
        return SelectionImage::Squat;
    case TestKind::Drop:
        return SelectionImage::Drop;
    case TestKind::Elasticity:
        return SelectionImage::Elasticity;
    case TestKind::Fatigue:
        return SelectionImage::Fatigue;
    // GDA tests and their sensor kinds have no image of their own and share the one used for
    // groups.
    default:
        return SelectionImage::GroupOrOtherTest;
    }
}

// The one place where the results of StatesFor reach the widgets; a new command needs a field
// there and a line here.
void CKyvBMainCtrl::UpdateCommands() {
    const CommandStates s =
        StatesFor(selection_.level, platformReady_, selection_.infoPanel == InfoPanel::Container);
    TMainForm& f = *mainForm_;
    f.SetCommandEnabled(f.DeleteToolButton, s.deleteButton);
    f.DeleteToolButton->setDown(s.deleteDown);
    for (QAction* item :
         {f.CounterMovementItem, f.SquatJumpItem, f.DropJumpItem, f.ElasticityTestItem,
          f.FatigueTestItem, f.GeneralDataAquisitionGDA1, f.Create1})
        f.SetCommandEnabled(item, s.testCommands);
    f.SetCommandEnabled(f.PerformTestToolButton, s.testCommands);
    f.SetCommandEnabled(f.TrainerToolButton, s.compareButton);
    f.SetCommandEnabled(f.Compare1, s.compareSubmenu);
    f.SetCommandEnabled(f.AddGroupItem, s.addGroupItem);
    for (QAction* item : {f.RemoveGroupItem, f.ViewEditGroupItem, f.AddPersonItem})
        f.SetCommandEnabled(item, s.groupItems);
    for (QAction* item : {f.RemovePersonItem, f.ViewEditPersonItem})
        f.SetCommandEnabled(item, s.personItems);
    f.SetCommandEnabled(f.AddGroupToolButton, s.addGroupButton);
    f.SetCommandEnabled(f.EditGroupToolButton, s.groupButtons);
    f.SetCommandEnabled(f.AddPersonToolButton, s.groupButtons);
    f.SetCommandEnabled(f.EditPersonToolButton, s.editPersonButton);
    f.RepaintStatusBar();
}

// The code is a LauncherKind as a number. The result is 1 only when the elasticity or fatigue
// window reports success; jumps, GDA and a missing person give 0.
int CKyvBMainCtrl::PerformTest(int code) {
    const auto kind = static_cast<LauncherKind>(code);
    // The zero window and the test windows are modal to the main window only: the simulated
    // platform's tool window stays usable while they are open.
    TZeroMeasurementForm zero(mainForm_);
    zero.setWindowModality(Qt::WindowModal);
    zero.ShowModal();
    // Read after the zero window has closed, because its event loop may have let the selection
    // change.
    CKyvPerson* person = GetSelectedPerson();
    if (!person)
        return 0;
    // No reload may replace the person or the data manager's lists while the test runs; the
    // poll starts again on every way out.
    const TBaseDBBrowserForm::PollPause pause(browser_ ? browser_->Form() : nullptr);
    int result = 0;
    switch (kind) {
    case LauncherKind::CounterMovement:
    case LauncherKind::Squat:
    case LauncherKind::Drop:
        // The result of JumpWindowOf is used without a check, so only the three jump kinds may
        // reach this call.
        jumpTestWindow_(mainForm_, *JumpWindowOf(kind), person, dataManager_.get());
        break;
    case LauncherKind::Elasticity:
    case LauncherKind::Fatigue:
        if (testWindow_(mainForm_, kind, person, dataManager_.get()))
            result = 1;
        break;
    case LauncherKind::GDA: {
        FollowAcquisitionOnSimulator();
        CGDACtrl acquisition(dataManager_.get(), person, mainForm_);
        acquisition.ShowModal();
        break;
    }
    default:
        break;
    }
    // Back to the database view, which lists the person's tests with the new one; a view
    // still shown in the lower panel is the one the commands act on again.
    if (browser_) {
        browser_->ActivateLowerPanel(true);
        browser_->PressDatabaseButton();
    }
    return result;
}

void CKyvBMainCtrl::CreateElasticityTest() {
    if (!browser_ || !GetSelectedPerson() || !browser_->OpenSelectedPerson())
        return;
    // Asked for again, as opening the person goes through the browser and may have changed the
    // selection.
    CKyvPerson* person = GetSelectedPerson();
    if (!person)
        return;
    // A draft on the stack that the composer fills. Only the composer's stored test goes into the
    // browser, so no pointer to the draft may be kept beyond this method.
    CKyvFElasticityTest test(person);
    test.SetType(TestKind::Elasticity);
    test.SetTypeName("Elasticity");
    TCreateElasticForm composer(mainForm_, dataManager_.get(), &test, person);
    if (composer.ShowModal() == QDialog::Accepted && composer.StoredTest())
        browser_->InsertTest(composer.StoredTest());
}

void CKyvBMainCtrl::ShowDatabaseSettings() {
    TDBSettingsForm form(nullptr);
    form.ShowModal();
}

void CKyvBMainCtrl::BackupDatabase() {
    TBackupZipForm form(mainForm_);
    CKyvBBackupCtrl backup(form);
    // Lets the cancel button of the form stop the backup while Backup is still running.
    form.SetOnCancel([&backup] { backup.Abort(); });
    // Without a data manager, or with a database that names no file, there is no folder to back up
    // and the method ends with a message.
    const char* file = dataManager_ ? dataManager_->Database()->GetFileName() : "";
    if (!file || !*file) {
        classlib::ShowMessage("Database is not local...Backup failed!");
        return;
    }
    // Backup is given the folder of the database, not the file itself. A false result after the
    // user cancelled is not reported as an error.
    if (!backup.Backup(std::filesystem::path(file).parent_path(),
                       Settings::Instance().GetBackupPath()) &&
        !backup.Cancelled())
        classlib::ShowError(classlib::LoadStr(10004));
}

// Returns null when no group was added; only an added one makes the browser refill.
CKyvGroup* CKyvBMainCtrl::AddGroup() {
    if (!dataManager_)
        return nullptr;
    CKyvGroup* added = CKyvEditGroupCtrl(dataManager_.get()).Add();
    if (added)
        RefillBrowser();
    return added;
}

CKyvPerson* CKyvBMainCtrl::AddPerson() {
    if (!dataManager_ || !selection_.group)
        return nullptr;
    // Held in a local so that the group expanded afterwards is the one the person was added to,
    // even if the selection moves while the dialog is open.
    CKyvGroup* group = selection_.group;
    CKyvPerson* added = CKyvEditPersonCtrl(dataManager_.get()).Add(*group);
    // The group she went into shows her.
    if (added)
        RefillBrowser(group);
    return added;
}

// The code is a BrowserKind as a number. Only a group or a person can be edited, and only when the
// selection holds one; otherwise nothing is stored. The result tells whether the edit was stored,
// not whether the browser was refilled.
bool CKyvBMainCtrl::EditSelected(int code) {
    if (!dataManager_)
        return false;
    const auto kind = static_cast<BrowserKind>(code);
    bool stored = false;
    if (kind == BrowserKind::Group && selection_.group)
        stored = CKyvEditGroupCtrl(dataManager_.get()).Edit(*selection_.group);
    else if (kind == BrowserKind::Person && selection_.person)
        stored = CKyvEditPersonCtrl(dataManager_.get()).Edit(*selection_.person);
    // A record another program changed meanwhile was not written; it holds the stored values now.
    if (stored || dataManager_->ChangedElsewhere())
        RefillBrowser();
    return stored;
}

// Expands the given group after the refill. Does nothing without a browser.
void CKyvBMainCtrl::RefillBrowser(const CKyvGroup* expand) {
    if (browser_)
        browser_->Form()->Refill(expand);
}

// With a browser, an existing controller is not enough: its view must also be showing, or print
// and export do nothing. Without one the view sits in the work area and the controller alone
// counts.
bool CKyvBMainCtrl::LowerViewShown() const {
    return lowerController_ && (!browser_ || browser_->Form()->LowerViewShown());
}

void CKyvBMainCtrl::Print() {
    if (LowerViewShown())
        lowerController_->PrintReport(0);
}

void CKyvBMainCtrl::PrintPreview() {
    // The argument 1 asks for the preview, where Print passes 0 for the printer.
    if (LowerViewShown())
        lowerController_->PrintReport(1);
}

void CKyvBMainCtrl::ExportData() {
    if (LowerViewShown())
        lowerController_->ExportToFile();
}

// A controller that could not be set up is destroyed here, and the view shown before stays in
// place.
void CKyvBMainCtrl::ShowLowerController(std::unique_ptr<views::CAnalyzeCtrl> controller) {
    if (controller->Ok)
        ShowLowerView(std::move(controller));
}

void CKyvBMainCtrl::ShowLowerView(std::unique_ptr<views::CBaseWithFormCtrl> controller) {
    // The new view takes the place first; the old controller and its view go after.
    std::unique_ptr<views::CBaseWithFormCtrl> previous = std::move(lowerController_);
    lowerController_ = std::move(controller);
    // Without a browser the view fills the work area and export and print are set from the
    // controller here; the previous controller goes when the method returns.
    if (!browser_) {
        ShowInWorkArea(lowerController_->GetForm());
        EnableExport(lowerController_->CanExport());
        EnablePrint(lowerController_->CanPrint());
        return;
    }
    browser_->Form()->ShowLowerView(lowerController_->GetForm());
    // Released before the panel is activated, so that nothing of the old view is left when the
    // commands turn to the new one.
    previous.reset();
    // The view took the focus, which enters the panel; without an active window no focus
    // moves, so the panel is activated here all the same.
    browser_->ActivateLowerPanel(true);
}

// Each analysis gets its own copy of the test, which the controller then owns, so the view neither
// changes the stored record nor depends on its lifetime. The casts rely on the kind matching the
// class.
void CKyvBMainCtrl::AnalyseTest(CKyvFBaseTest* test) {
    const classlib::BusyCursor busy;
    if (!test || !dataManager_)
        return;
    switch (test->Kind()) {
    case TestKind::CounterMovement:
    case TestKind::Squat:
    case TestKind::Drop:
    case TestKind::Fatigue: {
        auto copy = std::make_unique<CKyvFTest>(static_cast<const CKyvFTest&>(*test));
        // Recordings are read from the database only when the copy brought none along, and they go
        // into the copy, not into the stored test.
        if (!copy->FirstPerformance())
            dataManager_->LoadTestPerformances(*copy);
        ShowLowerController(std::make_unique<views::CAnalyzeCtrl>(std::move(copy)));
        break;
    }
    case TestKind::Elasticity: {
        const auto& elasticity = static_cast<const CKyvFElasticityTest&>(*test);
        // Copies of both part tests with their recordings; the stored ones stay as they are.
        auto part = [this](CKyvFTest* stored) -> std::unique_ptr<CKyvFTest> {
            // A missing part is passed on as null, so an elasticity test with only one part still
            // reaches the analysis controller.
            if (!stored)
                return nullptr;
            auto copy = std::make_unique<CKyvFTest>(*stored);
            if (!copy->FirstPerformance())
                dataManager_->LoadTestPerformances(*copy);
            return copy;
        };
        ShowLowerController(std::make_unique<views::CAnalyzeCtrl>(
            std::make_unique<CKyvFElasticityTest>(elasticity), part(elasticity.CounterTest()),
            part(elasticity.SquatTest())));
        break;
    }
    // The sum and the four sensors are kinds of the same class, so one copy and one load serve all
    // six.
    case TestKind::GDA:
    case TestKind::GDASensor1:
    case TestKind::GDASensor2:
    case TestKind::GDASensor3:
    case TestKind::GDASensor4:
    case TestKind::GDASum: {
        auto copy = std::make_unique<CKyvFGDATest>(static_cast<const CKyvFGDATest&>(*test));
        if (!copy->FirstPerformance())
            dataManager_->LoadGDATestPerformances(*copy);
        ShowLowerController(std::make_unique<views::CAnalyzeCtrl>(std::move(copy)));
        break;
    }
    default:
        // No other kind has an analysis view.
        break;
    }
}

void CKyvBMainCtrl::AnalyseSelectedTest() {
    if (!browser_)
        return;
    if (CKyvFBaseTest* test = browser_->GetSelectedTest())
        AnalyseTest(test);
}

void CKyvBMainCtrl::DeleteSelected() {
    if (browser_)
        browser_->RemoveSelected();
}

// Closes the lower view only when it is a comparison; the analysis of a single test stays open.
void CKyvBMainCtrl::CloseComparison() {
    if (lowerController_ && lowerController_->Shown().comparison)
        CloseLowerView();
}

const CKyvPerson* CKyvBMainCtrl::AnalysedPerson() const {
    if (!lowerController_ || !dataManager_)
        return nullptr;
    // The view shows a copy of a stored test, which names the stored person.
    const views::ShownRecords shown = lowerController_->Shown();
    if (!shown.test || shown.test->personID < 0)
        return nullptr;
    // Looked up by ID among the records held now. The finder is a temporary, but the person
    // belongs to the data manager and outlives it. Null when that person is gone.
    return CKyvBDataManager::RecordFinder(*dataManager_).Person(shown.test->personID);
}

// What the contents list shows comes before what is selected: with the container open and a group
// selected, the container is compared, not the group. Otherwise a group compares itself and
// anything else goes by person.
void CKyvBMainCtrl::CompareTests(int kind) {
    using comparison::ComparisonSource;
    if (!dataManager_ || !browser_)
        return;
    std::unique_ptr<comparison::ComparisonCtrl> controller;
    const InfoPanel panel = selection_.infoPanel;
    if (panel == InfoPanel::Container || panel == InfoPanel::SearchResults) {
        // Taken from the list as shown, so entries hidden by the container's filter do not take
        // part.
        std::vector<comparison::ContentsEntry> contents;
        for (const CBrowserNodeData& entry : browser_->Form()->ContentsModel->Entries())
            contents.push_back({entry.Kind, entry.Object});
        const ComparisonSource source = panel == InfoPanel::Container
                                            ? ComparisonSource::Container
                                            : ComparisonSource::SearchResults;
        controller = std::make_unique<comparison::ComparisonCtrl>(dataManager_.get(), contents,
                                                                  Code(source), kind);
    } else if (selection_.level == BrowserKind::Group) {
        controller = std::make_unique<comparison::ComparisonCtrl>(
            dataManager_.get(), Code(ComparisonSource::Group), kind, nullptr, selection_.group);
    } else {
        // Below the person level the pointer is null, and the Built check after construction
        // decides whether anything is shown.
        CKyvPerson* person = selection_.level >= BrowserKind::Person ? selection_.person : nullptr;
        controller = std::make_unique<comparison::ComparisonCtrl>(
            dataManager_.get(), Code(ComparisonSource::Person), kind, person, nullptr);
    }
    // A comparison that was not built is dropped here and the earlier view stays.
    if (controller->Built)
        ShowLowerView(std::move(controller));
}

// The code is a BrowserKind as a number and picks the constructor: groups need the data manager,
// persons only the entries. Another code creates no controller and leaves the view as it is.
void CKyvBMainCtrl::CompareContainer(int code) {
    const auto kind = static_cast<BrowserKind>(code);
    if (!browser_)
        return;
    std::vector<comparison::ContentsEntry> contents;
    for (const CBrowserNodeData& entry : browser_->Form()->ContentsModel->Entries())
        contents.push_back({entry.Kind, entry.Object});
    // Counts the listed entries of every kind: one group and one person pass this test, while a
    // single entry brings up the message.
    if (contents.size() < 2) {
        classlib::ShowMessage(classlib::LoadStr(NotEnoughObjects));
        return;
    }
    std::unique_ptr<comparison::ComparisonCtrl> controller;
    if (kind == BrowserKind::Group)
        controller = std::make_unique<comparison::ComparisonCtrl>(contents, dataManager_.get());
    else if (kind == BrowserKind::Person)
        controller = std::make_unique<comparison::ComparisonCtrl>(contents);
    if (controller && controller->Built)
        ShowLowerView(std::move(controller));
}
