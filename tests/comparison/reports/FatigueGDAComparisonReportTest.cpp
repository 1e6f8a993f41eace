// The reports of the fatigue and general data acquisition comparisons, over stored tests: the
// first page with the view's captions and chart, the table lines from page 2 under their
// headings, the fatigue parts past the eighth in a continued table, and printing through the
// controller and from the preview.

#include "../FatigueComparisonFixture.h"
#include "../GDAComparisonFixture.h"
#include "ComparisonReportTestSupport.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "common/WhenShown.h"

#include "charting/ChartRenderer.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "comparison/TComparisonFatigueForm.h"
#include "comparison/TComparisonGDAForm.h"
#include "comparison/reports/TFComparisonReportForm.h"
#include "comparison/reports/TGDAComparisonReportForm.h"
#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"
#include "ui_TComparisonFatigueForm.h"
#include "ui_TComparisonGDAForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <qcustomplot.h>

#include <algorithm>
#include <functional>

namespace {

using namespace comparison;
using comparison_report_testing::AllTexts;
using comparison_report_testing::Count;
using comparison_report_testing::PdfText;
using comparison_report_testing::SaveScreenshots;

const QColor LightBlue(221, 238, 255);

// The fills of the table lines on a prepared page, top to bottom (the page header's bar is
// drawn in the program's colour and left out).
std::vector<QColor> LineFills(const reporting::Report& report, int page) {
    std::vector<QColor> fills;
    for (const reporting::DrawItem& item : report.Pages()[size_t(page)].items)
        if (item.type == reporting::DrawItem::Type::Rectangle && item.fill.alpha() > 0 &&
            item.fill != QColor(71, 209, 217))
            fills.push_back(item.fill);
    return fills;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    return Count(texts, text) > 0;
}

// Prints through `print` onto a PDF file that stands in for the shared printer; its text.
std::string PrintToPdf(const std::filesystem::path& pdf, const std::function<void()>& print) {
    QPrinter& printer = reporting::ReportPrinter::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // The message that says where the report went.
    testing_support::Responder().Answer(classlib::MessageButton::Ok);
    print();
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);
    return PdfText(pdf);
}

class GDAComparisonReportTest : public comparison_testing::GDAComparisonFixture {
protected:
    testing_support::TempDir dir;
};

// Two acquisitions: the first page holds the captions and the chart, page 2 the two lines, light
// blue then white, under the headings; the view's empty last row is not printed, and a second
// pass prints the same lines again.
TEST_F(GDAComparisonReportTest, TwoTestsPrintTwoLinesOnPageTwo) {
    Sum("Squat hold", {12.5f, -3.7f, 400, 812.9f});
    Sum("Stand", {100, 650.2f}, 1);
    ComparisonCtrl ctrl(manager.get(), 0, 5, person, nullptr);
    ASSERT_TRUE(ctrl.Built);
    EXPECT_TRUE(ctrl.CanPrint());
    auto* view = dynamic_cast<TComparisonGDAForm*>(ctrl.GetForm());
    ASSERT_NE(view, nullptr);
    const QTableWidget& grid = *view->Widgets().DataStringGrid;
    ASSERT_EQ(grid.rowCount(), 3);

    TGDAComparisonReportForm report(view, *view);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(report.QuickRep.Prepare(), 2);
        const std::vector<std::string> first = report.QuickRep.PageTexts(0);
        for (const char* caption :
             {"Comparison Report", "Test Type:", "GDA", "Person:", "Max [kg]", "Number of Items:"})
            EXPECT_TRUE(Holds(first, caption)) << caption;
        EXPECT_FALSE(Holds(first, "Squat hold"));
        EXPECT_FALSE(Holds(first, "Max (kg)"));
        const std::vector<std::string> second = report.QuickRep.PageTexts(1);
        for (const char* heading :
             {"#", "Test Name", "Owner", "Created", "Max (kg)", "Min (kg)", "Max (N)", "Min (N)"})
            EXPECT_EQ(Count(second, heading), 1) << heading;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 8; ++c)
                EXPECT_TRUE(Holds(second, grid.item(r, c)->text().toStdString())) << r << c;
        EXPECT_TRUE(Holds(second, "812"));
        EXPECT_TRUE(Holds(second, "-3"));
        EXPECT_EQ(LineFills(report.QuickRep, 1), (std::vector<QColor>{LightBlue, Qt::white}));
    }
    const charting::Chart& chart = report.Page.JumpsQRChart->Model();
    EXPECT_EQ(chart.AllSeries().front()->Count(), 2);
    EXPECT_EQ(chart.LeftAxis().Title(), "Max (kg)");

    report.QuickRep.PrintTime = [] { return std::string("3/5/2024 10:15 AM"); };
    const std::filesystem::path pdf = dir / "gda.pdf";
    ASSERT_TRUE(report.QuickRep.WritePdf(pdf.string()));
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const char* value : {"Squat hold", "Stand", "812", "650", "82", "66", "GDA", "Max (N)"})
        EXPECT_NE(text.find(value), std::string::npos) << value;
    SaveScreenshots(pdf, "gda-comparison-report");
}

