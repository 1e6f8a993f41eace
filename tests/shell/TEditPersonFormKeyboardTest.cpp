#include "EditorTestSupport.h"

#include "classlib/DateTime.h"
#include "classlib/widgets/TUpDown.h"
#include "data/CKyvGroup.h"
#include "data/CKyvPerson.h"
#include "data/DBTools.h"
#include "shell/CKyvEditPersonCtrl.h"
#include "shell/TEditPersonForm.h"
#include "ui_TEditPersonForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

using namespace editor_testing;

// The person editor in the German locale and in metric units, as a German-speaking user has
// it; the locale and the units are put back afterwards.
class TEditPersonFormKeyboardTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DBTools::CachedSIPreferred = true;
    }
    void TearDown() override {
        DBTools::CachedSIPreferred = keptUnits_;
        QLocale::setDefault(kept_);
        DatabaseTest::TearDown();
    }

private:
    QLocale kept_;
    bool keptUnits_ = DBTools::CachedSIPreferred;
};

CKyvPerson Person(CKyvGroup& group) {
    CKyvPerson person(&group);
    person.SetFirstName("Anna");
    person.SetLastName("Berg");
    person.SetHeight(170);
    person.SetWeight(60000);
    person.SetDateOfBirth(classlib::EncodeDate(1970, 1, 1));
    return person;
}

// Tabs into the birth date as a keyboard user does, and types the keys.
void TypeBirthDate(TEditPersonForm& f, const QString& keys) {
    f.activateWindow();
    QApplication::processEvents();
    f.Widgets().DateTimePicker->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.Widgets().DateTimePicker, keys);
}

TEST_F(TEditPersonFormKeyboardTest, ABirthDateTypedInTheLocalesFormIsTheDateStored) {
    const std::pair<const char*, QDate> cases[] = {
        {"17.03.1980", QDate(1980, 3, 17)}, {"05.11.1929", QDate(1929, 11, 5)},
        {"1.2.2001", QDate(2001, 2, 1)},    {"31.12.1999", QDate(1999, 12, 31)},
        {"17031980", QDate(1980, 3, 17)},
    };
    for (const auto& [keys, date] : cases) {
        SCOPED_TRACE(keys);
        CKyvGroup group;
        CKyvPerson person = Person(group);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        QString shown;
        WhenShown(&f, [&, keys = keys] {
            TypeBirthDate(f, keys);
            shown = f.Widgets().DateTimePicker->text();
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, false));
        EXPECT_EQ(shown, date.toString("dd.MM.yyyy"));
        int year = 0, month = 0, day = 0;
        classlib::DecodeDate(person.DateOfBirth(), year, month, day);
        EXPECT_EQ(QDate(year, month, day), date);
        EXPECT_TRUE(Responder().Shown().empty());
    }
}

