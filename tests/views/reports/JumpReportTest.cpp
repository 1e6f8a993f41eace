/*
 * Checks the printed reports of the jump views, the standard one and the one for drop jumps,
 * against the view they are made from. A test opens a simulated recording through the controller,
 * adjusts the view's fields if needed, and then builds a report, which copies captions, grid
 * cells, notes and the chart at that moment. Copied values are compared on the report's elements,
 * and the layout on its prepared pages, as texts, positions, pixels or text extracted from a PDF.
 * The last tests go through the controller's own print call, to the modal preview and to the
 * shared printer. Changes to the view or the settings therefore have to come before the report is
 * built.
 */
#include "../ViewTestSupport.h"
#include "common/ScriptedResponder.h"
#include "common/WhenShown.h"

#include "analysis/Analysis.h"
#include "charting/ChartWidget.h"
#include "common/PdfText.h"
#include "common/TempDir.h"
#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TAnalyzeForm.h"
#include "views/reports/TDropReportForm.h"
#include "views/reports/TStandardReportForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace views;
using namespace views_testing;
using reporting::ReportMemo;

using testing_support::PdfText;

// The PNG pages of a PDF in the screenshot folder, when PEXIL_SCREENSHOT_DIR names one.
void SaveScreenshots(const std::filesystem::path& pdf, const std::string& name) {
    // Null when the variable is not set; the function then does nothing, so ordinary runs start no
    // extra program.
    const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR");
    if (!folder)
        return;
    QProcess process;
    process.start("pdftoppm",
                  {"-png", "-r", "110", QString::fromStdString(pdf.string()),
                   QString::fromStdString((std::filesystem::path(folder) / name).string())});
    // Without the wait the local process object would be destroyed at once and would kill the
    // conversion.
    process.waitForFinished(60000);
}

// The controller owns the analyses, while view and the entries of analyses are plain pointers
// obtained from it. They dangle as soon as ctrl is reset, so a test that opens a second recording
// has to renew them all.
class JumpReportTest : public ViewFixture {
protected:
    // Takes over the recording and fills the members used by MakeReport. The analyses are
    // appended, not replaced, so a second call needs an emptied list. A failing ASSERT leaves only
    // this helper, with view not updated.
    void Open(std::unique_ptr<CKyvFTest> test) {
        ctrl = std::make_unique<CAnalyzeCtrl>(std::move(test));
        ASSERT_TRUE(ctrl->Ok);
        view = ctrl->JumpView();
        for (const auto& analysis : ctrl->Analyses())
            analyses.push_back(analysis.get());
    }
    // Builds either report form from the same four arguments. The view goes in twice, as a pointer
    // and as a reference, and the title is the one the view gives for its kind of test.
    template <typename R> std::unique_ptr<R> MakeReport() {
        auto report = std::make_unique<R>(view, analyses, *view, view->ReportTitle());
        // A fixed time replaces the clock, so a test can look for the printed time word for word.
        // It has to be set before the pages are prepared.
        report->QuickRep.PrintTime = [] { return std::string("3/5/2024 10:15 AM"); };
        return report;
    }
    // The order is column first, then row, the reverse of QTableWidget::item.
    std::string Cell(QTableWidget* grid, int column, int row) {
        return CellText(*grid, column, row);
    }
    // Every text of every prepared page, in order.
    static std::vector<std::string> AllTexts(const reporting::Report& report) {
        // Reads the pages of the last Prepare or WritePdf, so one of them has to run before this.
        std::vector<std::string> texts;
        for (int page = 0; page < report.PageCount(); ++page)
            for (const std::string& text : report.PageTexts(page))
                texts.push_back(text);
        return texts;
    }
    // Counts whole texts only: "Jump 7" does not match "Jump 70", and a caption inside a longer
    // text is not counted.
    static int Occurrences(const std::vector<std::string>& texts, const std::string& text) {
        return int(std::count(texts.begin(), texts.end(), text));
    }

    std::unique_ptr<CAnalyzeCtrl> ctrl;
    TAnalyzeForm* view = nullptr;
    std::vector<Analysis*> analyses;
    testing_support::TempDir dir;
};

