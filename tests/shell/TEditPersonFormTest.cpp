/*
 * Drives the person editor through its real widgets and checks what reaches the person and the
 * database. A test builds a CKyvEditPersonCtrl, hands WhenShown a callback that reads and fills
 * the form, then calls RunEditor, Add or Edit, during which the callback runs. RunEditor works on
 * a person in memory; the tests of Add and Edit give the controller a manager and reload to see
 * what was written. Settings such as the units or the decimal separator are made before the
 * controller is built, and answers to messages are queued before the editor runs.
 */
#include "EditorTestSupport.h"

#include "classlib/DateTime.h"
#include "classlib/StringTable.h"
#include "classlib/widgets/TUpDown.h"
#include "data/CKyvFlightContractionBaseline.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "shell/CKyvEditPersonCtrl.h"
#include "shell/TEditPersonForm.h"
#include "ui_TEditPersonForm.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <optional>

namespace {

using namespace editor_testing;

class TEditPersonFormTest : public DatabaseTest {};

// A person of the given height and weight, named so that OK is taken.
CKyvPerson Person(CKyvGroup& group, int height, int weight) {
    CKyvPerson person(&group);
    person.SetFirstName("Anna");
    person.SetLastName("Berg");
    person.SetHeight(height);
    person.SetWeight(weight);
    return person;
}

// One row of the unit table: what is stored, what the form shows for it, and what is stored after
// OK. Heights are stored in centimetres and weights in grams, so 70500 is 70.5 kg, while the form
// shows whole units.
struct UnitCase {
    const char* name;
    bool si;
    bool isNew;
    int height, weight; // stored before (ignored for a new person)
    // Runs after the shown texts have been read and before OK is clicked, so the three shown texts
    // do not reflect it.
    std::function<void(TEditPersonForm&)> action;
    const char* heightShown;
    const char* inchShown; // U.S. units only
    const char* weightShown;
    int heightStored, weightStored;
};

// The shown numbers are coarser than the stored ones, so a value the user leaves alone has to stay
// as stored instead of being converted back. 70500 g shows as 70 kg and would return as 70000; 200
// cm shows as 6' 7", which is 79 in or 200.66 cm, and would return as 201.
TEST_F(TEditPersonFormTest, UnitsStoredValuesAndActionsGiveTheShownTextsAndStoredValues) {
    const auto none = [](TEditPersonForm&) {};
    // Makes an action that clicks an up-down control once per step, upwards for a positive count.
    // The control is named by a pointer to member because no form exists yet when the table is
    // built.
    const auto up = [](classlib::TUpDown* Ui::TEditPersonForm::*upDown, int steps) {
        return [upDown, steps](TEditPersonForm& f) {
            for (int i = 0; i < std::abs(steps); ++i)
                (f.Widgets().*upDown)->Click(steps > 0 ? 1 : -1);
        };
    };
    // The rows in pounds expect the nearest half kilogram: 155 lb is 70.31 kg, stored as 70500 g,
    // and 154 lb is 69.85 kg, stored as 70000 g. Feet and inches go back to whole centimetres: 5'
    // 10" is 70 in or 177.8 cm, stored as 178. In SI units a step starts from the shown number, so
    // 70500 g, shown as 70, becomes 71000 and not 71500.
    const UnitCase cases[] = {
        {"new, SI", true, true, 0, 0, none, "175", nullptr, "70", 175, 70000},
        {"new, U.S.", false, true, 0, 0, none, "5", "9", "154", 175, 70000},
        {"70500 g unchanged", true, false, 180, 70500, none, "180", nullptr, "70", 180, 70500},
        {"set to 71 kg", true, false, 180, 70500, up(&Ui::TEditPersonForm::WeightUpDown, 1), "180",
         nullptr, "70", 180, 71000},
        {"154 lb to 155 lb", false, false, 180, 70000, up(&Ui::TEditPersonForm::WeightUpDown, 1),
         "5", "11", "154", 180, 70500},
        {"156 lb to 154 lb", false, false, 180, 71000, up(&Ui::TEditPersonForm::WeightUpDown, -2),
         "5", "11", "156", 180, 70000},
        {"178 cm shows 5' 10\"", false, false, 178, 70000, none, "5", "10", "154", 178, 70000},
        {"5' 11\" to 5' 10\"", false, false, 180, 70000, up(&Ui::TEditPersonForm::InchUpDown, -1),
         "5", "11", "154", 178, 70000},
        {"200 cm unchanged in U.S. units", false, false, 200, 90000, none, "6", "7", "198", 200,
         90000},
        {"height changed in SI", true, false, 180, 70000, up(&Ui::TEditPersonForm::HeightUpDown, 2),
         "180", nullptr, "70", 182, 70000},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The form names its units as soon as the controller is built, so this comes first.
        DBTools::CachedSIPreferred = c.si;
        CKyvGroup group;
        CKyvPerson person = Person(group, c.height, c.weight);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        // These stay empty if the callback does not run, and an empty optional equals no text, so
        // the comparisons then fail.
        std::optional<std::string> height, inches, weight;
        WhenShown(&f, [&] {
            height = f.Widgets().HeightEdit->text().toStdString();
            inches = f.Widgets().InchEdit->text().toStdString();
            weight = f.Widgets().WeightEdit->text().toStdString();
            EXPECT_EQ(f.Widgets().InchEdit->isVisibleTo(&f), !c.si);
            c.action(f);
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, c.isNew));
        EXPECT_EQ(height, c.heightShown);
        if (c.inchShown) {
            EXPECT_EQ(inches, c.inchShown);
        }
        EXPECT_EQ(weight, c.weightShown);
        EXPECT_EQ(person.Height(), c.heightStored);
        EXPECT_EQ(person.Weight(), c.weightStored);
    }
}

TEST_F(TEditPersonFormTest, TheLabelsNameTheUnits) {
    DBTools::CachedSIPreferred = true;
    CKyvEditPersonCtrl si;
    EXPECT_EQ(si.Form()->Widgets().HeightLabel->text(), "Height [cm]");
    EXPECT_EQ(si.Form()->Widgets().WeightLabel->text(), "Weight [kg]");
    DBTools::CachedSIPreferred = false;
    CKyvEditPersonCtrl us;
    EXPECT_EQ(us.Form()->Widgets().HeightLabel->text(), "Height [ft, in]");
    EXPECT_EQ(us.Form()->Widgets().WeightLabel->text(), "Weight [lb]");
}

// RunEditor with true puts the defaults into the person before the form shows. The country is the
// preferred one set here; the date, height and weight are fixed, and the first name stays empty.
TEST_F(TEditPersonFormTest, ANewPersonOpensWithTheDefaults) {
    DBTools::SetPreferredCountry("Sweden");
    CKyvGroup group;
    CKyvPerson person(&group);
    CKyvEditPersonCtrl ctrl;
    TEditPersonForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        EXPECT_EQ(f.Widgets().DateTimePicker->date(), QDate(1970, 1, 1));
        EXPECT_EQ(f.Widgets().CountryComboBox->currentText(), "Sweden");
        EXPECT_TRUE(f.Widgets().MaleRadioButton->isChecked());
        f.Widgets().CancelBitBtn->click();
    });
    EXPECT_FALSE(ctrl.RunEditor(person, true));
    // Cancelled: the person keeps what it had when shown, the defaults.
    EXPECT_EQ(person.Height(), 175);
    EXPECT_EQ(person.Weight(), 70000);
    EXPECT_EQ(person.DateOfBirth(), classlib::EncodeDate(1970, 1, 1));
    EXPECT_EQ(person.Country(), "Sweden");
    EXPECT_EQ(person.FirstName(), "");
}

