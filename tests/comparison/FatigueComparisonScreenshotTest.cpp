// A screenshot of the fatigue comparison, written when PEXIL_SCREENSHOT_DIR names a folder.

#include "FatigueComparisonFixture.h"

#include "charting/ChartWidget.h"
#include "comparison/TComparisonFatigueForm.h"
#include "ui_TComparisonFatigueForm.h"

#include <QDir>
#include <QImage>
#include <QTableWidget>

#include <cstdlib>

namespace {

using comparison::TComparisonFatigueForm;

// Adds nothing of its own; the separate type gives the screenshot its own suite name.
class FatigueComparisonScreenshotTest : public comparison_testing::FatigueComparisonFixture {};

TEST_F(FatigueComparisonScreenshotTest, ThreeHopSeriesBySeconds) {
    // The returned pointers are not needed, because the form is given the person and the manager
    // and not a list. The series last 34, 40.4 and 46.8 seconds, as Fatigue allows 0.8 s per hop
    // plus 2 s.
    Fatigue("Hops week 1", 40, 0, 1.6, true);
    Fatigue("Hops week 2", 48, 7, 1.75, true);
    Fatigue("Hops week 3", 56, 14, 1.9, true);
    TComparisonFatigueForm view(nullptr, nullptr, person, comparison::ComparisonSource::Person,
                                manager.get(), nullptr);
    // Has to hold before the widgets are used, hence the fatal check.
    ASSERT_TRUE(view.Built());
    view.Widgets().DataStringGrid->setCurrentCell(1, 0);
    view.resize(1100, 600);
    view.show();
    view.Widgets().CompareChart->Refresh();
    const QImage image = view.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(image.save(QDir(folder).filePath("comparison-fatigue.png")));
    }
}

} // namespace