// Compares the report's elements with the view before any page is made, then prepares the pages
// and counts the texts on them.
TEST_F(JumpReportTest, StandardReportCopiesTheViewsCaptionsAndCells) {
    Open(CounterMovementTest({2.3, 2.45, 2.6}));
    // The fields keep to the selected jump's range; the report takes whatever they hold.
    view->ForceFromNJump1SpinEdit->setRange(0, 5000);
    // The ranges are widened before the values are set, because a spin box clamps a value to its
    // current range.
    view->ForceToNJump1SpinEdit->setRange(0, 5000);
    view->ForceFromNJump1SpinEdit->setValue(200);
    view->ForceToNJump1SpinEdit->setValue(800);
    view->ForceFromPercentJump1SpinEdit->setValue(10);
    view->ForceToPercentJump1SpinEdit2->setValue(90);
    // From here on the report has its own copies; later changes to the view's fields would not
    // reach it.
    auto report = MakeReport<TStandardReportForm>();

    EXPECT_EQ(report->HeaderQRLabel->Caption, "Counter Movement Jump Test Report");
    EXPECT_EQ(report->QRLabel17->Caption, "Anna Berg");
    EXPECT_EQ(report->SexQRLabel->Caption, "F");
    EXPECT_EQ(report->BirthDateQRLabel->Caption, view->DateBirthLabel->text().toStdString());
    EXPECT_EQ(report->QRLabel23->Caption, "172 cm");
    EXPECT_EQ(report->WeightQRLabel->Caption, view->PersonWeightLabel->text().toStdString());
    EXPECT_EQ(report->GroupNameQRLabel->Caption, "Sprinters 2024");
    EXPECT_EQ(report->QRLabel25->Caption, "CM morning");
    EXPECT_EQ(report->TestDateQRLabel->Caption, view->DateLabel->text().toStdString());
    EXPECT_EQ(report->TestSupervisorQRLabel->Caption, "Coach Lind");
    EXPECT_EQ(report->TestWeightQRLabel->Caption, "75.03 kg");
    EXPECT_EQ(report->TestAdditonalInfoQRMemo->Lines,
              (std::vector<std::string>{"After warm-up", "Dry floor"}));
    // The caption is put together from the two force fields set above, and the next one from the
    // two percent fields.
    EXPECT_EQ(report->ForceNQRLabel->Caption, "Vudud from 200 to 800 N");
    EXPECT_EQ(report->ForcePercQRLabel->Caption, "Vudud from 10 to 90 %");
    EXPECT_EQ(report->MaxRecrTimeQRLabel->Caption,
              view->MaxFRLabel->text().toStdString() + " (N/s)");
    // A counter movement test shows no drop height, and the report prints none.
    EXPECT_FALSE(report->Drop1QRLabel->Enabled);
    EXPECT_FALSE(report->Drop3QRLabel->Enabled);

    // n + 1 lines in every column: the average first, then the jumps; each the grid's cell.
    const std::pair<ReportMemo*, int> columns[] = {{report->NameMemo, 0},
                                                   {report->JH1QRMemo, 1},
                                                   {report->JH2QRMemo, 2},
                                                   {report->TakeoffQRMemo, 3},
                                                   {report->MaxPowerQRMemo, 4},
                                                   {report->MaxForceQRMemo, 6},
                                                   {report->MaxImpulseQRMemo, 5},
                                                   {report->NKgQRMemo, 7},
                                                   {report->StartingQRMemo, 8},
                                                   {report->FlightTimeQRMemo, 9},
                                                   {report->AverageForceQRMemo, 10},
                                                   {report->AveragePowerQRMemo, 11},
                                                   {report->ContractionTimeQRMemo, 12},
                                                   {report->FlightContractionTimeQRMemo, 13},
                                                   {report->JHContractionQRMemo, 14},
                                                   {report->FTCTQRMemo, 15}};
    for (const auto& [memo, column] : columns) {
        // Three jumps and the average make four lines. The size is asserted first because the loop
        // below indexes the lines.
        ASSERT_EQ(memo->Lines.size(), 4u) << column;
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(memo->Lines[size_t(r)], Cell(view->DataStringGrid, column, r)) << column;
    }
    EXPECT_EQ(report->NameMemo->Lines.front(), "Average");
    // Columns 5 and 6 stand in swapped order in the table above. If both held the same texts, a
    // mix-up of force and impulse would go unnoticed, so they must differ.
    EXPECT_NE(report->MaxForceQRMemo->Lines, report->MaxImpulseQRMemo->Lines);

    const ReportMemo* recruitment[] = {
        report->MS030QRMemo, report->MS3060QRMemo, report->MS6090QRMemo, report->N030QRMemo,
        report->N3060QRMemo, report->N6090QRMemo,  report->MaxNQRMemo};
    // The seven memos belong to grid columns 1 to 7, so column c is found at index c - 1; column 0
    // is left out.
    for (int c = 1; c <= 7; ++c) {
        ASSERT_EQ(recruitment[c - 1]->Lines.size(), 4u);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(recruitment[c - 1]->Lines[size_t(r)],
                      Cell(view->RecruitmentStringGrid, c, r));
    }
    // The four analysis columns: an empty first line, then the analyses' whole numbers.
    for (const ReportMemo* memo : {report->TimeNQRMemo, report->RateNQRMemo, report->TimePercQRMemo,
                                   report->RatePercQRMemo}) {
        ASSERT_EQ(memo->Lines.size(), 4u);
        // The average has no value in these columns. The empty line keeps the numbers level with
        // the names beside them.
        EXPECT_EQ(memo->Lines[0], "");
    }
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(report->TimeNQRMemo->Lines[size_t(j + 1)],
                  std::to_string(analyses[size_t(j)]->GetTimeBetweenForces(200, 800)));
        EXPECT_EQ(report->RateNQRMemo->Lines[size_t(j + 1)],
                  std::to_string(analyses[size_t(j)]->GetRateOfForce(200, 800)));
        EXPECT_EQ(report->TimePercQRMemo->Lines[size_t(j + 1)],
                  std::to_string(analyses[size_t(j)]->GetTimeBetweenPercents(10, 90)));
        EXPECT_EQ(report->RatePercQRMemo->Lines[size_t(j + 1)],
                  std::to_string(analyses[size_t(j)]->GetRateBetweenPercents(10, 90)));
    }
    // Guards the comparisons above: two zeros would agree even if nothing had been calculated.
    EXPECT_NE(report->TimeNQRMemo->Lines[1], "0");

    // Three jumps fit one page; the page number is not printed.
    EXPECT_EQ(report->QuickRep.Prepare(), 1);
    EXPECT_FALSE(report->QRSysData2->Enabled);
    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    EXPECT_EQ(Occurrences(texts, "Counter Movement Jump Test Report"), 1);
    EXPECT_EQ(Occurrences(texts, "3/5/2024 10:15 AM"), 1);
    EXPECT_EQ(Occurrences(texts, "Vudud Recruitement"), 1);
    // The disabled drop captions must leave no text on the page, not just an empty value.
    EXPECT_EQ(Occurrences(texts, "Drop Height [mm] .."), 0);
    EXPECT_EQ(Occurrences(texts, "Jump 3"), 2); // results and recruitment rows
}