// Print Preview opens the modal preview; each print from it prints every line again, and Print
// prints the same.
TEST_F(GDAComparisonReportTest, PreviewAndPrintThroughTheControllerPrintEveryLine) {
    CKyvFGDATest* a = Sum("First pull", {20, 512.5f});
    CKyvFGDATest* b = Sum("Second pull", {30, 733.1f}, 1);
    CKyvFGDATest* c = Sum("Third pull", {40, 901.7f}, 2);
    ComparisonCtrl ctrl(manager.get(), {Entry(a), Entry(b), Entry(c)}, 2, 5);
    ASSERT_TRUE(ctrl.Built);
    ASSERT_TRUE(ctrl.CanPrint());
    const std::vector<std::string> values = {"First pull", "512",        "Second pull",
                                             "733",        "Third pull", "901"};
    std::vector<std::string> printed;
    testing_support::WhenShown<reporting::TReportPreviewForm>([&](auto& preview) {
        for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 2; ++i)
            QTest::qWait(10);
        for (const char* name : {"print-1.pdf", "print-2.pdf"})
            printed.push_back(PrintToPdf(dir / name, [&] { preview.PrintToolButtonClick(); }));
        preview.ToolButton11Click();
    });
    EXPECT_TRUE(ctrl.PrintReport(1));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    printed.push_back(PrintToPdf(dir / "print-3.pdf", [&] { EXPECT_TRUE(ctrl.PrintReport(0)); }));
    ASSERT_EQ(printed.size(), 3u);
    for (const std::string& text : printed) {
        ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
        EXPECT_NE(text.find("Container"), std::string::npos);
        for (const std::string& value : values)
            EXPECT_NE(text.find(value), std::string::npos) << value;
    }
}

class FatigueComparisonReportTest : public comparison_testing::FatigueComparisonFixture {
protected:
    static void ByCount(TComparisonFatigueForm& view, int n) {
        view.Widgets().SumCountCSpinEdit->setValue(n);
        QTest::mouseClick(view.Widgets().SumIndexCheckBox, Qt::LeftButton);
    }
    testing_support::TempDir dir;
};

