// The fatigue report over a view of a simulated hop series: the captions and chart copies, the
// summary rows in alternating colours with their headings on the first page only, the twelve
// summary charts, the PDF and the modal preview through the controller.

#include "../FatigueTestSupport.h"

#include "charting/ChartWidget.h"
#include "common/PdfText.h"
#include "common/TempDir.h"
#include "common/WhenShown.h"
#include "reporting/TReportPreviewForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TFatigueAnalysisForm.h"
#include "views/reports/TFatigueReportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace views;
using namespace views_testing;

using testing_support::PdfText;

// Compares whole strings, so a longer text that merely contains the wanted one is not counted.
int Occurrences(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

// Each test calls Open first, changes the view if it needs to, and then builds the report, which
// takes over the view's content as it stands at construction. The view pointer comes from the
// controller and is not deleted here, so it must not be used once ctrl has been reset.
class FatigueReportTest : public FatigueFixture {
protected:
    // A view of ten jumps summarised by four: three parts.
    void Open(int jumps = 10) {
        // The first argument grows with the number of jumps: 10 jumps give 7.0 and 60 give 37.0.
        // Dividing by 10.0 keeps the fraction, so 12 jumps would give 8.2 and not 8.
        ctrl = std::make_unique<CAnalyzeCtrl>(HopTest(6 * jumps / 10.0 + 1, jumps));
        // A failing ASSERT leaves only this helper, not the calling test, and view then stays
        // null.
        ASSERT_TRUE(ctrl->Ok);
        view = ctrl->FatigueView();
        // click() toggles the box and emits its signals as a user's click would, so the view's own
        // handler runs.
        view->SumIndexCheckBox->click();
    }

    std::unique_ptr<CAnalyzeCtrl> ctrl;
    TFatigueAnalysisForm* view = nullptr;
    testing_support::TempDir dir;
};

TEST_F(FatigueReportTest, CopiesTheCaptionsAndChartsOfTheView) {
    Open();
    TFatigueReportForm report(view, *view);
    EXPECT_EQ(report.HeaderQRLabel->Caption, "Fatigue Test Report");
    EXPECT_EQ(report.QuickRep.Orientation, QPageLayout::Landscape);
    EXPECT_EQ(report.QRLabel17->Caption, "Anna Berg");
    EXPECT_EQ(report.QRLabel25->Caption, "Hops");
    EXPECT_EQ(report.TestWeightQRLabel->Caption, view->WeightInTheTestLabel->text().toStdString());
    EXPECT_EQ(report.JumpCountQRLabel->Caption, "10");
    EXPECT_EQ(report.PartTypeQRLabel->Caption, "(jumps)");
    EXPECT_EQ(report.TestAdditonalInfoQRMemo->Lines,
              (std::vector<std::string>{"After warm-up", "Dry floor"}));

    // The curves and the posturogram with the platform, series for series.
    for (auto [from, to] : {std::pair{view->TestChart, report.JumpsQRChart},
                            std::pair{view->PosturogramChart, report.BalanceQRChart}}) {
        const auto& source = from->Model().AllSeries();
        const auto& copy = to->Model().AllSeries();
        // The sizes must agree before the loop, because copy is indexed with the source's
        // positions.
        ASSERT_EQ(copy.size(), source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            EXPECT_EQ(copy[i]->GetKind(), source[i]->GetKind()) << i;
            EXPECT_EQ(copy[i]->Count(), source[i]->Count()) << i;
            EXPECT_EQ(copy[i]->Visible(), source[i]->Visible()) << i;
        }
        // These two are checked on the copy alone: a report chart has its title and a white ground
        // whatever the view's chart has.
        EXPECT_TRUE(to->Model().TitleVisible());
        EXPECT_EQ(to->Model().BackColor(), QColor(Qt::white));
    }
    const auto& balance = report.BalanceQRChart->Model().AllSeries();
    // The cast is unchecked and relies on the platform outline being the first series of the
    // posturogram.
    const auto* outline = static_cast<const charting::ShapeSeries*>(balance.front().get());
    EXPECT_EQ(outline->BrushStyle(), Qt::DiagCrossPattern);
    EXPECT_EQ(outline->X1(), view->SeriesPlatformArea->X1());
}

// The expected bars are read from the view first, one parameter at a time, and then compared with
// the charts the report filled by itself.
TEST_F(FatigueReportTest, TwelveSummaryChartsInOrderAndTheViewLeftOnTheLast) {
    Open();
    std::vector<std::vector<double>> expected;
    for (int k = 0; k < 12; ++k) {
        // The bars are read straight after this line, so the view has to refill its bar series
        // within the index change.
        view->SummaryComboBox->setCurrentIndex(k);
        std::vector<double> bars;
        for (const auto& p : view->SummaryBarSeries->Points())
            bars.push_back(p.y);
        expected.push_back(bars);
    }
    // The loop above ended on index 11, the very index expected at the end. Moving to 2 makes sure
    // that the final 11 comes from building the report.
    view->SummaryComboBox->setCurrentIndex(2);
    TFatigueReportForm report(view, *view);
    for (int k = 0; k < 12; ++k) {
        const charting::Chart& chart = report.SummaryCharts[size_t(k)]->Model();
        EXPECT_EQ(chart.Title(), FatigueParameterNames()[size_t(k)]);
        EXPECT_TRUE(chart.TitleVisible());
        // The parameter's name stands in the chart's title, so the axis title is emptied in the
        // copy, while the view's own chart keeps it.
        EXPECT_EQ(chart.LeftAxis().Title(), "");
        // Stays null when the chart has no bar series, and the ASSERT below then stops the test
        // before the pointer is used.
        const charting::Series* bars = nullptr;
        for (const auto& series : chart.AllSeries())
            if (series->GetKind() == charting::Series::Kind::Bar)
                bars = series.get();
        ASSERT_NE(bars, nullptr);
        std::vector<double> ys;
        for (const auto& p : bars->Points())
            ys.push_back(p.y);
        // Exact comparison of doubles is fine here, since both sides should hold the same computed
        // values.
        EXPECT_EQ(ys, expected[size_t(k)]) << k;
    }
    EXPECT_EQ(view->SummaryComboBox->currentIndex(), 11);
    EXPECT_EQ(view->SummaryComboBox->currentText().toStdString(), "Flight-Contact Ratio");
    EXPECT_EQ(view->SummaryChart->Model().LeftAxis().Title(), "Flight-Contact Ratio");
}

// The bars' values print in 6 pt marks on the report's charts, as on the comparison reports',
// whatever size the view's own bars use.
TEST_F(FatigueReportTest, TheChartCopiesMarkTheirBarsInSixPoints) {
    Open();
    TFatigueReportForm report(view, *view);
    // Fourteen charts are searched: the two curve charts, then the twelve summary charts. In a
    // failure message k is the position in this list, so 2 is the first summary chart.
    std::vector<const reporting::ReportChart*> charts{report.JumpsQRChart, report.BalanceQRChart};
    charts.insert(charts.end(), report.SummaryCharts.begin(), report.SummaryCharts.end());
    int marked = 0;
    for (size_t k = 0; k < charts.size(); ++k)
        for (const auto& series : charts[k]->Model().AllSeries())
            if (series->GetKind() == charting::Series::Kind::Bar) {
                EXPECT_EQ(series->MarksFontSize(), 6) << k;
                // The bool adds 0 or 1, so marked counts the bar series whose marks are visible.
                marked += series->MarksVisible();
            }
    EXPECT_EQ(marked, 12);
    // If the view used 6 as well, the checks above would pass on a plain copy of its size and
    // prove nothing.
    EXPECT_NE(view->SummaryBarSeries->MarksFontSize(), 6);
}

TEST_F(FatigueReportTest, SummaryRowsAlternateLightBlueAndWhite) {
    Open();
    ASSERT_EQ(view->SummaryStringGrid->rowCount(), 3);
    TFatigueReportForm report(view, *view);
    ASSERT_EQ(report.QuickRep.Prepare(), 2); // the summary charts fill a page of their own
    const auto& items = report.QuickRep.Pages()[0].items;
    std::vector<QColor> fills;
    // The row backgrounds are recognised by their height of 4.5; a change of the row height in the
    // report must be made here too, or no fills are found.
    for (const auto& item : items)
        if (item.type == reporting::DrawItem::Type::Rectangle &&
            std::abs(item.rect.height() - 4.5) < 1e-6)
            fills.push_back(item.fill);
    // Three rows give blue, white, blue: the first row is coloured and each later one switches.
    EXPECT_EQ(fills, (std::vector<QColor>{QColor(221, 238, 255), QColor(Qt::white),
                                          QColor(221, 238, 255)}));
    const std::vector<std::string> texts = report.QuickRep.PageTexts(0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Occurrences(texts, view->SummaryStringGrid->item(r, 0)->text().toStdString()), 1);
    EXPECT_EQ(Occurrences(texts, "Reps"), 1);
    // A second pass starts again at the first row.
    EXPECT_EQ(report.QuickRep.Prepare(), 2);
    // After two passes the counter reads 3 and not 6, so preparing resets it. Without that reset
    // an odd number of rows would also start the second pass on the other colour.
    EXPECT_EQ(report.RowCounter(), 3);
    // The first of the three parts covers jumps 1 to 4, and its label must not pile up from the
    // earlier pass.
    EXPECT_EQ(Occurrences(report.QuickRep.PageTexts(0), "1 - 4"), 1);
}

TEST_F(FatigueReportTest, HeadingsOnTheFirstPageOnly) {
    Open(60);
    // With one jump to a part the labels run from "1 - 1" to "60 - 60", enough rows to spill over
    // several pages.
    view->SumCountCSpinEdit->setValue(1); // a row per jump
    ASSERT_EQ(view->SummaryStringGrid->rowCount(), 60);
    TFatigueReportForm report(view, *view);
    const int pages = report.QuickRep.Prepare();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(Occurrences(report.QuickRep.PageTexts(0), "Reps"), 1);
    // The rows are totalled over the pages, because the test does not fix where a page breaks.
    int rows = 0;
    for (int page = 0; page < pages; ++page) {
        const std::vector<std::string> texts = report.QuickRep.PageTexts(page);
        EXPECT_EQ(Occurrences(texts, "Fatigue Test Report"), 1) << page;
        if (page > 0) {
            EXPECT_EQ(Occurrences(texts, "Reps"), 0) << page;
        }
        for (int r = 0; r < 60; ++r)
            rows += Occurrences(texts, std::to_string(r + 1) + " - " + std::to_string(r + 1));
    }
    EXPECT_EQ(rows, 60);
}

TEST_F(FatigueReportTest, PdfHoldsTitlesAndValues) {
    Open();
    TFatigueReportForm report(view, *view);
    const std::filesystem::path pdf = dir.Path() / "fatigue.pdf";
    // The report is written without a separate Prepare call, so WritePdf has to lay out the pages
    // itself.
    ASSERT_TRUE(report.QuickRep.WritePdf(pdf.string()));
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const std::string& expected :
         {std::string("Fatigue Test Report"), std::string("Anna Berg"),
          std::string("Sprinters 2024"), view->SummaryStringGrid->item(1, 2)->text().toStdString(),
          std::string("Test Information"), std::string("Center of Pressure")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Runs only when the variable is set. It leaves pictures for a person to look at, and nothing
    // is asserted about them.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        QProcess process;
        process.start(
            "pdftoppm",
            {"-png", "-r", "110", QString::fromStdString(pdf.string()),
             QString::fromStdString((std::filesystem::path(folder) / "report-fatigue").string())});
        // The process object is local and its destructor kills a program still running, so the
        // test waits up to a minute for the pictures.
        process.waitForFinished(60000);
    }
}

// Six lines of notes all print, above the charts, and the page keeps its summary headings.
TEST_F(FatigueReportTest, AdditionalInfoPrintsEveryLineAboveTheCharts) {
    Open();
    const std::vector<std::string> notes = {
        "Warm-up of ten minutes", "Dry floor",          "New shoes",
        "Second attempt counted", "Slight knee strain", "Retest in spring"};
    QStringList joined;
    for (const std::string& line : notes)
        joined << QString::fromStdString(line);
    // The notes must be in the memo before the report is built, since the report copies them then.
    view->Memo1->setPlainText(joined.join('\n'));
    TFatigueReportForm report(view, *view);
    const std::filesystem::path pdf = dir.Path() / "notes.pdf";
    ASSERT_TRUE(report.QuickRep.WritePdf(pdf.string()));
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const std::string& line : notes)
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The start values are the wrong way round for a minimum and a maximum, so the first item
    // found replaces them. Positions grow downwards: a smaller value is higher on the page.
    double notesBottom = 0, chartTop = 1e9;
    for (const reporting::DrawItem& item : report.QuickRep.Pages()[0].items) {
        // Matches an item whose text is exactly one note, so each line has to be drawn as an item
        // of its own.
        if (std::find(notes.begin(), notes.end(), item.text.toStdString()) != notes.end())
            notesBottom = std::max(notesBottom, item.rect.bottom());
        if (item.type == reporting::DrawItem::Type::Chart)
            chartTop = std::min(chartTop, item.rect.top());
    }
    EXPECT_LT(notesBottom, chartTop);
    EXPECT_EQ(Occurrences(report.QuickRep.PageTexts(0), "Reps"), 1);
}

