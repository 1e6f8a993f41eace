#include "classlib/Messages.h"
#include "common/ScriptedResponder.h"
#include "common/WhenShown.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::Responder;

TEST(Messages, CaptionDefaultsToTheApplicationTitle) {
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    classlib::ShowMessage("Saved.");
    classlib::ShowError("Broken.", "Exception");
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].caption, "Kyv Pexil");
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(Responder().Shown()[1].caption, "Exception");
    EXPECT_EQ(Responder().Shown()[1].kind, MessageKind::Error);
}

TEST(Messages, QuestionIsTrueOnlyForYes) {
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::No);
    EXPECT_TRUE(classlib::AskYesNo("Delete?"));
    EXPECT_FALSE(classlib::AskYesNo("Delete?"));
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
}

TEST(Messages, InputBoxGivesTheTextOrNothing) {
    Responder().Answer(MessageButton::Ok, "secret");
    Responder().Answer(MessageButton::Cancel, "ignored");
    EXPECT_EQ(classlib::InputBox("Password", "Enter:", "x"), std::optional<std::string>("secret"));
    EXPECT_EQ(classlib::InputBox("Password", "Enter:"), std::nullopt);
    EXPECT_EQ(Responder().Shown()[0].defaultInput, "x");
    EXPECT_EQ(Responder().Shown()[0].text, "Enter:");
}

// A box belongs to the modal window open when it is asked for, so that it stands above that
// window instead of behind it; with no window open it has no owner.
TEST(Messages, ABoxBelongsToTheModalWindowOpenAtTheTime) {
    Responder().Answer(MessageButton::Ok);
    classlib::ShowError("Nothing open.");
    QDialog test;
    test.setWindowModality(Qt::ApplicationModal);
    test.show();
    QDialog inner(&test);
    inner.setWindowModality(Qt::ApplicationModal);
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Yes);
    Responder().Answer(MessageButton::Ok, "300");
    classlib::ShowError("Failed to measure Zero Values!");
    inner.show();
    EXPECT_TRUE(classlib::AskYesNo("Repeat?"));
    inner.hide();
    EXPECT_EQ(classlib::InputBox("Drop Test Parameter", "Drop Height [mm]:"), "300");
    ASSERT_EQ(Responder().Shown().size(), 4u);
    EXPECT_EQ(Responder().Shown()[0].parent, nullptr);
    EXPECT_EQ(Responder().Shown()[1].parent, &test);
    EXPECT_EQ(Responder().Shown()[2].parent, &inner);
    EXPECT_EQ(Responder().Shown()[3].parent, &test);
    EXPECT_EQ(classlib::MessageOwner(), &test);
}

// Boxes asked for while a gathering lives are kept for the caller, who shows one box of them;
// questions are still asked, and what the caller never took is shown when the gathering ends.
TEST(Messages, AGatheringKeepsTheReportsForOneBox) {
    Responder().Answer(MessageButton::Yes);
    std::vector<std::string> taken;
    {
        classlib::MessageGathering reasons;
        classlib::ShowMessage("database is locked");
        EXPECT_TRUE(classlib::AskYesNo("Retry?"));
        classlib::ShowError("disk full");
        taken = reasons.Finish();
        Responder().Answer(MessageButton::Ok);
        classlib::ShowError("The test could not be saved.");
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"database is locked", "disk full"}));
    EXPECT_EQ(Responder().ShownTexts(),
              (std::vector<std::string>{"Retry?", "The test could not be saved."}));

    Responder().Reset();
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    {
        classlib::MessageGathering outer;
        {
            classlib::MessageGathering inner;
            classlib::ShowWarning("inner");
        }
        // The inner one's box, never taken, went on to the outer gathering.
        classlib::ShowMessage("outer");
        EXPECT_TRUE(Responder().ShownTexts().empty());
    }
    EXPECT_EQ(Responder().ShownTexts(), (std::vector<std::string>{"inner", "outer"}));
}

// An input box with a limit takes no key past it: the text typed is the text kept, never one
// cut afterwards. Typed into the real box, as a user does.
TEST(Messages, AnInputBoxWithALimitTakesNoKeyPastIt) {
    struct Case {
        std::size_t limit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        // "Jürgen Weiß-G" is 15 bytes: ü and ß are two each.
        {15, "J\u00fcrgen Wei\u00df-Gro\u00df", "J\u00fcrgen Wei\u00df-G"},
        {15, "Dr. Maria Keller", "Dr. Maria Kelle"},
        {15, "M. Keller", "M. Keller"},
        {0, "J\u00fcrgen Wei\u00df-Gro\u00df", "J\u00fcrgen Wei\u00df-Gro\u00df"},
    };
    classlib::SetMessageResponder(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString shown;
        testing_support::WhenShown<QInputDialog>([&](QInputDialog& box) {
            auto* line = box.findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            line->selectAll();
            // One key per character, letters beyond ASCII too (QTest's clicks take ASCII only).
            for (const QChar ch : QString::fromUtf8(c.typed)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(line, &press);
            }
            shown = line->text();
            QTest::keyClick(line, Qt::Key_Return);
        });
        EXPECT_EQ(classlib::InputBox("Calibration Saving", "Done by:", "anonymous", c.limit),
                  std::optional<std::string>(c.kept));
        EXPECT_EQ(shown, QString::fromUtf8(c.kept));
    }
    classlib::SetMessageResponder(&Responder());
}
