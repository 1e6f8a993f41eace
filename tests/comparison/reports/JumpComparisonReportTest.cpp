/*
 * Builds comparison reports from a generated view, lays them out as pages or a PDF, and compares
 * what is printed with the view's cells. A form's constructor copies grids, captions and chart
 * into memos, labels and a chart of its own; `Prepare` or `WritePdf` then produces the pages whose
 * texts and rectangles are read back. Page 0 holds the chart and test type, and result rows start
 * on page 1. `Cell` gives the text expected for a grid letter, row and column: 'd' for results,
 * 'm' for recruitment, 'f' for ratio and index. View settings have to be made before the form is
 * constructed.
 */
#include "ComparisonReportTestSupport.h"

#include "common/TempDir.h"
#include "comparison/reports/TStandardComparisonReportForm.h"
#include "reporting/ReportLayout.h"
#include "ui_TComparisonForm.h"

#include <gtest/gtest.h>

namespace {

using namespace comparison_report_testing;
using comparison::TComparisonReportForm;
using comparison::TDropComparisonReportForm;
using comparison::TStandardComparisonReportForm;
using Column = TComparisonReportForm::Column;

// The page of each printed row number ("#" column) and how often it printed.
struct RowPlaces {
    std::vector<int> page; // by row, -1 when not printed
    std::vector<int> times;
};

// Recognises a row by its text in data column 2, so that text has to differ from row to row. Pages
// are searched in order and a later match overwrites `page`, which is why the caller also checks
// `times`: the page is unambiguous when the count is 1. Call it after `Prepare`.
RowPlaces PlacesOf(const reporting::Report& report, int rows) {
    RowPlaces places{std::vector<int>(size_t(rows), -1), std::vector<int>(size_t(rows), 0)};
    for (int page = 0; page < report.PageCount(); ++page)
        for (const std::string& text : report.PageTexts(page))
            for (int r = 0; r < rows; ++r)
                if (text == Cell('d', r, 2)) {
                    places.page[size_t(r)] = page;
                    ++places.times[size_t(r)];
                }
    return places;
}

// Rows go 65 to a band, the fourth band taking all from the 196th on; each band starts a page
// after the chart's, and the fourth continues onto further pages below its headings.
TEST(JumpComparisonReportTest, RowsFillBandsOf65OnPagesOfTheirOwn) {
    // The cases sit at the edges of the split. 65 rows still fit the first band and the 66th opens
    // the second. Of 300 rows, three bands take 195 and the fourth the other 105, which need two
    // pages: one chart page, three full bands and those two make 6.
    struct Case {
        int rows;
        std::vector<size_t> lines;   // of the four bands
        // Ends at the last band with rows, so index it with the band of an existing row.
        std::vector<int> firstPages; // the page of the first row of each band holding rows
        int pages;
    };
    const Case cases[] = {
        {2, {2, 0, 0, 0}, {1}, 2},
        {65, {65, 0, 0, 0}, {1}, 2},
        {66, {65, 1, 0, 0}, {1, 2}, 3},
        {300, {65, 65, 65, 105}, {1, 2, 3, 4}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto view = MakeView(0, c.rows);
        TStandardComparisonReportForm report(view.get(), *view);
        for (int b = 0; b < 4; ++b) {
            const TComparisonReportForm::ResultBand& band = report.Bands[size_t(b)];
            // A band without rows is disabled and so adds no page: with 2 rows, bands 1 to 3 are
            // off and the report has 2 pages.
            EXPECT_EQ(band.band->Enabled, c.lines[size_t(b)] > 0 || b == 0) << b;
            for (const reporting::ReportMemo* memo : band.memos)
                EXPECT_EQ(memo->Lines.size(), c.lines[size_t(b)]) << b;
        }
        // Stops the test on a wrong count, because the loops below index pages up to `c.pages`.
        ASSERT_EQ(report.QuickRep.Prepare(), c.pages);
        const RowPlaces places = PlacesOf(report.QuickRep, c.rows);
        for (int r = 0; r < c.rows; ++r) {
            EXPECT_EQ(places.times[size_t(r)], 1) << r;
            // The row exists, so its band has an entry in `firstPages`: with 66 rows, row 65 is in
            // band 1, expected from page 2 on. For the fourth band this is a lower bound, as its
            // later rows run on to the next page.
            const int band = TComparisonReportForm::BandOfRow(r);
            EXPECT_GE(places.page[size_t(r)], c.firstPages[size_t(band)]) << r;
            // Rows 0, 65, 130 and 195 open a band and must be on its first page exactly. Row 260
            // is a multiple of 65 too, but lies inside the fourth band, hence the upper limit.
            if (r % 65 == 0 && r < 260) {
                EXPECT_EQ(places.page[size_t(r)], c.firstPages[size_t(band)]) << r;
            }
        }
        // Nothing may print in the lowest 10 mm of the page.
        const double bottom = report.QuickRep.PageSizeMm().height() - 10;
        for (int page = 0; page < c.pages; ++page) {
            const std::vector<std::string> texts = report.QuickRep.PageTexts(page);
            EXPECT_EQ(Count(texts, "Comparison Report"), 1) << page;
            // The page number in the page header.
            const auto& items = report.QuickRep.Pages()[size_t(page)].items;
            // Pages are numbered from 1 in print and from 0 here. The limit of 30 mm from the top
            // keeps an equal number further down the page from passing as the page number.
            EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const reporting::DrawItem& i) {
                return i.rect.top() < 30 && i.text.toStdString() == std::to_string(page + 1);
            })) << page;
            // Every page of rows carries the titles and headings above them.
            EXPECT_EQ(Count(texts, "Results"), page == 0 ? 0 : 1) << page;
            EXPECT_EQ(Count(texts, "Owner"), page == 0 ? 0 : 1) << page;
            // The test type belongs to the chart page and is not repeated above the rows.
            EXPECT_EQ(Count(texts, "Test Type:"), page == 0 ? 1 : 0) << page;
            for (const reporting::DrawItem& item : report.QuickRep.Pages()[size_t(page)].items)
                EXPECT_LE(item.rect.bottom(), bottom + 1e-6) << page;
        }
        // 66 tests: the 66th alone on its page.
        if (c.rows == 66) {
            // Row indexes start at 0, so the 66th test is row 65, and row 64 must have stayed on
            // the page before.
            EXPECT_EQ(Count(report.QuickRep.PageTexts(2), Cell('d', 65, 2)), 1);
            EXPECT_EQ(Count(report.QuickRep.PageTexts(2), Cell('d', 64, 2)), 0);
        }
    }
}

