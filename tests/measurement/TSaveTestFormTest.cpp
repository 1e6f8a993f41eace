#include "measurement/TSaveTestForm.h"

#include "JumpTestSupport.h"
#include "common/ScriptedResponder.h"
#include "ui_TSaveTestForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using classlib::MessageButton;
using measurement_testing::WhenShown;
using testing_support::Responder;

TEST(TSaveTestForm, ConfirmingTakesTheThreeTexts) {
    TSaveTestForm dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Save Test");
    EXPECT_EQ(dialog.size(), QSize(381, 248));
    EXPECT_TRUE(dialog.Widgets().SaveTestBitBtn->isDefault());
    // A caller may preset the texts.
    dialog.Widgets().InfoMemo->setPlainText("60 s");
    WhenShown<TSaveTestForm>([](TSaveTestForm& shown) {
        shown.Widgets().TestNameEdit->setText(" Sprint 2 ");
        shown.Widgets().SupervisorEdit->setText("Dr. Vidmar");
        shown.Widgets().SaveTestBitBtn->click();
    });
    EXPECT_EQ(dialog.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.TestName, " Sprint 2 ");
    EXPECT_EQ(dialog.Supervisor, "Dr. Vidmar");
    EXPECT_EQ(dialog.Info, "60 s");
}

// An empty name and a name of blanks alone (which the lists, reports and exports would show as
// no name) get the same message.
TEST(TSaveTestForm, AnEmptyOrBlankNameIsRefusedAndTheDialogStaysOpen) {
    for (const char* name : {"", "   ", "\t "}) {
        SCOPED_TRACE(name);
        TSaveTestForm dialog(nullptr);
        Responder().Answer(MessageButton::Ok);
        bool stayedOpen = false;
        WhenShown<TSaveTestForm>([&](TSaveTestForm& shown) {
            shown.Widgets().TestNameEdit->setText(name);
            shown.Widgets().SupervisorEdit->setText("Dr. Vidmar");
            shown.Widgets().SaveTestBitBtn->click();
            stayedOpen = shown.isVisible();
            shown.Widgets().CancelBitBtn->click();
        });
        EXPECT_EQ(dialog.ShowModal(), QDialog::Rejected);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(Responder().Shown().size(), 1u);
        EXPECT_EQ(Responder().Shown()[0].text, "Please give a name for the test!");
        EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Information);
        // Nothing is taken unless confirmed.
        EXPECT_EQ(dialog.Supervisor, "");
        EXPECT_EQ(dialog.TestName, "");
        Responder().Reset();
    }
}

// Tab leads out of the information, as out of every other field: a keyboard user's next text
// goes into the next field, not into the information after a tab character.
TEST(TSaveTestForm, TabLeadsOutOfTheInformation) {
    TSaveTestForm dialog(nullptr);
    WhenShown<TSaveTestForm>([](TSaveTestForm& shown) {
        shown.Widgets().InfoMemo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(shown.Widgets().InfoMemo, "60 s");
        QTest::keyClick(shown.Widgets().InfoMemo, Qt::Key_Tab);
        EXPECT_NE(shown.focusWidget(), shown.Widgets().InfoMemo);
        shown.Widgets().TestNameEdit->setText("Sprint");
        shown.Widgets().SaveTestBitBtn->click();
    });
    EXPECT_EQ(dialog.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.Info, "60 s");
}

} // namespace
