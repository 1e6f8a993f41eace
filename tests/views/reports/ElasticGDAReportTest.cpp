// The reports of an elasticity test and of a general data acquisition: what they copy from
// their views, which curves they print, their PDF text and their modal preview through the
// controller's print command.

#include "../ViewTestSupport.h"

#include "analysis/Analysis.h"
#include "analysis/TestResults.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "common/PdfText.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "common/WhenShown.h"
#include "data/CKyvFElasticityTest.h"
#include "data/CKyvFGDATest.h"
#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/JumpViewTexts.h"
#include "views/TElasticAnalyzeForm.h"
#include "views/TGDAAnalyzeForm.h"
#include "views/reports/TElasticReportForm.h"
#include "views/reports/TGDAReportForm.h"
#include "views/reports/TReportForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace views;
using namespace views_testing;
using reporting::ReportLabel;
using reporting::ReportMemo;

using testing_support::PdfText;

// The PNG pages of a PDF in the screenshot folder, when PEXIL_SCREENSHOT_DIR names one.
void SaveScreenshots(const std::filesystem::path& pdf, const std::string& name) {
    // Ordinary runs leave the variable unset and do not start pdftoppm.
    const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR");
    if (!folder)
        return;
    QProcess process;
    // Renders at 110 dpi. The last argument is only the root of the file names: pdftoppm appends
    // the page number and ".png", which is why callers pass names without an extension.
    process.start("pdftoppm",
                  {"-png", "-r", "110", QString::fromStdString(pdf.string()),
                   QString::fromStdString((std::filesystem::path(folder) / name).string())});
    // QProcess kills a process still running at its destruction, hence the wait of up to a minute.
    // The outcome is not checked, since the pictures play no part in whether a test passes.
    process.waitForFinished(60000);
}

// Lays the report out before reading it and joins the texts page by page. Tests rely on this to
// read PageCount afterwards without preparing the report themselves.
std::vector<std::string> AllTexts(reporting::Report& report) {
    std::vector<std::string> texts;
    report.Prepare();
    for (int page = 0; page < report.PageCount(); ++page)
        for (const std::string& text : report.PageTexts(page))
            texts.push_back(text);
    return texts;
}

// Compares whole texts, not parts of them. A search for "1" is not met by "172 cm", and a caption
// with trailing dots has to be given with exactly those dots.
int Occurrences(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

// Six lines of notes, as a memo of a view holds them.
const std::vector<std::string> SixNotes = {
    "Warm-up of ten minutes", "Dry floor",          "New shoes",
    "Second attempt counted", "Slight knee strain", "Retest in spring"};
// No newline follows the last line, so a memo filled with the result holds as many lines as the
// list.
QString Joined(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines)
        joined << QString::fromStdString(line);
    return joined.join('\n');
}

// Every line of the notes in the report's PDF, all above the first text of the band below them;
// returns the PDF's text.
std::string ExpectNotesInPdf(reporting::Report& report, const std::filesystem::path& pdf,
                             const std::string& below) {
    EXPECT_TRUE(report.WritePdf(pdf.string()));
    // An empty text is taken to mean that the tool could not be run, and the message names what to
    // install.
    const std::string text = PdfText(pdf);
    EXPECT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const std::string& line : SixNotes)
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The two values close in from opposite ends: notesBottom grows to the lowest edge of a note,
    // belowTop shrinks to the highest edge of the text below. If no note is drawn on the first
    // page, notesBottom stays 0 and the check for a positive value fails.
    double notesBottom = 0, belowTop = 1e9;
    for (const reporting::DrawItem& item : report.Pages()[0].items) {
        const std::string t = item.text.toStdString();
        // A note counts only when it is drawn as one item with its full text; a line broken over
        // two items would not match.
        if (std::find(SixNotes.begin(), SixNotes.end(), t) != SixNotes.end())
            notesBottom = std::max(notesBottom, item.rect.bottom());
        if (t == below)
            belowTop = std::min(belowTop, item.rect.top());
    }
    EXPECT_GT(notesBottom, 0);
    EXPECT_LT(notesBottom, belowTop) << below;
    return text;
}