TEST_F(FatigueReportTest, PreviewThroughTheControllerIsModal) {
    Open();
    ASSERT_TRUE(ctrl->CanPrint());
    bool modal = false;
    std::string status;
    // The callback has to be registered before PrintReport, which does not return while the modal
    // preview is open.
    testing_support::WhenShown<reporting::TReportPreviewForm>(
        [&](reporting::TReportPreviewForm& preview) {
            modal = preview.isModal();
            // Waits for the first page for at most 500 times 10 ms, about five seconds; qWait
            // keeps events running so that the page can be made.
            for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 1; ++i)
                QTest::qWait(10);
            status = preview.StatusPanel0->text().toStdString();
            if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
                // Leaves a maximised state first, so that the new size takes effect and the
                // pictures come out alike.
                preview.setWindowState(Qt::WindowNoState);
                preview.resize(1200, 860);
                QApplication::processEvents();
                preview.QRPreviewPageAvailable(1);
                preview.grab().save(QString::fromStdString(
                    (std::filesystem::path(folder) / "report-fatigue-preview.png").string()));
            }
            // Closes the preview from inside its own modal loop; without it PrintReport would keep
            // waiting.
            preview.ToolButton11Click();
        });
    EXPECT_TRUE(ctrl->PrintReport(1));
    EXPECT_TRUE(modal);
    // Two pages: the summary rows on the first and the twelve charts on the second.
    EXPECT_EQ(status, "Page 1 of 2");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
