/*
 * Drives the report preview window and the printing behind it by calling the form's slots directly
 * and reading back its status panels, zoom, painted pixels and printed PDF text. FillPages
 * prepares a report with a known number of pages, and the fixture's Open puts a form on it and
 * announces the pages by hand. The printer from ReportPrinter::Printer() is shared between tests,
 * so those that redirect it to a PDF file put it back afterwards. Modal dialogs block their
 * caller, so a timer started beforehand inspects and closes them from inside their own event loop.
 */
#include "ReportTestSupport.h"

#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace reporting;
using namespace reporting_testing;

// A report of `pages` pages: one sub-detail row a page.
void FillPages(Report& report, int pages, int& row) {
    // The band is so tall that a second one does not fit on the same page, which makes the page
    // count equal the row count.
    ReportBand* band = report.AddBand(ReportBand::Kind::SubDetail, 250);
    ReportLabel* label = band->Add<ReportLabel>(QRectF(0, 0, 50, 5), "", Plain());
    // Each run starts counting from 0; without this a second run would find row already at pages
    // and end at once. The counter is captured by reference, so the caller must keep it alive
    // while the report can still run.
    report.BeforePrint = [&row] { row = 0; };
    report.NeedData = [&row, label, pages] {
        // With pages = 3 the calls see row at 0, 1 and 2 and give "page 1" to "page 3"; the fourth
        // sees 3 and ends the data.
        if (row == pages)
            return false;
        label->Caption = "page " + std::to_string(++row);
        return true;
    };
    report.Prepare();
}

class PreviewTest : public testing::Test {
protected:
    void Open(int pages) {
        FillPages(report, pages, row);
        form = std::make_unique<TReportPreviewForm>(nullptr, &report);
        form->resize(900, 700);
        // The report was prepared before the form existed, so the form is told of its pages here,
        // numbered from 1.
        for (int page = 1; page <= report.PageCount(); ++page)
            form->QRPreviewPageAvailable(page);
    }
    std::string Status() const {
        return form->StatusPanel0->text().toStdString() + " | " +
               form->StatusPanel1->text().toStdString();
    }

    Report report;
    int row = 0;
    // Declared after the report so that it is destroyed first: the form is given a pointer to the
    // report.
    std::unique_ptr<TReportPreviewForm> form;
};

TEST_F(PreviewTest, TheWindowAsDesigned) {
    Open(1);
    EXPECT_EQ(form->windowTitle().toStdString(), "Report ... (preview)");
    EXPECT_EQ(form->ToolButton11->text().toStdString(), "&Close    ");
    EXPECT_FALSE(form->PrintToolButton->icon().isNull());
    EXPECT_TRUE(form->PrintToolButton->text().isEmpty());
    EXPECT_GE(form->StatusPanel0->minimumWidth(), 80);
    EXPECT_GE(form->StatusPanel1->minimumWidth(), 50);
}