// Where a report's chart prints with notes of so many lines: on which page, whole or shortened
// (never below two thirds of its height), below the last text of the results above it and inside
// the page. The first case's notes must leave the chart whole.
struct ChartCase {
    int lines;
    // Counted from 0. It also fixes the length of the report, because the chart must stand on the
    // last page: 1 stands for a report of two pages.
    int chartPage;
    // False demands a chart more than a millimetre lower than the whole one, so a rounding
    // difference does not pass as shortened.
    bool fullHeight;
};
// The factory is a template parameter because the two report forms are different types; all that
// is needed of them is a QuickRep behind a pointer.
template <class MakeReport>
void ExpectChartPlaces(QPlainTextEdit& memo, MakeReport make, const std::string& above,
                       std::initializer_list<ChartCase> cases) {
    // Zero means not measured yet. The first chart found sets the scale for the later cases: if it
    // is 90 mm high, a shortened one must be lower than 89 mm and no lower than 60 mm.
    double fullHeight = 0;
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList notes;
        for (int i = 1; i <= c.lines; ++i)
            notes << QString("Note %1 of the session").arg(i);
        memo.setPlainText(notes.join('\n'));
        // Each case gets a report of its own, made only after the memo has its new text, because a
        // report takes its contents from the view.
        auto report = make();
        const int pages = report->QuickRep.Prepare();
        // Lower limit for the items of a page, in millimetres from its top edge. A page of 297 mm
        // gives 283 mm.
        const double bottom = report->QuickRep.PageSizeMm().height() - 10 - 4;
        int charts = 0;
        for (int page = 0; page < pages; ++page) {
            // Starts again at 0 on every page. Where the results' text is absent, as on the page a
            // chart has moved to, the chart only has to begin below the top edge.
            double aboveBottom = 0;
            for (const reporting::DrawItem& item : report->QuickRep.Pages()[size_t(page)].items) {
                EXPECT_LE(item.rect.bottom(), bottom + 1e-6)
                    << page << " " << item.text.toStdString();
                if (item.text.toStdString() == above)
                    aboveBottom = item.rect.bottom();
                if (item.type != reporting::DrawItem::Type::Chart)
                    continue;
                ++charts;
                EXPECT_EQ(page, c.chartPage);
                EXPECT_GT(item.rect.top(), aboveBottom);
                // Only the first chart gets here with a zero height, which is why the order of the
                // cases matters: a shortened chart in front would become the measure for all the
                // others.
                if (fullHeight == 0)
                    fullHeight = item.rect.height();
                if (c.fullHeight)
                    EXPECT_NEAR(item.rect.height(), fullHeight, 1e-9);
                else
                    EXPECT_LT(item.rect.height(), fullHeight - 1);
                EXPECT_GE(item.rect.height(), fullHeight * 2 / 3 - 1e-9);
            }
        }
        // Exactly one chart, and no page after the one that holds it.
        EXPECT_EQ(charts, 1);
        EXPECT_EQ(pages, c.chartPage + 1);
    }
}

// Previews through the controller's print command; the window's page status and, with
// PEXIL_SCREENSHOT_DIR, a picture of it.
std::string PreviewStatus(CAnalyzeCtrl& ctrl, const std::string& screenshot) {
    std::string status;
    bool modal = false;
    // Set up before PrintReport(1), because that call shows a modal window and comes back only
    // once the window is closed. The callback does its work in between.
    testing_support::WhenShown<reporting::TReportPreviewForm>(
        [&](reporting::TReportPreviewForm& preview) {
            // Noted here and checked after the call, when the window is gone.
            modal = preview.isModal();
            // Gives the preview up to 500 × 10 ms, five seconds, to deliver its first page. qWait
            // keeps events running meanwhile; a plain sleep would hold up the window it waits for.
            for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 1; ++i)
                QTest::qWait(10);
            status = preview.StatusPanel0->text().toStdString();
            if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
                // A maximised window would not take the fixed size, so the state is reset first.
                // The events are then processed to let the layout follow before the picture is
                // grabbed.
                preview.setWindowState(Qt::WindowNoState);
                preview.resize(1200, 860);
                QApplication::processEvents();
                preview.QRPreviewPageAvailable(1);
                preview.grab().save(
                    QString::fromStdString((std::filesystem::path(folder) / screenshot).string()));
            }
            // Closes the preview and has to come last, after everything has been read from the
            // window. Without it the modal call below would not return.
            preview.ToolButton11Click();
        });
    EXPECT_TRUE(ctrl.PrintReport(1));
    EXPECT_TRUE(modal);
    // Leaves no modal window behind that would block the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    return status;
}

