/*
 * Lays out the elasticity report for a long made-up view and counts the texts on each page. The
 * view's choices are set first, because the report's captions and lines are checked as soon as it
 * is constructed; Prepare then splits the lines into pages.
 */
#include "ComparisonReportTestSupport.h"

#include "comparison/reports/TElasticComparisonReportForm.h"
#include "ui_TComparisonForm.h"

#include <gtest/gtest.h>

namespace {

using namespace comparison_report_testing;
using comparison::TElasticComparisonReportForm;

// Every test of an elasticity comparison stands in the one band, which starts after the chart's
// page and continues onto further pages below its headings.
TEST(ElasticComparisonReportTest, AllRowsInOneBandOverAsManyPagesAsTheyNeed) {
    const int rows = 150;
    const auto view = MakeView(3, rows);
    {
        const QSignalBlocker quiet(view->Widgets().ElasticityComboBox);
        view->Widgets().ElasticityComboBox->setCurrentIndex(1);
    }
    Check(view->ElasticButtons, 1);
    TElasticComparisonReportForm report(view.get(), *view);
    EXPECT_EQ(report.Page.GraphQRLabel->Caption, "% by Jump Time");
    EXPECT_EQ(report.Page.ValuesQRLabel->Caption, "Best Jump by Flight Time Jump Height");
    EXPECT_EQ(report.Page.TypeQRLabel->Caption, "Elasticity");
    EXPECT_EQ(report.Page.FromQRLabel->Caption, "Runners");
    for (int c = 0; c < TElasticComparisonReportForm::ColumnCount; ++c) {
        ASSERT_EQ(report.Memos[size_t(c)]->Lines.size(), size_t(rows)) << c;
        // The last row: "150" in column 0, "e149.1" in column 1.
        EXPECT_EQ(report.Memos[size_t(c)]->Lines[149], Cell('e', 149, c)) << c;
    }

    const int pages = report.QuickRep.Prepare();
    // The chart's page and at least three pages of lines, so the band has to continue more than
    // once.
    ASSERT_GE(pages, 4);
    std::vector<int> seen(size_t(rows), 0);
    for (int page = 0; page < pages; ++page) {
        const std::vector<std::string> texts = report.QuickRep.PageTexts(page);
        EXPECT_EQ(Count(texts, "Comparison Report"), 1) << page;
        EXPECT_EQ(Count(texts, "Elasticity % by"), page == 0 ? 0 : 1) << page;
        EXPECT_EQ(Count(texts, "Name"), page == 0 ? 0 : 1) << page;
        int onPage = 0;
        for (int r = 0; r < rows; ++r) {
            // Count compares whole texts, so "e1.1" is not found in "e11.1".
            const int n = Count(texts, Cell('e', r, 1));
            seen[size_t(r)] += n;
            onPage += n;
        }
        EXPECT_EQ(onPage > 0, page > 0) << page;
    }
    // A line lost at a page break would give 0 here, a repeated one 2.
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(seen[size_t(r)], 1) << r;
    // The chart with the view's point series on the first page.
    EXPECT_EQ(report.Page.JumpsQRChart->Model().AllSeries().size(), 2u);
}

} // namespace
