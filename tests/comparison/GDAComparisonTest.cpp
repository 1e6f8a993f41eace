// The comparison of general data acquisitions: the extremes of a recording, the rows and chart of
// the view, the graphed value, Analyze and the export text.

#include "GDAComparisonFixture.h"

#include "charting/ChartWidget.h"
#include "comparison/RecordComparison.h"
#include "comparison/TComparisonGDAForm.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFGDATest.h"
#include "ui_TComparisonGDAForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

namespace {

using namespace comparison;
using namespace comparison_testing;

TEST(GDAExtremesTest, TheFirstComparableRecordingTruncatedAndConverted) {
    const std::vector<float> newtons = {12.5f, -3.7f, 400, 812.9f, 0};
    const std::vector<float> kilograms = {0.4f, 82.9f, 40};
    struct Case {
        const char* name;
        std::vector<CKyvFTestPerformance> recordings;
        std::optional<GDAResults> expected;
    };
    // Results are listed as maximum and minimum in kilograms, then in newtons. Samples are cut
    // towards zero before they are converted, and the result is cut again: 82.9 kg becomes 82, and
    // 82 times about 9.81 gives 804, where 82.9 would give 813. In the same way -3.7 N becomes -3
    // N and then 0 kg. Raw and empty recordings are passed over, and the first one left decides
    // alone. With only negative samples the maximum stays negative, so zero is not a starting
    // value.
    const Case cases[] = {
        {"newtons", {Recording(RecordingUnit::Newtons, newtons)}, GDAResults{82, 0, 812, -3}},
        {"kilograms", {Recording(RecordingUnit::Kilograms, kilograms)}, GDAResults{82, 0, 804, 0}},
        {"raw only", {Recording(RecordingUnit::Raw, newtons)}, std::nullopt},
        {"empty", {Recording(RecordingUnit::Newtons, {})}, std::nullopt},
        {"none", {}, std::nullopt},
        {"raw and empty before",
         {Recording(RecordingUnit::Raw, kilograms), Recording(RecordingUnit::Newtons, {}),
          Recording(RecordingUnit::Kilograms, kilograms)},
         GDAResults{82, 0, 804, 0}},
        {"first comparable wins",
         {Recording(RecordingUnit::Newtons, newtons),
          Recording(RecordingUnit::Kilograms, kilograms)},
         GDAResults{82, 0, 812, -3}},
        {"all negative",
         {Recording(RecordingUnit::Newtons, {-20.5f, -100.9f})},
         GDAResults{-2, -10, -20, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GDAExtremes(c.recordings), c.expected);
    }
}

TEST(GDAExtremesTest, TheReadOutHasOneDecimalUpToASpanOfTen) {
    // The second argument is the span: 10 still gives one decimal, 10.5 gives none. Rounding goes
    // to the nearest value, so -0.26 reads -0.3.
    EXPECT_EQ(GDAReadOut(12.34, 10, "kg"), "12.3 kg");
    EXPECT_EQ(GDAReadOut(12.34, 10.5, "N"), "12 N");
    EXPECT_EQ(GDAReadOut(-0.26, 1, "N"), "-0.3 N");
}

class GDAComparisonTest : public GDAComparisonFixture {
protected:
    // A cell without an item reads as an empty text, so the empty last row can be compared like
    // the others.
    static std::vector<std::string> Column(const QTableWidget& grid, int column) {
        std::vector<std::string> cells;
        for (int r = 0; r < grid.rowCount(); ++r)
            cells.push_back(grid.item(r, column) ? grid.item(r, column)->text().toStdString() : "");
        return cells;
    }
};

TEST_F(GDAComparisonTest, OnlySummedComparableRecordingsBecomeRows) {
    // Of five stored tests only the two pulls can be compared: one of the rest is not a summed
    // test, one has only raw data and one has no samples.
    Sum("Pull 1", {-3.7f, 812.9f}, 0);
    StoreGDA("Left sensor", TestKind::GDA, {Recording(RecordingUnit::Newtons, {10, 500})}, 1);
    StoreGDA("Raw only", TestKind::GDASum, {Recording(RecordingUnit::Raw, {10, 500})}, 2);
    StoreGDA("Empty", TestKind::GDASum, {Recording(RecordingUnit::Newtons, {})}, 3);
    Sum("Pull 2", {100, 250.5f}, 4);
    // The recordings are read from the database, as after a start.
    ASSERT_TRUE(manager->ReloadTests());

    // The 0 takes the tests of the person given, and 5 is the kind for general data acquisitions.
    // No list of tests is handed in, so the controller has to find them itself.
    ComparisonCtrl ctrl(manager.get(), 0, 5, person, nullptr);
    ASSERT_TRUE(ctrl.Built);
    // The cast checks that this kind opened the right form, and stops the test before a null view
    // is used.
    auto* view = dynamic_cast<TComparisonGDAForm*>(ctrl.GetForm());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ctrl.CanExport());
    EXPECT_EQ(ctrl.GetHeaderPanel(), view->Widgets().HeaderPanel);
    QTableWidget& grid = *view->Widgets().DataStringGrid;
    // Two rows and the empty one.
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"Pull 1", "Pull 2", ""}));
    // The last four cells follow the order maximum and minimum in kilograms, then maximum and
    // minimum in newtons.
    const std::vector<std::string> first = {"1",  "Pull 1", "Anna Berg", "3/5/24 9:30 AM",
                                            "82", "0",      "812",       "-3"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(grid.item(0, c)->text().toStdString(), first[size_t(c)]) << c;
    EXPECT_EQ(view->Widgets().Label29->text(), "Test Type:");
    EXPECT_EQ(view->Widgets().TypeLabel->text(), "GDA");
    EXPECT_EQ(view->Widgets().OwnerLabel->text(), "Person:");
    EXPECT_EQ(view->Widgets().FromLabel->text(), "Anna Berg");
    EXPECT_EQ(view->Widgets().AnalysisItemLabel->text(), "1 - Pull 1");
    EXPECT_EQ(view->Widgets().NumberOfItemsLabel->text(), "2");
    // Max [kg] charted first, the highlight on the first test.
    ASSERT_EQ(view->PointSeries()->Count(), 2);
    // 250.5 N is cut to 250 and divided by about 9.81, which gives 25.48 and is cut to 25.
    EXPECT_EQ(view->PointSeries()->Points()[1].y, 25);
    EXPECT_EQ(view->Widgets().CompareChart->Model().LeftAxis().Title(), "Max (kg)");
    ASSERT_EQ(view->HighLightSeries()->Count(), 1);
    // Points are numbered from 1 while grid rows count from 0, so row 0 is highlighted at x = 1.
    EXPECT_EQ(view->HighLightSeries()->Points()[0].x, 1);

    grid.setCurrentCell(1, 0);
    // After a row is chosen the label holds the name without the number.
    EXPECT_EQ(view->Widgets().AnalysisItemLabel->text(), "Pull 2");
    EXPECT_EQ(view->HighLightSeries()->Points()[0].x, 2);
}

