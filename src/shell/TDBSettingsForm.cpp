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
    if (text.find_first_not_of("+-0123456789") != std::string::npos)
        return;
    if (const std::optional<int> value = classlib::StrToInt(text))
        edit->SetText(classlib::IntToStr(*value));
}

} // namespace

TDBSettingsForm::TDBSettingsForm(QWidget* owner) : QDialog(owner) {
    Ui::TDBSettingsForm ui;
    ui.setupUi(this);
    PageControl1 = ui.PageControl1;
    TabSheet1 = ui.TabSheet1;
    TabSheet4 = ui.TabSheet4;
    TestTabSheet = ui.TestTabSheet;
    BitBtn1 = ui.BitBtn1;
    BitBtn2 = ui.BitBtn2;
    UnitsRadioGroup = ui.UnitsRadioGroup;
    UnitsRadioGroupItems = {ui.UnitsRadioGroupItem0, ui.UnitsRadioGroupItem1};
    CountryComboBox = ui.CountryComboBox;
    backupDestinationEdit = ui.backupDestinationEdit;
    browseBtn = ui.browseBtn;
    SubjectNameCheckbox = ui.SubjectNameCheckbox;
    CalWeightSpinEdit = ui.CalWeightSpinEdit;
    CalibrationLogEdit = ui.CalibrationLogEdit;
    FlightStartCSpinEdit = ui.FlightStartCSpinEdit;
    FlightEndCSpinEdit = ui.FlightEndCSpinEdit;
    CSpinEdit1 = ui.CSpinEdit1;
    MaxPowerRadioGroup = ui.MaxPowerRadioGroup;
    MaxPowerRadioGroupItems = {ui.MaxPowerRadioGroupItem0, ui.MaxPowerRadioGroupItem1,
                               ui.MaxPowerRadioGroupItem2, ui.MaxPowerRadioGroupItem3};
    AvgPowerFormulaRadioGroup = ui.AvgPowerFormulaRadioGroup;
    AvgPowerFormulaRadioGroupItems = {
        ui.AvgPowerFormulaRadioGroupItem0, ui.AvgPowerFormulaRadioGroupItem1,
        ui.AvgPowerFormulaRadioGroupItem2, ui.AvgPowerFormulaRadioGroupItem3};
    WeightCheckBox = ui.WeightCheckBox;
    WeightCheckCSpinEdit = ui.WeightCheckCSpinEdit;
    CountdownCSpinEdit = ui.CountdownCSpinEdit;
    SaveAutomaticallyCheckBox = ui.SaveAutomaticallyCheckBox;
    RememberWeightCheckbox = ui.RememberWeightCheckbox;
    ForceRepeatJump = ui.ForceRepeatJump;

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    CalWeightSpinEdit->SetRange(1000, 300000);
    FlightStartCSpinEdit->SetRange(0, 1000);
    FlightEndCSpinEdit->SetRange(0, 1000);
    CSpinEdit1->SetRange(1, 50);
    CSpinEdit1->SetEditorEnabled(false);
    WeightCheckCSpinEdit->SetRange(0, 10000);
    WeightCheckCSpinEdit->SetIncrement(10);
    CountdownCSpinEdit->SetRange(2, 10000);

    connect(BitBtn1, &QPushButton::clicked, this, &TDBSettingsForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseBtn, &QToolButton::clicked, this, &TDBSettingsForm::browseBtnClick);
    connect(WeightCheckBox, &QCheckBox::toggled, this, &TDBSettingsForm::WeightCheckBoxClick);
    connect(WeightCheckCSpinEdit, &classlib::TCSpinEdit::Change, this,
            [this] { WeightCheckCSpinEditChange(WeightCheckCSpinEdit); });
    connect(CountdownCSpinEdit, &classlib::TCSpinEdit::Change, this,
            [this] { WeightCheckCSpinEditChange(CountdownCSpinEdit); });
    connect(FlightStartCSpinEdit, &classlib::TCSpinEdit::Change, this,
            &TDBSettingsForm::FlightStartCSpinEditChange);
    connect(FlightEndCSpinEdit, &classlib::TCSpinEdit::Change, this,
            &TDBSettingsForm::FlightEndCSpinEditChange);

    LoadSettings();
    PageControl1->setCurrentIndex(0);
}

void TDBSettingsForm::FillCountries() {
    std::vector<std::string> names = DBLMapper::Instance().DisplayNames();
    std::sort(names.begin(), names.end());
    CountryComboBox->clear();
    for (const std::string& name : names)
        CountryComboBox->addItem(Q(name));
    const std::string stored = DBTools::ReadPreferredCountry();
    const int index = CountryComboBox->findText(Q(DBLMapper::Instance().GetDisplayName(stored)),
                                                Qt::MatchFixedString);
    CountryComboBox->setCurrentIndex(index);
    // A country the list does not hold is shown as it is stored, and kept.
    if (index < 0)
        CountryComboBox->setEditText(Q(stored));
}

