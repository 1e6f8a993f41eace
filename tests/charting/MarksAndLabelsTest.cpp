// Number formats of marks, marks that show the value in a format, and a bottom axis labelled
// with the points' labels.

#include "charting/ChartRenderer.h"
#include "charting/ChartWidget.h"
#include "charting/NumberFormat.h"
#include "classlib/NumberText.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace charting;

struct FormatCase {
    double value;
    const char* format;
    const char* expected;
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { classlib::SetDecimalSeparator("."); }
    void TearDown() override { classlib::SetDecimalSeparator(std::nullopt); }
};

TEST_P(FormatNumberTest, PictureFormats) {
    EXPECT_EQ(FormatNumber(GetParam().value, GetParam().format), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatNumberTest,
    testing::Values(FormatCase{1234.5, "#,##0.##", "1,234.5"},
                    FormatCase{0.456, "#,##0.##", "0.46"}, FormatCase{12, "#,##0.##", "12"},
                    FormatCase{999.999, "#,##0.##", "1,000"},
                    FormatCase{1234567.891, "#,##0.##", "1,234,567.89"},
                    FormatCase{-1234.5, "#,##0.##", "-1,234.5"},
                    FormatCase{-0.004, "#,##0.##", "0"}, FormatCase{0, "#,##0.##", "0"},
                    FormatCase{1234.5, "0.00", "1234.50"}, FormatCase{0.5, "#.##", ".5"},
                    FormatCase{7, "000", "007"}, FormatCase{2.5, "", "2.5"}));

class MarksAndLabelsTest : public testing::Test {
protected:
    void SetUp() override {
        classlib::SetDecimalSeparator(".");
        widget.resize(600, 400);
        bars = widget.Model().AddBarSeries();
        bars->AddXY(0, 1234.567, "0 - 5");
        bars->AddXY(1, 12, "5 - 10");
        bars->SetMarksVisible(true);
    }
    void TearDown() override { classlib::SetDecimalSeparator(std::nullopt); }

    std::vector<QString> MarkTexts() {
        widget.Refresh();
        std::vector<QString> texts;
        for (int i = 0; i < widget.Plot()->itemCount(); ++i)
            if (auto* text = qobject_cast<QCPItemText*>(widget.Plot()->item(i)))
                texts.push_back(text->text());
        return texts;
    }

    ChartWidget widget;
    BarSeries* bars = nullptr;
};

TEST_F(MarksAndLabelsTest, MarksShowTheLabelOrTheValueInTheFormat) {
    EXPECT_EQ(MarkTexts(), (std::vector<QString>{"0 - 5", "5 - 10"}));
    bars->SetMarksFormat("#,##0.##");
    EXPECT_EQ(MarkTexts(), (std::vector<QString>{"1,234.57", "12"}));
}

TEST_F(MarksAndLabelsTest, BottomAxisTakesThePointsLabelsWhenAsked) {
    QCustomPlot& plot = *widget.Plot();
    widget.Refresh();
    EXPECT_FALSE(plot.xAxis->ticker().dynamicCast<QCPAxisTickerText>());
    widget.Model().BottomAxis().SetPointLabels(true);
    widget.Refresh();
    auto ticker = plot.xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->ticks().value(0), "0 - 5");
    EXPECT_EQ(ticker->ticks().value(1), "5 - 10");
    EXPECT_EQ(ticker->ticks().size(), 2);
    // A hidden series lends no labels; without any the numbers come back.
    bars->SetVisible(false);
    widget.Refresh();
    EXPECT_FALSE(plot.xAxis->ticker().dynamicCast<QCPAxisTickerText>());
}