TEST_F(GDAComparisonTest, TheChosenValueRetitlesAndKeepsNegativeValuesInsideTheAxis) {
    Sum("Pull 1", {-3.7f, 812.9f});
    Sum("Pull 2", {-50.2f, 300});
    // The 1 takes the tests of a group, so the person is null and the group is passed instead.
    ComparisonCtrl ctrl(manager.get(), 1, 5, nullptr, group);
    auto& view = dynamic_cast<TComparisonGDAForm&>(*ctrl.GetForm());
    EXPECT_EQ(view.Widgets().OwnerLabel->text(), "Group:");
    EXPECT_EQ(view.Widgets().FromLabel->text(), "Runners");
    struct Case {
        int choice;
        const char* title;
        std::vector<double> ys;
    };
    // The choices run from 3 down to 0 because the view starts at 0, and a combo box that is set
    // to its current index sends no signal. In kilograms -50 N is about -5.1 and is cut to -5.
    const Case cases[] = {
        {3, "Min (N)", {-3, -50}},
        {2, "Max (N)", {812, 300}},
        {1, "Min (kg)", {0, -5}},
        {0, "Max (kg)", {82, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        view.Widgets().SortComboBox->setCurrentIndex(c.choice);
        const charting::Chart& chart = view.Widgets().CompareChart->Model();
        EXPECT_EQ(chart.LeftAxis().Title(), c.title);
        std::vector<double> ys;
        for (const charting::ChartPoint& p : view.PointSeries()->Points()) {
            ys.push_back(p.y);
            // The axis has to be fitted again for each choice: limits made for 0 to 82 kg would
            // leave -50 N outside the chart.
            EXPECT_GE(p.y, chart.LeftAxis().Minimum());
            EXPECT_LE(p.y, chart.LeftAxis().Maximum());
        }
        EXPECT_EQ(ys, c.ys);
    }
}

TEST_F(GDAComparisonTest, TooFewTestsRefuseTheComparison) {
    Sum("Pull 1", {1, 2});
    // Two tests are stored, but the raw one cannot be compared, so a single test is left.
    StoreGDA("Raw only", TestKind::GDASum, {Recording(RecordingUnit::Raw, {10, 500})});
    // The message comes up while the controller is being constructed, so the answer has to be
    // ready before that line.
    responder.Answer(classlib::MessageButton::Ok);
    ComparisonCtrl ctrl(manager.get(), 0, 5, person, nullptr);
    EXPECT_FALSE(ctrl.Built);
    EXPECT_EQ(responder.ShownTexts(), (std::vector<std::string>{"Not enough tests to compare!"}));
}

TEST_F(GDAComparisonTest, AnalyzeOpensTheSelectedTestAndNothingOnTheEmptyRow) {
    CKyvFGDATest* a = Sum("Pull 1", {1, 200});
    CKyvFGDATest* b = Sum("Pull 2", {1, 300});
    // The 2 goes with a list handed in, and the rows follow its order: a is row 0, b is row 1, and
    // row 2 is the empty one.
    ComparisonCtrl ctrl(manager.get(), {Entry(a), Entry(b)}, 2, 5);
    auto& view = dynamic_cast<TComparisonGDAForm&>(*ctrl.GetForm());
    view.Widgets().DataStringGrid->setCurrentCell(2, 0);
    view.Widgets().AnalyzeBitBtn->click();
    // On the empty row the click must neither reach the main window nor set KeepView, which is why
    // both are checked before a real row is chosen.
    EXPECT_TRUE(main.opened.empty());
    EXPECT_FALSE(ctrl.KeepView);

    view.Widgets().DataStringGrid->setCurrentCell(1, 0);
    view.Widgets().AnalyzeBitBtn->click();
    EXPECT_EQ(main.opened, (std::vector<CKyvFBaseTest*>{b}));
    EXPECT_TRUE(ctrl.KeepView);
    ctrl.KeepView = false;
}

TEST_F(GDAComparisonTest, TheExportOfTwoTests) {
    CKyvFGDATest* a = Sum("Pull 1", {-3.7f, 812.9f}, 0);
    // A recording in kilograms next to one in newtons shows that both units fill the same columns:
    // 82.9 kg is cut to 82 and gives 804 N.
    CKyvFGDATest* b =
        StoreGDA("Hold", TestKind::GDASum, {Recording(RecordingUnit::Kilograms, {0.4f, 82.9f})}, 1);
    ComparisonCtrl ctrl(manager.get(), {Entry(a), Entry(b)}, 2, 5);
    auto& view = dynamic_cast<TComparisonGDAForm&>(*ctrl.GetForm());
    EXPECT_EQ(view.Widgets().OwnerLabel->text(), "Tests Taken From:");
    // The captions end without a tab and each row with one. The empty row of the grid is exported
    // too, as eight tabs for its eight columns. The dates read month first because SetUp chose the
    // United States locale.
    const std::string expected =
        "Comparison Export\n"
        "Test Type\tGDA\n"
        "Tests Taken From\tContainer\n"
        "Number of Items\t2\n"
        "\n"
        "#\tTest Name\tOwner\tCreated\tMax (kg)\tMin (kg)\tMax (N)\tMin (N)\n"
        "1\tPull 1\tAnna Berg\t3/5/24 9:30 AM\t82\t0\t812\t-3\t\n"
        "2\tHold\tAnna Berg\t3/6/24 9:30 AM\t82\t0\t804\t0\t\n"
        "\t\t\t\t\t\t\t\t\n";
    EXPECT_EQ(view.GetExportText("SPSS"), expected);
    // The export also puts its text on the clipboard. This is checked before the second call, so
    // it shows the work of the first one.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
    // The format name makes no difference here: both names give the same text.
    EXPECT_EQ(view.GetExportText("Normal"), expected);
}

} // namespace