void TDBSettingsForm::LoadSettings() {
    FillCountries();
    SetItemIndex(UnitsRadioGroupItems, DBTools::SIPreferred() ? 0 : 1);

    const Settings& settings = Settings::Instance();
    backupDestinationEdit->setText(Q(settings.GetBackupPath()));
    backupDestinationEdit->setCursorPosition(0);
    SubjectNameCheckbox->setChecked(settings.ExportSubjectName);
    CalWeightSpinEdit->SetValue(settings.GetCalibrationWeight());
    CalibrationLogEdit->setText(Q(settings.GetLogFile()));
    CalibrationLogEdit->setCursorPosition(0);
    FlightStartCSpinEdit->SetValue(settings.StartFlightThreshold);
    FlightEndCSpinEdit->SetValue(settings.EndFlightThreshold);
    CSpinEdit1->SetValue(settings.GetFRInterval());
    SetItemIndex(MaxPowerRadioGroupItems, settings.GetMaxPowerFormula());
    SetItemIndex(AvgPowerFormulaRadioGroupItems, settings.GetAveragePowerFormula());
    WeightCheckBox->setChecked(settings.GetUseWeightCheck());
    WeightCheckCSpinEdit->SetValue(settings.GetCheckWeight());
    CountdownCSpinEdit->SetValue(settings.Countdown);
    SaveAutomaticallyCheckBox->setChecked(settings.SaveTestAutomatically);
    RememberWeightCheckbox->setChecked(settings.RememberWeight);
    ForceRepeatJump->setChecked(settings.VududRepeatJump);
    WeightCheckBoxClick();
}

int TDBSettingsForm::ItemIndex(const std::vector<QRadioButton*>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TDBSettingsForm::SetItemIndex(const std::vector<QRadioButton*>& items, int index) {
    if (index >= 0 && index < static_cast<int>(items.size()))
        items[index]->setChecked(true);
}

int TDBSettingsForm::SelectedCountry() const {
    return CountryComboBox->findText(CountryComboBox->currentText(), Qt::MatchFixedString);
}

bool TDBSettingsForm::NumbersInRange() {
    struct Field {
        classlib::TCSpinEdit* edit;
        QWidget* page;
        const char* name;
        const char* unit;
    };
    const Field fields[] = {
        {CalWeightSpinEdit, TabSheet1, "The calibration weight", "grams"},
        {FlightStartCSpinEdit, TabSheet4, "The start flight threshold", "N"},
        {FlightEndCSpinEdit, TabSheet4, "The end flight threshold", "N"},
        {WeightCheckCSpinEdit, TestTabSheet, "The weight check", "grams"},
        {CountdownCSpinEdit, TestTabSheet, "The countdown before a jump", "s"},
    };
    for (const Field& field : fields) {
        // A disabled edit cannot be mended; its stored value is kept instead (BitBtn1Click).
        if (field.edit->InRange() || !field.edit->isEnabled())
            continue;
        PageControl1->setCurrentWidget(field.page);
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
    if (country >= 0) {
        const std::string stored =
            DBLMapper::Instance().GetStoredName(S(CountryComboBox->itemText(country)));
        if (!stored.empty())
            DBTools::SetPreferredCountry(stored);
    }
    DBTools::SetSIPreferred(ItemIndex(UnitsRadioGroupItems) == 0);

    Settings& settings = Settings::Instance();
    settings.SetCalibrationWeight(CalWeightSpinEdit->Value());
    settings.SetFRInterval(CSpinEdit1->Value());
    settings.StartFlightThreshold = FlightStartCSpinEdit->Value();
    settings.EndFlightThreshold = FlightEndCSpinEdit->Value();
    if (WeightCheckCSpinEdit->InRange())
        settings.SetCheckWeight(WeightCheckCSpinEdit->Value());
    settings.SetLogFile(S(CalibrationLogEdit->text()));
    settings.SetBackupPath(S(backupDestinationEdit->text()));
    settings.SetUseWeightCheck(WeightCheckBox->isChecked());
    settings.SetMaxPowerFormula(std::max(0, ItemIndex(MaxPowerRadioGroupItems)));
    settings.SetAveragePowerFormula(std::max(0, ItemIndex(AvgPowerFormulaRadioGroupItems)));
    settings.SaveTestAutomatically = SaveAutomaticallyCheckBox->isChecked();
    settings.VududRepeatJump = ForceRepeatJump->isChecked();
    settings.Countdown = CountdownCSpinEdit->Value();
    settings.ExportSubjectName = SubjectNameCheckbox->isChecked();
    settings.RememberWeight = RememberWeightCheckbox->isChecked();

    // A failure is told by the settings, with the file and the reason.
    settings.Save();
    accept();
}

void TDBSettingsForm::browseBtnClick() {
    TFKyvSelectDirectoryForm picker(this, S(backupDestinationEdit->text()));
    if (picker.ShowModal() == QDialog::Accepted)
        backupDestinationEdit->setText(Q(picker.GetDirectory()));
}

void TDBSettingsForm::WeightCheckBoxClick() {
    WeightCheckCSpinEdit->setEnabled(WeightCheckBox->isChecked());
}

void TDBSettingsForm::WeightCheckCSpinEditChange(classlib::TCSpinEdit* sender) {
    ShowAsWholeNumber(sender);
}

void TDBSettingsForm::FlightStartCSpinEditChange() {
    ShowAsWholeNumber(FlightStartCSpinEdit);
}

void TDBSettingsForm::FlightEndCSpinEditChange() {
    ShowAsWholeNumber(FlightEndCSpinEdit);
}
