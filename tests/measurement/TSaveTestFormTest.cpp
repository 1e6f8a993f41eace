#include "measurement/TSaveTestForm.h"

#include "JumpTestSupport.h"
#include "common/ScriptedResponder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using classlib::MessageButton;
using measurement_testing::WhenShown;
using testing_support::Responder;

TEST(TSaveTestForm, ConfirmingTakesTheThreeTexts) {
    TSaveTestForm dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Save Test");
    EXPECT_EQ(dialog.size(), QSize(381, 248));
    EXPECT_TRUE(dialog.SaveTestBitBtn->isDefault());
    // A caller may preset the texts.
    dialog.InfoMemo->setPlainText("60 s");
    WhenShown<TSaveTestForm>([](TSaveTestForm& shown) {
        shown.TestNameEdit->setText("  ");
        shown.SupervisorEdit->setText("Dr. Vidmar");
        shown.SaveTestBitBtn->click();
    });
    EXPECT_EQ(dialog.ShowModal(), QDialog::Accepted);
    // Blanks only are a name.
    EXPECT_EQ(dialog.TestName, "  ");
    EXPECT_EQ(dialog.Supervisor, "Dr. Vidmar");
    EXPECT_EQ(dialog.Info, "60 s");
}

TEST(TSaveTestForm, AnEmptyNameIsRefusedAndTheDialogStaysOpen) {
    TSaveTestForm dialog(nullptr);
    Responder().Answer(MessageButton::Ok);
    bool stayedOpen = false;
    WhenShown<TSaveTestForm>([&](TSaveTestForm& shown) {
        shown.SupervisorEdit->setText("Dr. Vidmar");
        shown.SaveTestBitBtn->click();
        stayedOpen = shown.isVisible();
        shown.CancelBitBtn->click();
    });
    EXPECT_EQ(dialog.ShowModal(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].text, "Please give a name for the test!");
    EXPECT_EQ(Responder().Shown()[0].kind, classlib::MessageKind::Information);
    // Nothing is taken unless confirmed.
    EXPECT_EQ(dialog.Supervisor, "");
    EXPECT_EQ(dialog.TestName, "");
}

} // namespace
