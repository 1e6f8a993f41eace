/*
 * Turns each message or question into a MessageRequest and gets it answered. Ask builds the
 * request and either stores it in the calling thread's innermost MessageGathering or passes it to
 * the current responder. The built-in responder shows Qt dialogs, moving the call to the UI thread
 * when needed, and writes to stderr when there is no QApplication. A gathering that ends with
 * messages still in it passes them outward or shows them.
 */
#include "classlib/Messages.h"

#include "classlib/ModalGuard.h"
#include "classlib/QtText.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QValidator>

#include <cstdio>

namespace classlib {

// Lets the file-local code add to a gathering's list without a public method for it.
struct GatheringAccess {
    static void Add(MessageGathering& into, MessageRequest request) {
        into.gathered_.push_back(std::move(request));
    }
};

namespace {

// False as well when there is no application object, or only one without windows: the cast to
// QApplication then gives null.
bool OnUiThread() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// Refuses a text of more UTF-8 bytes than its limit: the key that would make it longer does
// nothing, instead of a longer text being cut afterwards.
class Utf8BytesValidator : public QValidator {
public:
    Utf8BytesValidator(std::size_t maxBytes, QObject* parent)
        : QValidator(parent), maxBytes_(maxBytes) {}
    State validate(QString& input, int&) const override {
        // Invalid, not Intermediate, is what makes the line edit refuse the change. The limit
        // counts bytes: with a limit of 3, "aé" fits and "éé", four bytes, does not.
        return std::size_t(input.toUtf8().size()) <= maxBytes_ ? Acceptable : Invalid;
    }

private:
    std::size_t maxBytes_;
};

// Shows the request as a real dialog. Must run on the UI thread.
MessageAnswer ShowDialog(const MessageRequest& request) {
    MessageAnswer answer;
    switch (request.kind) {
    case MessageKind::Information:
        QMessageBox::information(request.parent, Q(request.caption), Q(request.text));
        break;
    case MessageKind::Warning:
        QMessageBox::warning(request.parent, Q(request.caption), Q(request.text));
        break;
    case MessageKind::Error:
        QMessageBox::critical(request.parent, Q(request.caption), Q(request.text));
        break;
    case MessageKind::Question: {
        // No is the default button, and every result other than Yes counts as No, so a careless
        // Enter agrees to nothing.
        auto chosen = QMessageBox::question(request.parent, Q(request.caption), Q(request.text),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        answer.button = chosen == QMessageBox::Yes ? MessageButton::Yes : MessageButton::No;
        break;
    }
    case MessageKind::Confirmation: {
        auto chosen =
            QMessageBox::information(request.parent, Q(request.caption), Q(request.text),
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        answer.button = chosen == QMessageBox::Ok ? MessageButton::Ok : MessageButton::Cancel;
        break;
    }
    case MessageKind::RetryCancel: {
        auto chosen =
            QMessageBox::warning(request.parent, Q(request.caption), Q(request.text),
                                 QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
        answer.button = chosen == QMessageBox::Retry ? MessageButton::Retry : MessageButton::Cancel;
        break;
    }
    case MessageKind::Input: {
        QInputDialog dialog(request.parent);
        dialog.setWindowTitle(Q(request.caption));
        dialog.setLabelText(Q(request.text));
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(Q(request.defaultInput));
        // A limit of 0 means none. QInputDialog has no call of its own for a validator, so the
        // line edit inside it is looked up; as the validator's parent it also deletes it.
        if (request.maxInputBytes > 0)
            if (auto* line = dialog.findChild<QLineEdit*>())
                line->setValidator(new Utf8BytesValidator(request.maxInputBytes, line));
        const bool ok = dialog.exec() == QDialog::Accepted;
        answer.button = ok ? MessageButton::Ok : MessageButton::Cancel;
        // The typed text is dropped on Cancel, so a caller cannot mistake it for an accepted one.
        answer.input = ok ? dialog.textValue().toStdString() : std::string();
        break;
    }
    }
    return answer;
}

class DialogResponder : public MessageResponder {
public:
    MessageAnswer Respond(const MessageRequest& request) override {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) {
            // No windows (a console run): the message still reaches the user.
            std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
            MessageAnswer answer;
            // Nobody can answer here, so questions, confirmations and inputs are declined.
            answer.button =
                request.kind == MessageKind::Question ? MessageButton::No
                : request.kind == MessageKind::Input || request.kind == MessageKind::Confirmation
                    ? MessageButton::Cancel
                : request.kind == MessageKind::RetryCancel ? MessageButton::Retry
                                                           : MessageButton::Ok;
            return answer;
        }
        // The direct call is required here: a blocking queued call from a thread to itself would
        // deadlock.
        if (QThread::currentThread() == app->thread())
            return ShowDialog(request);
        MessageAnswer answer;
        // The calling thread blocks until the dialog is closed, which is why the lambda may
        // capture locals by reference. The UI thread must be running its event loop and must not
        // be waiting for this thread.
        QMetaObject::invokeMethod(
            app,
            [&] {
                MessageRequest owned = request;
                // Ask ran on a worker thread, where MessageOwner gives null; the owner can be
                // determined only here, on the UI thread.
                owned.parent = MessageOwner();
                answer = ShowDialog(owned);
            },
            Qt::BlockingQueuedConnection);
        return answer;
    }
};

DialogResponder dialogResponder;
// Not owned: a responder must stay alive for as long as it is installed.
MessageResponder* installed = nullptr;
// The innermost open gathering of this thread; messages from other threads do not enter it.
thread_local MessageGathering* gathering = nullptr;

// Only kinds that need no answer can be put off; the others must reach the user before the caller
// can go on.
bool Gathered(MessageKind kind) {
    return kind == MessageKind::Information || kind == MessageKind::Warning ||
           kind == MessageKind::Error;
}

MessageAnswer Respond(const MessageRequest& request) {
    // Named so that it lasts until the responder has returned; an unnamed temporary would end at
    // once.
    const ModalScope open;
    return CurrentMessageResponder()->Respond(request);
}

MessageAnswer Ask(MessageKind kind, const std::string& text, const std::string& caption,
                  const std::string& defaultInput = {}, std::size_t maxInputBytes = 0) {
    MessageRequest request;
    request.maxInputBytes = maxInputBytes;
    request.kind = kind;
    request.text = text;
    request.caption = caption.empty() ? std::string(ApplicationTitle) : caption;
    request.defaultInput = defaultInput;
    request.parent = MessageOwner();
    if (gathering && Gathered(kind)) {
        GatheringAccess::Add(*gathering, std::move(request));
        // A gathered message gets a default answer, which the Show functions ignore.
        return MessageAnswer{};
    }
    return Respond(request);
}

} // namespace

// An active modal dialog goes before the active window, so that a message raised from within a
// dialog belongs to that dialog. The result may be null.
QWidget* MessageOwner() {
    if (!OnUiThread())
        return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The previous gathering is remembered before this one takes its place, so gatherings nest like a
// stack.
MessageGathering::MessageGathering() : outer_(gathering) {
    gathering = this;
}

MessageGathering::~MessageGathering() {
    // Must come first: with this gathering still current, the loop would add to the very list it
    // is walking through.
    End();
    // What nobody took goes on to the enclosing gathering, or is shown now, in order.
    for (MessageRequest& request : gathered_) {
        // The owner is chosen afresh, because the window recorded when the message was gathered
        // may be gone by now.
        request.parent = MessageOwner();
        if (gathering)
            GatheringAccess::Add(*gathering, std::move(request));
        else
            Respond(request);
    }
}

void MessageGathering::End() {
    // Finish and the destructor both call End; the flag makes the second call harmless.
    if (!open_)
        return;
    open_ = false;
    if (gathering == this)
        gathering = outer_;
}

std::vector<std::string> MessageGathering::Finish() {
    End();
    std::vector<std::string> texts;
    for (const MessageRequest& request : gathered_)
        texts.push_back(request.text);
    // Emptied so that the destructor does not show again what the caller has taken. Only the texts
    // are handed over, not the kinds or captions.
    gathered_.clear();
    return texts;
}

void SetMessageResponder(MessageResponder* responder) {
    installed = responder;
}

MessageResponder* CurrentMessageResponder() {
    // A null responder brings back the built-in dialogs, so callers get a usable pointer in either
    // case.
    return installed ? installed : &dialogResponder;
}

void ShowMessage(const std::string& text, const std::string& caption) {
    Ask(MessageKind::Information, text, caption);
}

void ShowWarning(const std::string& text, const std::string& caption) {
    Ask(MessageKind::Warning, text, caption);
}

void ShowError(const std::string& text, const std::string& caption) {
    Ask(MessageKind::Error, text, caption);
}

bool AskYesNo(const std::string& text, const std::string& caption) {
    return Ask(MessageKind::Question, text, caption).button == MessageButton::Yes;
}

bool AskOkCancel(const std::string& text, const std::string& caption) {
    return Ask(MessageKind::Confirmation, text, caption).button == MessageButton::Ok;
}

bool AskRetryCancel(const std::string& text, const std::string& caption) {
    return Ask(MessageKind::RetryCancel, text, caption).button == MessageButton::Retry;
}

std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& defaultInput, std::size_t maxInputBytes) {
    MessageAnswer answer = Ask(MessageKind::Input, prompt, caption, defaultInput, maxInputBytes);
    // Cancel gives nullopt, while OK on an empty field gives an empty string, so callers can tell
    // the two apart.
    if (answer.button != MessageButton::Ok)
        return std::nullopt;
    return answer.input;
}

} // namespace classlib
