/*
 * Shows the stored settings in a dialog with tabs and writes them back when the user confirms. The
 * constructor prepares the radio groups, ranges and handlers, and LoadSettings then fills the
 * widgets from DBTools, DBLMapper and the shared Settings object. Changes stay in the widgets
 * until BitBtn1Click, which lets NumbersInRange refuse a bad number before anything is stored,
 * then saves and closes. The spin edits can hold any text while the user types, so the change
 * handlers only tidy it and the range is judged at the end.
 */
#include "shell/TDBSettingsForm.h"

#include "classlib/QtText.h"
#include "ui_TDBSettingsForm.h"

#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/widgets/TCSpinEdit.h"
#include "data/DBLMapper.h"
#include "data/DBTools.h"
#include "data/Settings.h"
#include "shell/TFKyvSelectDirectoryForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using classlib::Q;

std::string S(const QString& text) {
    return text.toStdString();
}

// A whole number in plain digits in its decimal form, and a cleared edit as 0. Any other text
// (a number half typed, "1,5", a number with group separators) is left as the user typed it:
// reading it as some whole number would put another value in its place.
void ShowAsWholeNumber(classlib::TCSpinEdit* edit) {
    const std::string text = edit->Text();
    if (text.empty()) {
        edit->SetText("0");
        return;
    }
    // Lets only signs and digits through, so "1,5" stops here. That alone does not make a number:
    // "5-3" passes too, which is why the result of StrToInt is checked and the text left alone
    // when there is none.
    if (text.find_first_not_of("+-0123456789") != std::string::npos)
        return;
    if (const std::optional<int> value = classlib::StrToInt(text))
        edit->SetText(classlib::IntToStr(*value));
}

} // namespace

TDBSettingsForm::TDBSettingsForm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TDBSettingsForm>()) {
    ui_->setupUi(this);
    // A button's place in its vector is the number that is loaded and stored for the group, so
    // reordering the buttons would change the meaning of settings already saved.
    UnitsRadioGroupItems = {ui_->UnitsRadioGroupItem0, ui_->UnitsRadioGroupItem1};
    MaxPowerRadioGroupItems = {ui_->MaxPowerRadioGroupItem0, ui_->MaxPowerRadioGroupItem1,
                               ui_->MaxPowerRadioGroupItem2, ui_->MaxPowerRadioGroupItem3};
    AvgPowerFormulaRadioGroupItems = {
        ui_->AvgPowerFormulaRadioGroupItem0, ui_->AvgPowerFormulaRadioGroupItem1,
        ui_->AvgPowerFormulaRadioGroupItem2, ui_->AvgPowerFormulaRadioGroupItem3};

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    ui_->CalWeightSpinEdit->SetRange(1000, 300000);
    ui_->FlightStartCSpinEdit->SetRange(0, 1000);
    ui_->FlightEndCSpinEdit->SetRange(0, 1000);
    ui_->CSpinEdit1->SetRange(1, 50);
    // With its editor switched off, this edit is not meant for typed text, and NumbersInRange
    // leaves it out of its table.
    ui_->CSpinEdit1->SetEditorEnabled(false);
    ui_->WeightCheckCSpinEdit->SetRange(0, 10000);
    ui_->WeightCheckCSpinEdit->SetIncrement(10);
    ui_->CountdownCSpinEdit->SetRange(2, 10000);

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TDBSettingsForm::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->browseBtn, &QToolButton::clicked, this, &TDBSettingsForm::browseBtnClick);
    // toggled also comes when code changes the tick, so LoadSettings reaches the handler as well
    // as the user does.
    connect(ui_->WeightCheckBox, &QCheckBox::toggled, this, &TDBSettingsForm::WeightCheckBoxClick);
    // The weight check and the countdown share one handler, so each lambda passes the edit that
    // changed.
    connect(ui_->WeightCheckCSpinEdit, &classlib::TCSpinEdit::Change, this,
            [this] { WeightCheckCSpinEditChange(ui_->WeightCheckCSpinEdit); });
    connect(ui_->CountdownCSpinEdit, &classlib::TCSpinEdit::Change, this,
            [this] { WeightCheckCSpinEditChange(ui_->CountdownCSpinEdit); });
    connect(ui_->FlightStartCSpinEdit, &classlib::TCSpinEdit::Change, this,
            &TDBSettingsForm::FlightStartCSpinEditChange);
    connect(ui_->FlightEndCSpinEdit, &classlib::TCSpinEdit::Change, this,
            &TDBSettingsForm::FlightEndCSpinEditChange);

    // Runs last because it needs the radio vectors filled and the ranges set. The handlers are
    // already connected, so the values put in here pass through them too.
    LoadSettings();
    ui_->PageControl1->setCurrentIndex(0);
}

