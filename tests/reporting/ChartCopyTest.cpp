/*
 * Checks how a chart is carried over for printing, first the colour mapping alone, then a whole
 * chart copied in two steps, settings and then series, into an empty chart. The source holds one
 * series of each of five kinds, and the copy is read back by position, since copied series keep
 * the order in which the source got them.
 */
#include "reporting/ChartCopy.h"
#include "charting/Chart.h"

#include <gtest/gtest.h>

namespace {

using namespace reporting;

TEST(ChartCopyTest, PaleScreenColoursDarkenForPaper) {
    // The first three colours change and the last three come back as they went in. The match is
    // exact: blue 168 in the first pair turns to red, while 169 in the last pair is left alone.
    const std::pair<QColor, QColor> cases[] = {
        {QColor(255, 168, 168), QColor(Qt::red)},
        {QColor(192, 220, 192), QColor(0, 128, 128)},
        {QColor(192, 192, 192), QColor(128, 128, 128)},
        {QColor(Qt::red), QColor(Qt::red)},
        {QColor(206, 206, 255), QColor(206, 206, 255)},
        {QColor(255, 168, 169), QColor(255, 168, 169)},
    };
    for (const auto& [screen, paper] : cases)
        EXPECT_EQ(DarkenForPaper(screen), paper) << screen.name().toStdString();
}

TEST(ChartCopyTest, SettingsAndBarAndLineSeriesAreCopiedOtherKindsAreNot) {
    charting::Chart source;
    source.SetTitle("Jumps");
    source.SetLegendVisible(false);
    source.SetBackColor(QColor(240, 240, 240));
    source.LeftAxis().SetMinMax(-500, 4000);
    source.LeftAxis().SetTitle("Vudud (N)");
    source.BottomAxis().SetTitle("Time (ms)");
    source.RightAxis().SetVisible(true);
    source.RightAxis().SetTitle("Velocity (m/s)");
    // The zoom window is kept apart from the axis limits: after the copy the left axis still
    // starts at -500, although no bound of the window has that value.
    source.Zoom({100, 900, 0, 2000});
    charting::LineSeries* line = source.AddLineSeries();
    line->SetPenWidth(2);
    line->SetTitle("Vudud");
    line->AddXY(0, 1, "", QColor(255, 168, 168));
    line->AddXY(1, 2, "", Qt::red);
    // Set after both points have colours of their own, so the series colour and the point colours
    // are told apart: the copy has (0, 128, 128) for the line and red for point 0.
    line->SetColour(QColor(192, 220, 192));
    charting::AreaSeries* area = source.AddAreaSeries();
    area->SetBaseLine(-40);
    area->SetColour(QColor(206, 206, 255));
    area->AddXY(0, 1);
    charting::BarSeries* bars = source.AddBarSeries();
    bars->SetOrigin(5);
    bars->SetUseOrigin(true);
    bars->SetColour(QColor(192, 192, 192));
    bars->AddXY(1, 7, "seven");
    charting::FlagLineSeries* flags = source.AddFlagLineSeries();
    flags->SetPenWidth(2);
    flags->AddXY(3, 0, "", Qt::blue);
    source.AddPointSeries()->AddXY(2, 2);

    charting::Chart copy;
    CopyChartSettings(source, copy);
    EXPECT_EQ(CopyBarAndLineSeries(source, copy), 4);
    EXPECT_EQ(copy.Title(), "Jumps");
    EXPECT_FALSE(copy.LegendVisible());
    EXPECT_EQ(copy.BackColor(), QColor(240, 240, 240));
    EXPECT_FALSE(copy.LeftAxis().Automatic());
    EXPECT_EQ(copy.LeftAxis().Minimum(), -500);
    EXPECT_EQ(copy.LeftAxis().Title(), "Vudud (N)");
    EXPECT_EQ(copy.BottomAxis().Title(), "Time (ms)");
    EXPECT_TRUE(copy.RightAxis().Visible());
    ASSERT_TRUE(copy.Zoomed());
    EXPECT_EQ(copy.CurrentZoom(), (charting::Chart::ZoomWindow{100, 900, 0, 2000}));

    // The point series is left out.
    ASSERT_EQ(copy.AllSeries().size(), 4u);
    // Kind is asserted before the line's own data is read, because static_cast makes no check at
    // run time.
    const auto& copiedLine = static_cast<const charting::LineSeries&>(*copy.AllSeries()[0]);
    ASSERT_EQ(copiedLine.GetKind(), charting::Series::Kind::Line);
    EXPECT_EQ(copiedLine.PenWidth(), 2);
    EXPECT_EQ(copiedLine.Title(), "Vudud");
    EXPECT_EQ(copiedLine.Colour(), QColor(0, 128, 128));
    ASSERT_EQ(copiedLine.Count(), 2);
    EXPECT_EQ(copiedLine.Points()[0].colour, QColor(Qt::red));
    EXPECT_EQ(copiedLine.Points()[1].y, 2);
    // Bars keep their colours: only the pens of lines are darkened.
    // The shaded area and the flag lines as they are, pale colours too.
    const auto& copiedArea = static_cast<const charting::AreaSeries&>(*copy.AllSeries()[1]);
    ASSERT_EQ(copiedArea.GetKind(), charting::Series::Kind::Area);
    EXPECT_EQ(copiedArea.BaseLine(), -40);
    EXPECT_EQ(copiedArea.Colour(), QColor(206, 206, 255));
    EXPECT_EQ(copiedArea.Count(), 1);
    // Flag lines were added fourth, after the bars, hence index 3 here and index 2 below.
    const auto& copiedFlags = static_cast<const charting::FlagLineSeries&>(*copy.AllSeries()[3]);
    ASSERT_EQ(copiedFlags.GetKind(), charting::Series::Kind::FlagLine);
    EXPECT_EQ(copiedFlags.PenWidth(), 2);
    EXPECT_EQ(copiedFlags.Points()[0].x, 3);
    EXPECT_EQ(copiedFlags.Points()[0].colour, QColor(Qt::blue));
    const auto& copiedBars = static_cast<const charting::BarSeries&>(*copy.AllSeries()[2]);
    ASSERT_EQ(copiedBars.GetKind(), charting::Series::Kind::Bar);
    EXPECT_TRUE(copiedBars.UseOrigin());
    EXPECT_EQ(copiedBars.Origin(), 5);
    // This grey would become (128, 128, 128) if it were darkened, so finding it unchanged shows
    // that bars bypass the mapping.
    EXPECT_EQ(copiedBars.Colour(), QColor(192, 192, 192));
    EXPECT_EQ(copiedBars.Points()[0].label, "seven");
}

} // namespace
