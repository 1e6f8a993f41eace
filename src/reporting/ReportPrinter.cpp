#include "reporting/ReportPrinter.h"

#include <QPrintDialog>
#include <QPrinter>

namespace reporting {

QPrinter& ReportPrinter::Printer() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool ReportPrinter::Setup(QWidget* owner) {
    QPrintDialog dialog(&Printer(), owner);
    dialog.setWindowTitle("Printer Setup");
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace reporting
