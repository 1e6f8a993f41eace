/*
 * Checks what a report looks like once it leaves the layout: which fonts are really used, where
 * ink lands on a page image, and whether text survives in a PDF. The fixture lays out one
 * landscape page, and the tests then draw it or write it without preparing it again. Positions are
 * given in page millimetres, which are the band's positions plus the 10 mm margins.
 */
#include "ReportTestSupport.h"

#include "charting/Chart.h"
#include "common/TempDir.h"

#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace reporting;
using namespace reporting_testing;
using Kind = ReportBand::Kind;

TEST(ReportFontTest, ArialAndCourierNewPrintWithTheirLiberationTwins) {
    struct Case {
        const char* family;
        const char* printed;
        bool fixedPitch;
    };
    for (const Case& c :
         {Case{"Arial", "Liberation Sans", false}, Case{"Courier New", "Liberation Mono", true}}) {
        const QFont font = ReportFont(c.family, 6, true);
        // QFontInfo tells which installed font was matched, whereas QFont only holds the request,
        // so this part depends on the Liberation fonts being installed.
        const QFontInfo info(font);
        EXPECT_EQ(info.family().toStdString(), c.printed);
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 6);
        EXPECT_TRUE(font.bold());
    }
}

// A page with a filled bar, a text and a chart, as paper of two resolutions shows it.
class ReportPaintTest : public testing::Test {
protected:
    void SetUp() override {
        report.Orientation = QPageLayout::Landscape;
        ReportBand* band = report.AddBand(Kind::Title, 120);
        band->Add<ReportShape>(QRectF(0, 0, 100, 10), ReportShape::Form::Rectangle,
                               QColor(71, 209, 217))
            ->PenWidth = 0;
        band->Add<ReportLabel>(QRectF(0, 20, 150, 10), "Counter Movement Jump Test Report",
                               ReportFont("Arial", 14, true));
        chart = band->Add<ReportChart>(QRectF(150, 20, 120, 90));
        charting::LineSeries* curve = chart->Model().AddLineSeries();
        curve->SetColour(Qt::red);
        curve->SetPenWidth(2);
        // A square wave between 100 and 900 that switches every 10 steps, so its long upright
        // strokes leave plenty of red to count.
        for (int x = 0; x <= 100; ++x)
            curve->AddXY(x, x % 20 < 10 ? 100 : 900);
        report.Prepare();
    }

    // Both bounds are inclusive because QRect::right() is left + width - 1. The test is a plain
    // function pointer, so a lambda passed here must capture nothing.
    static int Count(const QImage& image, const QRect& area, bool (*test)(const QColor&)) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(image.pixelColor(x, y));
        return n;
    }
    // Rounds outwards to whole pixels, then drops one pixel at each edge, where colours may be
    // blended. At 72 dpi the bar's 10 to 110 mm is 28.3 to 311.8 pixels, which leaves columns 29
    // to 310.
    static QRect Mm(const QRectF& mm, double dpi) {
        const double k = dpi / 25.4;
        return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k)
            .toAlignedRect()
            .adjusted(1, 1, -1, -1);
    }

    Report report;
    ReportChart* chart = nullptr;
};

TEST_F(ReportPaintTest, ShapesTextsAndChartsLandWhereTheyArePlacedAtAnyResolution) {
    auto teal = [](const QColor& c) { return c == QColor(71, 209, 217); };
    auto ink = [](const QColor& c) { return c.lightness() < 100; };
    auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    for (double dpi : {72.0, 150.0}) {
        SCOPED_TRACE(dpi);
        const QImage page = report.PageImage(0, dpi);
        EXPECT_EQ(page.width(), qRound(297 * dpi / 25.4));
        // The bar fills its place, and nothing of it lies outside.
        const QRect bar = Mm(QRectF(10, 10, 100, 10), dpi);
        EXPECT_EQ(Count(page, bar, +teal), bar.width() * bar.height());
        EXPECT_EQ(Count(page, Mm(QRectF(10, 21, 100, 8), dpi), +teal), 0);
        // The title's ink within its line; its height follows the resolution with the page.
        const QRect title = Mm(QRectF(10, 30, 150, 7), dpi);
        // Teal and pure red have a lightness above 100, so neither the bar nor the curve counts as
        // ink.
        EXPECT_GT(Count(page, title, +ink), 50);
        EXPECT_EQ(Count(page, Mm(QRectF(10, 38, 140, 20), dpi), +ink), 0);
        // The chart's red curve inside the chart's place.
        EXPECT_GT(Count(page, Mm(QRectF(160, 30, 120, 90), dpi), +red), 100);
        EXPECT_EQ(Count(page, Mm(QRectF(10, 60, 140, 60), dpi), +red), 0);
    }
}

TEST_F(ReportPaintTest, PdfHoldsTheTextAndAFileThatCannotBeWrittenFails) {
    testing_support::TempDir dir;
    const std::filesystem::path pdf = dir / "page.pdf";
    ASSERT_TRUE(report.WritePdf(pdf.string()));
    // Text is extracted only after WritePdf has succeeded, and an empty result stops the test with
    // a hint about the tool.
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils, scripts/setup) is needed";
    EXPECT_NE(text.find("Counter Movement Jump Test Report"), std::string::npos);
    EXPECT_FALSE(report.WritePdf((dir / "no such folder" / "page.pdf").string()));
}

} // namespace