// Paging and zoom, from page 1 at a zoom of 100.
TEST_F(PreviewTest, PagingAndZoomAsATableOfCases) {
    using Form = TReportPreviewForm;
    // The presses run in order on a preview of their own, so no case depends on the one before.
    struct Case {
        const char* name;
        int pages;
        std::vector<void (Form::*)()> presses;
        std::string status;
    };
    const auto next = &Form::NextToolButtonClick, previous = &Form::PreviousToolButtonClick,
               first = &Form::FirstToolButtonClick, last = &Form::LastToolButtonClick,
               plus = &Form::ZoomPlusToolButtonClick, minus = &Form::ZoomMinusToolButtonClick;
    // A zoom press moves by 20: five up from 100 give 200, two down give 60. Six down go 80, 60,
    // 40, 20, and the last two are refused because 0 is below the minimum of 2.
    const Case cases[] = {
        {"one page stays on page 1", 1, {first, previous, next, last}, "Page 1 of 1 | Zoom 100%"},
        {"next twice", 5, {next, next}, "Page 3 of 5 | Zoom 100%"},
        {"previous on the first page", 5, {previous}, "Page 1 of 5 | Zoom 100%"},
        {"last, then next", 5, {last, next}, "Page 5 of 5 | Zoom 100%"},
        {"last, then previous", 5, {last, previous}, "Page 4 of 5 | Zoom 100%"},
        {"back to the first", 5, {last, first}, "Page 1 of 5 | Zoom 100%"},
        {"five zoom plus", 1, {plus, plus, plus, plus, plus}, "Page 1 of 1 | Zoom 200%"},
        {"zoom minus", 1, {minus, minus}, "Page 1 of 1 | Zoom 60%"},
        {"zoom minus stops before leaving 2",
         1,
         {minus, minus, minus, minus, minus, minus},
         "Page 1 of 1 | Zoom 20%"},
        {"paging keeps the zoom", 3, {plus, next}, "Page 2 of 3 | Zoom 120%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report fresh;
        int rows = 0;
        FillPages(fresh, c.pages, rows);
        Form preview(nullptr, &fresh);
        for (int page = 1; page <= fresh.PageCount(); ++page)
            preview.QRPreviewPageAvailable(page);
        // This must follow the page announcements, since an arriving page fits the zoom to the
        // window and would overwrite the 100.
        preview.QRPreview->SetZoom(100);
        for (auto press : c.presses)
            (preview.*press)();
        EXPECT_EQ(preview.StatusPanel0->text().toStdString() + " | " +
                      preview.StatusPanel1->text().toStdString(),
                  c.status);
    }
}

TEST_F(PreviewTest, TheZoomStaysWithinTwoAndTwoThousand) {
    Open(1);
    // A step past the limit is refused, not cut to it: 1990 + 20 = 2010 leaves the zoom at 1990.
    form->QRPreview->SetZoom(1990);
    form->ZoomPlusToolButtonClick();
    EXPECT_EQ(form->QRPreview->Zoom(), 1990);
    form->QRPreview->SetZoom(2000);
    EXPECT_EQ(form->QRPreview->Zoom(), 2000);
    // An out-of-range value set directly is ignored too, so the 2000 from before remains.
    form->QRPreview->SetZoom(1);
    EXPECT_EQ(form->QRPreview->Zoom(), 2000);
    form->QRPreview->SetZoom(2);
    EXPECT_EQ(form->QRPreview->Zoom(), 2);
    form->ZoomMinusToolButtonClick();
    EXPECT_EQ(form->QRPreview->Zoom(), 2);
    EXPECT_EQ(Status(), "Page 1 of 1 | Zoom 2%");
}

// Fit: the largest zoom at which the page fits 95 % of the width or height, whichever is
// smaller; a further page fits the zoom again after the user zoomed.
TEST_F(PreviewTest, ANewPageFitsTheZoomToThePageAgain) {
    Open(2);
    const int fit = form->QRPreview->Zoom();
    const QSize room = form->QRPreview->viewport()->size();
    const QSize page = form->QRPreview->PagePixels(fit);
    const QSize bigger = form->QRPreview->PagePixels(fit + 1);
    // The extra pixel leaves room for rounding the page size to whole pixels.
    EXPECT_LE(page.width(), 0.95 * room.width() + 1);
    EXPECT_LE(page.height(), 0.95 * room.height() + 1);
    // One percent more must overflow in at least one direction, which proves that fit is the
    // largest zoom that fits.
    EXPECT_TRUE(bigger.width() > 0.95 * room.width() || bigger.height() > 0.95 * room.height());
    form->ZoomPlusToolButtonClick();
    form->ZoomPlusToolButtonClick();
    EXPECT_EQ(form->QRPreview->Zoom(), fit + 40);
    // Announcing page 2 again stands in for a further page arriving. It resets the zoom from fit +
    // 40 but leaves page 1 in view.
    form->QRPreviewPageAvailable(2);
    EXPECT_EQ(form->QRPreview->Zoom(), fit);
    EXPECT_EQ(Status(), "Page 1 of 2 | Zoom " + std::to_string(fit) + "%");
}

// The page in view is painted from the prepared page at the zoom.
TEST_F(PreviewTest, ThePaperShowsThePageInView) {
    Open(3);
    form->LastToolButtonClick();
    // A fixed zoom keeps the text inside the grabbed corner whatever zoom the window size would
    // give.
    form->QRPreview->SetZoom(100);
    QWidget* paper = form->QRPreview->widget();
    EXPECT_EQ(paper->size(), form->QRPreview->PagePixels(100));
    const QImage shown = paper->grab(QRect(0, 0, 400, 120)).toImage();
    int ink = 0;
    // Each comparison adds 0 or 1, so ink counts the dark pixels, those with a lightness below 100
    // out of 255.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += shown.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(ink, 20); // "page 3" near the top left corner
}

// Print prints the whole report on the shared printer and leaves the preview open.
TEST_F(PreviewTest, PrintPrintsEveryPageAndTheWindowStaysOpen) {
    Open(3);
    form->show();
    testing_support::TempDir dir;
    QPrinter& printer = ReportPrinter::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "printed.pdf").string()));
    // The message that says where the report went.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    form->PrintToolButtonClick();
    // The shared printer is restored before the checks, so later tests do not print into this
    // test's temporary file.
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(form->isVisible());
    const std::string text = PdfText(dir / "printed.pdf");
    for (const char* page : {"page 1", "page 2", "page 3"})
        EXPECT_NE(text.find(page), std::string::npos) << page;
    // Printing leaves the preview on page 1.
    EXPECT_EQ(Status(), "Page 1 of 3 | Zoom " + std::to_string(form->QRPreview->Zoom()) + "%");
}