// Every column shows its cell of the view: results from the data grid (maximum force from its
// column 9, impulse from 8, the test name not at all), recruitment from the recruitment grid.
TEST(JumpComparisonReportTest, ColumnsCopyTheirCellsAndTheHeaderCaptions) {
    const auto view = MakeView(0, 3);
    // Chosen before the form is built, since the constructor reads the choice: button 1 gives
    // "Average Values", button 0 "Best Values".
    Check(view->SelectButtons, 1);
    TStandardComparisonReportForm report(view.get(), *view);
    // The expected cells come from row 2, the last of three, so a column that lost or shifted a
    // line shows up as well as one that reads the wrong grid column.
    const std::pair<Column, std::string> columns[] = {
        {Column::Number, Cell('d', 2, 0)},        {Column::Owner, Cell('d', 2, 2)},
        {Column::Created, Cell('d', 2, 3)},       {Column::JH1, Cell('d', 2, 4)},
        {Column::JH2, Cell('d', 2, 5)},           {Column::Takeoff, Cell('d', 2, 6)},
        {Column::MaxPower, Cell('d', 2, 7)},      {Column::MaxForce, Cell('d', 2, 9)},
        {Column::MaxImpulse, Cell('d', 2, 8)},    {Column::NKg, Cell('d', 2, 10)},
        {Column::Starting, Cell('d', 2, 11)},     {Column::FlightTime, Cell('d', 2, 12)},
        {Column::AverageForce, Cell('d', 2, 13)}, {Column::AveragePower, Cell('d', 2, 14)},
        {Column::MS030, Cell('m', 2, 4)},         {Column::MS3060, Cell('m', 2, 5)},
        {Column::MS6090, Cell('m', 2, 6)},        {Column::N030, Cell('m', 2, 7)},
        {Column::N3060, Cell('m', 2, 8)},         {Column::N6090, Cell('m', 2, 9)},
        {Column::MaxN, Cell('m', 2, 10)},
    };
    for (const auto& [column, cell] : columns) {
        // The size is asserted first because the next line reads the third entry.
        ASSERT_EQ(report.Memo(column)->Lines.size(), 3u) << column;
        EXPECT_EQ(report.Memo(column)->Lines[2], cell) << column;
    }
    EXPECT_EQ(report.Page.ITypeQRLabel->Caption, "Test Type:");
    EXPECT_EQ(report.Page.TypeQRLabel->Caption, "Counter Movement");
    EXPECT_EQ(report.Page.IFromQRLabel->Caption, "Group:");
    EXPECT_EQ(report.Page.FromQRLabel->Caption, "Runners");
    EXPECT_EQ(report.Page.GraphQRLabel->Caption, "JH by Flight Time");
    EXPECT_EQ(report.Page.ValuesQRLabel->Caption, "Average Values");
    for (const auto& band : report.Bands)
        EXPECT_EQ(band.headings[Column::MaxN]->Caption, "Max (50ms) (N/s)");

    report.QuickRep.Prepare();
    const std::vector<std::string> texts = AllTexts(report.QuickRep);
    // Three rows fill one band, so its title prints once in the whole report; the disabled bands
    // must not add theirs.
    EXPECT_EQ(Count(texts, "Vudud Recruitement"), 1);
    EXPECT_EQ(Count(texts, "Average Values"), 1);
    EXPECT_EQ(Count(texts, Cell('d', 1, 1)), 0); // the test name
    EXPECT_EQ(Count(texts, "RSI (mm/ms)"), 0);

    // A second form is needed to see the other caption, as the choice is read at construction.
    Check(view->SelectButtons, 0);
    TStandardComparisonReportForm best(view.get(), *view);
    EXPECT_EQ(best.Page.ValuesQRLabel->Caption, "Best Values");
}

