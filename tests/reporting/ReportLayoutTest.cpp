#include "ReportTestSupport.h"

#include "reporting/ReportLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace reporting;
using namespace reporting_testing;
using Kind = ReportBand::Kind;

TEST(WrapLineTest, BreaksAtBlanksAndInsideWordsWiderThanTheWidth) {
    const QFont font = Plain();
    const double word = TextWidthMm(font, "Jump");
    struct Case {
        QString line;
        double width;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"Jump", word + 0.01, {"Jump"}},
        {"Jump Jump", 2 * word + TextWidthMm(font, " ") + 0.01, {"Jump Jump"}},
        {"Jump Jump", word + 1, {"Jump", "Jump"}},
        {"JumpJump", word + 0.01, {"Jump", "Jump"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapLine(font, c.line, c.width), c.lines)
            << c.line.toStdString() << " " << c.width;
}

// A report of every band kind: the header and footer on every page, the title once, the column
// header on the first page only, one sub-detail band per row NeedData fills, the summary once.
TEST(ReportLayoutTest, EveryBandKindPrintsWhereAndAsOftenAsItShould) {
    Report report;
    report.PrintTime = [] { return std::string("printed now"); };
    const QFont font = Plain();
    report.AddBand(Kind::PageHeader, 10)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "header", font);
    report.AddBand(Kind::Title, 10)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "title", font);
    ReportBand* columns = report.AddBand(Kind::ColumnHeader, 8);
    columns->Add<ReportLabel>(QRectF(0, 0, 50, 5), "columns", font);
    columns->BeforePrint = [](int page) { return page == 1; };
    report.AddBand(Kind::Detail, 10)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "detail", font);
    ReportBand* row = report.AddBand(Kind::SubDetail, 30);
    ReportLabel* cell = row->Add<ReportLabel>(QRectF(0, 0, 50, 5), "", font);
    report.AddBand(Kind::Summary, 10)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "summary", font);
    ReportBand* footer = report.AddBand(Kind::PageFooter, 10);
    footer->Add<ReportSysData>(QRectF(0, 0, 50, 5), ReportSysData::Data::PageNumber, font);
    footer->Add<ReportSysData>(QRectF(60, 0, 50, 5), ReportSysData::Data::DateTime, font);
    int rows = 0;
    report.BeforePrint = [&] { rows = 0; };
    report.NeedData = [&] {
        if (rows == 20)
            return false;
        cell->Caption = "row " + std::to_string(++rows);
        return true;
    };

    // A4 portrait: 297 - 20 margins - 10 footer = 267 mm; the first page holds the header,
    // title, column header and detail (38 mm) and 7 rows of 30 mm, the next pages 8 rows.
    ASSERT_EQ(report.Prepare(), 3);
    const auto pages = Texts(report);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(Count(pages[size_t(page)], "header"), 1);
        EXPECT_EQ(Count(pages[size_t(page)], std::to_string(page + 1)), 1);
        EXPECT_EQ(Count(pages[size_t(page)], "printed now"), 1);
        EXPECT_EQ(Count(pages[size_t(page)], "columns"), page == 0 ? 1 : 0);
        EXPECT_EQ(Count(pages[size_t(page)], "title"), page == 0 ? 1 : 0);
        EXPECT_EQ(Count(pages[size_t(page)], "summary"), page == 2 ? 1 : 0);
    }
    EXPECT_EQ(Count(pages[0], "row 7"), 1);
    EXPECT_EQ(Count(pages[1], "row 8"), 1);
    EXPECT_EQ(Count(pages[1], "row 15"), 1);
    EXPECT_EQ(Count(pages[2], "row 20"), 1);
    // The footer sits at the bottom of every page, the rows below the header of theirs.
    EXPECT_DOUBLE_EQ(Find(report, 1, "2")->rect.top(), 297 - 10 - 10);
    EXPECT_DOUBLE_EQ(Find(report, 1, "row 8")->rect.top(), 10 + 10);
    // Every pass starts again at the first row.
    EXPECT_EQ(report.Prepare(), 3);
    EXPECT_EQ(Count(report.PageTexts(0), "row 1"), 1);
}

