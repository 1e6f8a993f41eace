#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace reporting {

// The printer every report prints on: the system's default printer (without one, a PDF file,
// as the set-up dialog shows) until the user chooses another in the printer set-up dialog. One for
// the whole program, created on first use and kept until the program ends. User-interface thread
// only.
class ReportPrinter {
public:
    // The printer as it stands; after a print that failed it may be another object with the
    // same settings, so callers ask for it again rather than keep it.
    static QPrinter& Printer();
    // Where a report goes on a machine without a printer (what the set-up dialog offers then):
    // report.pdf in the documents folder, else in the home folder.
    static QString DefaultPdfFile();
    // Back to the printer of the program's start, whatever was chosen since (tests).
    static void Reset();
    // The file a print on the printer as it stands writes; empty for a real printer.
    static QString WrittenFile();
    // The printer set-up dialog (File > Printer Setup): the user picks the printer and its
    // options; true when confirmed.
    static bool Setup(QWidget* owner);
    // Called when a print has ended, whether it printed or not: a printer whose job was left
    // begun (a print that could not start, a job that broke off) takes no new settings and
    // prints nothing more, so it is replaced by a printer of the same settings, ready to print.
    static void Ended();
};

} // namespace reporting