TDBSettingsForm::~TDBSettingsForm() = default;

// Fills the list with the sorted display names and selects the stored country. What is stored is
// not the display name, so it is translated by GetDisplayName before the search; BitBtn1Click
// translates back with GetStoredName. MatchFixedString compares whole names without regard to
// case.
void TDBSettingsForm::FillCountries() {
    std::vector<std::string> names = DBLMapper::Instance().DisplayNames();
    std::sort(names.begin(), names.end());
    ui_->CountryComboBox->clear();
    for (const std::string& name : names)
        ui_->CountryComboBox->addItem(Q(name));
    const std::string stored = DBTools::ReadPreferredCountry();
    const int index = ui_->CountryComboBox->findText(
        Q(DBLMapper::Instance().GetDisplayName(stored)), Qt::MatchFixedString);
    ui_->CountryComboBox->setCurrentIndex(index);
    // A country the list does not hold is shown as it is stored, and kept.
    if (index < 0)
        ui_->CountryComboBox->setEditText(Q(stored));
}

void TDBSettingsForm::LoadSettings() {
    FillCountries();
    SetItemIndex(UnitsRadioGroupItems, DBTools::SIPreferred() ? 0 : 1);

    const Settings& settings = Settings::Instance();
    ui_->backupDestinationEdit->setText(Q(settings.GetBackupPath()));
    // setText leaves the cursor at the end, which would scroll a long path to its tail. Position 0
    // shows its beginning.
    ui_->backupDestinationEdit->setCursorPosition(0);
    ui_->SubjectNameCheckbox->setChecked(settings.ExportSubjectName);
    ui_->CalWeightSpinEdit->SetValue(settings.GetCalibrationWeight());
    ui_->CalibrationLogEdit->setText(Q(settings.GetLogFile()));
    ui_->CalibrationLogEdit->setCursorPosition(0);
    ui_->FlightStartCSpinEdit->SetValue(settings.StartFlightThreshold);
    ui_->FlightEndCSpinEdit->SetValue(settings.EndFlightThreshold);
    ui_->CSpinEdit1->SetValue(settings.GetFRInterval());
    SetItemIndex(MaxPowerRadioGroupItems, settings.GetMaxPowerFormula());
    SetItemIndex(AvgPowerFormulaRadioGroupItems, settings.GetAveragePowerFormula());
    ui_->WeightCheckBox->setChecked(settings.GetUseWeightCheck());
    ui_->WeightCheckCSpinEdit->SetValue(settings.GetCheckWeight());
    ui_->CountdownCSpinEdit->SetValue(settings.Countdown);
    ui_->SaveAutomaticallyCheckBox->setChecked(settings.SaveTestAutomatically);
    ui_->RememberWeightCheckbox->setChecked(settings.RememberWeight);
    ui_->ForceRepeatJump->setChecked(settings.VududRepeatJump);
    // toggled comes only when the tick really changes. If the box was unticked already and the
    // stored value is false, no signal is sent, so this call sets the enabled state of the weight
    // edit in either case.
    WeightCheckBoxClick();
}