// Whatever is stored, one of the two buttons is checked, and OK writes that choice back: an empty
// text or X opens as male and is rewritten as M.
TEST_F(TEditPersonFormTest, SexIsFemaleOnlyForF) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "M"}, {"M", "M"}, {"X", "M"}, {"F", "F"}};
    for (const auto& [stored, written] : cases) {
        SCOPED_TRACE(stored);
        CKyvGroup group;
        CKyvPerson person = Person(group, 180, 70000);
        person.SetSex(stored);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        // Before C++20 a structured binding cannot be captured by [&], so written is copied in by
        // name; the later loops over pairs do the same.
        WhenShown(&f, [&, written = written] {
            EXPECT_EQ(f.Widgets().FemaleRadioButton->isChecked(), std::string(written) == "F");
            EXPECT_EQ(f.Widgets().MaleRadioButton->isChecked(), std::string(written) == "M");
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, false));
        EXPECT_EQ(person.Sex(), written);
    }
}

// The form writes 0.63 with the separator set here, but on input it takes point and comma alike
// and drops blanks around the number, so " 0,7 " is stored as 0.7.
TEST_F(TEditPersonFormTest, TheBaselineShowsTheLocalesSeparatorAndReadsEither) {
    classlib::SetDecimalSeparator(",");
    const std::pair<const char*, double> typed[] = {
        {"0.63", 0.63}, {"0,63", 0.63}, {" 0,7 ", 0.7}, {"1,5", 1.5}};
    for (const auto& [text, stored] : typed) {
        SCOPED_TRACE(text);
        CKyvGroup group;
        CKyvPerson person = Person(group, 180, 70000);
        person.SetFlightContractionBaseline(0.63);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        WhenShown(&f, [&, text = text] {
            EXPECT_EQ(f.Widgets().FlightContractionRatioEdit->text(), "0,63");
            f.Widgets().FlightContractionRatioEdit->setText(text);
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, false));
        EXPECT_DOUBLE_EQ(person.FlightContractionBaseline(), stored);
    }
}