// Shares one controller and its view among the helpers: Open builds both, MakeReport and Cell read
// from the view, so Open has to come first. The controller is a member of the derived class and is
// destroyed before the person in the base class that its tests point to.
class ElasticReportTest : public ViewFixture {
protected:
    // Takes one velocity per jump for each kind. It may be called again within a test, as the unit
    // test does; the new controller then replaces the old one, and earlier pointers into the old
    // view are no longer valid.
    void Open(const std::vector<double>& counterVelocities,
              const std::vector<double>& squatVelocities) {
        auto counter = CounterMovementTest(counterVelocities);
        std::vector<std::vector<float>> squats;
        for (double v : squatVelocities)
            squats.push_back(Sample(model.SquatJump(v, 1.2)));
        auto squat = MakeTest(TestKind::Squat, squats);
        auto elasticity = std::make_unique<CKyvFElasticityTest>(&person);
        elasticity->SetType(TestKind::Elasticity);
        // Name and information differ from those MakeTest gives the two jump tests, so a caption
        // taken from the wrong one of the three tests is noticed.
        elasticity->SetName("Spring test");
        elasticity->SetSupervisor("Coach Lind");
        elasticity->SetInfo("Indoor\nSecond session");
        elasticity->SetCreated(classlib::EncodeDate(2024, 3, 5) +
                               classlib::EncodeTime(9, 30, 0, 0));
        // Ownership of all three tests passes to the controller. The order is elasticity, counter
        // movement, squat; the last two have the same type, so the compiler would not notice a
        // swap.
        ctrl = std::make_unique<CAnalyzeCtrl>(std::move(elasticity), std::move(counter),
                                              std::move(squat));
        ASSERT_TRUE(ctrl->Ok);
        view = ctrl->ElasticView();
    }
    std::unique_ptr<TElasticReportForm> MakeReport() {
        auto report = std::make_unique<TElasticReportForm>(view, *view, view->ReportTitle());
        // Replaces the clock with a fixed text, which lets a test look for the exact print time on
        // the page.
        report->QuickRep.PrintTime = [] { return std::string("3/5/2024 10:15 AM"); };
        return report;
    }
    // Column first, then row, both from 0. Row 0 holds the counter movement jump and row 1 the
    // squat jump.
    std::string Cell(int column, int row) { return CellText(*view->DataStringGrid, column, row); }

    std::unique_ptr<CAnalyzeCtrl> ctrl;
    // Not owned; it belongs to the controller and is valid only as long as ctrl holds that one.
    TElasticAnalyzeForm* view = nullptr;
    testing_support::TempDir dir;
};

TEST_F(ElasticReportTest, CopiesTheCaptionsBothJumpsAndTheElasticity) {
    // The second counter movement jump is best by take-off velocity.
    Open({2.3, 2.6, 2.4}, {2.2, 2.1});
    auto report = MakeReport();
    EXPECT_EQ(report->HeaderQRLabel->Caption, "Elasticity Test Report");
    EXPECT_EQ(report->QRLabel17->Caption, "Anna Berg");
    EXPECT_EQ(report->SexQRLabel->Caption, "F");
    // Dates and weights are compared with the text shown in the view rather than with a literal,
    // which ties the report to the view whatever format the view uses.
    EXPECT_EQ(report->BirthDateQRLabel->Caption, view->DateBirthLabel->text().toStdString());
    EXPECT_EQ(report->QRLabel23->Caption, "172 cm");
    EXPECT_EQ(report->WeightQRLabel->Caption, view->PersonWeightLabel->text().toStdString());
    EXPECT_EQ(report->GroupNameQRLabel->Caption, "Sprinters 2024");
    EXPECT_EQ(report->QRLabel25->Caption, "Spring test");
    EXPECT_EQ(report->TestDateQRLabel->Caption, view->DateLabel->text().toStdString());
    EXPECT_EQ(report->TestSupervisorQRLabel->Caption, "Coach Lind");
    // The weight of the tests, not of the person: MakeTest stores 736 N, and 736 / 9.81 is 75.03.
    EXPECT_EQ(report->TestWeightQRLabel->Caption, "75.03 kg");
    EXPECT_EQ(report->TestAdditonalInfoQRMemo->Lines,
              (std::vector<std::string>{"Indoor", "Second session"}));
    EXPECT_EQ(report->SelectionQRLabel->Caption, "Jumps selected by Takeoff Velocity");

    // Two lines in every column, the counter movement jump first; maximum force and maximum
    // impulse each under its own heading although the view's grid has them the other way.
    const std::pair<ReportMemo*, int> columns[] = {
        {report->NameMemo, 0},         {report->JH1QRMemo, 1},      {report->JH2QRMemo, 2},
        {report->TakeoffQRMemo, 3},    {report->MaxPowerQRMemo, 4}, {report->MaxForceQRMemo, 6},
        {report->MaxImpulseQRMemo, 5}, {report->NKgQRMemo, 7}};
    // Each memo must hold exactly two lines; a third jump or a blank line at the end would fail as
    // well.
    for (const auto& [memo, column] : columns)
        EXPECT_EQ(memo->Lines, (std::vector<std::string>{Cell(column, 0), Cell(column, 1)}))
            << column;
    EXPECT_EQ(report->NameMemo->Lines, (std::vector<std::string>{"CM Jump", "Squat Jump"}));
    const TestResults& cm = view->CounterAnalysis()->Results();
    const TestResults& sj = view->SquatAnalysis()->Results();
    // The loop above only shows that report and grid agree. Comparing with the analyses themselves
    // proves that the force really stands under force and the impulse under impulse.
    EXPECT_EQ(report->MaxForceQRMemo->Lines,
              (std::vector<std::string>{Fixed(cm.MaxForce, 2), Fixed(sj.MaxForce, 2)}));
    EXPECT_EQ(report->MaxImpulseQRMemo->Lines,
              (std::vector<std::string>{Fixed(cm.MaxImpulse, 2), Fixed(sj.MaxImpulse, 2)}));
    EXPECT_EQ(report->JH1QRMemo->Lines[0], Fixed(cm.HeightByTakeoffVelocity, 2));

    const std::array<std::string, 2> elasticity = ElasticityCells(cm, sj);
    EXPECT_EQ(report->Elastic1QRLabel->Caption, elasticity[0]);
    EXPECT_EQ(report->Elastic2QRLabel->Caption, elasticity[1]);
    // The counter movement jumps leave the ground faster than the squat jumps, 2.6 against 2.2 m/s
    // at best, so the gain must be positive. A text that is no number makes stod throw and fails
    // the test too.
    EXPECT_GT(std::stod(elasticity[0]), 0);

    // One page: the header, the information and the chart; the page number is not printed.
    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    // Valid here because AllTexts has already prepared the report.
    EXPECT_EQ(report->QuickRep.PageCount(), 1);
    EXPECT_FALSE(report->QRSysData2->Enabled);
    EXPECT_EQ(Occurrences(texts, "Elasticity Test Report"), 1);
    EXPECT_EQ(Occurrences(texts, "3/5/2024 10:15 AM"), 1);
    EXPECT_EQ(Occurrences(texts, "Elasticity %"), 1);
    EXPECT_EQ(Occurrences(texts, elasticity[0]), 1);
    EXPECT_EQ(Occurrences(texts, "Squat Jump"), 1);
    EXPECT_EQ(Occurrences(texts, "1"), 0);
}

