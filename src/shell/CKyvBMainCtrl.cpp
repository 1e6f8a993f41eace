#include "shell/CKyvBMainCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/StringTable.h"
#include "data/CKyvBBackupCtrl.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/CKyvFBaseTest.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/Settings.h"
#include "data/windows/TBackupZipForm.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "shell/CKyvEditGroupCtrl.h"
#include "shell/CKyvEditPersonCtrl.h"
#include "shell/PexilApplication.h"
#include "shell/ShowJumpTestWindow.h"
#include "shell/TDBSettingsForm.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QLayout>
#include <QToolButton>

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* DatabaseName = "Kyv Database v.2.0";

// Everything of the path up to and including its last separator.
std::string FolderOf(const std::string& path) {
    const size_t last = path.find_last_of(std::filesystem::path::preferred_separator);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

} // namespace

CKyvBMainCtrl::CommandStates CKyvBMainCtrl::StatesFor(int level, bool platformReady,
                                                      bool containerShown) {
    CommandStates s;
    s.deleteButton = level > 0;
    s.deleteDown = level <= 0;
    s.testCommands = level >= 2 && platformReady;
    s.compareButton = level >= 1 || containerShown;
    s.compareSubmenu = level >= 1;
    s.addGroupItem = true;
    s.groupItems = level == 1;
    s.personItems = level == 2;
    s.addGroupButton = level == 0;
    s.groupButtons = level == 1;
    s.editPersonButton = level == 2;
    return s;
}

CKyvBMainCtrl::CKyvBMainCtrl(TMainForm* mainForm)
    : mainForm_(mainForm), jumpTestWindow_(ShowJumpTestWindow) {
    auto database = std::make_unique<CKyvDatabase_SQLite>(DatabaseName);

    Settings& settings = Settings::Instance();
    std::string path = settings.GetOptionalPath();
    if (path.empty()) {
        path = Settings::DefaultDatabasePath();
        settings.SetOptionalPath(path);
        settings.Save();
    }

    const std::string folder = FolderOf(path);
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        if (!classlib::AskYesNo("Directory:\n" + folder +
                                "\ndoes not exists. Do you want to create it?")) {
            PexilApplication::Terminate();
            return;
        }
        if (!std::filesystem::create_directory(folder, error))
            throw classlib::Exception("Cannot create " + folder + " directory.");
    }

    // A file that opens but is no readable database (SQLite opens lazily) is refused as well:
    // the data manager cannot load from it.
    if (!database->Open(path) || !database->IsReadable()) {
        classlib::ShowError("File:\n" + path + "\nis not valid path for Balance Database!");
        PexilApplication::Terminate();
        return;
    }
    platformReady_ = mainForm_->PlatformReady != 0;
    dataManager_ = std::make_unique<CKyvBDataManager>(std::move(database));
    workAreaForm_ = nullptr;
}

CKyvBMainCtrl::~CKyvBMainCtrl() {
    // The browser and its views go before the data manager whose records they show.
    ShowInWorkArea(nullptr);
    dataManager_.reset();
}

void CKyvBMainCtrl::NoOperation(bool) {}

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

void CKyvBMainCtrl::ShowInWorkArea(QWidget* form) {
    if (workAreaForm_ && workAreaForm_ != form)
        workAreaForm_->hide();
    workAreaForm_ = form;
    if (!form)
        return;
    form->setParent(mainForm_->WorkArea);
    mainForm_->WorkArea->layout()->addWidget(form);
    form->show();
}

void CKyvBMainCtrl::SetSelection(const Selection& selection) {
    selection_ = selection;
    UpdateCommands();
}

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

int CKyvBMainCtrl::GetSelectedTestIcon() const {
    switch (selection_.test ? selection_.test->Type() : -1) {
    case 0:
        return 5;
    case 1:
        return 6;
    case 2:
        return 7;
    case 3:
        return 8;
    case 10:
        return 9;
    default:
        return 10;
    }
}

void CKyvBMainCtrl::UpdateCommands() {
    const CommandStates s = StatesFor(selection_.level, platformReady_, selection_.infoPanel == -2);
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

int CKyvBMainCtrl::PerformTest(int kind) {
    TZeroMeasurementForm zero(nullptr);
    zero.ShowModal();
    CKyvPerson* person = GetSelectedPerson();
    if (!person)
        return 0;
    switch (kind) {
    case 1:
    case 2:
    case 3:
        jumpTestWindow_(nullptr, kind, person, dataManager_.get());
        break;
    default:
        // The elasticity, fatigue and general data acquisition windows are not part of this
        // build; their commands stay disabled.
        break;
    }
    return 0;
}

void CKyvBMainCtrl::ShowDatabaseSettings() {
    TDBSettingsForm form(nullptr);
    form.ShowModal();
}

void CKyvBMainCtrl::BackupDatabase() {
    TBackupZipForm form(mainForm_);
    CKyvBBackupCtrl backup(form);
    form.SetOnCancel([&backup] { backup.Abort(); });
    const char* file = dataManager_ ? dataManager_->Database()->GetFileName() : "";
    if (!file || !*file) {
        classlib::ShowMessage("Database is not local...Backup failed!");
        return;
    }
    if (!backup.Backup(std::filesystem::path(file).parent_path(),
                       Settings::Instance().GetBackupPath()))
        classlib::ShowError(classlib::LoadStr(10004));
}

CKyvGroup* CKyvBMainCtrl::AddGroup() {
    if (!dataManager_)
        return nullptr;
    return CKyvEditGroupCtrl(dataManager_.get()).Add();
}

CKyvPerson* CKyvBMainCtrl::AddPerson() {
    if (!dataManager_ || !selection_.group)
        return nullptr;
    return CKyvEditPersonCtrl(dataManager_.get()).Add(*selection_.group);
}

bool CKyvBMainCtrl::EditSelected(int kind) {
    if (!dataManager_)
        return false;
    if (kind == 1 && selection_.group)
        return CKyvEditGroupCtrl(dataManager_.get()).Edit(*selection_.group);
    if (kind == 2 && selection_.person)
        return CKyvEditPersonCtrl(dataManager_.get()).Edit(*selection_.person);
    return false;
}

void CKyvBMainCtrl::AnalyseTest(CKyvFBaseTest* /*test*/) {
    const classlib::BusyCursor busy;
}