// A baseline that is no number, or not above 0, is refused with a message; the editor shows the
// value it had again and stays open, and the person keeps it.
TEST_F(TEditPersonFormTest, ABaselineThatIsNotAPositiveNumberIsRefused) {
    classlib::SetDecimalSeparator(",");
    // The example in both messages follows the separator set above, hence 0,63 and not 0.63.
    const std::string noNumber =
        "The Flight Time / Contraction Time Baseline must be a number, for example 0,63.";
    const std::string notPositive =
        "The Flight Time / Contraction Time Baseline must be a number above 0, for example 0,63.";
    // The text has to parse as a whole: 0,6x fails on its last letter and 1,2,3 on its second
    // separator. -0,5 and 0,00 do parse and are then refused for their value, with the other
    // message.
    const std::pair<const char*, std::string> cases[] = {
        {"abc", noNumber},  {"", noNumber},       {"  ", noNumber},
        {"0,6x", noNumber}, {"1,2,3", noNumber},  {"-0,5", notPositive},
        {"0", notPositive}, {"-12", notPositive}, {"0,00", notPositive},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        CKyvGroup group;
        CKyvPerson person = Person(group, 180, 70000);
        person.SetFlightContractionBaseline(0.63);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        bool stillOpen = false;
        QString shownAfter;
        Responder().Answer(classlib::MessageButton::Ok);
        WhenShown(
            &f,
            [&, text = text] {
                f.Widgets().FlightContractionRatioEdit->setText(text);
                f.Widgets().OKBitBtn->click();
                // click() returns only after the refusal has been handled, so this reads the text
                // the form has put back.
                shownAfter = f.Widgets().FlightContractionRatioEdit->text();
            },
            &stillOpen);
        EXPECT_FALSE(ctrl.RunEditor(person, false));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(shownAfter, "0,63");
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{message});
        EXPECT_DOUBLE_EQ(person.FlightContractionBaseline(), 0.63);
        // The responder outlives the round; without this the next round's list of texts would
        // still hold this message.
        Responder().Reset();
    }
}

// A person who has no baseline (0) is edited without being made to give one.
TEST_F(TEditPersonFormTest, APersonWithoutABaselineKeepsNone) {
    CKyvGroup group;
    CKyvPerson person = Person(group, 180, 70000);
    // A 0 typed over 0.63 is refused in the test above; this one is stored and left alone, so OK
    // takes it.
    person.SetFlightContractionBaseline(0);
    CKyvEditPersonCtrl ctrl;
    TEditPersonForm& f = *ctrl.Form();
    WhenShown(&f, [&] { f.Widgets().OKBitBtn->click(); });
    ASSERT_TRUE(ctrl.RunEditor(person, false));
    EXPECT_EQ(person.FlightContractionBaseline(), 0);
    EXPECT_TRUE(Responder().Shown().empty());
}

// Spaces and tabs are cut at the ends only; the space inside "Anna Maria" stays.
TEST_F(TEditPersonFormTest, TheNamesAreStoredWithoutTheBlanksAroundThem) {
    CKyvGroup group;
    CKyvPerson person = Person(group, 180, 70000);
    CKyvEditPersonCtrl ctrl;
    TEditPersonForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        f.Widgets().FirstNameEdit->setText(" Anna Maria  ");
        f.Widgets().LastNameEdit->setText("\tBerg ");
        f.Widgets().OKBitBtn->click();
    });
    ASSERT_TRUE(ctrl.RunEditor(person, false));
    EXPECT_EQ(person.FirstName(), "Anna Maria");
    EXPECT_EQ(person.LastName(), "Berg");
}

