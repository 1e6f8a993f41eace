#include "shell/TEditPersonForm.h"

#include "ui_TEditPersonForm.h"

#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "classlib/NumberText.h"
#include "classlib/StringTable.h"
#include "classlib/Units.h"
#include "classlib/widgets/TUpDown.h"
#include "data/CKyvPerson.h"
#include "shell/CKyvEditPersonCtrl.h"
#include "shell/EditorPictures.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

// The names are stored without the blanks around them.
std::string Trimmed(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

QString BaselineText(double ratio) {
    return Q(classlib::FloatToStrF(ratio, classlib::FloatFormat::Fixed, 10, 2));
}

QString UnitLabel(int quantityId, int unitId) {
    return Q(classlib::LoadStr(quantityId) + " " + classlib::LoadStr(unitId));
}

} // namespace

TEditPersonForm::TEditPersonForm(CKyvEditPersonCtrl* controller, QWidget* owner)
    : QDialog(owner), controller_(controller) {
    Ui::TEditPersonForm ui;
    ui.setupUi(this);
    FirstNameEdit = ui.FirstNameEdit;
    LastNameEdit = ui.LastNameEdit;
    AddressEdit = ui.AddressEdit;
    TownEdit = ui.TownEdit;
    PostCodeEdit = ui.PostCodeEdit;
    CountryComboBox = ui.CountryComboBox;
    PhoneEdit = ui.PhoneEdit;
    EmailEdit = ui.EmailEdit;
    MailBitBtn = ui.MailBitBtn;
    SubjectIDEdit = ui.SubjectIDEdit;
    HeightLabel = ui.HeightLabel;
    HeightEdit = ui.HeightEdit;
    HeightUpDown = ui.HeightUpDown;
    InchEdit = ui.InchEdit;
    InchUpDown = ui.InchUpDown;
    WeightLabel = ui.WeightLabel;
    WeightEdit = ui.WeightEdit;
    WeightUpDown = ui.WeightUpDown;
    FlightContractionRatioEdit = ui.FlightContractionRatioEdit;
    DateTimePicker = ui.DateTimePicker;
    MaleRadioButton = ui.MaleRadioButton;
    FemaleRadioButton = ui.FemaleRadioButton;
    AddInfoMemo = ui.AddInfoMemo;
    OKBitBtn = ui.OKBitBtn;
    CancelBitBtn = ui.CancelBitBtn;

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    MailBitBtn->setIcon(EditorPictures::MailIcon());
    // The memo wraps its lines at its width.
    AddInfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HeightUpDown->SetRange(1, 250);
    HeightUpDown->SetAssociate(HeightEdit);
    HeightUpDown->SetPosition(175);
    InchUpDown->SetRange(0, 11);
    InchUpDown->SetAssociate(InchEdit);
    InchUpDown->SetPosition(11);
    WeightUpDown->SetRange(1, 999);
    WeightUpDown->SetAssociate(WeightEdit);
    WeightUpDown->SetPosition(70);
    DateTimePicker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    FillCountries();

    connect(OKBitBtn, &QPushButton::clicked, this, &TEditPersonForm::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditPersonForm::FillCountries() {
    CountryComboBox->clear();
    for (const std::string& name : controller_->GetCountries())
        CountryComboBox->addItem(Q(name));
    siUnits_ = controller_->SIUnits();
    if (siUnits_)
        ShowSIUnits();
    else
        ShowUSUnits();
}

void TEditPersonForm::ShowSIUnits() {
    InchEdit->hide();
    InchUpDown->hide();
    HeightLabel->setText(UnitLabel(10018, 10020));
    WeightLabel->setText(UnitLabel(10019, 10021));
}

void TEditPersonForm::ShowUSUnits() {
    InchEdit->show();
    InchUpDown->show();
    HeightLabel->setText(UnitLabel(10018, 10022));
    WeightLabel->setText(UnitLabel(10019, 10023));
}

void TEditPersonForm::SetPerson(const CKyvPerson& person) {
    FirstNameEdit->setText(Q(person.FirstName()));
    LastNameEdit->setText(Q(person.LastName()));
    AddressEdit->setText(Q(person.StreetAddress()));
    TownEdit->setText(Q(person.Town()));
    PostCodeEdit->setText(Q(person.PostCode()));
    PhoneEdit->setText(Q(person.Phone()));
    EmailEdit->setText(Q(person.EMail()));
    SubjectIDEdit->setText(Q(person.CustomID()));
    AddInfoMemo->setPlainText(Q(person.AdditionalInfo()));
    if (person.Sex() == "F")
        FemaleRadioButton->setChecked(true);
    else
        MaleRadioButton->setChecked(true);

    int year = 0, month = 0, day = 0;
    classlib::DecodeDate(person.DateOfBirth(), year, month, day);
    DateTimePicker->setDate(QDate(year, month, day));

    keptCountry_ = person.Country();
    CountryComboBox->setCurrentIndex(
        CountryComboBox->findText(Q(person.Country()), Qt::MatchFixedString));

    keptHeight_ = person.Height();
    keptWeight_ = person.Weight();
    if (siUnits_) {
        HeightUpDown->SetPosition(person.Height());
        WeightUpDown->SetPosition(person.Weight() / 1000);
    } else {
        int feet = 0, inches = 0;
        conversions_.CmToFeetInches(person.Height(), feet, inches);
        HeightUpDown->SetPosition(feet);
        InchUpDown->SetPosition(inches);
        WeightUpDown->SetPosition(
            static_cast<int>(std::floor(person.Weight() / classlib::GramsPerPound + 0.5)));
    }
    shownHeight_ = HeightUpDown->Position();
    shownInches_ = InchUpDown->Position();
    shownWeight_ = WeightUpDown->Position();

    keptBaseline_ = person.FlightContractionBaseline();
    FlightContractionRatioEdit->setText(BaselineText(keptBaseline_));
}

bool TEditPersonForm::HeightChanged() const {
    return HeightUpDown->Position() != shownHeight_ ||
           (!siUnits_ && InchUpDown->Position() != shownInches_);
}

bool TEditPersonForm::WeightChanged() const {
    return WeightUpDown->Position() != shownWeight_;
}

bool TEditPersonForm::GetPerson(CKyvPerson& person) const {
    person.SetFirstName(Trimmed(FirstNameEdit));
    person.SetLastName(Trimmed(LastNameEdit));
    person.SetStreetAddress(S(AddressEdit->text()));
    person.SetTown(S(TownEdit->text()));
    person.SetPostCode(S(PostCodeEdit->text()));
    person.SetPhone(S(PhoneEdit->text()));
    person.SetEMail(S(EmailEdit->text()));
    person.SetCustomID(S(SubjectIDEdit->text()));
    person.SetAdditionalInfo(S(AddInfoMemo->toPlainText()));
    person.SetSex(FemaleRadioButton->isChecked() ? "F" : "M");
    const QDate date = DateTimePicker->date();
    person.SetDateOfBirth(classlib::EncodeDate(date.year(), date.month(), date.day()));
    person.SetCountry(CountryComboBox->currentIndex() >= 0 ? S(CountryComboBox->currentText())
                                                           : keptCountry_);

    // Converting a value the user left alone would move it (whole kilograms, the rounding of
    // feet and inches), so only a changed up-down is converted back.
    if (!HeightChanged())
        person.SetHeight(keptHeight_);
    else if (siUnits_)
        person.SetHeight(HeightUpDown->Position());
    else
        person.SetHeight(
            conversions_.FeetInchesToCm(HeightUpDown->Position(), InchUpDown->Position()));
    if (!WeightChanged())
        person.SetWeight(keptWeight_);
    else if (siUnits_)
        person.SetWeight(WeightUpDown->Position() * 1000);
    else
        person.SetWeight(static_cast<int>(std::trunc(
                             (WeightUpDown->Position() * classlib::KgPerPound + 0.25) * 2)) *
                         500);

    // A text that is no number leaves the value as it was.
    person.SetFlightContractionBaseline(
        classlib::StrToFloatDef(S(FlightContractionRatioEdit->text()), keptBaseline_));
    return true;
}

void TEditPersonForm::OKBitBtnClick() {
    if (Trimmed(FirstNameEdit).empty() || Trimmed(LastNameEdit).empty()) {
        classlib::ShowMessage(classlib::LoadStr(10015));
        return;
    }
    const std::optional<double> baseline =
        classlib::StrToFloat(S(FlightContractionRatioEdit->text()));
    if (!baseline) {
        RefuseBaseline("The Flight Time / Contraction Time Baseline must be a number, for "
                       "example " +
                       S(BaselineText(0.63)) + ".");
        return;
    }
    // Every jump is shown as a share of the baseline: one of 0 or below makes them all wrong. A
    // person without one (0) keeps none when the entry is left as it was.
    if (*baseline <= 0 && !(*baseline == 0 && keptBaseline_ == 0)) {
        RefuseBaseline("The Flight Time / Contraction Time Baseline must be a number above 0, "
                       "for example " +
                       S(BaselineText(0.63)) + ".");
        return;
    }
    accept();
}

void TEditPersonForm::RefuseBaseline(const std::string& message) {
    classlib::ShowMessage(message);
    FlightContractionRatioEdit->setText(BaselineText(keptBaseline_));
    FlightContractionRatioEdit->setFocus();
}