TEST(ReportLayoutTest, ABandThatDoesNotFitStartsTheNextPageAndDisabledPartsAreLeftOut) {
    Report report;
    const QFont font = Plain();
    report.AddBand(Kind::Title, 200)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "first", font);
    ReportBand* second = report.AddBand(Kind::Detail, 100);
    second->Add<ReportLabel>(QRectF(0, 10, 50, 5), "second", font);
    second->Add<ReportLabel>(QRectF(0, 20, 50, 5), "hidden", font)->Enabled = false;
    ReportBand* off = report.AddBand(Kind::Summary, 50);
    off->Add<ReportLabel>(QRectF(0, 0, 50, 5), "off", font);
    off->Enabled = false;
    // Taller than a whole page: printed from the top of its own page all the same.
    report.AddBand(Kind::Summary, 400)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "tall", font);
    ASSERT_EQ(report.Prepare(), 3);
    EXPECT_EQ(report.PageTexts(0), std::vector<std::string>{"first"});
    EXPECT_EQ(report.PageTexts(1), std::vector<std::string>{"second"});
    EXPECT_DOUBLE_EQ(Find(report, 1, "second")->rect.top(), 10 + 10);
    EXPECT_EQ(report.PageTexts(2), std::vector<std::string>{"tall"});
}

// A page header's stretching memo is never split, and a header alone does not count as the
// page's content: a page header taller than the page prints whole, and the report still ends.
TEST(ReportLayoutTest, AStretchingPageHeaderIsNeverSplit) {
    Report report;
    ReportBand* header = report.AddBand(Kind::PageHeader, 10);
    auto* memo = header->Add<ReportMemo>(QRectF(0, 0, 50, 3), Plain());
    memo->Stretch = true;
    for (int i = 0; i < 200; ++i)
        memo->Add("line " + std::to_string(i));
    report.AddBand(Kind::Detail, 10)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "detail", Plain());
    ASSERT_EQ(report.Prepare(), 1);
    EXPECT_EQ(Count(report.PageTexts(0), "line 0"), 1);
    EXPECT_EQ(Count(report.PageTexts(0), "line 199"), 1);
    EXPECT_EQ(Count(report.PageTexts(0), "detail"), 1);
}

// Stretching memos of one band: line i of each stands in row i, as tall as its tallest line.
TEST(ReportLayoutTest, StretchingMemosShareTheirRows) {
    Report report;
    const QFont font = Plain();
    ReportBand* band = report.AddBand(Kind::Detail, 20);
    auto* names = band->Add<ReportMemo>(QRectF(0, 10, 12, 3), font);
    auto* values = band->Add<ReportMemo>(QRectF(20, 10, 40, 3), font);
    names->Stretch = values->Stretch = true;
    names->Lines = {"Average", "a long name that wraps", "Jump 2"};
    values->Lines = {"1.00", "2.00", "3.00"};
    band->Add<ReportLabel>(QRectF(0, 0, 20, 5), "heading", font);
    report.AddBand(Kind::Summary, 10)->Add<ReportLabel>(QRectF(0, 0, 20, 5), "after", font);
    ASSERT_EQ(report.Prepare(), 1);
    const double line = LineHeightMm(font);
    const double top = 10 + 10;
    EXPECT_DOUBLE_EQ(Find(report, 0, "1.00")->rect.top(), top);
    EXPECT_DOUBLE_EQ(Find(report, 0, "2.00")->rect.top(), top + line);
    const size_t wrapped = WrapLine(font, "a long name that wraps", 12).size();
    ASSERT_GE(wrapped, 3u);
    EXPECT_DOUBLE_EQ(Find(report, 0, "3.00")->rect.top(), top + line * double(1 + wrapped));
    EXPECT_DOUBLE_EQ(Find(report, 0, "Jump 2")->rect.top(), top + line * double(1 + wrapped));
    // The band grew with its rows: the next band starts below them.
    EXPECT_GT(Find(report, 0, "after")->rect.top(), top + line * double(2 + wrapped) - 1e-9);
}

