#include "shell/TEditPersonForm.h"

#include "classlib/QtText.h"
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

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using classlib::Q;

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

// The locale's short date form with the year in four digits: a birth date is typed with its
// century, and a two-digit year would put 1929 into 2029.
QString BirthDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression("y+"), "yyyy");
    return format;
}

bool IsDigitKey(const QKeyEvent* key) {
    return key->text().size() == 1 && key->text()[0].isDigit();
}

// The keys of the birth date field that the date edit does not handle as a user expects:
// - a separator typed right after a section the field left by itself once it was full
//   (the day "17" moves on to the month) stays in the month, instead of moving on again;
// - F4 and Alt+Down open the calendar, as they open a drop-down list;
// - a text that is no date is kept when the field is left, instead of being set back to the
//   date it had without a word; Enter then presses OK, which names the field.
class BirthDateKeys : public QObject {
public:
    BirthDateKeys(QDateEdit* edit, QPushButton* okButton) : edit_(edit), okButton_(okButton) {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_)
            return false;
        if (event->type() == QEvent::FocusOut && !edit_->hasAcceptableInput()) {
            // The inner edit still learns that it lost the focus (its cursor stops blinking).
            if (auto* line = edit_->findChild<QLineEdit*>())
                QApplication::sendEvent(line, event);
            edit_->update();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool wasDigit = lastWasDigit_;
        const int sectionOfDigit = sectionOfDigit_;
        lastWasDigit_ = IsDigitKey(key);
        sectionOfDigit_ = edit_->currentSectionIndex();
        if (lastWasDigit_ && edit_->currentSection() == QDateTimeEdit::DaySection)
            typedDay_ = (wasDigit && sectionOfDigit == sectionOfDigit_ ? typedDay_ : QString()) +
                        key->text();
        if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) ||
            (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            OpenCalendar();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !edit_->hasAcceptableInput()) {
            okButton_->click();
            return true;
        }
        const bool separator = key->text().size() == 1 && !key->text()[0].isLetterOrNumber() &&
                               edit_->displayFormat().contains(key->text());
        return separator && wasDigit && edit_->currentSectionIndex() != sectionOfDigit;
    }

    // True when the field shows another day than the one typed: the date edit moves a day the
    // month does not have (31.02.) to the month's last day by itself.
    bool DayChanged() const {
        return !typedDay_.isEmpty() &&
               typedDay_.toInt() != edit_->sectionText(QDateTimeEdit::DaySection).toInt();
    }
    const QString& TypedDay() const { return typedDay_; }
    // The user has been told of the day shown.
    void DayShown() { typedDay_.clear(); }

private:
    // Opens the calendar as a click on the field's arrow does, so that it shows the field's
    // date where the mouse would have put it.
    void OpenCalendar() {
        QStyleOptionComboBox option;
        option.initFrom(edit_);
        option.editable = true;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        const QPoint arrow =
            edit_->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit_)
                .center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, edit_->mapToGlobal(arrow),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit_, &press);
        if (QCalendarWidget* calendar = edit_->calendarWidget())
            calendar->setFocus(Qt::PopupFocusReason);
    }

    QDateEdit* edit_;
    QPushButton* okButton_;
    bool lastWasDigit_ = false;
    int sectionOfDigit_ = -1;
    QString typedDay_; // the digits last typed into the day
};

} // namespace

TEditPersonForm::~TEditPersonForm() = default;

