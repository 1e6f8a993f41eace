/*
 * Checks the chart model by itself, with no widget: how points are stored, which changes reach the
 * observers and how settings are kept in range. The fixture registers an observer that counts
 * calls into notices. Tests that compare this count after adding series or setting values first
 * set it back to 0, so that only the changes under test are counted.
 */
#include "charting/Chart.h"

#include <gtest/gtest.h>

namespace {

using charting::Chart;

class ChartModelTest : public testing::Test {
protected:
    void SetUp() override {
        chart.AddObserver([this] { ++notices; });
    }
    Chart chart;
    int notices = 0;
};

TEST_F(ChartModelTest, PointsTakeTheSeriesColourUnlessGivenOne) {
    auto* line = chart.AddLineSeries();
    line->SetColour(Qt::blue);
    // AddXY returns the index of the new point, here 0 and then 1.
    EXPECT_EQ(line->AddXY(1, 2), 0);
    EXPECT_EQ(line->AddXY(3, 4, "x", Qt::green), 1);
    ASSERT_EQ(line->Count(), 2);
    EXPECT_EQ(line->Points()[0].colour, QColor(Qt::blue));
    EXPECT_EQ(line->Points()[1].colour, QColor(Qt::green));
    EXPECT_EQ(line->Points()[1].label, "x");
    EXPECT_DOUBLE_EQ(line->Points()[1].x, 3);
    EXPECT_DOUBLE_EQ(line->Points()[1].y, 4);
}

TEST_F(ChartModelTest, EveryChangeOfChartAxesAndSeriesIsReportedOnce) {
    auto* bars = chart.AddBarSeries();
    // Drops whatever adding the series reported, so that after change i the count must be exactly
    // i + 1.
    notices = 0;
    // The order matters at the end: Clear follows AddXY, since clearing a series without points
    // reports nothing.
    const std::vector<std::function<void()>> changes = {
        [&] { chart.SetBackColor(Qt::gray); },
        [&] { chart.SetTitle("Forces"); },
        [&] { chart.SetLegendVisible(false); },
        [&] { chart.LeftAxis().SetMinMax(-1000, 4000); },
        [&] { chart.BottomAxis().SetTitle("Time"); },
        [&] { chart.BottomAxis().SetAxisLineVisible(false); },
        [&] { bars->AddXY(1, 2); },
        [&] { bars->SetOrigin(-1000); },
        [&] { bars->SetBarWidthPercent(1); },
        [&] { bars->SetMarksVisible(true); },
        [&] { bars->SetVisible(false); },
        [&] { bars->Clear(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_EQ(notices, int(i) + 1) << "change " << i;
    }
}

TEST_F(ChartModelTest, SettingTheSameValueAgainReportsNothing) {
    auto* line = chart.AddLineSeries();
    chart.LeftAxis().SetMinMax(0, 10);
    line->SetVisible(true);
    notices = 0;
    chart.LeftAxis().SetMinMax(0, 10);
    line->SetVisible(true);
    // The series holds no points, so there is nothing to clear and nothing to report.
    line->Clear();
    chart.SetBackColor(chart.BackColor());
    EXPECT_EQ(notices, 0);
}

TEST_F(ChartModelTest, AFixedRangeIsOrderedAndEndsAutomaticScaling) {
    auto& axis = chart.BottomAxis();
    EXPECT_TRUE(axis.Automatic());
    // The ends are given the wrong way round: 5000, 0 is kept as minimum 0 and maximum 5000.
    axis.SetMinMax(5000, 0);
    EXPECT_FALSE(axis.Automatic());
    EXPECT_DOUBLE_EQ(axis.Minimum(), 0);
    EXPECT_DOUBLE_EQ(axis.Maximum(), 5000);
    axis.SetAutomatic(true);
    EXPECT_TRUE(axis.Automatic());
}

TEST_F(ChartModelTest, BarWidthStaysAPercentage) {
    auto* bars = chart.AddBarSeries();
    bars->SetBarWidthPercent(0);
    EXPECT_EQ(bars->BarWidthPercent(), 1);
    bars->SetBarWidthPercent(250);
    EXPECT_EQ(bars->BarWidthPercent(), 100);
}

TEST_F(ChartModelTest, RemovedObserversHearNothingAndMayRemoveThemselves) {
    int other = 0;
    // Captured by reference, because the id is known only once AddObserver has returned; the
    // observer reads it at its first notice.
    int id = 0;
    id = chart.AddObserver([&] {
        ++other;
        // The observer leaves while the chart is still notifying, so the fixture's observer must
        // be reached all the same: "a" is heard by both, "b" only by the fixture's, giving 1 and
        // 2.
        chart.RemoveObserver(id);
    });
    chart.SetTitle("a");
    chart.SetTitle("b");
    EXPECT_EQ(other, 1);
    EXPECT_EQ(notices, 2);
}

} // namespace

namespace {

TEST_F(ChartModelTest, SendBackwardSwapsWithTheSeriesDrawnBefore) {
    auto* a = chart.AddLineSeries();
    auto* b = chart.AddPointSeries();
    auto* c = chart.AddBarSeries();
    auto order = [this] {
        std::vector<const charting::Series*> all;
        for (const auto& s : chart.AllSeries())
            all.push_back(s.get());
        return all;
    };
    notices = 0;
    // Each call moves the series one place towards the front: a, b, c becomes a, c, b and then c,
    // a, b.
    chart.SendBackward(c);
    EXPECT_EQ(order(), (std::vector<const charting::Series*>{a, c, b}));
    EXPECT_EQ(notices, 1);
    chart.SendBackward(c);
    EXPECT_EQ(order(), (std::vector<const charting::Series*>{c, a, b}));
    // The first stays first, and that is no change.
    chart.SendBackward(c);
    EXPECT_EQ(order(), (std::vector<const charting::Series*>{c, a, b}));
    EXPECT_EQ(notices, 2);
}

} // namespace