// A jump without results reads NA in its whole row, the four analysis columns too.
TEST_F(JumpReportTest, AJumpWithoutResultsReadsNAInTheAnalysisColumns) {
    // The second recording is of standing still, so it has no jump to analyse, while the first is
    // an ordinary jump.
    Open(MakeTest(TestKind::CounterMovement,
                  {Sample(model.CounterMovementJump(2.3)), Sample(model.Standing())}));
    // Makes sure the recording really gave no results; the rest of the test would mean nothing
    // otherwise.
    ASSERT_FALSE(analyses[1]->Results().Analysed);
    auto report = MakeReport<TStandardReportForm>();
    for (const ReportMemo* memo : {report->TimeNQRMemo, report->RateNQRMemo, report->TimePercQRMemo,
                                   report->RatePercQRMemo}) {
        // Two recordings and the average's line: index 1 is the analysed jump and index 2 the one
        // without results.
        ASSERT_EQ(memo->Lines.size(), 3u);
        EXPECT_EQ(memo->Lines[0], "");
        // The good jump keeps its numbers; one recording without results must not turn the whole
        // column to NA.
        EXPECT_NE(memo->Lines[1], "NA");
        EXPECT_EQ(memo->Lines[2], "NA");
    }
    // One column from each of the two grids is checked as well, so the row reads the same in both
    // tables.
    EXPECT_EQ(report->JH1QRMemo->Lines[2], "NA");
    EXPECT_EQ(report->MS030QRMemo->Lines[2], "NA");
    const std::filesystem::path pdf = dir / "unanalysed.pdf";
    ASSERT_TRUE(report->QuickRep.WritePdf(pdf.string()));
    SaveScreenshots(pdf, "jump-report-unanalysed");
}