// An axis that counts has ticks at whole numbers only, over a range of a few items as over many,
// on the left axis as on the bottom one; switched off, the even numbers come back.
TEST_F(MarksAndLabelsTest, ACountingAxisTicksAtWholeNumbersOnly) {
    QCustomPlot& plot = *widget.Plot();
    const struct {
        double minimum, maximum;
    } ranges[] = {{0.5, 2.5}, {0.5, 3.5}, {0.5, 5.5}, {-0.2, 1.3}, {0.5, 40.5}};
    for (const auto& r : ranges) {
        for (Axis* axis : {&widget.Model().BottomAxis(), &widget.Model().LeftAxis()}) {
            axis->SetWholeNumbers(true);
            axis->SetMinMax(r.minimum, r.maximum);
        }
        widget.Refresh();
        for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
            const QVector<double> ticks = axis->tickVector();
            EXPECT_GE(ticks.size(), 2) << r.maximum;
            for (double t : ticks)
                EXPECT_EQ(t, std::round(t)) << "range " << r.minimum << " to " << r.maximum;
        }
    }
    widget.Model().BottomAxis().SetWholeNumbers(false);
    widget.Model().BottomAxis().SetMinMax(0.5, 2.5);
    widget.Refresh();
    const QVector<double> ticks = plot.xAxis->tickVector();
    EXPECT_TRUE(
        std::any_of(ticks.begin(), ticks.end(), [](double t) { return t != std::round(t); }));
}

// The texts a plot drew, in pixels: the bottom axis' labels and the marks' boxes.
struct DrawnTexts {
    std::vector<QString> labels;
    std::vector<QRectF> labelBoxes;
    std::vector<QRectF> markBoxes;
};

DrawnTexts TextsOf(QCustomPlot& plot) {
    DrawnTexts drawn;
    const QFontMetricsF metrics(plot.xAxis->tickLabelFont());
    const QVector<double> ticks = plot.xAxis->tickVector();
    const QVector<QString> labels = plot.xAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i) {
        const double centre = plot.xAxis->coordToPixel(ticks[i]);
        const double width = metrics.horizontalAdvance(labels[i]);
        drawn.labels.push_back(labels[i]);
        drawn.labelBoxes.push_back(QRectF(centre - width / 2, 0, width, metrics.height()));
    }
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* mark = qobject_cast<QCPItemText*>(plot.item(i)))
            drawn.markBoxes.push_back(
                QRectF(mark->topLeft->pixelPosition(), mark->bottomRight->pixelPosition())
                    .normalized());
    return drawn;
}

void ExpectNoOverlap(const std::vector<QRectF>& boxes, const char* what) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j]))
                << what << " " << i << " and " << j << " overlap";
}

// A fatigue summary of parts of two jumps: bars with their values as marks, the bottom axis
// labelled with the parts' spans.
void FillParts(Chart& chart, int parts) {
    BarSeries* bars = chart.AddBarSeries();
    bars->SetBarWidthPercent(75);
    bars->SetMarksVisible(true);
    bars->SetMarksFormat("#,##0.##");
    for (int q = 0; q < parts; ++q)
        bars->AddXY(q, 31.5 + 2.25 * std::sin(q * 0.7),
                    std::to_string(2 * q + 1) + " - " + std::to_string(2 * q + 2));
    chart.BottomAxis().SetPointLabels(true);
    chart.BottomAxis().SetMinMax(-0.9, parts - 0.1);
    chart.LeftAxis().SetMinMax(0, 1.3 * 33.75);
}

struct PlotSize {
    const char* name;
    int width, height;
};

class CrowdedChartTest : public testing::TestWithParam<PlotSize> {
protected:
    void SetUp() override { classlib::SetDecimalSeparator("."); }
    void TearDown() override { classlib::SetDecimalSeparator(std::nullopt); }
};