TEditPersonForm::TEditPersonForm(CKyvEditPersonCtrl* controller, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TEditPersonForm>()), controller_(controller) {
    ui_->setupUi(this);

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui_->MailBitBtn->setIcon(EditorPictures::MailIcon());
    // The memo wraps its lines at its width.
    ui_->AddInfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->HeightUpDown->SetRange(1, 250);
    ui_->HeightUpDown->SetAssociate(ui_->HeightEdit);
    ui_->HeightUpDown->SetPosition(175);
    ui_->InchUpDown->SetRange(0, 11);
    ui_->InchUpDown->SetAssociate(ui_->InchEdit);
    ui_->InchUpDown->SetPosition(11);
    ui_->WeightUpDown->SetRange(1, 999);
    ui_->WeightUpDown->SetAssociate(ui_->WeightEdit);
    ui_->WeightUpDown->SetPosition(70);
    ui_->DateTimePicker->setDisplayFormat(BirthDateFormat());
    // Owned by the form, not by the field: it goes before the field, whose last focus change it
    // must not see half destroyed.
    birthDateKeys_ = std::make_unique<BirthDateKeys>(ui_->DateTimePicker, ui_->OKBitBtn);
    FillCountries();

    connect(ui_->OKBitBtn, &QPushButton::clicked, this, &TEditPersonForm::OKBitBtnClick);
    connect(ui_->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditPersonForm::FillCountries() {
    ui_->CountryComboBox->clear();
    for (const std::string& name : controller_->GetCountries())
        ui_->CountryComboBox->addItem(Q(name));
    siUnits_ = controller_->SIUnits();
    if (siUnits_)
        ShowSIUnits();
    else
        ShowUSUnits();
}

void TEditPersonForm::ShowSIUnits() {
    ui_->InchEdit->hide();
    ui_->InchUpDown->hide();
    ui_->HeightLabel->setText(UnitLabel(10018, 10020));
    ui_->WeightLabel->setText(UnitLabel(10019, 10021));
}

void TEditPersonForm::ShowUSUnits() {
    ui_->InchEdit->show();
    ui_->InchUpDown->show();
    ui_->HeightLabel->setText(UnitLabel(10018, 10022));
    ui_->WeightLabel->setText(UnitLabel(10019, 10023));
}

void TEditPersonForm::SetPerson(const CKyvPerson& person) {
    ui_->FirstNameEdit->setText(Q(person.FirstName()));
    ui_->LastNameEdit->setText(Q(person.LastName()));
    ui_->AddressEdit->setText(Q(person.StreetAddress()));
    ui_->TownEdit->setText(Q(person.Town()));
    ui_->PostCodeEdit->setText(Q(person.PostCode()));
    ui_->PhoneEdit->setText(Q(person.Phone()));
    ui_->EmailEdit->setText(Q(person.EMail()));
    ui_->SubjectIDEdit->setText(Q(person.CustomID()));
    ui_->AddInfoMemo->setPlainText(Q(person.AdditionalInfo()));
    if (person.Sex() == "F")
        ui_->FemaleRadioButton->setChecked(true);
    else
        ui_->MaleRadioButton->setChecked(true);

    int year = 0, month = 0, day = 0;
    classlib::DecodeDate(person.DateOfBirth(), year, month, day);
    ui_->DateTimePicker->setDate(QDate(year, month, day));

    keptCountry_ = person.Country();
    ui_->CountryComboBox->setCurrentIndex(
        ui_->CountryComboBox->findText(Q(person.Country()), Qt::MatchFixedString));

    keptHeight_ = person.Height();
    keptWeight_ = person.Weight();
    if (siUnits_) {
        ui_->HeightUpDown->SetPosition(person.Height());
        ui_->WeightUpDown->SetPosition(person.Weight() / 1000);
    } else {
        int feet = 0, inches = 0;
        conversions_.CmToFeetInches(person.Height(), feet, inches);
        ui_->HeightUpDown->SetPosition(feet);
        ui_->InchUpDown->SetPosition(inches);
        ui_->WeightUpDown->SetPosition(
            static_cast<int>(std::floor(person.Weight() / classlib::GramsPerPound + 0.5)));
    }
    shownHeight_ = ui_->HeightUpDown->Position();
    shownInches_ = ui_->InchUpDown->Position();
    shownWeight_ = ui_->WeightUpDown->Position();

    keptBaseline_ = person.FlightContractionBaseline();
    ui_->FlightContractionRatioEdit->setText(BaselineText(keptBaseline_));
}

bool TEditPersonForm::HeightChanged() const {
    return ui_->HeightUpDown->Position() != shownHeight_ ||
           (!siUnits_ && ui_->InchUpDown->Position() != shownInches_);
}

bool TEditPersonForm::WeightChanged() const {
    return ui_->WeightUpDown->Position() != shownWeight_;
}

bool TEditPersonForm::GetPerson(CKyvPerson& person) const {
    person.SetFirstName(Trimmed(ui_->FirstNameEdit));
    person.SetLastName(Trimmed(ui_->LastNameEdit));
    person.SetStreetAddress(S(ui_->AddressEdit->text()));
    person.SetTown(S(ui_->TownEdit->text()));
    person.SetPostCode(S(ui_->PostCodeEdit->text()));
    person.SetPhone(S(ui_->PhoneEdit->text()));
    person.SetEMail(S(ui_->EmailEdit->text()));
    person.SetCustomID(S(ui_->SubjectIDEdit->text()));
    person.SetAdditionalInfo(S(ui_->AddInfoMemo->toPlainText()));
    person.SetSex(ui_->FemaleRadioButton->isChecked() ? "F" : "M");
    const QDate date = ui_->DateTimePicker->date();
    person.SetDateOfBirth(classlib::EncodeDate(date.year(), date.month(), date.day()));
    person.SetCountry(ui_->CountryComboBox->currentIndex() >= 0
                          ? S(ui_->CountryComboBox->currentText())
                          : keptCountry_);

    // Converting a value the user left alone would move it (whole kilograms, the rounding of
    // feet and inches), so only a changed up-down is converted back.
    if (!HeightChanged())
        person.SetHeight(keptHeight_);
    else if (siUnits_)
        person.SetHeight(ui_->HeightUpDown->Position());
    else
        person.SetHeight(conversions_.FeetInchesToCm(ui_->HeightUpDown->Position(),
                                                     ui_->InchUpDown->Position()));
    if (!WeightChanged())
        person.SetWeight(keptWeight_);
    else if (siUnits_)
        person.SetWeight(ui_->WeightUpDown->Position() * 1000);
    else
        person.SetWeight(static_cast<int>(std::trunc(
                             (ui_->WeightUpDown->Position() * classlib::KgPerPound + 0.25) * 2)) *
                         500);

    // A text that is no number leaves the value as it was.
    person.SetFlightContractionBaseline(
        classlib::StrToFloatDef(S(ui_->FlightContractionRatioEdit->text()), keptBaseline_));
    return true;
}

void TEditPersonForm::OKBitBtnClick() {
    if (Trimmed(ui_->FirstNameEdit).empty() || Trimmed(ui_->LastNameEdit).empty()) {
        classlib::ShowMessage(classlib::LoadStr(10015));
        return;
    }
    if (!ui_->DateTimePicker->hasAcceptableInput()) {
        classlib::ShowMessage("The Birth Date \"" + S(ui_->DateTimePicker->text().trimmed()) +
                              "\" is no date. Please type it as " +
                              S(QLocale().toString(QDate(1980, 3, 17), BirthDateFormat())) +
                              ", with the year in four digits.");
        ui_->DateTimePicker->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto* birthDate = static_cast<BirthDateKeys*>(birthDateKeys_.get());
    if (birthDate->DayChanged()) {
        classlib::ShowMessage("The month of the Birth Date has no day " + S(birthDate->TypedDay()) +
                              "; the field shows " + S(ui_->DateTimePicker->text()) +
                              ". Please check the date.");
        birthDate->DayShown();
        ui_->DateTimePicker->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<double> baseline =
        classlib::StrToFloat(S(ui_->FlightContractionRatioEdit->text()));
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
    ui_->FlightContractionRatioEdit->setText(BaselineText(keptBaseline_));
    ui_->FlightContractionRatioEdit->setFocus();
}
