#include "classlib/Messages.h"

#include "classlib/ModalGuard.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <cstdio>

namespace classlib {

namespace {

QString ToQ(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Shows the request as a real dialog. Must run on the UI thread.
MessageAnswer ShowDialog(const MessageRequest& request) {
    MessageAnswer answer;
    switch (request.kind) {
    case MessageKind::Information:
        QMessageBox::information(nullptr, ToQ(request.caption), ToQ(request.text));
        break;
    case MessageKind::Warning:
        QMessageBox::warning(nullptr, ToQ(request.caption), ToQ(request.text));
        break;
    case MessageKind::Error:
        QMessageBox::critical(nullptr, ToQ(request.caption), ToQ(request.text));
        break;
    case MessageKind::Question: {
        auto chosen = QMessageBox::question(nullptr, ToQ(request.caption), ToQ(request.text),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        answer.button = chosen == QMessageBox::Yes ? MessageButton::Yes : MessageButton::No;
        break;
    }
    case MessageKind::Confirmation: {
        auto chosen =
            QMessageBox::information(nullptr, ToQ(request.caption), ToQ(request.text),
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        answer.button = chosen == QMessageBox::Ok ? MessageButton::Ok : MessageButton::Cancel;
        break;
    }
    case MessageKind::RetryCancel: {
        auto chosen =
            QMessageBox::warning(nullptr, ToQ(request.caption), ToQ(request.text),
                                 QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
        answer.button = chosen == QMessageBox::Retry ? MessageButton::Retry : MessageButton::Cancel;
        break;
    }
    case MessageKind::Input: {
        bool ok = false;
        QString text = QInputDialog::getText(nullptr, ToQ(request.caption), ToQ(request.text),
                                             QLineEdit::Normal, ToQ(request.defaultInput), &ok);
        answer.button = ok ? MessageButton::Ok : MessageButton::Cancel;
        answer.input = ok ? text.toStdString() : std::string();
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
            answer.button =
                request.kind == MessageKind::Question ? MessageButton::No
                : request.kind == MessageKind::Input || request.kind == MessageKind::Confirmation
                    ? MessageButton::Cancel
                : request.kind == MessageKind::RetryCancel ? MessageButton::Retry
                                                           : MessageButton::Ok;
            return answer;
        }
        if (QThread::currentThread() == app->thread())
            return ShowDialog(request);
        MessageAnswer answer;
        QMetaObject::invokeMethod(
            app, [&] { answer = ShowDialog(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }
};

DialogResponder dialogResponder;
MessageResponder* installed = nullptr;

MessageAnswer Ask(MessageKind kind, const std::string& text, const std::string& caption,
                  const std::string& defaultInput = {}) {
    MessageRequest request;
    request.kind = kind;
    request.text = text;
    request.caption = caption.empty() ? std::string(ApplicationTitle) : caption;
    request.defaultInput = defaultInput;
    const ModalScope open;
    return CurrentMessageResponder()->Respond(request);
}

} // namespace

void SetMessageResponder(MessageResponder* responder) {
    installed = responder;
}

MessageResponder* CurrentMessageResponder() {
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
                                    const std::string& defaultInput) {
    MessageAnswer answer = Ask(MessageKind::Input, prompt, caption, defaultInput);
    if (answer.button != MessageButton::Ok)
        return std::nullopt;
    return answer.input;
}

} // namespace classlib