// A birth date the field cannot take is named when OK is pressed; the editor stays open and the
// person keeps the date it had. A day the month does not have, which the field moves to the
// month's last day, is named once: OK again takes the date the field shows.
TEST_F(TEditPersonFormKeyboardTest, ABirthDateThatIsNoDateIsRefusedAtOK) {
    struct Case {
        const char* keys;
        const char* message;
    };
    const Case cases[] = {
        {"17.03.19", "The Birth Date \"17.03.19\" is no date. Please type it as 17.03.1980, "
                     "with the year in four digits."},
        {"31.02.1980", "The month of the Birth Date has no day 31; the field shows 28.02.1980. "
                       "Please check the date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CKyvGroup group;
        CKyvPerson person = Person(group);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        bool stillOpen = false;
        bool focused = false;
        Responder().Answer(classlib::MessageButton::Ok);
        WhenShown(
            &f,
            [&] {
                TypeBirthDate(f, c.keys);
                // With the mouse: the field loses the focus first.
                QTest::mouseClick(f.Widgets().OKBitBtn, Qt::LeftButton);
                focused = f.Widgets().DateTimePicker->hasFocus();
            },
            &stillOpen);
        EXPECT_FALSE(ctrl.RunEditor(person, false));
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(focused);
        EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(person.DateOfBirth(), classlib::EncodeDate(1970, 1, 1));
        Responder().Reset();
    }
    // Told once, the shown day is taken.
    CKyvGroup group;
    CKyvPerson person = Person(group);
    CKyvEditPersonCtrl ctrl;
    TEditPersonForm& f = *ctrl.Form();
    Responder().Answer(classlib::MessageButton::Ok);
    WhenShown(&f, [&] {
        TypeBirthDate(f, "31.02.1980");
        f.Widgets().OKBitBtn->click();
        f.Widgets().OKBitBtn->click();
    });
    EXPECT_TRUE(ctrl.RunEditor(person, false));
    EXPECT_EQ(person.DateOfBirth(), classlib::EncodeDate(1980, 2, 28));
}

// F4 and Alt+Down open the calendar, as they open a drop-down list; a date picked there with the
// keys is the date stored.
TEST_F(TEditPersonFormKeyboardTest, TheCalendarOpensFromTheKeyboard) {
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
        CKyvGroup group;
        CKyvPerson person = Person(group);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        bool opened = false;
        WhenShown(&f, [&, key = key, modifiers = modifiers] {
            f.activateWindow();
            QApplication::processEvents();
            f.Widgets().DateTimePicker->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f.Widgets().DateTimePicker, key, modifiers);
            QCalendarWidget* calendar = f.Widgets().DateTimePicker->calendarWidget();
            opened = calendar && calendar->isVisible();
            if (opened) {
                // The keys go where the focus is, into the calendar's days.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, false));
        EXPECT_TRUE(opened);
        EXPECT_EQ(person.DateOfBirth(), classlib::EncodeDate(1970, 1, 2));
    }
}

// Height and weight change only by steps, but the keyboard reaches them: Up and Down in their
// field step by one, Page Up and Page Down by ten, within the range.
TEST_F(TEditPersonFormKeyboardTest, UpAndDownInTheHeightAndWeightFieldsStepTheirValues) {
    struct Case {
        const char* name;
        QLineEdit* Ui::TEditPersonForm::*edit;
        std::vector<Qt::Key> keys;
        int height, weight; // stored
    };
    const Case cases[] = {
        {"height up", &Ui::TEditPersonForm::HeightEdit, {Qt::Key_Up, Qt::Key_Up}, 172, 60000},
        {"height page down",
         &Ui::TEditPersonForm::HeightEdit,
         {Qt::Key_PageDown, Qt::Key_Down},
         159,
         60000},
        {"weight down", &Ui::TEditPersonForm::WeightEdit, {Qt::Key_Down}, 170, 59000},
        {"weight page up",
         &Ui::TEditPersonForm::WeightEdit,
         {Qt::Key_PageUp, Qt::Key_Up},
         170,
         71000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKyvGroup group;
        CKyvPerson person = Person(group);
        CKyvEditPersonCtrl ctrl;
        TEditPersonForm& f = *ctrl.Form();
        WhenShown(&f, [&] {
            QLineEdit* edit = f.Widgets().*c.edit;
            edit->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(f.focusWidget(), edit);
            for (Qt::Key key : c.keys)
                QTest::keyClick(edit, key);
            f.Widgets().OKBitBtn->click();
        });
        ASSERT_TRUE(ctrl.RunEditor(person, false));
        EXPECT_EQ(person.Height(), c.height);
        EXPECT_EQ(person.Weight(), c.weight);
    }
}

TEST_F(TEditPersonFormKeyboardTest, TheStepsStopAtTheEndsOfTheRange) {
    CKyvGroup group;
    CKyvPerson person = Person(group);
    person.SetHeight(245);
    person.SetWeight(3000);
    CKyvEditPersonCtrl ctrl;
    TEditPersonForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        QTest::keyClick(f.Widgets().HeightEdit, Qt::Key_PageUp);
        QTest::keyClick(f.Widgets().WeightEdit, Qt::Key_PageDown);
        EXPECT_EQ(f.Widgets().HeightEdit->text(), "250");
        EXPECT_EQ(f.Widgets().WeightEdit->text(), "1");
        f.Widgets().OKBitBtn->click();
    });
    ASSERT_TRUE(ctrl.RunEditor(person, false));
    EXPECT_EQ(person.Height(), 250);
    EXPECT_EQ(person.Weight(), 1000);
}

// Tab leads out of the additional information as out of every other field.
TEST_F(TEditPersonFormKeyboardTest, TabLeadsOutOfTheAdditionalInformation) {
    CKyvGroup group;
    CKyvPerson person = Person(group);
    CKyvEditPersonCtrl ctrl;
    TEditPersonForm& f = *ctrl.Form();
    WhenShown(&f, [&] {
        f.Widgets().AddInfoMemo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f.Widgets().AddInfoMemo, "Knee");
        QTest::keyClick(f.Widgets().AddInfoMemo, Qt::Key_Tab);
        EXPECT_NE(f.focusWidget(), f.Widgets().AddInfoMemo);
        f.Widgets().OKBitBtn->click();
    });
    ASSERT_TRUE(ctrl.RunEditor(person, false));
    EXPECT_EQ(person.AdditionalInfo(), "Knee");
}

} // namespace
