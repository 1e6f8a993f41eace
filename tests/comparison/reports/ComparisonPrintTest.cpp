// The test comparison printed and previewed from its controller, over stored tests.

#include "../ComparisonFixture.h"
#include "ComparisonReportTestSupport.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "common/WhenShown.h"

#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"
#include "ui_TComparisonForm.h"

#include <QApplication>
#include <QPrinter>
#include <QTest>

namespace {

using comparison::ComparisonCtrl;
using comparison_report_testing::PdfText;
using comparison_report_testing::SaveScreenshots;

// Adds reading a print back as text to the fixture's stored tests. PrintToPdf runs a print and
// returns the PDF's words, and ExpectCells looks up the grid's cells in them, so paper is compared
// with what the view shows.
class ComparisonPrintTest : public comparison_testing::ComparisonFixture {
protected:
    // Prints through the controller onto a PDF file that stands in for the shared printer.
    std::string PrintToPdf(const std::function<void()>& print, const std::string& name,
                           bool screenshots = true) {
        // A reference to the one printer that the program's reports print on, so whatever is set
        // here stays in force after the print until it is set back below.
        QPrinter& printer = reporting::ReportPrinter::Printer();
        const std::filesystem::path pdf = dir / (name + ".pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        // The message that says where the report went.
        testing_support::Responder().Answer(classlib::MessageButton::Ok);
        // The answer has to be given beforehand, as the message comes up while this call is still
        // running.
        print();
        // Without this reset, a later print in the same process would go on to this file.
        printer.setOutputFileName({});
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (screenshots)
            SaveScreenshots(pdf, name);
        return PdfText(pdf);
    }
    // Every shown cell of the grid's columns stands in the text.
    static void ExpectCells(const std::string& text, const QTableWidget& grid,
                            const std::vector<int>& columns) {
        // Each listed column needs an item in every row, since item() gives null for an unset
        // cell. The search covers the whole text, so it proves neither order nor count, and an
        // empty cell matches anything.
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c : columns)
                EXPECT_NE(text.find(grid.item(r, c)->text().toStdString()), std::string::npos)
                    << r << " " << c;
    }
    testing_support::TempDir dir;
};

// Print Preview opens the modal preview of the standard report; printing from it prints every
// line each time; Print prints the same.
TEST_F(ComparisonPrintTest, CounterMovementPreviewsAndPrintsEveryTest) {
    std::vector<comparison::ContentsEntry> list;
    // The values cross over: 2.3 and 2.4 for i = 0, 2.35 and 2.38 for i = 1, 2.40 and 2.36 for i =
    // 2, so the greater one is the second in two tests and the first in the last.
    for (int i = 0; i < 3; ++i)
        list.push_back(Entry(Store(TestKind::CounterMovement, "CM " + std::to_string(i + 1),
                                   {2.3 + 0.05 * i, 2.4 - 0.02 * i}, person, i)));
    ComparisonCtrl ctrl(manager.get(), list, 2, 0);
    ASSERT_TRUE(ctrl.Built);
    EXPECT_TRUE(ctrl.CanPrint());
    const QTableWidget& grid = *ctrl.ComparisonView()->Widgets().DataStringGrid;
    const std::vector<int> columns = {2, 4, 7, 9, 12};

    std::string status;
    std::vector<std::string> printed;
    // Set up before PrintReport(1), which stays inside the modal preview until it is closed. The
    // lambda runs during that call and fills status and printed by reference.
    testing_support::WhenShown<reporting::TReportPreviewForm>([&](auto& preview) {
        // Waits at most 500 times 10 ms, about 5 s, for the second page. If it never comes, the
        // check of the status text fails instead of the test hanging.
        for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 2; ++i)
            QTest::qWait(10);
        status = preview.StatusPanel0->text().toStdString();
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
            preview.setWindowState(Qt::WindowNoState);
            preview.resize(1200, 860);
            QApplication::processEvents();
            preview.QRPreviewPageAvailable(1);
            preview.grab().save(QString::fromStdString(
                (std::filesystem::path(folder) / "comparison-report-preview.png").string()));
        }
        // The second print shows that the first one left the prepared report whole.
        for (const char* name : {"comparison-preview-print-1", "comparison-preview-print-2"})
            printed.push_back(PrintToPdf([&] { preview.PrintToolButtonClick(); }, name, false));
        // Ends the modal preview, so that PrintReport(1) can return.
        preview.ToolButton11Click();
    });
    EXPECT_TRUE(ctrl.PrintReport(1));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(status, "Page 1 of 2");
    // Also proves that the lambda ran, because the loop below would pass unnoticed over an empty
    // list.
    ASSERT_EQ(printed.size(), 2u);
    for (const std::string& text : printed) {
        ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
        ExpectCells(text, grid, columns);
    }
    const std::string text =
        PrintToPdf([&] { EXPECT_TRUE(ctrl.PrintReport(0)); }, "comparison-report-counter-movement");
    ExpectCells(text, grid, columns);
    EXPECT_NE(text.find("Counter Movement"), std::string::npos);
    EXPECT_NE(text.find("Max (50ms)"), std::string::npos); // over "(N/s)"
}

TEST_F(ComparisonPrintTest, DropAndElasticityPrintTheirOwnReports) {
    std::vector<comparison::ContentsEntry> drop;
    for (int i = 0; i < 2; ++i)
        drop.push_back(Entry(Store(TestKind::Drop, "DJ " + std::to_string(i + 1),
                                   {2.2 + 0.05 * i, 2.3}, person, i)));
    {
        // The block ends this controller before the one for elasticity is made.
        ComparisonCtrl ctrl(manager.get(), drop, 2, 2);
        ASSERT_TRUE(ctrl.Built);
        const std::string text =
            PrintToPdf([&] { EXPECT_TRUE(ctrl.PrintReport(0)); }, "comparison-report-drop");
        ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
        ExpectCells(text, *ctrl.ComparisonView()->Widgets().DataStringGrid, {2, 4, 9});
        ExpectCells(text, *ctrl.ComparisonView()->Widgets().DropStringGrid, {4, 5});
        // This absence means something only because the text was found not to be empty above.
        EXPECT_EQ(text.find("Recruitement"), std::string::npos);
    }
    std::vector<comparison::ContentsEntry> elasticity;
    // Each pair has a counter movement above its squat: 2.5 over 2.3 first, then 2.54 over 2.3.
    // Only the elasticity tests built from the pairs enter the compared list.
    for (int i = 0; i < 2; ++i) {
        CKyvFTest* counter =
            Store(TestKind::CounterMovement, "CM " + std::to_string(i + 1), {2.5 + 0.04 * i, 2.45});
        CKyvFTest* squat =
            Store(TestKind::Squat, "SJ " + std::to_string(i + 1), {2.3, 2.25 + 0.05 * i});
        elasticity.push_back(
            Entry(StoreElasticity("Elasticity " + std::to_string(i + 1), counter, squat, i)));
    }
    ComparisonCtrl ctrl(manager.get(), elasticity, 2, 3);
    ASSERT_TRUE(ctrl.Built);
    EXPECT_TRUE(ctrl.CanPrint());
    const std::string text =
        PrintToPdf([&] { EXPECT_TRUE(ctrl.PrintReport(0)); }, "comparison-report-elasticity");
    ExpectCells(text, *ctrl.ComparisonView()->Widgets().ElasticStringGrid, {1, 3, 4, 5});
    // Nothing in this test touches the view's choices, so this is the caption for the ones it
    // opens with.
    EXPECT_NE(text.find("Best Jump by Takeoff Velocity Jump Height"), std::string::npos);
}

} // namespace