// Rows that do not fit continue on the next pages below the repeated headings, each row
// exactly once, in order, and nothing below the footer.
TEST(ReportLayoutTest, RowsThatDoNotFitContinueOnTheNextPageBelowTheirHeadings) {
    Report report;
    const QFont font = Plain();
    report.AddBand(Kind::PageHeader, 15)->Add<ReportLabel>(QRectF(0, 0, 50, 5), "header", font);
    ReportBand* band = report.AddBand(Kind::Title, 40);
    band->Add<ReportLabel>(QRectF(0, 0, 60, 5), "once", font);
    band->Add<ReportLabel>(QRectF(0, 20, 30, 5), "Name", font);
    band->Add<ReportLabel>(QRectF(40, 20, 30, 5), "Value", font);
    band->RepeatFrom = 20;
    auto* names = band->Add<ReportMemo>(QRectF(0, 30, 30, 3), font);
    auto* values = band->Add<ReportMemo>(QRectF(40, 30, 30, 3), font);
    names->Stretch = values->Stretch = true;
    names->Frame = true;
    for (int i = 1; i <= 200; ++i) {
        names->Add("row " + std::to_string(i));
        values->Add(std::to_string(i * 10));
    }
    report.AddBand(Kind::PageFooter, 10);
    const int pages = report.Prepare();
    ASSERT_GE(pages, 3);
    const double bottom = 297 - 10 - 10;
    const double line = LineHeightMm(font);
    int next = 1;
    for (int page = 0; page < pages; ++page) {
        const std::vector<std::string> texts = report.PageTexts(page);
        EXPECT_EQ(Count(texts, "header"), 1);
        EXPECT_EQ(Count(texts, "once"), page == 0 ? 1 : 0);
        EXPECT_EQ(Count(texts, "Name"), 1);
        EXPECT_EQ(Count(texts, "Value"), 1);
        // The repeated headings come right under the page header, the rows 10 mm below them.
        const double headings = Find(report, page, "Name")->rect.top();
        EXPECT_DOUBLE_EQ(headings, page == 0 ? 10 + 15 + 20 : 10 + 15);
        const std::string firstRow = "row " + std::to_string(next);
        ASSERT_NE(Find(report, page, firstRow), nullptr) << page;
        EXPECT_DOUBLE_EQ(Find(report, page, firstRow)->rect.top(), headings + 10);
        for (const std::string& text : texts)
            if (text == "row " + std::to_string(next))
                ++next;
        for (const DrawItem& item : report.Pages()[size_t(page)].items)
            EXPECT_LE(item.rect.bottom(), bottom + 1e-9);
        // The page is full: one more row would not have fitted.
        if (page + 1 < pages) {
            const DrawItem* last = Find(report, page, "row " + std::to_string(next - 1));
            EXPECT_GT(last->rect.bottom() + line, bottom);
        }
    }
    EXPECT_EQ(next, 201);
    for (int i = 1; i <= 200; ++i) {
        int seen = 0;
        for (const auto& texts : Texts(report))
            seen += Count(texts, std::to_string(i * 10));
        EXPECT_EQ(seen, 1) << i;
    }
}

} // namespace