// The report prints the view's texts as they stand, and a caption that names a unit names the
// unit of the value beside it: kilograms in SI units, pounds in U.S. units.
TEST_F(JumpReportTest, TheTestWeightCaptionNamesTheUnitOfItsValue) {
    for (const bool si : {true, false}) {
        SCOPED_TRACE(si);
        // The units are set before Open, so that the view is built with them.
        settings.SetSIUnits(si);
        // Frees the first round's controller and the analyses it owns.
        ctrl.reset();
        // The pointers are stale after the reset, and Open would append the new ones behind them,
        // so the list is emptied first.
        analyses.clear();
        Open(CounterMovementTest({2.3, 2.45}));
        auto report = MakeReport<TStandardReportForm>();
        const std::string unit = si ? " kg" : " lbs";
        // Compares the end of the caption with the unit. "75.03 kg" has 8 characters and " kg" has
        // 3, so the text from position 5 on is taken. The caption must be at least as long as the
        // unit, or substr throws.
        ASSERT_EQ(report->TestWeightQRLabel->Caption.substr(
                      report->TestWeightQRLabel->Caption.size() - unit.size()),
                  unit);
        report->QuickRep.Prepare();
        const std::vector<std::string> texts = AllTexts(report->QuickRep);
        // The printed caption is matched whole, its dots included. The two checks together show
        // that one unit is named and the other is not.
        EXPECT_EQ(Occurrences(texts, si ? "Test Weight [kg] ...." : "Test Weight [lbs] ..."), 1);
        EXPECT_EQ(Occurrences(texts, si ? "Test Weight [lbs] ..." : "Test Weight [kg] ...."), 0);
        EXPECT_EQ(Occurrences(texts, report->TestWeightQRLabel->Caption), 1);
    }
}

// Notes of any length print whole under "Additional Info:": six lines all stand in the PDF
// above the results, and notes longer than a page continue on the next, each line once.
TEST_F(JumpReportTest, AdditionalInfoPrintsEveryLineOfTheNotes) {
    Open(CounterMovementTest({2.3, 2.45, 2.6}));
    std::vector<std::string> lines;
    for (int i = 1; i <= 6; ++i)
        lines.push_back("Note line " + std::to_string(i) + " of the session");
    QStringList joined;
    for (const std::string& line : lines)
        joined << QString::fromStdString(line);
    // The memo is filled before the report is built, because the report copies the lines at that
    // point.
    view->Memo1->setPlainText(joined.join('\n'));
    auto report = MakeReport<TStandardReportForm>();
    const std::filesystem::path pdf = dir / "notes.pdf";
    ASSERT_TRUE(report->QuickRep.WritePdf(pdf.string()));
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The results and the chart still fit the page, below the notes.
    EXPECT_EQ(report->QuickRep.PageCount(), 1);
    // Start values that the first matching items replace. Positions grow downwards, so the lowest
    // note has the largest bottom edge.
    double notesBottom = 0, resultsTop = 1e9;
    for (const reporting::DrawItem& item : report->QuickRep.Pages()[0].items) {
        if (item.text.startsWith("Note line"))
            notesBottom = std::max(notesBottom, item.rect.bottom());
        // Takes the heading by its exact text; on this single page it marks where the results
        // begin.
        if (item.text == "Results")
            resultsTop = item.rect.top();
    }
    EXPECT_LT(notesBottom, resultsTop);

    // Eighty lines: the notes go on over the page's foot onto the next page.
    joined.clear();
    for (int i = 1; i <= 80; ++i)
        joined << QString("Line %1").arg(i);
    view->Memo1->setPlainText(joined.join('\n'));
    // A new report is needed, since the old one still holds the six lines it copied; assigning it
    // frees the old one.
    report = MakeReport<TStandardReportForm>();
    const int pages = report->QuickRep.Prepare();
    ASSERT_GE(pages, 2);
    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ(Occurrences(texts, "Line " + std::to_string(i)), 1) << i;
    // The lowest place an item may reach, 14 mm above the paper's edge. On a page 210 mm high, for
    // example, that would be 196 mm. The small tolerance below absorbs rounding of the positions.
    const double bottom = report->QuickRep.PageSizeMm().height() - 10 - 4;
    for (int page = 0; page < pages; ++page)
        for (const reporting::DrawItem& item : report->QuickRep.Pages()[size_t(page)].items)
            EXPECT_LE(item.rect.bottom(), bottom + 1e-6) << page << " " << item.text.toStdString();
    EXPECT_EQ(Occurrences(report->QuickRep.PageTexts(0), "Person Information"), 1);
    // The person block belongs to the first page; a page that only continues the notes must not
    // repeat it.
    EXPECT_EQ(Occurrences(report->QuickRep.PageTexts(1), "Person Information"), 0);
    // The long notes push the results down but neither drop nor double them.
    EXPECT_EQ(Occurrences(texts, "Results"), 1);
}

