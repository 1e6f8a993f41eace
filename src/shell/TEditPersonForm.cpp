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
    DateTimePicker->setDisplayFormat(BirthDateFormat());
    // Owned by the form, not by the field: it goes before the field, whose last focus change it
    // must not see half destroyed.
    birthDateKeys_ = std::make_unique<BirthDateKeys>(DateTimePicker, OKBitBtn);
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
    if (!DateTimePicker->hasAcceptableInput()) {
        classlib::ShowMessage("The Birth Date \"" + S(DateTimePicker->text().trimmed()) +
                              "\" is no date. Please type it as " +
                              S(QLocale().toString(QDate(1980, 3, 17), BirthDateFormat())) +
                              ", with the year in four digits.");
        DateTimePicker->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto* birthDate = static_cast<BirthDateKeys*>(birthDateKeys_.get());
    if (birthDate->DayChanged()) {
        classlib::ShowMessage("The month of the Birth Date has no day " + S(birthDate->TypedDay()) +
                              "; the field shows " + S(DateTimePicker->text()) +
                              ". Please check the date.");
        birthDate->DayShown();
        DateTimePicker->setFocus(Qt::OtherFocusReason);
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
