#include "classlib/Messages.h"
#include "common/ScriptedResponder.h"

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
