#pragma once

class QPrinter;
class QWidget;

namespace reporting {

// The printer every report prints on: the system's default printer until the user chooses
// another in the printer set-up dialog. One for the whole program, created on first use and
// kept until the program ends. User-interface thread only.
class ReportPrinter {
public:
    static QPrinter& Printer();
    // The printer set-up dialog (File > Printer Setup): the user picks the printer and its
    // options; true when confirmed.
    static bool Setup(QWidget* owner);
};

} // namespace reporting
