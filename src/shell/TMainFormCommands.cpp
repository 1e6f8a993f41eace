// The main window's command handlers and its owner-drawn status bar.

#include "shell/TMainForm.h"

#include "classlib/BusyCursor.h"
#include "classlib/Messages.h"
#include "classlib/Paths.h"
#include "data/BrowserKind.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvPerson.h"
#include "measurement/CKyvWeightCtrl.h"
#include "platform/CKyvPlatformCtrl.h"
#include "platform/FirmwareUpgrade.h"
#include "platform/LinkFactory.h"
#include "platform/PlatformConnection.h"
#include "platform/windows/TPlatformCalibrationForm.h"
#include "platform/windows/TPlatformIdentifyForm.h"
#include "platform/windows/TRestoreCalibrationForm.h"
#include "reporting/ReportPrinter.h"
#include "shell/CKyvBMainCtrl.h"
#include "shell/LauncherKind.h"
#include "shell/ShellIcons.h"
#include "shell/TAboutForm.h"
#include "shell/TDatabaseInformationForm.h"
#include "simulator/SimulatedPlatform.h"
#include "ui_TPlatformCalibrationForm.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <array>
#include <filesystem>
#include <type_traits>

namespace {

constexpr const char* ManualName = "Vudud Manual.pdf";

// The manual beside the executable, else in the installed share folder; empty when neither
// holds it.
std::filesystem::path FindManual() {
    const std::filesystem::path folder = classlib::ExecutableFolder();
    // The order sets the preference: for an executable in "/usr/bin" the manual there wins over
    // the one in "/usr/share/pexil". A candidate that cannot be examined counts as absent and the
    // next one is tried.
    for (const std::filesystem::path& candidate :
         {folder / ManualName, folder.parent_path() / "share" / "pexil" / ManualName}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

// What of the platform record a calibration or its restore changes, and the forces follow.
struct CalibrationStamp {
    classlib::DateTime time = 0;
    std::array<float, CPlatformRecord::SensorEntries> slopes{};
    // Slopes are compared exactly, because the question is whether they changed at all, not
    // whether they are close. A NaN slope never equals itself, so it counts as a change.
    bool operator==(const CalibrationStamp&) const = default;
};

// The stamp is a copy, so it keeps the old values when the process-wide record is read again.
CalibrationStamp StampOf(const CPlatformRecord& record) {
    CalibrationStamp stamp;
    stamp.time = record.CalibrationTime;
    for (size_t i = 0; i < stamp.slopes.size(); ++i)
        stamp.slopes[i] = record.Sensors[i].Slope;
    return stamp;
}

// Draws the text on one line, vertically centred, cut with an ellipsis; returns its right end.
int DrawLine(QPainter& painter, const QString& text, const QRect& box) {
    // The returned end is measured from the shortened text and not from the box, so whatever is
    // drawn next follows a short text closely.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return box.left() + painter.fontMetrics().horizontalAdvance(shown);
}

} // namespace

void TMainForm::Exit1Click() {
    close();
}

void TMainForm::ResetPlatformItemClick() {
    if (!classlib::AskOkCancel("Kyv Platform will be restarted\n"
                               "Are you sure that you want to restart the device?",
                               "Platform"))
        return;
    const classlib::BusyCursor busy;
    // The reset holds the window for several seconds: the question's box leaves the screen, the
    // window under it is painted again and the hourglass shows before it starts.
    QGuiApplication::sync();
    // The result only picks the message; PlatformReady keeps the value set at start-up.
    if (ResetPlatform())
        classlib::ShowMessage("Kyv Platform restarted succesfully!");
    else
        classlib::ShowMessage("Kyv Platform restart failed!");
}

namespace {

// On the simulated platform the weight put on each sensor is the one the wizard is given, so
// that a calibration with a known weight stays right.
void FollowCalibrationOnSimulator(TPlatformCalibrationForm& form) {
    // The pointer is null when the connected platform is not the simulated one, and then nothing
    // is linked.
    simulator::SimulatedPlatform* platform = ConnectedSimulatedPlatform();
    if (!platform)
        return;
    QSpinBox* weight = form.Widgets().CalWeightSpinEdit;
    const auto follow = [platform, weight] { platform->SetCalibrationGrams(weight->value()); };
    // The signal reports changes only, so the value the box starts with has to be passed on by
    // hand.
    follow();
    // The form is the connection's context object, so the link ends with the form.
    QObject::connect(weight, &QSpinBox::valueChanged, &form, follow);
}

} // namespace

// The calibration windows write the platform: the process-wide record is read again after them.
// A weight remembered under another calibration is a wrong weight: a changed calibration
// forgets them all, and so does a record that cannot be read again, for the calibration may
// have changed all the same.
template <typename CalibrationWindow> void TMainForm::RunCalibrationWindow() {
    // The stamp must be taken before the window opens, since the window may write the platform.
    const CalibrationStamp before = StampOf(PlatformRecord());
    {
        CalibrationWindow form(this);
        // This has to be if constexpr: with a plain if, the call would also be compiled for the
        // restore window, whose type does not fit the parameter.
        if constexpr (std::is_same_v<CalibrationWindow, TPlatformCalibrationForm>)
            FollowCalibrationOnSimulator(form);
        form.ShowModal();
    }
    const bool read = InitializePlatform();
    // A failed read is tested first, so the stamps are compared only when the record is fresh. A
    // window closed without a change leaves equal stamps, and the remembered weights survive.
    if (!read || StampOf(PlatformRecord()) != before)
        CKyvWeightCtrl::Instance().ForgetAll();
}

// The template's body is in this source file, so the handlers that instantiate it belong here too.
void TMainForm::CalibrateMenuItemClick() {
    RunCalibrationWindow<TPlatformCalibrationForm>();
}

void TMainForm::RestoreCalibration1Click() {
    RunCalibrationWindow<TRestoreCalibrationForm>();
}

void TMainForm::IdentifyMenuItemClick() {
    ShowPlatformIdentify(this);
}

// Built at the first call and then kept in the window, so repeated driver commands work on the
// same object.
CKyvPlatformCtrl& TMainForm::GetPlatformCtrl() {
    if (!platformCtrl_)
        platformCtrl_ = std::make_unique<CKyvPlatformCtrl>();
    return *platformCtrl_;
}

void TMainForm::DriversItemClick() {
    InstallDriversCommand(GetPlatformCtrl());
}

void TMainForm::UpgradeFirmwareItemClick() {
    // A cancelled dialog returns an empty name, and then no upgrade is started.
    const QString file = QFileDialog::getOpenFileName(nullptr);
    if (!file.isEmpty())
        UpgradeFirmwareCommand(file.toStdString());
}

// The tag is stored before the test runs, and the entry is checked once PerformTest has returned.
// PerformTestToolButtonClick later relies on both.
void TMainForm::ChooseTest(LauncherKind kind, QAction* popupEntry) {
    PerformTestToolButtonTag = Code(kind);
    controller_->PerformTest(Code(kind));
    popupEntry->setChecked(true);
}

void TMainForm::CounterMovementItemClick() {
    ChooseTest(LauncherKind::CounterMovement, CounterMovement1);
}

void TMainForm::SquatJumpItemClick() {
    ChooseTest(LauncherKind::Squat, SquatJump1);
}

void TMainForm::DropJumpItemClick() {
    ChooseTest(LauncherKind::Drop, DropJump1);
}

// This bypasses ChooseTest, so the Perform Test button keeps the test it had before.
void TMainForm::GeneralDataAquisitionGDA1Click() {
    controller_->PerformTest(Code(LauncherKind::GDA));
}

void TMainForm::ElasticityTestItemClick() {
    ChooseTest(LauncherKind::Elasticity, ElasticityTest1);
    // Checking the submenu entry as well makes the Perform Test button repeat a new elasticity
    // test and not a composition.
    Newelasticitytest1->setChecked(true);
}

// Unlike the drop-down's entry below, this command leaves the check marks alone, so the Perform
// Test button's choice does not change.
void TMainForm::Create1Click() {
    controller_->CreateElasticityTest();
}

// The tag is not touched here: the two check marks alone steer the Perform Test button to
// composing a test.
void TMainForm::CreatenewElasticTestfromexistingtests1Click() {
    controller_->CreateElasticityTest();
    CreatenewElasticTestfromexistingtests1->setChecked(true);
    ElasticityTest1->setChecked(true);
}

void TMainForm::FatigueTest1Click() {
    ChooseTest(LauncherKind::Fatigue, FatigueTest1);
}

// ElasticityTest1 is asked before the tag, so it must be unchecked once another test is chosen.
// ChooseTest only checks the new entry and unchecks none itself.
void TMainForm::PerformTestToolButtonClick() {
    // The elasticity entry runs a new elasticity test or composes one from existing tests, as
    // chosen in its submenu; every other choice runs the test of the button's tag.
    if (!ElasticityTest1->isChecked())
        controller_->PerformTest(PerformTestToolButtonTag);
    else if (Newelasticitytest1->isChecked())
        controller_->PerformTest(Code(LauncherKind::Elasticity));
    else
        controller_->CreateElasticityTest();
}

void TMainForm::MenuItem1Click() {
    const std::filesystem::path manual = FindManual();
    if (manual.empty()) {
        classlib::ShowMessage("Vudud Manual.pdf not found!");
        return;
    }
    // The path is turned into a file URL, since openUrl takes no plain path; the space in the
    // manual's name is handled by the conversion.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
}

void TMainForm::Settings1Click() {
    controller_->ShowDatabaseSettings();
}

void TMainForm::Printersetup1Click() {
    reporting::ReportPrinter::Setup(this);
}

void TMainForm::PrintPreviewItemClick() {
    controller_->PrintPreview();
}

void TMainForm::PrintItemClick() {
    controller_->Print();
}

void TMainForm::CompareTestsClick(int kind) {
    controller_->CompareTests(kind);
}

void TMainForm::CompareContainer(int kind) {
    controller_->CompareContainer(kind);
}

// The sign of the tag tells the two families apart: -2 compares the container's persons through
// CompareContainer(2), while 3 runs CompareTestsClick(3). Zero is a valid test kind, so the test
// must be "less than zero" and not "zero or less".
void TMainForm::ChooseComparison(int tag, QAction* entry) {
    TrainerToolButtonTag = tag;
    if (tag < 0)
        CompareContainer(-tag);
    else
        CompareTestsClick(tag);
    // Exclusive marking is done by hand over the whole menu, skipping entries that cannot be
    // checked, such as separators. setChecked does not trigger an action, so the loop starts no
    // comparison.
    for (QAction* other : CompareMenu->actions())
        if (other->isCheckable())
            other->setChecked(other == entry);
    CompareMenu->setDefaultAction(entry);
}

// Repeats the last choice with the same sign rule and leaves the menu's marks as they are. Before
// a first choice the tag's initial value gives the counter movement comparison.
void TMainForm::TrainerToolButtonClick() {
    if (TrainerToolButtonTag < 0)
        CompareContainer(-TrainerToolButtonTag);
    else
        CompareTestsClick(TrainerToolButtonTag);
}

void TMainForm::ExportDataItemClick() {
    controller_->ExportData();
}

void TMainForm::Backup1Click() {
    controller_->BackupDatabase();
}

void TMainForm::DatabaseInformationItemClick() {
    TDatabaseInformationForm information(nullptr, controller_->DataManager());
    information.ShowModal();
}

void TMainForm::MenuItem2Click() {
    TAboutForm about(this);
    about.ShowModal();
}

void TMainForm::AddGroupItemClick() {
    controller_->AddGroup();
}

void TMainForm::ViewEditGroupItemClick() {
    controller_->EditSelected(Code(BrowserKind::Group));
}

void TMainForm::AddPersonItemClick() {
    controller_->AddPerson();
}

void TMainForm::ViewEditPersonItemClick() {
    controller_->EditSelected(Code(BrowserKind::Person));
}

void TMainForm::DeleteToolButtonClick() {
    controller_->DeleteSelected();
}

void TMainForm::DeleteElementItemClick() {
    controller_->DeleteSelected();
}

void TMainForm::TestAnalysis1Click() {
    controller_->AnalyseSelectedTest();
}

// setChecked alone does not emit clicked, so the signal is sent by hand to run what a press of the
// button runs. Calling click() instead could switch off a button that is already checked.
void TMainForm::ContainerAnalysisClick() {
    ContainerToolButton->setChecked(true);
    emit ContainerToolButton->clicked(true);
}

// update() only schedules the painting, so several calls in a row may end in one repaint, which
// draws the selection as it is at that later moment.
void TMainForm::RepaintStatusBar() {
    for (QWidget* panel : StatusPanels)
        panel->update();
}

// The background is filled before the panel is chosen, so a panel whose drawing returns early
// stays blank. Every number other than 0 draws the selection.
void TMainForm::MainStatusBarDrawPanel(int panel, QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, palette().color(QPalette::Window));
    painter.setPen(Qt::black);
    const QRect inner = rect.adjusted(1, 1, 0, 0);
    if (panel == 0)
        DrawDatabasePanel(painter, inner);
    else
        DrawSelectionPanel(painter, inner);
}

namespace {

// The enumerator's code is used as an index without a range check, so the list must hold a picture
// for each code in the enumerator's order. The reference is valid only as long as the list is not
// changed.
const QPixmap& Picture(const std::vector<QPixmap>& list, ShellIcons::SelectionImage image) {
    return list[static_cast<size_t>(Code(image))];
}

} // namespace

void TMainForm::DrawDatabasePanel(QPainter& painter, const QRect& rect) {
    const int end = DrawLine(painter, "DB Selection", rect);
    // Centres a picture 16 pixels high: in a height of 22 it starts 3 pixels below the top.
    const int top = rect.top() + (rect.height() - 16) / 2;
    painter.drawPixmap(end + 2, top,
                       Picture(SelectionImageList, ShellIcons::SelectionImage::Arrow));
    // The offset of 20 is the arrow's gap of 2, its 16 pixels and another gap of 2.
    painter.drawPixmap(end + 20, top,
                       Picture(SelectionImageList, ShellIcons::SelectionImage::Database));
}

// Draws group, person and test from left to right, with end carrying the position reached so far.
// Each stage returns when its text is not there, so a person appears only behind a group and a
// test only behind a person.
void TMainForm::DrawSelectionPanel(QPainter& painter, const QRect& rect) {
    // A repaint can arrive while the constructor is still creating the controller.
    if (!controller_)
        return;
    std::string group;
    if (!controller_->GetSelectedGroupText(group))
        return;
    const int top = rect.top() + (rect.height() - 16) / 2;
    painter.drawPixmap(rect.left() + 2, top,
                       Picture(SelectionImageList, ShellIcons::SelectionImage::GroupOrOtherTest));
    const int groupLeft = rect.left() + 18;
    // The text gets 200 pixels or what is left, whichever is less. With groupLeft at 19, a right
    // edge of 600 gives 200 and a right edge of 150 gives 131, so a long name is cut before it
    // leaves the panel.
    int end = DrawLine(
        painter, QString::fromStdString(group),
        QRect(groupLeft, rect.top(), std::min(200, rect.right() - groupLeft), rect.height()));

    std::string person;
    if (!controller_->GetSelectedPersonText(person))
        return;
    const CKyvPerson* selected = controller_->GetSelectedPerson();
    // A null person is allowed for and gets the OtherPerson picture, as does any person whose
    // Sex() is not "M".
    painter.drawPixmap(end, top,
                       Picture(SelectionImageList, selected && selected->Sex() == "M"
                                                       ? ShellIcons::SelectionImage::Man
                                                       : ShellIcons::SelectionImage::OtherPerson));
    // The text starts right after the 16 pixels of the picture. If that is already at or past the
    // edge, drawing stops here, since the box would have no width.
    const int personLeft = end + 16;
    if (personLeft >= rect.right())
        return;
    end = DrawLine(
        painter, QString::fromStdString(person),
        QRect(personLeft, rect.top(), std::min(250, rect.right() - personLeft), rect.height()));

    std::string test;
    // With no room left, even the test's picture is dropped.
    if (!controller_->GetSelectedTestText(test) || end >= rect.right())
        return;
    painter.drawPixmap(end, top, Picture(SelectionImageList, controller_->GetSelectedTestIcon()));
    const int testLeft = end + 16;
    // The test comes last, so its text has no fixed limit and takes all the remaining width.
    if (testLeft < rect.right())
        DrawLine(painter, QString::fromStdString(test),
                 QRect(testLeft, rect.top(), rect.right() - testLeft, rect.height()));
}