// Averages of recruitment values stand in the view's grid with up to 15 significant digits; the
// report prints each with two decimals at most, as the result values stand, at the column's size
// beside the others, whole on its line inside its column.
TEST(JumpComparisonReportTest, AveragesPrintWithTwoDecimalsAtTheBandsSize) {
    testing_support::TempDir dir;
    const auto view = MakeView(0, 3);
    Check(view->SelectButtons, 1);
    const struct {
        const char* grid;
        const char* printed;
    } averages[] = {{"167.666666666667", "167.67"},
                    {"-1234.33333333333", "-1234.33"},
                    {"123.5", "123.5"},
                    {"96", "96"}};
    // Seven columns share four values, so they repeat: columns 4 and 8 both get 167.666666666667.
    // The values go into row 1, leaving an ordinary cell in the line below each for the spacing
    // check.
    for (int c = 4; c <= 10; ++c)
        view->Widgets().RecrStringGrid->item(1, c)->setText(averages[(c - 4) % 4].grid);
    // A result value that already has two decimals, expected in the PDF as it stands.
    view->Widgets().DataStringGrid->item(1, 4)->setText("35.21");
    TStandardComparisonReportForm report(view.get(), *view);
    const std::filesystem::path pdf = dir / "averages.pdf";
    // Writing the PDF also lays out the pages, which is why they can be read below without a call
    // to `Prepare`.
    ASSERT_TRUE(report.QuickRep.WritePdf(pdf.string()));
    const auto& items = report.QuickRep.Pages()[1].items;
    // Counts on the recruitment columns being consecutive in the enum and in grid order, from
    // `MS030` at grid column 4 to `MaxN` at 10.
    for (int c = Column::MS030; c <= Column::MaxN; ++c) {
        const reporting::ReportMemo& memo = *report.Memo(Column(c));
        const std::string value = averages[(c - Column::MS030) % 4].printed;
        SCOPED_TRACE(value);
        // Text alone would not tell the columns apart, since two of them print 167.67, so the item
        // must also lie within the memo's left and right edges. Memo positions are 10 mm less than
        // page positions, and 1e-6 absorbs rounding.
        const auto item =
            std::find_if(items.begin(), items.end(), [&](const reporting::DrawItem& i) {
                return i.text.toStdString() == value &&
                       i.rect.left() >= memo.Rect.left() + 10 - 1e-6 &&
                       i.rect.right() <= memo.Rect.right() + 10 + 1e-6;
            });
        ASSERT_NE(item, items.end());
        // The text is measured in its printed font, so a value too wide for the column fails even
        // if its rectangle was cut to fit.
        EXPECT_LE(reporting::TextWidthMm(item->font, item->text), memo.Rect.width() + 1e-6);
        // Rules out making a long value fit by shrinking its font.
        EXPECT_DOUBLE_EQ(item->font.pointSizeF(), memo.Font.pointSizeF());
        // The next line of the column stands below this one.
        for (const reporting::DrawItem& other : items) {
            // The cell of row 2 in the same column: its top must not lie above the bottom of the
            // average, or the two lines would overlap.
            if (other.text.toStdString() == Cell('m', 2, 4 + c - Column::MS030)) {
                EXPECT_GE(other.rect.top(), item->rect.bottom() - 1e-6);
            }
        }
    }
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const auto& a : averages)
        EXPECT_NE(text.find(a.printed), std::string::npos) << a.printed;
    // The digits "167.666" occur in the unrounded value and not in 167.67, so finding them would
    // mean the grid text was printed unrounded.
    EXPECT_EQ(text.find("167.666"), std::string::npos);
    EXPECT_NE(text.find("35.21"), std::string::npos);
}