// The squat test's own title; its pounds and feet printed as the view shows them.
TEST_F(JumpReportTest, ASquatViewInUsUnitsPrintsItsTextsUnchanged) {
    // Set before Open, so that the view makes its texts in these units and the report has only to
    // copy them.
    settings.SetSIUnits(false);
    Open(MakeTest(TestKind::Squat, {Sample(model.SquatJump(2.2)), Sample(model.SquatJump(2.3))}));
    auto report = MakeReport<TStandardReportForm>();
    EXPECT_EQ(report->HeaderQRLabel->Caption, "Squat Jump Test Report");
    EXPECT_EQ(report->WeightQRLabel->Caption, view->PersonWeightLabel->text().toStdString());
    EXPECT_NE(report->WeightQRLabel->Caption.find(" lbs"), std::string::npos);
    EXPECT_NE(report->TestWeightQRLabel->Caption.find(" lbs"), std::string::npos);
    EXPECT_EQ(report->QRLabel23->Caption, view->PersonHeightLabel->text().toStdString());
    // The foot mark followed by a space shows that the height is given in feet and not in
    // centimetres.
    EXPECT_NE(report->QRLabel23->Caption.find("' "), std::string::npos);
    EXPECT_FALSE(report->Drop1QRLabel->Enabled);
    report->QuickRep.Prepare();
    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    // This caption names no unit, so it is the same text in both systems, unlike the one for the
    // test weight.
    EXPECT_EQ(Occurrences(texts, "Weight .........."), 1);
    EXPECT_EQ(Occurrences(texts, report->TestWeightQRLabel->Caption), 1);
    // Two jumps and the average.
    EXPECT_EQ(report->NameMemo->Lines.size(), 3u);
}

