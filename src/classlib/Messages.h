#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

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
    // Input boxes only: the most UTF-8 bytes the answer may have, 0 for no limit. The box takes
    // no key that would make the text longer, so that what is typed is what is kept.
    std::size_t maxInputBytes = 0;
    // The window the box belongs to and stands above: the modal window open when the box is
    // asked for (a test or zero window, a dialog), else the active window; null when neither
    // exists or the box is asked for off the user-interface thread (the box then finds its
    // owner on that thread). Kept to identify the owner only: it may be gone once the box has
    // closed.
    QWidget* parent = nullptr;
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
// An input box; the text entered, or nothing when cancelled. With maxInputBytes the box takes
// at most that many UTF-8 bytes (see MessageRequest).
std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& defaultInput = {},
                                    std::size_t maxInputBytes = 0);

// The window a message box asked for now would belong to (see MessageRequest::parent).
QWidget* MessageOwner();

// Gathers the information, warning and error boxes that the current thread asks for while it
// lives, instead of showing them, so that a caller can show one box that says what failed and
// why (a failed save: the database's reason under the window's own message). Questions and
// input boxes are asked as always. Finish ends the gathering and gives the texts; boxes
// gathered and never taken are shown when the gathering ends, so nothing is lost. Gatherings
// nest: an inner one takes the boxes while it lives and hands what it kept on to the outer one.
class MessageGathering {
public:
    MessageGathering();
    ~MessageGathering();
    MessageGathering(const MessageGathering&) = delete;
    MessageGathering& operator=(const MessageGathering&) = delete;

    // Ends the gathering; the texts of the boxes gathered, in order.
    std::vector<std::string> Finish();

private:
    void End();

    MessageGathering* outer_;
    std::vector<MessageRequest> gathered_;
    bool open_ = true;

    friend struct GatheringAccess;
};

} // namespace classlib
