/*
 * Hands out queued answers to messages in the order they were queued, and keeps the requests for
 * later inspection. One responder, made on first use, is shared by all callers, so Reset has to
 * clear both queue and record between tests.
 */
#include "common/ScriptedResponder.h"

#include <gtest/gtest.h>

namespace testing_support {

using classlib::MessageAnswer;
using classlib::MessageButton;
using classlib::MessageKind;

MessageAnswer ScriptedResponder::Respond(const classlib::MessageRequest& request) {
    // Recorded before the script is looked at, so an unexpected message is listed too.
    shown_.push_back(request);
    if (script_.empty()) {
        // ADD_FAILURE does not stop the test, so the calling code still needs an answer to go on
        // with.
        ADD_FAILURE() << "unexpected message (caption \"" << request.caption << "\"): \""
                      << request.text << "\"";
        MessageAnswer answer;
        answer.button =
            request.kind == MessageKind::Question ? MessageButton::No
            : request.kind == MessageKind::Input || request.kind == MessageKind::Confirmation
                ? MessageButton::Cancel
                : MessageButton::Ok;
        return answer;
    }
    MessageAnswer answer = script_.front();
    script_.pop_front();
    return answer;
}

void ScriptedResponder::Answer(MessageButton button, std::string input) {
    script_.push_back(MessageAnswer{button, std::move(input)});
}

std::vector<std::string> ScriptedResponder::ShownTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : shown_)
        texts.push_back(m.text);
    return texts;
}

void ScriptedResponder::Reset() {
    script_.clear();
    shown_.clear();
}

ScriptedResponder& Responder() {
    static ScriptedResponder responder;
    return responder;
}

} // namespace testing_support