// The report's chart is the view's: its curves with darkened pens, and the analysed window of
// the selected jump, the shaded area between the flags and both pairs of flag lines.
TEST_F(JumpReportTest, TheChartCopyKeepsTheAnalysedWindowAndDarkensTheLines) {
    Open(CounterMovementTest({2.3, 2.45, 2.6}));
    // Switches on the second pair of flags, contraction onset and take-off. The next line confirms
    // that the first pair is already on, since both are counted further down.
    view->ContractionFlagsCheckBox->click();
    ASSERT_TRUE(view->ShowJump1FlagsCheckBox->isChecked());
    auto report = MakeReport<TStandardReportForm>();
    const charting::Chart& source = view->TestChart->Model();
    const charting::Chart& copy = report->JumpsQRChart->Model();

    // Asserted before the loop, which uses the source's positions for both charts.
    ASSERT_EQ(copy.AllSeries().size(), source.AllSeries().size());
    EXPECT_EQ(copy.BackColor(), QColor(Qt::white));
    EXPECT_EQ(copy.BackWallColor(), QColor(Qt::white));
    EXPECT_EQ(copy.LeftAxis().Title(), source.LeftAxis().Title());
    EXPECT_EQ(copy.LeftAxis().Maximum(), source.LeftAxis().Maximum());
    EXPECT_EQ(copy.BottomAxis().Title(), source.BottomAxis().Title());

    bool sawPink = false;
    int areas = 0, flagLines = 0;
    // Compares the series pair by pair, in order; the trace names the one that differs.
    for (size_t i = 0; i < source.AllSeries().size(); ++i) {
        const charting::Series& from = *source.AllSeries()[i];
        const charting::Series& to = *copy.AllSeries()[i];
        SCOPED_TRACE(from.Title());
        // The kinds must be equal before the casts below, which treat both series as the same
        // class without checking.
        ASSERT_EQ(to.GetKind(), from.GetKind());
        ASSERT_EQ(to.Count(), from.Count());
        EXPECT_EQ(to.Visible(), from.Visible());
        EXPECT_EQ(to.GetValueAxis(), from.GetValueAxis());
        switch (from.GetKind()) {
        // The shaded window keeps its colour and base line. Its first x and last y are compared in
        // place of all its points.
        case charting::Series::Kind::Area: {
            ++areas;
            ASSERT_GT(from.Count(), 0); // the selected jump is shaded between its flags
            EXPECT_EQ(to.Points().front().x, from.Points().front().x);
            EXPECT_EQ(to.Points().back().y, from.Points().back().y);
            EXPECT_EQ(to.Colour(), from.Colour());
            EXPECT_EQ(static_cast<const charting::AreaSeries&>(to).BaseLine(),
                      static_cast<const charting::AreaSeries&>(from).BaseLine());
            break;
        }
        // Flag lines keep the colour of each point and the pen width; only the curves are
        // darkened.
        case charting::Series::Kind::FlagLine: {
            ++flagLines;
            ASSERT_EQ(from.Count(), 2); // start and end, contraction onset and take-off
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(to.Points()[size_t(k)].x, from.Points()[size_t(k)].x);
                EXPECT_EQ(to.Points()[size_t(k)].colour, from.Points()[size_t(k)].colour);
            }
            EXPECT_EQ(static_cast<const charting::FlagLineSeries&>(to).PenWidth(),
                      static_cast<const charting::FlagLineSeries&>(from).PenWidth());
            break;
        }
        case charting::Series::Kind::Line:
            // Looks at every 500th point, 0, 500, 1000 and so on, which is enough to see the
            // colour and height of a curve without comparing each sample.
            for (int k = 0; k < from.Count(); k += 500) {
                const QColor was = from.Points()[size_t(k)].colour;
                const QColor now = to.Points()[size_t(k)].colour;
                EXPECT_EQ(to.Points()[size_t(k)].y, from.Points()[size_t(k)].y);
                // The three pale colours of the view have a darker partner on paper: pink becomes
                // red, pale green a dark teal, and light grey a mid grey. Any other colour must
                // come through unchanged.
                if (was == QColor(255, 168, 168)) {
                    sawPink = true;
                    EXPECT_EQ(now, QColor(Qt::red));
                } else if (was == QColor(192, 220, 192)) {
                    EXPECT_EQ(now, QColor(0, 128, 128));
                } else if (was == QColor(192, 192, 192)) {
                    EXPECT_EQ(now, QColor(128, 128, 128));
                } else {
                    EXPECT_EQ(now, was);
                }
            }
            break;
        // Fails when a series of another kind joins the view's chart, so that its copying gets a
        // check of its own.
        default:
            ADD_FAILURE() << "the view's chart holds no other kind";
        }
    }
    EXPECT_TRUE(sawPink); // the jumps that are not selected are drawn pink in the view
    // One area for the selected jump, and two flag lines, each holding a pair of flags.
    EXPECT_EQ(areas, 1);
    EXPECT_EQ(flagLines, 2);

    // On paper the pink curves print red, the window is shaded in the view's pale blue and the
    // flags are blue and black lines across the plot.
    report->QuickRep.Prepare();
    // The page is drawn as an image to check what really reaches the paper, since the model alone
    // does not show that the copied colours are painted.
    const QImage page = report->QuickRep.PageImage(0, 100);
    const QRectF chartMm = report->JumpsQRChart->Rect;
    int red = 0, pink = 0, shaded = 0, blue = 0;
    // Only the lower right quarter of the page is searched, so coloured pixels elsewhere do not
    // count.
    for (int y = page.height() / 2; y < page.height(); ++y)
        for (int x = page.width() / 2; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Each comparison adds 0 or 1. Red and blue are counted with some latitude because
            // smoothed edges shift the colour, while pink and the shading have to match exactly.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            pink += c == QColor(255, 168, 168);
            shaded += c == QColor(206, 206, 255);
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    // Pink appears only where a red line's edge is blended into the white paper.
    EXPECT_GT(red, 100);
    // Fewer than one pink pixel for every twenty red ones: with 2000 red pixels at most 99 may be
    // pink. A curve left in the view's pink would go far beyond that.
    EXPECT_LT(pink * 20, red);
    EXPECT_GT(shaded, 500);
    EXPECT_GT(blue, 100);
    EXPECT_GT(chartMm.width(), 100);
}