// A chart on screen and the same chart painted at a report's size: labels that would run into
// each other are thinned to every n-th, marks that would cover another are left out.
TEST_P(CrowdedChartTest, FiftyPartsDrawNoTextOverAnother) {
    Chart chart;
    FillParts(chart, 50);
    QCustomPlot plot;
    plot.resize(GetParam().width, GetParam().height);
    ChartRenderer::Render(chart, plot);
    plot.replot();
    const DrawnTexts drawn = TextsOf(plot);
    ExpectNoOverlap(drawn.labelBoxes, "labels");
    ExpectNoOverlap(drawn.markBoxes, "marks");
    // No mark covers one of the left axis' labels.
    const QFontMetricsF metrics(plot.yAxis->tickLabelFont());
    const QRect inside = plot.axisRect()->rect();
    for (int i = 0; i < plot.yAxis->tickVector().size(); ++i) {
        const QString label = plot.yAxis->tickVectorLabels()[i];
        const QRectF box(inside.left() - metrics.horizontalAdvance(label) - 4,
                         plot.yAxis->coordToPixel(plot.yAxis->tickVector()[i]) -
                             metrics.height() / 2,
                         metrics.horizontalAdvance(label), metrics.height());
        for (const QRectF& mark : drawn.markBoxes)
            EXPECT_FALSE(mark.intersects(box)) << label.toStdString();
    }
    // Every n-th label from the first, and as many marks as there is room for.
    ASSERT_GE(drawn.labels.size(), 2u);
    EXPECT_LT(drawn.labels.size(), 50u);
    EXPECT_EQ(drawn.labels[0], "1 - 2");
    const int step = (drawn.labels[1].split(" - ")[0].toInt() - 1) / 2;
    for (size_t i = 0; i < drawn.labels.size(); ++i)
        EXPECT_EQ(drawn.labels[i],
                  QString("%1 - %2").arg(2 * step * int(i) + 1).arg(2 * step * int(i) + 2));
    EXPECT_GE(drawn.markBoxes.size(), 2u);
    EXPECT_LT(drawn.markBoxes.size(), 50u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CrowdedChartTest,
                         testing::Values(PlotSize{"Screen", 760, 260},
                                         PlotSize{"ReportPage", 213, 235}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CrowdedChartTest, FewPartsKeepEveryLabelAndMark) {
    ChartWidget widget;
    widget.resize(760, 260);
    FillParts(widget.Model(), 5);
    widget.Refresh();
    const DrawnTexts drawn = TextsOf(*widget.Plot());
    EXPECT_EQ(drawn.labels, (std::vector<QString>{"1 - 2", "3 - 4", "5 - 6", "7 - 8", "9 - 10"}));
    EXPECT_EQ(drawn.markBoxes.size(), 5u);
    // Made narrow the same chart keeps fewer, and none over another.
    widget.resize(120, 260);
    widget.Refresh();
    const DrawnTexts narrow = TextsOf(*widget.Plot());
    EXPECT_LT(narrow.labels.size(), 5u);
    ExpectNoOverlap(narrow.labelBoxes, "labels");
    ExpectNoOverlap(narrow.markBoxes, "marks");
}

// Series of different lengths: the bottom axis is labelled at the points of all of them, so
// the parts past the first series' end are labelled too.
TEST(PointLabelsTest, LabelsComeFromEverySeriesThatHasThem) {
    ChartWidget widget;
    widget.resize(760, 260);
    Chart& chart = widget.Model();
    LineSeries* shortOne = chart.AddLineSeries();
    LineSeries* longOne = chart.AddLineSeries();
    for (int x = 1; x <= 4; ++x) {
        const std::string label = std::to_string(5 * (x - 1)) + " - " + std::to_string(5 * x);
        if (x <= 2)
            shortOne->AddXY(x, 10, label);
        longOne->AddXY(x, 12, label);
    }
    chart.BottomAxis().SetPointLabels(true);
    chart.BottomAxis().SetMinMax(0.5, 4.5);
    widget.Refresh();
    EXPECT_EQ(TextsOf(*widget.Plot()).labels,
              (std::vector<QString>{"0 - 5", "5 - 10", "10 - 15", "15 - 20"}));
}

} // namespace