// One name is blanked at a time while the other stays valid, so either alone is enough for the
// refusal. The pointer to member picks the field to blank.
TEST_F(TEditPersonFormTest, ABlankNameKeepsTheEditorOpen) {
    // Blanks alone are no name either.
    for (const auto& [blank, typed] : {std::pair{&Ui::TEditPersonForm::LastNameEdit, ""},
                                       std::pair{&Ui::TEditPersonForm::FirstNameEdit, ""},
                                       std::pair{&Ui::TEditPersonForm::LastNameEdit, "   "},
                                       std::pair{&Ui::TEditPersonForm::FirstNameEdit, " \t"}}) {
        CKyvGroup group;
        CKyvPerson person = Person(group, 180, 70000);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        bool stillOpen = false;
        Responder().Answer(classlib::MessageButton::Ok);
        WhenShown(
            &f,
            [&, blank = blank, typed = typed] {
                (f.Widgets().*blank)->setText(typed);
                f.Widgets().OKBitBtn->click();
            },
            &stillOpen);
        EXPECT_FALSE(ctrl.RunEditor(person, false));
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(Responder().Shown().size(), 1u);
        EXPECT_EQ(Responder().Shown().back().text, classlib::LoadStr(10015));
        EXPECT_EQ(Responder().Shown().back().text, "Please enter both first and last name.");
        EXPECT_EQ(person.LastName(), "Berg");
        Responder().Reset();
    }
}

// Without an entry for Atlantis the combo box stands at index -1. OK then has to leave the stored
// country alone; only a real choice replaces it.
TEST_F(TEditPersonFormTest, ACountryTheListDoesNotHoldIsKeptUnlessOneIsPicked) {
    for (const bool pick : {false, true}) {
        CKyvGroup group;
        CKyvPerson person = Person(group, 180, 70000);
        person.SetCountry("Atlantis");
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        WhenShown(&f, [&] {
            EXPECT_EQ(f.Widgets().CountryComboBox->currentIndex(), -1);
            if (pick)
                f.Widgets().CountryComboBox->setCurrentIndex(
                    f.Widgets().CountryComboBox->findText("Norway"));
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, false));
        EXPECT_EQ(person.Country(), pick ? "Norway" : "Atlantis");
    }
    // A listed country is found whatever its letter case.
    CKyvGroup group;
    CKyvPerson person = Person(group, 180, 70000);
    // The capitals still select the entry, and OK writes back the spelling of the list, not the
    // stored one.
    person.SetCountry("NORWAY");
    CKyvEditPersonCtrl ctrl;
    WhenShown(ctrl.Form(), [&] { ctrl.Form()->Widgets().OKBitBtn->click(); });
    ASSERT_TRUE(ctrl.RunEditor(person, false));
    EXPECT_EQ(person.Country(), "Norway");
}

// Add runs the editor on a new person, stores it in the group and returns the stored one with its
// ID. Height and weight are not typed here, so the defaults of 175 cm and 70000 g are stored.
TEST_F(TEditPersonFormTest, AddStoresTheNewPersonWithItsBaseline) {
    CKyvGroup newGroup;
    newGroup.SetName("Sprinters");
    CKyvGroup* group = manager->AddGroup(newGroup);
    ASSERT_NE(group, nullptr);
    classlib::SetDecimalSeparator(",");
    CKyvEditPersonCtrl ctrl(manager.get());
    TEditPersonForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        f.Widgets().FirstNameEdit->setText("Anna");
        f.Widgets().LastNameEdit->setText("Berg");
        f.Widgets().FlightContractionRatioEdit->setText("0,71");
        f.Widgets().OKBitBtn->click();
    });
    CKyvPerson* stored = ctrl.Add(*group);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Group(), group);
    EXPECT_EQ(stored->LastName(), "Berg");
    EXPECT_EQ(stored->Weight(), 70000);
    EXPECT_GT(stored->ID(), 0);
    // The baseline can also be read as a record of its own: SetPerson says whose it is, and
    // GetBaseline fills in the ratio.
    CKyvFlightContractionBaseline baseline;
    baseline.SetPerson(stored);
    ASSERT_TRUE(manager->GetBaseline(baseline));
    EXPECT_DOUBLE_EQ(baseline.Ratio(), 0.71);

    // What was written comes back from the file.
    ASSERT_TRUE(manager->Reload());
    ASSERT_TRUE(manager->ReloadTests());
    // Group and person are fetched anew from the manager, so the values checked are those read
    // back, not those still in memory.
    CKyvGroup* reloaded = manager->FirstGroup();
    ASSERT_NE(reloaded, nullptr);
    CKyvPerson* person = reloaded->FirstPerson();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->FirstName(), "Anna");
    EXPECT_EQ(person->Height(), 175);
    EXPECT_DOUBLE_EQ(person->FlightContractionBaseline(), 0.71);
}