// The drop report uses the same elements as the standard one but switches off the recruitment
// block and gives its room to the chart.
TEST_F(JumpReportTest, DropReportShowsRatioAndRsiWithoutTheRecruitmentBlock) {
    Open(DropTest({2.2, 2.4}));
    auto report = MakeReport<TDropReportForm>();
    EXPECT_EQ(report->HeaderQRLabel->Caption, "Drop Jump Test Report");
    EXPECT_TRUE(report->Drop1QRLabel->Enabled);
    EXPECT_TRUE(report->Drop3QRLabel->Enabled);
    EXPECT_EQ(report->Drop3QRLabel->Caption, "400");
    // In the drop view's grid columns 12 and 13 hold the ratio and the RSI. The standard report
    // takes its contraction times from the same numbers, so a column number means something only
    // together with the kind of test.
    for (const auto& [memo, column] :
         {std::pair{report->FtCQRMemo, 12}, std::pair{report->RSIQRMemo, 13}}) {
        ASSERT_EQ(memo->Lines.size(), 3u);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(memo->Lines[size_t(r)], Cell(view->DataStringGrid, column, r));
    }
    // Filled, but not printed.
    EXPECT_EQ(report->TimeNQRMemo->Lines, (std::vector<std::string>{"", "0", "0"}));
    // Labels and memos are cast to their common base so that the list has a single element type.
    // One element from each part of the block stands for the rest.
    for (const reporting::ReportElement* element :
         {static_cast<reporting::ReportElement*>(report->QRLabel12),
          static_cast<reporting::ReportElement*>(report->MS030QRMemo),
          static_cast<reporting::ReportElement*>(report->ForceNQRLabel),
          static_cast<reporting::ReportElement*>(report->RatePercQRMemo)})
        EXPECT_FALSE(element->Enabled);
    // Much wider than the 100 asked of the standard report's chart, because the recruitment block
    // leaves its place free.
    EXPECT_GT(report->JumpsQRChart->Rect.width(), 200);

    EXPECT_EQ(report->QuickRep.Prepare(), 1);
    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    EXPECT_EQ(Occurrences(texts, "Vudud Recruitement"), 0);
    EXPECT_EQ(Occurrences(texts, "Drop Height [mm] .."), 1);
    // The drop height is printed once for the whole test, not once for each jump.
    EXPECT_EQ(Occurrences(texts, "400"), 1);
    EXPECT_EQ(Occurrences(texts, "RSI (mm/ms)"), 1);
    // Once, where the standard report prints it twice: there is no recruitment table to repeat the
    // name.
    EXPECT_EQ(Occurrences(texts, "Jump 2"), 1);
    // No page number: no text of the footer band's height at the page's bottom.
    EXPECT_EQ(Occurrences(texts, "1"), 0);
}

TEST_F(JumpReportTest, ManyJumpsContinueOnTheNextPagesWithTheirHeadings) {
    // Seventy take-off speeds rising from 2.2 to 2.545 in steps of 0.005, so the jumps differ and
    // are too many for one page.
    std::vector<double> velocities;
    for (int i = 0; i < 70; ++i)
        velocities.push_back(2.2 + 0.005 * i);
    Open(CounterMovementTest(velocities));
    auto report = MakeReport<TStandardReportForm>();
    const int pages = report->QuickRep.Prepare();
    ASSERT_GE(pages, 2);
    // The same lower limit as for the long notes: no row may run into the foot of a page.
    const double bottom = report->QuickRep.PageSizeMm().height() - 10 - 4;
    for (int page = 0; page < pages; ++page) {
        const std::vector<std::string> texts = report->QuickRep.PageTexts(page);
        // The page header on every page.
        EXPECT_EQ(Occurrences(texts, "Counter Movement Jump Test Report"), 1) << page;
        for (const reporting::DrawItem& item : report->QuickRep.Pages()[size_t(page)].items)
            EXPECT_LE(item.rect.bottom(), bottom + 1e-6) << page << " " << item.text.toStdString();
    }
    // The person block once; every row exactly once in each of its two tables.
    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    EXPECT_EQ(Occurrences(texts, "Person Information"), 1);
    // Twice, once in the results and once in the recruitment table. A row lost or repeated at a
    // page break changes the count.
    for (int j = 1; j <= 70; ++j)
        EXPECT_EQ(Occurrences(texts, "Jump " + std::to_string(j)), 2) << j;
    // The results' title and headings above the rows on the page they continue on.
    const std::vector<std::string> second = report->QuickRep.PageTexts(1);
    EXPECT_EQ(Occurrences(second, "Person Information"), 0);
    EXPECT_EQ(Occurrences(second, "Results"), 1);
    // At least once and not exactly once, because the recruitment table's own headings may start
    // on the same page.
    EXPECT_GE(Occurrences(second, "Name"), 1);
    EXPECT_GE(Occurrences(second, "Maximum power"), 1);
    // The recruitment rows that continue on the last page, under their headings.
    const std::vector<std::string> last = report->QuickRep.PageTexts(pages - 1);
    // The last jump's recruitment row is here alone; its results row was printed on an earlier
    // page.
    EXPECT_EQ(Occurrences(last, "Jump 70"), 1);
    // Twice on one page because the shares are given in two groups of columns, as the MS and N
    // memos are. The time heading also stands twice, for the force bounds and for the percent
    // bounds.
    EXPECT_EQ(Occurrences(last, "0-30%"), 2);
    EXPECT_EQ(Occurrences(last, "Time (ms)"), 2);
    // Pages are numbered from 0, so this saves the second page, the first that continues the
    // tables.
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR"))
        report->QuickRep.PageImage(1, 110).save(QString::fromStdString(
            (std::filesystem::path(folder) / "report-continued-page.png").string()));
}

