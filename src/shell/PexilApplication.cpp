/*
 * Guards Qt's event delivery with one replaceable exception handler and keeps termination as a
 * flag that outlasts the message loop. The handler and both flags belong to the process, not to
 * the object, which is why the static methods can reach them.
 */
#include "shell/PexilApplication.h"

#include "classlib/Messages.h"

namespace {

PexilApplication::ExceptionHandler exceptionHandler;
bool terminated = false;
// QCoreApplication::exit while no main loop runs would end every nested loop until one does, so
// it is called only while Run's loop runs.
bool running = false;

} // namespace

PexilApplication::PexilApplication(int& argc, char** argv) : QApplication(argc, argv) {}

PexilApplication::~PexilApplication() {
    exceptionHandler = nullptr;
}

bool PexilApplication::notify(QObject* receiver, QEvent* event) {
    // Without a handler nothing is caught here, so the exception passes on to the caller.
    if (!exceptionHandler)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const classlib::Exception& e) {
        exceptionHandler(e);
        return false;
    }
}

void PexilApplication::SetNames() {
    QCoreApplication::setApplicationName(classlib::ApplicationTitle);
}

void PexilApplication::SetExceptionHandler(ExceptionHandler handler) {
    exceptionHandler = std::move(handler);
}

int PexilApplication::Run() {
    if (terminated)
        return 0;
    running = true;
    const int result = QCoreApplication::exec();
    running = false;
    return result;
}

void PexilApplication::Terminate() {
    // Set even when no loop runs: a later Run then returns 0 at once, until ClearTerminated.
    terminated = true;
    if (running)
        QCoreApplication::exit(0);
}

bool PexilApplication::Terminated() {
    return terminated;
}

void PexilApplication::ClearTerminated() {
    terminated = false;
}