// A drop comparison prints the ratio and the index in every band, beside each test's other
// values, and no recruitment column or title anywhere.
TEST(JumpComparisonReportTest, DropReportTradesRecruitmentForRatioAndIndex) {
    // 70 rows split into 65 and 5, which gives the chart page and two pages of rows.
    const auto view = MakeView(2, 70);
    TDropComparisonReportForm report(view.get(), *view);
    for (int b = 0; b < 2; ++b) {
        const auto& band = report.Bands[size_t(b)];
        const int first = b * 65;
        const size_t lines = b == 0 ? 65 : 5;
        ASSERT_EQ(band.ftcMemo->Lines.size(), lines);
        ASSERT_EQ(band.rsiMemo->Lines.size(), lines);
        ASSERT_EQ(band.memos[Column::Number]->Lines.size(), lines);
        // The last line shows that a band starts at the right row and not just that its length
        // fits: band 1 starts at 65, holds 5 lines and so ends with row 69.
        EXPECT_EQ(band.ftcMemo->Lines.back(), Cell('f', first + int(lines) - 1, 4));
        EXPECT_EQ(band.rsiMemo->Lines.back(), Cell('f', first + int(lines) - 1, 5));
    }
    ASSERT_EQ(report.QuickRep.Prepare(), 3);
    for (int page = 1; page < 3; ++page) {
        const std::vector<std::string> texts = report.QuickRep.PageTexts(page);
        EXPECT_EQ(Count(texts, "Vudud Recruitement"), 0);
        EXPECT_EQ(Count(texts, "0-30% (ms)"), 0);
        EXPECT_EQ(Count(texts, "RSI (mm/ms)"), 1);
        // Compared by its beginning, so the rest of this heading may change without failing the
        // test.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
            return t.rfind("Flight to Contact", 0) == 0;
        }));
    }
    // The ratio of test 68 on the page of its other values, on its line.
    const auto& items = report.QuickRep.Pages()[2].items;
    // Finds an item by its exact text on the last page. The result may be the end iterator, so it
    // is asserted before its rectangle is used.
    const auto find = [&](const std::string& text) {
        return std::find_if(items.begin(), items.end(), [&](const reporting::DrawItem& i) {
            return i.text.toStdString() == text;
        });
    };
    ASSERT_NE(find(Cell('f', 67, 4)), items.end());
    ASSERT_NE(find(Cell('d', 67, 4)), items.end());
    // Equal tops mean the same printed line, so the ratio stands beside the jump height of its own
    // test.
    EXPECT_DOUBLE_EQ(find(Cell('f', 67, 4))->rect.top(), find(Cell('d', 67, 4))->rect.top());
    EXPECT_EQ(find(Cell('m', 67, 4)), items.end());

    // The plain drop form is already laid out without recruitment.
    TDropComparisonReportForm plain(nullptr);
    // With no view there are no rows, so these flags come from the form class alone. The fourth
    // band is checked too, because each band has its own memos to switch.
    EXPECT_FALSE(plain.Bands[0].memos[Column::MS030]->Enabled);
    EXPECT_TRUE(plain.Bands[3].ftcMemo->Enabled);
    TStandardComparisonReportForm standard(nullptr);
    EXPECT_TRUE(standard.Bands[0].memos[Column::MS030]->Enabled);
    EXPECT_FALSE(standard.Bands[0].ftcMemo->Enabled);
}

