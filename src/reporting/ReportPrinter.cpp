#include "reporting/ReportPrinter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace reporting {

namespace {

// Without a printer the system's default is none at all; the set-up dialog then offers a PDF
// file, and the printer takes that file from the start, so that Print does what Printer Setup
// shows without having to be confirmed first.
std::unique_ptr<QPrinter> DefaultPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Qt's own choice then is a PDF printer without a file, which prints nothing.
    if (printer->printerName().isEmpty() && printer->outputFileName().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(ReportPrinter::DefaultPdfFile());
    }
    return printer;
}

std::unique_ptr<QPrinter>& Shared() {
    static std::unique_ptr<QPrinter> printer = DefaultPrinter();
    return printer;
}

// A new printer with the choices of the old: the printer (or file) and the job's options.
std::unique_ptr<QPrinter> SameSettings(const QPrinter& old) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty())
        printer->setPrinterName(old.printerName());
    else
        printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(old.outputFileName());
    printer->setPageLayout(old.pageLayout());
    printer->setFullPage(old.fullPage());
    printer->setCopyCount(old.copyCount());
    printer->setCollateCopies(old.collateCopies());
    printer->setColorMode(old.colorMode());
    printer->setDuplex(old.duplex());
    printer->setPageOrder(old.pageOrder());
    printer->setDocName(old.docName());
    printer->setCreator(old.creator());
    return printer;
}

} // namespace

QString ReportPrinter::DefaultPdfFile() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    return QDir(folder).filePath("report.pdf");
}

QString ReportPrinter::WrittenFile() {
    const QPrinter& printer = Printer();
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

void ReportPrinter::Reset() {
    Shared() = DefaultPrinter();
}

QPrinter& ReportPrinter::Printer() {
    return *Shared();
}

void ReportPrinter::Ended() {
    std::unique_ptr<QPrinter>& printer = Shared();
    if (printer->printerState() == QPrinter::Active || printer->printerState() == QPrinter::Aborted)
        printer = SameSettings(*printer);
}

bool ReportPrinter::Setup(QWidget* owner) {
    Ended();
    QPrintDialog dialog(&Printer(), owner);
    dialog.setWindowTitle("Printer Setup");
    // The set-up only chooses the printer; nothing is printed when it is confirmed.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText("OK");
    return dialog.exec() == QDialog::Accepted;
}

} // namespace reporting
