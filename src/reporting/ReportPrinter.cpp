#include "reporting/ReportPrinter.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace reporting {

QPrinter& ReportPrinter::Printer() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool ReportPrinter::Setup(QWidget* owner) {
    QPrintDialog dialog(&Printer(), owner);
    dialog.setWindowTitle("Printer Setup");
    // The set-up only chooses the printer; nothing is printed when it is confirmed.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText("OK");
    return dialog.exec() == QDialog::Accepted;
}

} // namespace reporting