// The printer set-up chooses the printer and prints nothing: its confirming button says so.
TEST(ReportPrinterTest, SetupConfirmsWithOk) {
    QStringList buttons;
    QString title;
    // Setup blocks in the dialog's event loop, so the timer has to be queued first; it fires once
    // that loop runs.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button->text();
        // Rejecting ends the dialog and makes Setup return false, so the title and button texts
        // are collected before it.
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(ReportPrinter::Setup(nullptr));
    EXPECT_EQ(title.toStdString(), "Printer Setup");
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    EXPECT_FALSE(buttons.contains("&Print"));
}

// A printer that cannot be painted on is reported, never taken for a printed report.
TEST_F(PreviewTest, APrintThatFailsIsReported) {
    FillPages(report, 2, row);
    testing_support::TempDir dir;
    QPrinter& printer = ReportPrinter::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder "missing" is never created, so the PDF file cannot be opened and printing fails.
    printer.setOutputFileName(QString::fromStdString((dir / "missing" / "out.pdf").string()));
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(report.Print());
    // Restored ahead of the ASSERT below, which would leave the test early and skip the reset.
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);
    // Exactly one message may appear; the check also guards the index 0 used next.
    ASSERT_EQ(testing_support::Responder().Shown().size(), 1u);
    EXPECT_EQ(testing_support::Responder().Shown()[0].kind, classlib::MessageKind::Error);
    EXPECT_EQ(testing_support::Responder().Shown()[0].text,
              "The report could not be printed. Please check the printer in File > Printer "
              "Setup.");
}

// The report's preview is modal and returns when the window closes; its pages arrive once
// the window is open.
TEST_F(PreviewTest, PreviewReturnsWhenTheWindowCloses) {
    FillPages(report, 2, row);
    std::string status;
    QTimer::singleShot(50, [&] {
        auto* preview = qobject_cast<TReportPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        // The pages arrive once the window is open.
        for (int i = 0; i < 500 && preview->QRPreview->PageCount() < 2; ++i)
            QTest::qWait(10);
        // Read before the Next press, so the status is still that of page 1.
        status = preview->StatusPanel0->text().toStdString();
        preview->NextToolButtonClick();
        // Closing the window ends the modal loop, which lets Preview return.
        preview->ToolButton11->click();
    });
    // Blocks until the timer's function has closed the window, so status is filled in by the time
    // it is checked.
    report.Preview();
    EXPECT_EQ(status, "Page 1 of 2");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
