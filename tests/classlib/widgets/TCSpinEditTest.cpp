/*
 * Checks two number fields: a spin edit that keeps the typed text apart from the number read from
 * it, and an up-down pair of buttons that writes its position into an associated line edit. The
 * spin edit clamps when it is read, set or stepped, but leaves typed text alone until the focus
 * moves away. The tests drive the inner line edit, the arrows and the focus, then compare text,
 * value and signal counts.
 */
#include "classlib/widgets/TCSpinEdit.h"
#include "classlib/widgets/TUpDown.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using classlib::TCSpinEdit;
using classlib::TUpDown;

struct ValueCase {
    const char* text;
    int value; // read with the range 10 ... 500
};

TEST(TCSpinEdit, ValueIsTheTypedNumberClampedWhenRead) {
    // Numbers outside the range go to the nearer bound: 9 gives 10 and 501 gives 500. Text that is
    // no number gives the minimum, and so does 99999999999: it does not fit an int, so it is not
    // clamped to 500.
    const ValueCase cases[] = {
        {"42", 42}, {"10", 10},  {"500", 500}, {"9", 10},   {"501", 500},        {"-5", 10},
        {"", 10},   {"abc", 10}, {"12a", 10},  {" 77", 77}, {"99999999999", 10},
    };
    TCSpinEdit edit;
    edit.SetRange(10, 500);
    for (const ValueCase& c : cases) {
        edit.SetText(c.text);
        EXPECT_EQ(edit.Value(), c.value) << c.text;
        // Reading clamps nothing in the text.
        EXPECT_EQ(edit.Text(), c.text);
    }
}

TEST(TCSpinEdit, EqualMinimumAndMaximumMeanNoRange) {
    TCSpinEdit edit;
    // With equal bounds nothing is clamped; otherwise -123456 would read as 0.
    edit.SetRange(0, 0);
    edit.SetText("-123456");
    EXPECT_EQ(edit.Value(), -123456);
}

TEST(TCSpinEdit, EveryTextChangeRaisesChangeAndSettingClamps) {
    TCSpinEdit edit;
    edit.SetRange(2, 100);
    QSignalSpy changes(&edit, &TCSpinEdit::Change);
    edit.SetValue(1000);
    EXPECT_EQ(edit.Text(), "100");
    EXPECT_EQ(changes.count(), 1);
    edit.SetValue(100); // same text: no change
    EXPECT_EQ(changes.count(), 1);
    // Writes to the inner line edit directly, as typing would, past SetText and SetValue; the
    // signal has to come all the same.
    edit.findChild<QLineEdit*>()->setText("7");
    EXPECT_EQ(changes.count(), 2);
    edit.SetText("x");
    EXPECT_EQ(changes.count(), 3);
}

TEST(TCSpinEdit, ArrowsStepByTheIncrementWithinTheRange) {
    TCSpinEdit edit;
    edit.SetRange(0, 10000);
    edit.SetIncrement(10);
    edit.SetValue(500);
    edit.stepBy(1);
    EXPECT_EQ(edit.Value(), 510);
    edit.stepBy(-2);
    EXPECT_EQ(edit.Value(), 490);
    // 9995 + 10 would be 10005, so the step stops at 10000; below, 5 - 10 stops at 0.
    edit.SetValue(9995);
    edit.stepBy(1);
    EXPECT_EQ(edit.Text(), "10000");
    edit.SetValue(5);
    edit.stepBy(-1);
    EXPECT_EQ(edit.Text(), "0");
}

// Leaving the field never puts another number in place of what was typed: a number outside the
// range and a text that is none stay for the owner to refuse; a number in the range is written
// in plain digits, also one typed with the locale's group separators.
TEST(TCSpinEdit, LeavingTheFieldKeepsWhatItCannotTakeAndWritesANumberPlainly) {
    // The default locale is shared by the whole process, so the current one is held here and put
    // back at the end.
    const QLocale kept;
    // In German the point groups digits and the comma marks decimals: "2.500" is 2500, while "1,5"
    // is no whole number and stays as typed.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QWidget window;
    auto* edit = new TCSpinEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    edit->SetRange(1, 5000);
    window.show();
    // Focus only moves between widgets of an active window, so the window must be up before the
    // loop relies on setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    struct Case {
        const char* typed;
        const char* left;
        bool inRange;
    };
    const Case cases[] = {{"7500", "7500", false}, {"abc", "abc", false},   {"0", "0", false},
                          {"1,5", "1,5", false},   {"2.500", "2500", true}, {"0042", "42", true}};
    for (const Case& c : cases) {
        edit->setFocus();
        edit->SetText(c.typed);
        // Taking the focus away is what makes the field tidy its text, so the checks come after
        // this line.
        other->setFocus();
        EXPECT_EQ(edit->Text(), c.left) << c.typed;
        EXPECT_EQ(edit->InRange(), c.inRange) << c.typed;
    }
    QLocale::setDefault(kept);
}

TEST(TCSpinEdit, WithoutItsEditorOnlyTheArrowsChangeIt) {
    TCSpinEdit edit;
    edit.SetRange(1, 50);
    edit.SetValue(15);
    edit.SetEditorEnabled(false);
    EXPECT_TRUE(edit.findChild<QLineEdit*>()->isReadOnly());
    edit.stepBy(1);
    EXPECT_EQ(edit.Value(), 16);
}

TEST(TUpDown, StepsWithinItsRangeWithoutWrappingAndShowsItsPosition) {
    TUpDown upDown;
    QLineEdit edit;
    upDown.SetRange(0, 11);
    upDown.SetAssociate(&edit);
    upDown.SetPosition(11);
    EXPECT_EQ(edit.text(), "11");
    // The spy starts after the position was set to 11, so it counts just the clicks: none for the
    // one at the upper end, one for the step down to 10.
    QSignalSpy changes(&upDown, &TUpDown::Changed);
    QTest::mouseClick(upDown.UpButton, Qt::LeftButton);
    EXPECT_EQ(upDown.Position(), 11);
    EXPECT_EQ(changes.count(), 0);
    QTest::mouseClick(upDown.DownButton, Qt::LeftButton);
    EXPECT_EQ(upDown.Position(), 10);
    EXPECT_EQ(edit.text(), "10");
    EXPECT_EQ(changes.count(), 1);
    upDown.SetPosition(-3);
    EXPECT_EQ(upDown.Position(), 0);
    upDown.SetPosition(2000);
    EXPECT_EQ(edit.text(), "11");
}

} // namespace