TEST_F(JumpReportTest, PdfOfBothReportsHoldsTheTitleAndTheResults) {
    // The file name also serves as the trace text and as the name of the screenshots.
    struct Case {
        TestKind kind;
        const char* file;
        const char* title;
    };
    for (const Case& c : {Case{TestKind::CounterMovement, "report-counter-movement",
                               "Counter Movement Jump Test Report"},
                          Case{TestKind::Drop, "report-drop", "Drop Jump Test Report"}}) {
        SCOPED_TRACE(c.file);
        // The controller goes first and the list of its analyses is emptied after it, because Open
        // appends to the list.
        ctrl.reset();
        analyses.clear();
        Open(c.kind == TestKind::CounterMovement ? CounterMovementTest({2.3, 2.45, 2.6})
                                                 : DropTest({2.2, 2.4, 2.3}));
        // Held through the common base class, so that the checks below are the same for both kinds
        // of report.
        std::unique_ptr<TReportForm> report;
        if (c.kind == TestKind::CounterMovement)
            report = MakeReport<TStandardReportForm>();
        else
            report = MakeReport<TDropReportForm>();
        const std::filesystem::path pdf = dir / (std::string(c.file) + ".pdf");
        ASSERT_TRUE(report->QuickRep.WritePdf(pdf.string()));
        // Three jumps: the whole report on one page, the chart included.
        EXPECT_EQ(report->QuickRep.PageCount(), 1);
        const std::string text = PdfText(pdf);
        ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
        EXPECT_NE(text.find(c.title), std::string::npos);
        EXPECT_NE(text.find("Anna Berg"), std::string::npos);
        EXPECT_NE(text.find("Report printed:"), std::string::npos);
        // Four columns in four rows, the average and three jumps: sixteen cells of the view must
        // be found in the text of the PDF.
        for (int column : {1, 4, 6, 9})
            for (int r = 0; r < 4; ++r)
                EXPECT_NE(text.find(Cell(view->DataStringGrid, column, r)), std::string::npos)
                    << column << " " << r;
        SaveScreenshots(pdf, c.file);
    }
}

// The preview is modal: the view's PrintReport returns once the window has closed.
TEST_F(JumpReportTest, PreviewOpensModalAndReturnsWhenClosed) {
    Open(CounterMovementTest({2.3, 2.45, 2.6}));
    std::string status;
    bool modal = false;
    // Registered before PrintReport is called: that call blocks until the window closes, so the
    // checks and the closing have to happen inside the callback.
    testing_support::WhenShown<reporting::TReportPreviewForm>([&](auto& shown) {
        auto* preview = &shown;
        modal = preview->isModal();
        // Gives the first page about five seconds, 500 waits of 10 ms, and stops waiting as soon
        // as it is there.
        for (int i = 0; i < 500 && preview->QRPreview->PageCount() < 1; ++i)
            QTest::qWait(10);
        // Copied out while the window still exists; the text is compared after it has closed.
        status = preview->StatusPanel0->text().toStdString();
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
            preview->setWindowState(Qt::WindowNoState);
            preview->resize(1200, 860);
            QApplication::processEvents();
            preview->QRPreviewPageAvailable(1);
            preview->grab().save(QString::fromStdString(
                (std::filesystem::path(folder) / "report-preview.png").string()));
        }
        // Ends the modal loop. Without this click the call below would not return.
        preview->ToolButton11Click();
    });
    EXPECT_TRUE(ctrl->PrintReport(1));
    EXPECT_TRUE(modal);
    EXPECT_EQ(status, "Page 1 of 1");
    // No modal window may stay behind, or it would block the input of the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Print goes to the shared printer; here a PDF file stands in for the printer.
TEST_F(JumpReportTest, PrintPaintsTheReportOnTheSharedPrinter) {
    Open(DropTest({2.2, 2.4}));
    // A reference to the one shared printer: what is set here stays in force after the test, hence
    // the two lines that set it back.
    QPrinter& printer = reporting::ReportPrinter::Printer();
    const std::filesystem::path pdf = dir / "printed.pdf";
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // The message that says where the report went.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    // EXPECT and not ASSERT, so that the printer is set back even when printing fails.
    EXPECT_TRUE(ctrl->PrintReport(0));
    printer.setOutputFileName({});
    // Back to the native format, so that later printing does not go to a file.
    printer.setOutputFormat(QPrinter::NativeFormat);
    // The PDF is read only after the call has returned and the printer has been released from the
    // file.
    EXPECT_NE(PdfText(pdf).find("Drop Jump Test Report"), std::string::npos);
}

} // namespace