// Parts up to eight stand in one table; past eight, the table continues below with the next
// eight, Owner and Created repeated, so every part of every test prints.
TEST_F(FatigueComparisonReportTest, EveryPartPrintsEightColumnsATable) {
    struct Case {
        const char* name;
        int jumps;
        int perPart;
        int parts;
        int tables;
    };
    const Case cases[] = {
        {"four parts", 6, 2, 4, 1},
        {"eight parts", 7, 1, 8, 1},
        {"twelve parts", 11, 1, 12, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A person of the case's own, so it compares only its two tests.
        CKyvPerson made = dmtest::MakePerson(group, "Case", k.name);
        CKyvPerson* owner = manager->AddPerson(made);
        ASSERT_NE(owner, nullptr);
        Fatigue(std::string(k.name) + " A", k.jumps, 0, 1.7, false, owner);
        Fatigue(std::string(k.name) + " B", k.jumps, 1, 1.7, false, owner);
        ComparisonCtrl ctrl(manager.get(), 0, 4, owner, nullptr);
        ASSERT_TRUE(ctrl.Built);
        EXPECT_TRUE(ctrl.CanPrint());
        auto* view = dynamic_cast<TComparisonFatigueForm*>(ctrl.GetForm());
        ASSERT_NE(view, nullptr);
        ByCount(*view, k.perPart);
        const Cells table = view->Table();
        ASSERT_EQ(view->PartColumns(), k.parts);

        TFComparisonReportForm report(view, *view);
        report.QuickRep.PrintTime = [] { return std::string("3/5/2024 10:15 AM"); };
        report.QuickRep.Prepare();
        ASSERT_GE(report.QuickRep.PageCount(), 2);
        EXPECT_FALSE(Holds(report.QuickRep.PageTexts(0), table[1][1]));
        const std::vector<std::string> texts = AllTexts(report.QuickRep);
        const int tests = int(table.size()) - 1;
        // A second pass, as the preview's print button starts, prints the same lines again.
        report.QuickRep.Prepare();
        EXPECT_EQ(AllTexts(report.QuickRep), texts);
        EXPECT_EQ(Count(texts, "Owner"), k.tables);
        EXPECT_EQ(Count(texts, "Created"), k.tables);
        for (int r = 1; r <= tests; ++r) {
            EXPECT_EQ(Count(texts, table[size_t(r)][1]), k.tables) << r;
            for (int p = 0; p < k.parts; ++p)
                EXPECT_TRUE(Holds(texts, table[size_t(r)][size_t(p + 2)])) << r << " " << p;
        }
        for (int p = 0; p < k.parts; ++p)
            EXPECT_TRUE(Holds(texts, table[0][size_t(p + 2)])) << p;
        // The last table shows only the parts it has.
        const int shown = k.parts - (k.tables - 1) * 8;
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(report.Table.Cells[size_t(column + 2)]->Enabled, column < shown) << column;
        std::vector<QColor> fills;
        for (int page = 1; page < report.QuickRep.PageCount(); ++page)
            for (const QColor& fill : LineFills(report.QuickRep, page))
                fills.push_back(fill);
        ASSERT_EQ(int(fills.size()), tests * k.tables);
        for (size_t i = 0; i < fills.size(); ++i)
            EXPECT_EQ(fills[i], i % size_t(tests) % 2 == 0 ? LightBlue : QColor(Qt::white)) << i;
        // The lines and the chart with the view's series.
        const charting::Chart& chart = report.Page.JumpsQRChart->Model();
        ASSERT_EQ(chart.AllSeries().size(),
                  view->Widgets().CompareChart->Model().AllSeries().size());
        EXPECT_EQ(chart.AllSeries().front()->GetKind(), charting::Series::Kind::Line);
        EXPECT_EQ(chart.AllSeries().front()->Count(),
                  view->Widgets().CompareChart->Model().AllSeries().front()->Count());
    }
}

// The chart copy takes every kind the report prints: the view's line and points as they are,
// bars with 6 pt marks, shaded areas stacked one on the other, each shown or hidden as in the
// view; flag lines and shapes stay out. The chart shows its title and the left axis' title.
TEST_F(FatigueComparisonReportTest, TheChartCopyTakesLinesPointsBarsAndStackedAreas) {
    Fatigue("Hops one", 6, 0);
    Fatigue("Hops two", 6, 1);
    ComparisonCtrl ctrl(manager.get(), 0, 4, person, nullptr);
    ASSERT_TRUE(ctrl.Built);
    auto* view = dynamic_cast<TComparisonFatigueForm*>(ctrl.GetForm());
    ASSERT_NE(view, nullptr);
    charting::Chart& source = view->Widgets().CompareChart->Model();
    source.SetTitle("Parts");
    source.SetTitleVisible(false);
    const size_t viewSeries = source.AllSeries().size();
    ASSERT_GE(viewSeries, 2u); // the view's line and points
    charting::BarSeries* bars = source.AddBarSeries();
    bars->SetMarksVisible(true);
    bars->AddXY(1, 30);
    bars->AddXY(2, 32);
    charting::BarSeries* hidden = source.AddBarSeries();
    hidden->SetVisible(false);
    hidden->AddXY(1, 5);
    source.AddFlagLineSeries()->AddXY(1, 0);
    source.AddShapeSeries()->SetCorners(0, 0, 1, 1);
    for (const QColor& colour : {QColor(200, 0, 0), QColor(0, 0, 200)}) {
        charting::AreaSeries* area = source.AddAreaSeries();
        area->SetColour(colour);
        area->AddXY(1, 10);
        area->AddXY(2, 10);
    }

    TFComparisonReportForm report(view, *view);
    const charting::Chart& copy = report.Page.JumpsQRChart->Model();
    using Kind = charting::Series::Kind;
    ASSERT_EQ(copy.AllSeries().size(), viewSeries + 4);
    for (size_t i = 0; i < viewSeries; ++i) {
        const charting::Series& from = *source.AllSeries()[i];
        const charting::Series& to = *copy.AllSeries()[i];
        EXPECT_EQ(to.GetKind(), from.GetKind()) << i;
        EXPECT_EQ(to.Count(), from.Count()) << i;
        EXPECT_EQ(to.Colour(), from.Colour()) << i;
    }
    const auto& copiedBars = *copy.AllSeries()[viewSeries];
    ASSERT_EQ(copiedBars.GetKind(), Kind::Bar);
    EXPECT_TRUE(copiedBars.MarksVisible());
    EXPECT_EQ(copiedBars.MarksFontSize(), 6);
    EXPECT_EQ(copiedBars.Count(), 2);
    EXPECT_TRUE(copiedBars.Visible());
    ASSERT_EQ(copy.AllSeries()[viewSeries + 1]->GetKind(), Kind::Bar);
    EXPECT_FALSE(copy.AllSeries()[viewSeries + 1]->Visible());
    for (size_t k = viewSeries + 2; k < viewSeries + 4; ++k) {
        ASSERT_EQ(copy.AllSeries()[k]->GetKind(), Kind::Area);
        EXPECT_TRUE(static_cast<const charting::AreaSeries&>(*copy.AllSeries()[k]).Stacked());
    }
    EXPECT_TRUE(copy.TitleVisible());
    EXPECT_EQ(copy.Title(), "Parts");
    EXPECT_EQ(copy.LeftAxis().Title(), source.LeftAxis().Title());
    EXPECT_EQ(copy.BackColor(), QColor(Qt::white));

    // Drawn, the second area stands on the first: its fill reaches from 10 up to 20.
    QCustomPlot plot;
    plot.resize(600, 400);
    charting::ChartRenderer::Render(copy, plot);
    double top = 0, bottom = 1e9;
    for (int g = 0; g < plot.graphCount(); ++g) {
        QCPGraph* graph = plot.graph(g);
        if (graph->brush().color() != QColor(0, 0, 200) || !graph->channelFillGraph())
            continue;
        for (const QCPGraphData& d : *graph->data())
            top = std::max(top, d.value);
        for (const QCPGraphData& d : *graph->channelFillGraph()->data())
            bottom = std::min(bottom, d.value);
    }
    EXPECT_EQ(top, 20);
    EXPECT_EQ(bottom, 10);
}

TEST_F(FatigueComparisonReportTest, TheReportOfTwelvePartsPrintsOnPdf) {
    Fatigue("Hops one", 11, 0);
    Fatigue("Hops two", 11, 1);
    ComparisonCtrl ctrl(manager.get(), 0, 4, person, nullptr);
    ASSERT_TRUE(ctrl.Built);
    auto* view = dynamic_cast<TComparisonFatigueForm*>(ctrl.GetForm());
    ASSERT_NE(view, nullptr);
    ByCount(*view, 1);
    const Cells table = view->Table();
    // The PDF's text keeps no blanks inside short headings such as "1 - 1".
    const auto packed = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    const std::string text =
        packed(PrintToPdf(dir / "fatigue.pdf", [&] { EXPECT_TRUE(ctrl.PrintReport(0)); }));
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const char* caption : {"ComparisonReport", "Fatigue", "NumberofItems:"})
        EXPECT_NE(text.find(caption), std::string::npos) << caption;
    for (size_t r = 0; r < table.size(); ++r)
        for (size_t c = 2; c < table[r].size(); ++c)
            EXPECT_NE(text.find(packed(table[r][c])), std::string::npos) << r << " " << c;
    SaveScreenshots(dir / "fatigue.pdf", "fatigue-comparison-report-12-parts");
}

} // namespace
