#pragma once

#include <optional>
#include <string>

namespace classlib {

// Message boxes, questions and input boxes of the whole program go through this service, so that
// tests can answer them from a script instead of blocking on a modal window.

inline constexpr const char* ApplicationTitle = "Kyv Pexil";

enum class MessageKind { Information, Warning, Error, Question, Input, Confirmation, RetryCancel };

enum class MessageButton { None, Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    std::string caption;      // never empty: the application title when the caller gave none
    std::string text;         // the message, or the prompt of an input box
    std::string defaultInput; // input boxes only
};

struct MessageAnswer {
    MessageButton button = MessageButton::Ok;
    std::string input; // input boxes only: the text entered
};

// Answers message requests. The default responder shows real Qt dialogs on the UI thread.
class MessageResponder {
public:
    virtual ~MessageResponder() = default;
    virtual MessageAnswer Respond(const MessageRequest& request) = 0;
};

// Installs a responder (nullptr restores the real dialogs). The caller keeps ownership.
void SetMessageResponder(MessageResponder* responder);
MessageResponder* CurrentMessageResponder();

// An information box with an OK button.
void ShowMessage(const std::string& text, const std::string& caption = {});
// A warning box with an OK button.
void ShowWarning(const std::string& text, const std::string& caption = {});
// An error box with an OK button.
void ShowError(const std::string& text, const std::string& caption = {});
// A question with Yes and No, the question icon, No the default. True when Yes was chosen.
bool AskYesNo(const std::string& text, const std::string& caption = {});
// An information box with OK and Cancel, OK the default. True when OK was chosen.
bool AskOkCancel(const std::string& text, const std::string& caption = {});
// A warning with Retry and Cancel, Retry the default. True when Retry was chosen; without windows
// the text goes to the standard error stream and the answer is Retry.
bool AskRetryCancel(const std::string& text, const std::string& caption = {});
// An input box; the text entered, or nothing when cancelled.
std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& defaultInput = {});

} // namespace classlib