// Gives the position of the ticked button, or -1 when none is ticked. Callers that store the
// number have to deal with the -1.
int TDBSettingsForm::ItemIndex(const std::vector<QRadioButton*>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

// An index outside the group leaves the buttons as they are: with four buttons, -1 and 4 both
// change nothing.
void TDBSettingsForm::SetItemIndex(const std::vector<QRadioButton*>& items, int index) {
    if (index >= 0 && index < static_cast<int>(items.size()))
        items[index]->setChecked(true);
}

// Searches for the text in the box instead of asking for the current index, because a typed text
// need not belong to the index selected last. Gives -1 when no country in the list has that name.
int TDBSettingsForm::SelectedCountry() const {
    return ui_->CountryComboBox->findText(ui_->CountryComboBox->currentText(),
                                          Qt::MatchFixedString);
}

// Stops at the first enabled edit whose text is not a number in its range, leads the user to it
// and returns false, so one problem is told at a time. Typing 500 as the calibration weight gives:
// The calibration weight must be a whole number from 1000 to 300000 grams; "500" is not.
bool TDBSettingsForm::NumbersInRange() {
    struct Field {
        classlib::TCSpinEdit* edit;
        QWidget* page;
        const char* name;
        const char* unit;
    };
    const Field fields[] = {
        {ui_->CalWeightSpinEdit, ui_->TabSheet1, "The calibration weight", "grams"},
        {ui_->FlightStartCSpinEdit, ui_->TabSheet4, "The start flight threshold", "N"},
        {ui_->FlightEndCSpinEdit, ui_->TabSheet4, "The end flight threshold", "N"},
        {ui_->WeightCheckCSpinEdit, ui_->TestTabSheet, "The weight check", "grams"},
        {ui_->CountdownCSpinEdit, ui_->TestTabSheet, "The countdown before a jump", "s"},
    };
    for (const Field& field : fields) {
        // A disabled edit cannot be mended; its stored value is kept instead (BitBtn1Click).
        if (field.edit->InRange() || !field.edit->isEnabled())
            continue;
        // The page comes to the front first, because an edit on a hidden page cannot take the
        // focus. Selecting its text lets the next key replace it.
        ui_->PageControl1->setCurrentWidget(field.page);
        field.edit->setFocus(Qt::OtherFocusReason);
        field.edit->selectAll();
        classlib::ShowMessage(std::string(field.name) + " must be a whole number from " +
                              classlib::IntToStr(field.edit->MinValue()) + " to " +
                              classlib::IntToStr(field.edit->MaxValue()) + " " + field.unit +
                              "; \"" + field.edit->Text() + "\" is not.");
        return false;
    }
    return true;
}

void TDBSettingsForm::BitBtn1Click() {
    if (!NumbersInRange())
        return;
    const int country = SelectedCountry();
    // A typed country that is not in the list gives -1, and then nothing is written, so the
    // country stored before stays.
    if (country >= 0) {
        const std::string stored =
            DBLMapper::Instance().GetStoredName(S(ui_->CountryComboBox->itemText(country)));
        if (!stored.empty())
            DBTools::SetPreferredCountry(stored);
    }
    DBTools::SetSIPreferred(ItemIndex(UnitsRadioGroupItems) == 0);

    Settings& settings = Settings::Instance();
    settings.SetCalibrationWeight(ui_->CalWeightSpinEdit->Value());
    settings.SetFRInterval(ui_->CSpinEdit1->Value());
    settings.StartFlightThreshold = ui_->FlightStartCSpinEdit->Value();
    settings.EndFlightThreshold = ui_->FlightEndCSpinEdit->Value();
    // This is the edit that WeightCheckBoxClick disables, and NumbersInRange passes over a
    // disabled edit. Its text can therefore still be out of range here, and the stored weight is
    // then kept.
    if (ui_->WeightCheckCSpinEdit->InRange())
        settings.SetCheckWeight(ui_->WeightCheckCSpinEdit->Value());
    settings.SetLogFile(S(ui_->CalibrationLogEdit->text()));
    settings.SetBackupPath(S(ui_->backupDestinationEdit->text()));
    settings.SetUseWeightCheck(ui_->WeightCheckBox->isChecked());
    // With no button ticked ItemIndex gives -1, which is stored as 0, the first formula. The
    // average power below is treated alike.
    settings.SetMaxPowerFormula(std::max(0, ItemIndex(MaxPowerRadioGroupItems)));
    settings.SetAveragePowerFormula(std::max(0, ItemIndex(AvgPowerFormulaRadioGroupItems)));
    settings.SaveTestAutomatically = ui_->SaveAutomaticallyCheckBox->isChecked();
    settings.VududRepeatJump = ui_->ForceRepeatJump->isChecked();
    settings.Countdown = ui_->CountdownCSpinEdit->Value();
    settings.ExportSubjectName = ui_->SubjectNameCheckbox->isChecked();
    settings.RememberWeight = ui_->RememberWeightCheckbox->isChecked();

    // A failure is told by the settings, with the file and the reason.
    settings.Save();
    accept();
}

// The picker starts from the path in the edit. A chosen directory goes only into the edit and
// reaches the settings with BitBtn1Click; a cancelled picker changes nothing.
void TDBSettingsForm::browseBtnClick() {
    TFKyvSelectDirectoryForm picker(this, S(ui_->backupDestinationEdit->text()));
    if (picker.ShowModal() == QDialog::Accepted)
        ui_->backupDestinationEdit->setText(Q(picker.GetDirectory()));
}

// Disabling the edit also takes it out of the check in NumbersInRange, so a bad weight does not
// hold up the dialog while the weight check is off.
void TDBSettingsForm::WeightCheckBoxClick() {
    ui_->WeightCheckCSpinEdit->setEnabled(ui_->WeightCheckBox->isChecked());
}

// Tidies the text of the edit that changed and does not judge its range, since a number still
// being typed may be too small for the moment: on the way to 150, the countdown passes through 1,
// which is below its minimum of 2.
void TDBSettingsForm::WeightCheckCSpinEditChange(classlib::TCSpinEdit* sender) {
    ShowAsWholeNumber(sender);
}

void TDBSettingsForm::FlightStartCSpinEditChange() {
    ShowAsWholeNumber(ui_->FlightStartCSpinEdit);
}

void TDBSettingsForm::FlightEndCSpinEditChange() {
    ShowAsWholeNumber(ui_->FlightEndCSpinEdit);
}