// The criterion the view chose its jumps by, and the jumps' rows of that choice.
TEST_F(ElasticReportTest, PrintsTheCriterionOfTheView) {
    // Best by flight time is another jump than best by take-off velocity only when the two
    // orders differ; either way the report copies the rows the view shows.
    Open({2.3, 2.6}, {2.2});
    // The view starts with criterion 0, as the test above shows. Beginning with 1 and then going
    // back makes both steps real changes.
    const struct {
        int criterion;
        const char* selection;
    } cases[] = {{1, "Jumps selected by Flight Time"}, {0, "Jumps selected by Takeoff Velocity"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        // Must come before MakeReport, which copies the rows the view shows at that moment.
        view->SetBest(c.criterion);
        auto report = MakeReport();
        EXPECT_EQ(report->SelectionQRLabel->Caption, c.selection);
        EXPECT_EQ(report->JH2QRMemo->Lines, (std::vector<std::string>{Cell(2, 0), Cell(2, 1)}));
        const std::vector<std::string> texts = AllTexts(report->QuickRep);
        EXPECT_EQ(Occurrences(texts, c.selection), 1);
    }
}

// The report's chart: the view's settings, white, and both curves with their time shifts.
TEST_F(ElasticReportTest, TheChartCopiesBothCurvesWithTheirShifts) {
    Open({2.4}, {2.2});
    // Shifts the curves in the view before the report is made, so that there is a shift to copy.
    view->AlignButtonClick();
    auto report = MakeReport();
    const charting::Chart& source = view->TestChart->Model();
    const charting::Chart& copy = report->JumpsQRChart->Model();
    EXPECT_EQ(copy.BackColor(), QColor(Qt::white));
    EXPECT_EQ(copy.BackWallColor(), QColor(Qt::white));
    EXPECT_EQ(copy.LeftAxis().Title(), "Vudud (N)");
    EXPECT_EQ(copy.BottomAxis().Title(), "Time (ms)");
    EXPECT_EQ(copy.BottomAxis().Maximum(), source.BottomAxis().Maximum());
    EXPECT_FALSE(copy.LegendVisible());
    // Fatal, because the loop below indexes both series.
    ASSERT_EQ(copy.AllSeries().size(), 2u);
    const charting::LineSeries* views[] = {view->CounterSeries(), view->SquatSeries()};
    for (size_t i = 0; i < 2; ++i) {
        const charting::Series& to = *copy.AllSeries()[i];
        ASSERT_EQ(to.Count(), views[i]->Count());
        EXPECT_EQ(to.Colour(), views[i]->Colour());
        // The first x shows that the time shift came along, and one y well inside the curve stands
        // for the values. The curves therefore need more than 3000 points.
        EXPECT_EQ(to.Points().front().x, views[i]->Points().front().x);
        EXPECT_EQ(to.Points()[3000].y, views[i]->Points()[3000].y);
    }
    // Aligned: each curve starts before time zero by its onset.
    EXPECT_LT(copy.AllSeries()[0]->Points().front().x, 0);
    // Fixed colours as well, since the comparison with the view would also pass if both curves had
    // the same wrong one.
    EXPECT_EQ(copy.AllSeries()[0]->Colour(), QColor(Qt::red));
    EXPECT_EQ(copy.AllSeries()[1]->Colour(), QColor(Qt::blue));
}

TEST_F(ElasticReportTest, PdfHoldsTheTitleCaptionsAndResults) {
    Open({2.35, 2.55}, {2.2, 2.3});
    auto report = MakeReport();
    const std::filesystem::path pdf = dir / "report-elasticity.pdf";
    // Fatal, because everything after it reads the file just written.
    ASSERT_TRUE(report->QuickRep.WritePdf(pdf.string()));
    EXPECT_EQ(report->QuickRep.PageCount(), 1);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const std::string& expected :
         {std::string("Elasticity Test Report"), std::string("Anna Berg"),
          std::string("Spring test"), std::string("Jumps selected by Takeoff Velocity"),
          std::string("Elasticity %"), std::string("Report printed:")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Covers every result column for both jumps. The search finds parts of the text, so it proves
    // presence only; how often a text is printed is checked through AllTexts.
    for (int column = 1; column < 8; ++column)
        for (int row : {0, 1})
            EXPECT_NE(text.find(Cell(column, row)), std::string::npos) << column << " " << row;
    EXPECT_NE(text.find(Cell(1, 3)), std::string::npos);
    EXPECT_NE(text.find(Cell(2, 3)), std::string::npos);
    SaveScreenshots(pdf, "report-elasticity");
}

TEST_F(ElasticReportTest, AdditionalInfoPrintsEveryLineAboveTheResults) {
    Open({2.35, 2.55}, {2.2, 2.3});
    // Typed into the view's memo and not into the test: the report prints what the view shows at
    // the time.
    view->Memo1->setPlainText(Joined(SixNotes));
    auto report = MakeReport();
    ExpectNotesInPdf(report->QuickRep, dir / "notes.pdf", "Results");
}

// The chart stays on the page of the results, shortened by what the notes take beyond their
// box, as long as it keeps two thirds of its height; longer notes move it whole to the next page.
TEST_F(ElasticReportTest, TheChartStaysUnderTheResultsWhileTheNotesLeaveItRoom) {
    Open({2.35, 2.55}, {2.2, 2.3});
    // Two lines leave the chart whole and set the measure; six and nine shorten it on the first
    // page; thirty would take it below two thirds, so it appears whole on the second.
    ExpectChartPlaces(*view->Memo1, [this] { return MakeReport(); }, "Elasticity %",
                      {{2, 0, true}, {6, 0, false}, {9, 0, false}, {30, 1, true}});
}

// A caption that names a unit names the unit of the value beside it.
TEST_F(ElasticReportTest, TheTestWeightCaptionNamesTheUnitOfItsValue) {
    for (const bool si : {true, false}) {
        SCOPED_TRACE(si);
        // Set before Open so that the view writes its texts in the unit under test. TearDown puts
        // the setting back.
        settings.SetSIUnits(si);
        Open({2.4}, {2.2});
        // The temporary report lives until the end of this statement, long enough for AllTexts to
        // return its own copies of the texts.
        const std::vector<std::string> texts = AllTexts(MakeReport()->QuickRep);
        // Exactly one of the two captions may appear, each spelled with the dots that belong to
        // its text.
        EXPECT_EQ(Occurrences(texts, "Test Weight [kg] ...."), si ? 1 : 0);
        EXPECT_EQ(Occurrences(texts, "Test Weight [lbs] ..."), si ? 0 : 1);
        EXPECT_EQ(Occurrences(texts, view->WeightInTheTestLabel->text().toStdString()), 1);
    }
}

TEST_F(ElasticReportTest, PrintAndPreviewThroughTheController) {
    Open({2.4}, {2.2});
    EXPECT_TRUE(ctrl->CanPrint());
    EXPECT_EQ(PreviewStatus(*ctrl, "report-elasticity-preview.png"), "Page 1 of 1");

    // A PDF file stands in for the shared printer.
    QPrinter& printer = reporting::ReportPrinter::Printer();
    const std::filesystem::path pdf = dir / "printed.pdf";
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The argument 0 of PrintReport below goes straight to this printer, whereas 1 opens the
    // preview.
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // The message that says where the report went.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    // Not fatal on purpose of the two lines after it: they have to run even when printing fails,
    // or later tests would print into this file.
    EXPECT_TRUE(ctrl->PrintReport(0));
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_NE(PdfText(pdf).find("Elasticity Test Report"), std::string::npos);
}

// Follows the same pattern as the elasticity fixture, with Open before MakeReport, but the
// controller gets a single test and the curves are given as plain numbers instead of simulated
// jumps.
class GDAReportTest : public ViewFixture {
protected:
    void Open(TestKind kind, const std::vector<std::vector<float>>& channels) {
        auto test = std::make_unique<CKyvFGDATest>(&person);
        test->SetType(kind);
        test->SetTypeName("General Data Aquisition");
        test->SetName("Balance");
        test->SetSupervisor("Coach Lind");
        test->SetInfo("Left foot");
        test->SetCreated(classlib::EncodeDate(2024, 3, 5) + classlib::EncodeTime(9, 30, 0, 0));
        test->SetSamplingRate(100);
        // Each channel becomes one performance, in the order given. An acquisition of all sensors
        // takes four, the other kinds used here take one.
        for (const auto& values : channels) {
            CKyvFTestPerformance p(test.get());
            p.SetDataType(RecordingUnit::Newtons);
            p.SetData(values);
            test->AddPerformance(p);
        }
        ctrl = std::make_unique<CAnalyzeCtrl>(std::move(test));
        ASSERT_TRUE(ctrl->Ok);
        view = ctrl->GDAView();
    }
    std::unique_ptr<TGDAReportForm> MakeReport() {
        auto report = std::make_unique<TGDAReportForm>(view, *view, "General Data Aquisition");
        report->QuickRep.PrintTime = [] { return std::string("3/5/2024 10:15 AM"); };
        return report;
    }

    // 10 s at 100 samples/s of a force between 419 N and 981 N.
    static std::vector<float> Wave() {
        // The sine's argument runs up to 999 / 80, about 12.5 and nearly two full periods, so both
        // extremes are reached: 700 + 281 = 981 and 700 - 281 = 419. The peak prints as 981.00 N
        // and 100.00 kg, which the PDF test looks for.
        std::vector<float> wave;
        for (int i = 0; i < 1000; ++i)
            wave.push_back(float(700 + 281 * std::sin(i / 80.0)));
        return wave;
    }

    std::unique_ptr<CAnalyzeCtrl> ctrl;
    // Owned by the controller; another call of Open replaces it.
    TGDAAnalyzeForm* view = nullptr;
    testing_support::TempDir dir;
};

struct GDAReportCase {
    TestKind kind;
    // The numbers are places in the view, not in the report: for {3} the view's series 3 becomes
    // the report's series 0.
    std::vector<int> copied; // the view's series (0 … 4) the report prints, in order
    std::string caption;
    bool legend;
    // Whether the labels for the largest and smallest sum are enabled and printed.
    bool sums;
};

class GDAReportKindTest : public GDAReportTest,
                          public testing::WithParamInterface<GDAReportCase> {};

TEST_P(GDAReportKindTest, PrintsTheRecordedChannels) {
    const GDAReportCase& c = GetParam();
    const size_t recordings = c.kind == TestKind::GDA ? 4 : 1;
    // All recordings hold the same four values, so it is the title and the colour that tell the
    // series apart.
    Open(c.kind, std::vector<std::vector<float>>(recordings, {500, 981, 20, 730}));
    auto report = MakeReport();
    const charting::Chart& copy = report->JumpsQRChart->Model();
    ASSERT_EQ(copy.AllSeries().size(), c.copied.size());
    for (size_t i = 0; i < c.copied.size(); ++i) {
        const charting::LineSeries& from = *view->Series(c.copied[i]);
        const charting::Series& to = *copy.AllSeries()[i];
        EXPECT_EQ(to.Title(), from.Title());
        EXPECT_EQ(to.Colour(), from.Colour());
        ASSERT_EQ(to.Count(), 4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(to.Points()[size_t(k)].x, from.Points()[size_t(k)].x);
            EXPECT_EQ(to.Points()[size_t(k)].y, from.Points()[size_t(k)].y);
        }
    }
    EXPECT_EQ(copy.LegendVisible(), c.legend);
    EXPECT_EQ(copy.BackColor(), QColor(Qt::white));
    EXPECT_EQ(copy.LeftAxis().Title(), view->TestChart->Model().LeftAxis().Title());
    EXPECT_EQ(report->QRLabel2->Caption, c.caption);
    // Values and captions must be switched together; a caption left enabled would print without
    // its number. The counts of the printed texts below confirm that a disabled label stays off
    // the page.
    for (const ReportLabel* label :
         {report->MaxKgQRLabel, report->MinKgQRLabel, report->MaxNQRLabel, report->MinNQRLabel,
          report->QRLabel5, report->QRLabel8, report->QRLabel6, report->QRLabel14, report->QRLabel7,
          report->QRLabel10, report->QRLabel12, report->QRLabel33})
        EXPECT_EQ(label->Enabled, c.sums);

    const std::vector<std::string> texts = AllTexts(report->QuickRep);
    EXPECT_EQ(report->QuickRep.PageCount(), 1);
    EXPECT_EQ(Occurrences(texts, c.caption), 1);
    EXPECT_EQ(Occurrences(texts, "Max Sum [kg] ."), c.sums ? 1 : 0);
    EXPECT_EQ(Occurrences(texts, "Min Sum [N] ..."), c.sums ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GDAReportKindTest,
    testing::Values(GDAReportCase{TestKind::GDASensor2, {1}, "Test Graph - Sensor 2", false, false},
                    GDAReportCase{
                        TestKind::GDA, {0, 1, 2, 3}, "Test Graph - All Sensors", true, false},
                    GDAReportCase{TestKind::GDASensor4, {3}, "Test Graph - Sensor 4", false, false},
                    GDAReportCase{TestKind::GDASum, {4}, "Test Graph - Sum Of All", false, true}));

TEST_F(GDAReportTest, ASensorTwoAcquisitionPrintsOneRedCurve) {
    Open(TestKind::GDASensor2, {{500, 981, 20, 730}});
    auto report = MakeReport();
    ASSERT_EQ(report->JumpsQRChart->Model().AllSeries().size(), 1u);
    EXPECT_EQ(report->JumpsQRChart->Model().AllSeries()[0]->Colour(), QColor(Qt::red));
}

TEST_F(GDAReportTest, CopiesThePersonTestAndSumValues) {
    Open(TestKind::GDASum, {{500, 981, 20}});
    auto report = MakeReport();
    EXPECT_EQ(report->HeaderTestInfoQRLabel->Caption, "General Data Aquisition");
    EXPECT_EQ(report->QRLabel17->Caption, "Anna Berg");
    // Written out here, whereas the elasticity report prints the stored "F".
    EXPECT_EQ(report->SexQRLabel->Caption, "Female");
    // Day, month and year stand in three separate fields of the view and are joined with dots.
    EXPECT_EQ(report->BirthDateQRLabel->Caption, view->DayEdit->text().toStdString() + "." +
                                                     view->MonthEdit->text().toStdString() + "." +
                                                     view->YearEdit->text().toStdString());
    EXPECT_EQ(report->QRLabel23->Caption, view->HeightEdit->text().toStdString());
    EXPECT_EQ(report->WeightQRLabel->Caption, view->WeightEdit->text().toStdString());
    EXPECT_EQ(report->GroupNameQRLabel->Caption, "Sprinters 2024");
    EXPECT_EQ(report->QRLabel25->Caption, "Balance");
    EXPECT_EQ(report->TestDateQRLabel->Caption, view->DateOfTestEdit->text().toStdString());
    // Follows from the kind of the test; the type name given in Open is a different text.
    EXPECT_EQ(report->TestTypeNameQRLabel->Caption, "Sum Of All");
    EXPECT_EQ(report->TestSupervisorQRLabel->Caption, "Coach Lind");
    EXPECT_EQ(report->TestAdditonalInfoQRMemo->Lines, (std::vector<std::string>{"Left foot"}));
    // 981 N is 100 kg.
    EXPECT_EQ(report->MaxKgQRLabel->Caption, "100.00");
    // 20 N / 9.81 is 2.0387, rounded to two places.
    EXPECT_EQ(report->MinKgQRLabel->Caption, "2.04");
    EXPECT_EQ(report->MaxNQRLabel->Caption, "981.00");
    EXPECT_EQ(report->MinNQRLabel->Caption, "20.00");

    // The controller is opened again after the change so that the view is built from the new
    // value.
    person.SetSex("M");
    Open(TestKind::GDASum, {{500}});
    EXPECT_EQ(MakeReport()->SexQRLabel->Caption, "Male");
}

TEST_F(GDAReportTest, PdfOfASumAndAnAllSensorsAcquisition) {
    struct Case {
        TestKind kind;
        const char* file;
        std::vector<std::string> expected;
    };
    const std::vector<float> wave = Wave();
    const Case cases[] = {
        {TestKind::GDASum,
         "report-gda-sum",
         {"Test Graph - Sum Of All", "Max Sum [kg]", "100.00", "981.00"}},
        {TestKind::GDA, "report-gda-all-sensors", {"Test Graph - All Sensors", "All Sensors"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::vector<float>> channels(c.kind == TestKind::GDA ? 4 : 1, wave);
        // For all sensors each channel is a quarter of the wave, raised by 40 N per sensor to keep
        // the curves apart: the first runs from about 105 to 245 N, the fourth from about 225 to
        // 365 N. The sum keeps the wave as it is, with its peak of 981 N.
        for (size_t k = 0; k < channels.size(); ++k)
            for (float& v : channels[k])
                v = c.kind == TestKind::GDA ? v / 4 + float(40 * k) : v;
        Open(c.kind, channels);
        auto report = MakeReport();
        const std::filesystem::path pdf = dir / (std::string(c.file) + ".pdf");
        ASSERT_TRUE(report->QuickRep.WritePdf(pdf.string()));
        EXPECT_EQ(report->QuickRep.PageCount(), 1);
        const std::string text = PdfText(pdf);
        ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
        for (const std::string& expected :
             {std::string("General Data Aquisition"), std::string("Anna Berg"),
              std::string("Female"), std::string("Balance"), std::string("Coach Lind")})
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        for (const std::string& expected : c.expected)
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        SaveScreenshots(pdf, c.file);
    }
}

TEST_F(GDAReportTest, AdditionalInfoPrintsEveryLineAboveTheSums) {
    Open(TestKind::GDASum, {{500, 981, 20}});
    view->AdditionalInfoMemo->setPlainText(Joined(SixNotes));
    auto report = MakeReport();
    ExpectNotesInPdf(report->QuickRep, dir / "notes.pdf", "Max Sum [kg] .");
    // Six notes may shorten the chart but must not push it to a second page.
    EXPECT_EQ(report->QuickRep.PageCount(), 1);
}

// The chart stays on the page of the sums, shortened by longer notes down to two thirds of its
// height; notes that leave less room move it whole to the next page.
TEST_F(GDAReportTest, TheChartStaysUnderTheSumsWhileTheNotesLeaveItRoom) {
    Open(TestKind::GDASum, {{500, 981, 20}});
    // Twelve and twenty lines still leave the chart on the first page, shortened; forty move it
    // whole to the second.
    ExpectChartPlaces(*view->AdditionalInfoMemo, [this] { return MakeReport(); }, "Max Sum [kg] .",
                      {{2, 0, true}, {12, 0, false}, {20, 0, false}, {40, 1, true}});
}

// The height and weight captions name the units of the values beside them.
TEST_F(GDAReportTest, HeightAndWeightCaptionsNameTheUnitsOfTheirValues) {
    struct Case {
        bool si;
        const char* height;
        const char* weight;
    };
    for (const Case& c : {Case{true, "Height [cm]", "Weight [kg]"},
                          Case{false, "Height [ft, in]", "Weight [lbs]"}}) {
        SCOPED_TRACE(c.si);
        // Comes before Open, since the fields compared below take their texts from the view built
        // there.
        settings.SetSIUnits(c.si);
        Open(TestKind::GDASensor2, {Wave()});
        const std::vector<std::string> texts = AllTexts(MakeReport()->QuickRep);
        EXPECT_EQ(Occurrences(texts, c.height), 1);
        EXPECT_EQ(Occurrences(texts, c.weight), 1);
        // The value has to be printed as the view shows it, so caption and number agree on the
        // unit.
        EXPECT_EQ(Occurrences(texts, view->HeightEdit->text().toStdString()), 1);
        EXPECT_EQ(Occurrences(texts, view->WeightEdit->text().toStdString()), 1);
    }
}

TEST_F(GDAReportTest, PreviewThroughTheController) {
    Open(TestKind::GDASensor2, {Wave()});
    EXPECT_TRUE(ctrl->CanPrint());
    EXPECT_EQ(PreviewStatus(*ctrl, "report-gda-preview.png"), "Page 1 of 1");
}

} // namespace
