#pragma once

#include "classlib/Exception.h"

#include <QApplication>

#include <functional>

// The program's application object: a QApplication whose event delivery hands every
// classlib::Exception that reaches the message loop to the application-wide exception handler
// (the main window installs it once start-up is done), and the program's way of telling the
// application to terminate, which also holds when the message loop has not started yet.
//
// Created by the program entry on the stack; lives for the whole run. User-interface thread only.
class PexilApplication : public QApplication {
public:
    using ExceptionHandler = std::function<void(const classlib::Exception&)>;

    PexilApplication(int& argc, char** argv);
    ~PexilApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Names the application "Kyv Pexil". No display name is set: Qt would add it to the caption
    // of every window, and the main window's caption already is the program's name.
    static void SetNames();

    // The handler of exceptions that reach the message loop; empty: they pass on.
    static void SetExceptionHandler(ExceptionHandler handler);

    // Runs the message loop unless the application has been told to terminate; its result.
    static int Run();
    // Ends the message loop at once, or keeps it from starting when it does not run yet.
    static void Terminate();
    static bool Terminated();
    // Forgets an earlier Terminate (tests that start the main window several times).
    static void ClearTerminated();
};