// The report's chart: the view's point series (values and highlight) with its axes, on white;
// later changes of the view do not reach it.
TEST(JumpComparisonReportTest, TheChartCopiesThePointSeriesOnly) {
    const auto view = MakeView(0, 5);
    // A line series in the view's chart, put there to be left out: the copy must still hold just
    // the two point series.
    view->Widgets().CompareChart->Model().AddLineSeries()->AddXY(1, 1);
    TStandardComparisonReportForm report(view.get(), *view);
    const charting::Chart& copy = report.Page.JumpsQRChart->Model();
    ASSERT_EQ(copy.AllSeries().size(), 2u);
    for (const auto& series : copy.AllSeries())
        EXPECT_EQ(series->GetKind(), charting::Series::Kind::Point);
    // Order counts in the copy: values first, then the highlight.
    EXPECT_EQ(copy.AllSeries()[0]->Count(), 5);
    EXPECT_EQ(copy.AllSeries()[0]->Points()[3].y, view->PointSeries()->Points()[3].y);
    EXPECT_EQ(copy.AllSeries()[1]->Colour(), view->HighLightSeries()->Colour());
    const auto& to = static_cast<const charting::PointSeries&>(*copy.AllSeries()[0]);
    EXPECT_EQ(to.GetPointer(), view->PointSeries()->GetPointer());
    EXPECT_EQ(to.PointerWidth(), view->PointSeries()->PointerWidth());
    EXPECT_EQ(copy.LeftAxis().Title(), "Jump Height [cm]");
    EXPECT_EQ(copy.LeftAxis().Minimum(), 20);
    EXPECT_EQ(copy.LeftAxis().Maximum(), 60);
    EXPECT_EQ(copy.BottomAxis().Maximum(), 5.5);
    EXPECT_EQ(copy.BackColor(), QColor(Qt::white));
    EXPECT_EQ(copy.BackWallColor(), QColor(Qt::white));
    // Empties the series and alters a cell after the report was built. A report that still
    // referred to the view would now show 0 points and "changed" instead of 5 points and the old
    // cell.
    view->PointSeries()->Clear();
    view->Widgets().DataStringGrid->item(0, 4)->setText("changed");
    EXPECT_EQ(copy.AllSeries()[0]->Count(), 5);
    EXPECT_EQ(report.Memo(Column::JH1)->Lines[0], Cell('d', 0, 4));
}

// Reads the text back from the written PDF, so it covers the drawing of the pages as well as their
// layout, with the fourth band running over two of them.
TEST(JumpComparisonReportTest, PdfPagesHoldTheValues) {
    testing_support::TempDir dir;
    const auto view = MakeView(0, 300);
    TStandardComparisonReportForm report(view.get(), *view);
    // Replaces the clock with a fixed text that can be searched for. It is set before writing,
    // when the time is printed.
    report.QuickRep.PrintTime = [] { return std::string("3/5/2024 10:15 AM"); };
    const std::filesystem::path pdf = dir / "comparison.pdf";
    ASSERT_TRUE(report.QuickRep.WritePdf(pdf.string()));
    EXPECT_EQ(report.QuickRep.PageCount(), 6);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    for (const char* caption : {"Comparison Report", "Test Type:", "Counter Movement",
                                "JH by Flight Time", "Best Values", "3/5/2024 10:15 AM"})
        EXPECT_NE(text.find(caption), std::string::npos) << caption;
    // Rows at the edges of the bands: 0 and 64 enclose the first, 65 opens the second, 194 ends
    // the third, and 195 and 299 enclose the fourth.
    for (int r : {0, 64, 65, 194, 195, 299})
        for (int column : {2, 4, 9, 14})
            EXPECT_NE(text.find(Cell('d', r, column)), std::string::npos) << r << " " << column;
    EXPECT_NE(text.find(Cell('m', 299, 10)), std::string::npos);
    SaveScreenshots(pdf, "comparison-report-300-tests");
}

} // namespace