namespace {

// A band that forces a new page starts one below the page header unless nothing has been
// printed on the current page yet; bands without it go on filling the page.
TEST(ReportLayoutTest, ABandThatForcesANewPageStartsOneOnlyAfterOtherBands) {
    using namespace reporting;
    using namespace reporting_testing;
    struct Case {
        const char* name;
        bool firstForces;
        bool secondForces;
        std::vector<int> pages; // the page of "first" and of "second"
    };
    const Case cases[] = {
        {"none", false, false, {0, 0}},
        {"the second", false, true, {0, 1}},
        {"the first, on an empty page", true, false, {0, 0}},
        {"both", true, true, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        const QFont font = Plain();
        report.AddBand(ReportBand::Kind::PageHeader, 10)
            ->Add<ReportLabel>(QRectF(0, 0, 50, 5), "header", font);
        ReportBand* first = report.AddBand(ReportBand::Kind::Detail, 10);
        first->Add<ReportLabel>(QRectF(0, 0, 50, 5), "first", font);
        first->ForceNewPage = c.firstForces;
        ReportBand* second = report.AddBand(ReportBand::Kind::Detail, 10);
        second->Add<ReportLabel>(QRectF(0, 0, 50, 5), "second", font);
        second->ForceNewPage = c.secondForces;
        ASSERT_EQ(report.Prepare(), c.pages.back() + 1);
        const char* names[] = {"first", "second"};
        for (int b = 0; b < 2; ++b) {
            const DrawItem* item = Find(report, c.pages[size_t(b)], names[b]);
            ASSERT_NE(item, nullptr) << names[b];
            if (b == 1 && c.secondForces) {
                EXPECT_DOUBLE_EQ(item->rect.top(), 10 + 10);
            }
        }
        for (int page = 0; page < report.PageCount(); ++page)
            EXPECT_EQ(Count(report.PageTexts(page), "header"), 1);
    }
}

} // namespace

namespace {

// The headings of a table that continues below another print between the lines, but never
// where they would stand at a page's top below the page's own headings, nor alone at its foot.
// A4 with 10 mm margins: the column header ends at 20 mm, 26 lines of 10 mm fill a page.
TEST(ReportLayoutTest, RepeatedHeadingsNeverStandAtAPagesTopOrAloneAtItsFoot) {
    using namespace reporting;
    using namespace reporting_testing;
    struct Case {
        const char* name;
        int startsAt;    // the line the second table starts with
        int headings;    // how often the repeated headings print
        int pageOfStart; // the page of that line
    };
    const Case cases[] = {
        {"within a page", 5, 1, 0},
        {"the headings fit, the line does not", 25, 0, 1},
        {"the page is full", 26, 0, 1},
        {"on the next page, below its first line", 27, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        const QFont font = Plain();
        report.AddBand(ReportBand::Kind::ColumnHeader, 10)
            ->Add<ReportLabel>(QRectF(0, 0, 50, 5), "heading", font);
        ReportBand* again = report.AddBand(ReportBand::Kind::SubDetail, 10);
        again->Add<ReportLabel>(QRectF(0, 0, 50, 5), "again", font);
        again->RepeatsColumnHeader = true;
        ReportBand* line = report.AddBand(ReportBand::Kind::SubDetail, 10);
        ReportLabel* text = line->Add<ReportLabel>(QRectF(0, 0, 50, 5), "", font);
        int next = 0;
        report.NeedData = [&] {
            if (next == 40)
                return false;
            text->Caption = "line " + std::to_string(next);
            ++next;
            return true;
        };
        // NeedData counts on before the bands print: the line it names is next - 1.
        again->BeforePrint = [&](int) { return next - 1 == c.startsAt; };
        ASSERT_EQ(report.Prepare(), 2);
        int headings = 0, pageOfStart = -1;
        for (int page = 0; page < report.PageCount(); ++page) {
            const std::vector<std::string> texts = report.PageTexts(page);
            EXPECT_EQ(Count(texts, "heading"), 1);
            headings += Count(texts, "again");
            if (Count(texts, "line " + std::to_string(c.startsAt)) == 1)
                pageOfStart = page;
            // The headings are never a page's last text.
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back(), "again") << page;
        }
        EXPECT_EQ(headings, c.headings);
        EXPECT_EQ(pageOfStart, c.pageOfStart);
        for (int n = 0; n < 40; ++n) {
            int printed = 0;
            for (int page = 0; page < report.PageCount(); ++page)
                printed += Count(report.PageTexts(page), "line " + std::to_string(n));
            EXPECT_EQ(printed, 1) << n;
        }
    }
}

} // namespace