// In SI units 70500 g shows as 70, so finding 70500 again at the end means that changing the name
// did not rewrite the weight from its text.
TEST_F(TEditPersonFormTest, EditWritesTheChangesAndCancelLeavesThePerson) {
    CKyvGroup newGroup;
    newGroup.SetName("Sprinters");
    CKyvGroup* group = manager->AddGroup(newGroup);
    CKyvPerson draft = Person(*group, 180, 70500);
    CKyvPerson* person = manager->AddPerson(draft);
    ASSERT_NE(person, nullptr);
    {
        CKyvEditPersonCtrl ctrl(manager.get());
        WhenShown(ctrl.Form(), [&] {
            ctrl.Form()->Widgets().LastNameEdit->setText("Lind");
            ctrl.Form()->Widgets().CancelBitBtn->click();
        });
        EXPECT_FALSE(ctrl.Edit(*person));
        EXPECT_EQ(person->LastName(), "Berg");
    }
    {
        CKyvEditPersonCtrl ctrl(manager.get());
        WhenShown(ctrl.Form(), [&] {
            ctrl.Form()->Widgets().LastNameEdit->setText("Lind");
            ctrl.Form()->Widgets().OKBitBtn->click();
        });
        EXPECT_TRUE(ctrl.Edit(*person));
        EXPECT_EQ(person->LastName(), "Lind");
    }
    ASSERT_TRUE(manager->Reload());
    CKyvPerson* reloaded = manager->FirstGroup()->FirstPerson();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->LastName(), "Lind");
    EXPECT_EQ(reloaded->Weight(), 70500);
}

// Each station holds its own copy of the person. Edit meets a record changed since this station
// read it, so it returns false without writing, names the person and the values now stored, and
// brings the person in memory up to date.
TEST_F(TEditPersonFormTest, OKOnAPersonAnotherStationChangedMeanwhileWritesNothingAndTellsSo) {
    CKyvGroup newGroup;
    newGroup.SetName("Sprinters");
    CKyvGroup* group = manager->AddGroup(newGroup);
    CKyvPerson draft = Person(*group, 180, 70500);
    CKyvPerson* person = manager->AddPerson(draft);
    ASSERT_NE(person, nullptr);
    {
        auto other = OtherStation();
        CKyvPerson changed = *other->FirstGroup()->FirstPerson();
        changed.SetTown("Maribor");
        changed.SetWeight(82000);
        ASSERT_TRUE(other->UpdatePerson(changed));
    }
    // This station's editor was open on the person as read before; OK without a change.
    CKyvEditPersonCtrl ctrl(manager.get());
    WhenShown(ctrl.Form(), [&] { ctrl.Form()->Widgets().OKBitBtn->click(); });
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(ctrl.Edit(*person));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    const std::string told = Responder().Shown()[0].text;
    EXPECT_NE(told.find("Person 'Anna Berg'"), std::string::npos) << told;
    EXPECT_NE(told.find("changed by another program"), std::string::npos) << told;
    EXPECT_NE(told.find("Town: Maribor"), std::string::npos) << told;
    EXPECT_NE(told.find("Weight: 82 kg"), std::string::npos) << told;
    // The person shows what is stored, and the weight the test windows start from is the other
    // station's.
    EXPECT_EQ(person->Town(), "Maribor");
    EXPECT_EQ(person->Weight(), 82000);
    // Had OK overwritten the other station's record, 70500 g would come back here.
    ASSERT_TRUE(manager->Reload());
    EXPECT_EQ(manager->FirstGroup()->FirstPerson()->Weight(), 82000);
    EXPECT_EQ(manager->FirstGroup()->FirstPerson()->Town(), "Maribor");
}

} // namespace
