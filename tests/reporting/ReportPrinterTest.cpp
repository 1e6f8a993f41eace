// The shared printer after a print that could not be made: the message, then a printer that takes
// the user's next choice and prints on it.

#include "ReportTestSupport.h"

#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "reporting/ReportPrinter.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace reporting;
using namespace reporting_testing;

TEST(ReportPrinterTest, APrintAfterAFailedOneGoesToTheFileChosenThen) {
    testing_support::TempDir dir;
    Report report;
    report.AddBand(ReportBand::Kind::Title, 10)
        ->Add<ReportLabel>(QRectF(0, 0, 100, 5), "Printed after a failure", Plain());
    struct Case {
        const char* what;
        QString file; // where the failing print was to go
    };
    const Case cases[] = {
        // As with no printer at all: a PDF printer without a file.
        {"no file", QString()},
        {"a file that cannot be written",
         QString::fromStdString((dir / "missing" / "folder" / "report.pdf").string())},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QPrinter& printer = ReportPrinter::Printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(c.file);
        }
        testing_support::Responder().Answer(classlib::MessageButton::Ok);
        EXPECT_FALSE(report.Print());
        ASSERT_FALSE(testing_support::Responder().ShownTexts().empty());
        EXPECT_NE(testing_support::Responder().ShownTexts().back().find("could not be printed"),
                  std::string::npos);

        // The user then chooses to print to a PDF file; the printer takes it and prints.
        QPrinter& printer = ReportPrinter::Printer();
        EXPECT_NE(printer.printerState(), QPrinter::Active);
        const QString pdf =
            QString::fromStdString((dir / ("after-" + std::to_string(++round) + ".pdf")).string());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_EQ(printer.outputFileName(), pdf);
        testing_support::Responder().Answer(classlib::MessageButton::Ok);
        EXPECT_TRUE(report.Print());
        EXPECT_EQ(testing_support::Responder().ShownTexts().back(),
                  Report::WrittenToText + QDir::toNativeSeparators(pdf).toStdString());
        EXPECT_EQ(printer.printerState(), QPrinter::Idle);
        const std::string text = PdfText(pdf.toStdString());
        ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
        EXPECT_NE(text.find("Printed after a failure"), std::string::npos);
        printer.setOutputFileName({});
    }
}

// On a machine without a printer the shared printer is, from the start, the PDF file that the
// set-up offers then: Print writes it without a set-up being confirmed first, and says where.
TEST(ReportPrinterTest, WithoutAPrinterPrintWritesTheFileTheSetupShowsAndSaysWhere) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    testing_support::TempDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    const QString expected = ReportPrinter::DefaultPdfFile();
    EXPECT_EQ(expected.toStdString(), (home / "report.pdf").string());
    ReportPrinter::Reset();
    QPrinter& printer = ReportPrinter::Printer();
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), expected);
    Report report;
    report.AddBand(ReportBand::Kind::Title, 10)
        ->Add<ReportLabel>(QRectF(0, 0, 100, 5), "Printed without a printer", Plain());
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(testing_support::Responder().ShownTexts(),
              std::vector<std::string>{Report::WrittenToText +
                                       QDir::toNativeSeparators(expected).toStdString()});
    EXPECT_NE(PdfText(expected.toStdString()).find("Printed without a printer"), std::string::npos);
    qputenv("HOME", savedHome);
    ReportPrinter::Reset();
}

// Print after Print into the same file: each report gets a file of its own, an earlier report is
// never replaced, and a name taken by a link (another user's, in a shared folder) is passed over
// without writing through it.
TEST(ReportPrinterTest, EveryReportPrintedIntoAFileGetsItsOwnAndNoneIsReplaced) {
    testing_support::TempDir dir;
    const auto Path = [&dir](const std::string& name) {
        return QString::fromStdString((dir / name).string());
    };
    const std::filesystem::path notes = dir / "notes.txt";
    std::ofstream(notes) << "my own notes";
    std::filesystem::create_symlink(notes, dir / "report (3).pdf");
    QPrinter& printer = ReportPrinter::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("report.pdf"));
    const std::vector<std::pair<std::string, std::string>> prints = {
        {"First person's report", "report.pdf"},
        {"Second person's report", "report (2).pdf"},
        {"Third person's report", "report (4).pdf"},
    };
    for (const auto& [title, file] : prints) {
        SCOPED_TRACE(title);
        Report report;
        report.AddBand(ReportBand::Kind::Title, 10)
            ->Add<ReportLabel>(QRectF(0, 0, 100, 5), title, Plain());
        testing_support::Responder().Reset();
        testing_support::Responder().Answer(classlib::MessageButton::Ok);
        EXPECT_TRUE(report.Print());
        EXPECT_EQ(testing_support::Responder().ShownTexts(),
                  std::vector<std::string>{Report::WrittenToText +
                                           QDir::toNativeSeparators(Path(file)).toStdString()});
    }
    for (const auto& [title, file] : prints)
        EXPECT_NE(PdfText((dir / file).string()).find(title), std::string::npos) << file;
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "my own notes");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "report (3).pdf"));
    printer.setOutputFileName({});
    ReportPrinter::Reset();
}

} // namespace
