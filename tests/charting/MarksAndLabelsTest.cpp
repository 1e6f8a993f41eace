// Number formats of marks, marks that show the value in a format, and a bottom axis labelled
// with the points' labels.

#include "charting/ChartWidget.h"
#include "charting/NumberFormat.h"
#include "classlib/NumberText.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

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

} // namespace
