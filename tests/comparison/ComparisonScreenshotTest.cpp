// Screenshots of the test comparison, written when PEXIL_SCREENSHOT_DIR names a folder.

#include "ComparisonFixture.h"

#include "charting/ChartWidget.h"
#include "comparison/TComparisonForm.h"
#include "data/CKyvFTest.h"
#include "ui_TComparisonForm.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdlib>

namespace {

using comparison::ComparisonCtrl;
using comparison::TComparisonForm;

class ComparisonScreenshotTest : public comparison_testing::ComparisonFixture {
protected:
    // Shows and refreshes the chart before grabbing, so the picture holds the current state. The
    // view is drawn and checked even when no folder is named; only the writing is skipped. A
    // failed ASSERT leaves this method alone, and the calling test goes on with its next picture.
    void Save(TComparisonForm& view, const char* name) {
        view.resize(1100, 560);
        view.show();
        view.Widgets().CompareChart->Refresh();
        const QImage image = view.grab().toImage();
        ASSERT_FALSE(image.isNull());
        if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
        }
    }
};

// Each block has its own controller, which ends before the next one is built. The last constructor
// argument picks the kind: 0 counter movement, 1 squat, 2 drop, 3 elasticity. The 2 before it goes
// with a list of tests handed in.
TEST_F(ComparisonScreenshotTest, CounterMovementDropAndElasticity) {
    // The percent of baseline column reads NA for a baseline of zero, so the person gets one
    // before the first view is built.
    person->SetFlightContractionBaseline(1.1);
    std::vector<comparison::ContentsEntry> cm;
    const double velocities[][3] = {{2.30, 2.42, 2.35},
                                    {2.45, 2.50, 2.38},
                                    {2.28, 2.33, 2.31},
                                    {2.52, 2.47, 2.55},
                                    {2.40, 2.44, 2.41}};
    // Seven days apart, the tests run from 5 March to 2 April 2024.
    for (int i = 0; i < 5; ++i)
        cm.push_back(
            Entry(Store(TestKind::CounterMovement, std::string("CMJ week ") + std::to_string(i + 1),
                        {velocities[i][0], velocities[i][1], velocities[i][2]}, person, 7 * i)));
    {
        ComparisonCtrl ctrl(manager.get(), cm, 2, 0);
        TComparisonForm& view = *ctrl.ComparisonView();
        // Selects the fourth row, so the picture shows a selection other than the first test.
        view.Widgets().DataStringGrid->setCurrentCell(3, 0);
        Save(view, "comparison-counter-movement.png");
        view.Widgets().PageControl->setCurrentWidget(view.Widgets().RecruitementTabSheet);
        Save(view, "comparison-counter-movement-recruitment.png");
    }
    std::vector<comparison::ContentsEntry> drop;
    // The first jump rises from 2.20 to 2.35 m/s over the four tests while the second falls from
    // 2.30 to 2.21 m/s.
    for (int i = 0; i < 4; ++i)
        drop.push_back(
            Entry(Store(TestKind::Drop, std::string("DJ 40 cm #") + std::to_string(i + 1),
                        {2.2 + 0.05 * i, 2.3 - 0.03 * i}, person, i)));
    {
        ComparisonCtrl ctrl(manager.get(), drop, 2, 2);
        TComparisonForm& view = *ctrl.ComparisonView();
        // Index 8 is the last of the nine drop choices in GraphItems, RSI.
        view.Widgets().SortComboBox->setCurrentIndex(8);
        view.Widgets().PageControl->setCurrentWidget(view.Widgets().DropTabSheet);
        Save(view, "comparison-drop.png");
    }
    std::vector<comparison::ContentsEntry> elasticity;
    // Both jump tests have to be stored first, because the elasticity test refers to them by the
    // pointers the manager returned.
    for (int i = 0; i < 3; ++i) {
        CKyvFTest* counter =
            Store(TestKind::CounterMovement, std::string("CM ") + std::to_string(i + 1),
                  {2.5 + 0.04 * i, 2.45});
        CKyvFTest* squat = Store(TestKind::Squat, std::string("SJ ") + std::to_string(i + 1),
                                 {2.3, 2.25 + 0.05 * i});
        elasticity.push_back(Entry(StoreElasticity(
            std::string("Elasticity ") + std::to_string(i + 1), counter, squat, i)));
    }
    {
        ComparisonCtrl ctrl(manager.get(), elasticity, 2, 3);
        Save(*ctrl.ComparisonView(), "comparison-elasticity.png");
    }
    // The squat tests of the elasticity tests, scrolled to the titled columns at the right.
    std::vector<comparison::ContentsEntry> squat;
    // The manager keeps the position of this walk, as NextTest takes no argument, so the loop must
    // not start another one. The person also owns the counter movement, drop and other tests from
    // above, hence the check of the kind.
    for (CKyvFTest* t = manager->FirstTest(person); t; t = manager->NextTest())
        if (t->Kind() == TestKind::Squat)
            squat.push_back(Entry(t));
    {
        ComparisonCtrl ctrl(manager.get(), squat, 2, 1);
        TComparisonForm& view = *ctrl.ComparisonView();
        // The scroll range depends on the laid-out size, so the view is sized and shown before the
        // bar goes to its maximum. Save then uses the same size, which leaves the position as it
        // is.
        view.resize(1100, 560);
        view.show();
        QScrollBar* across = view.Widgets().ValuesScrollBox->horizontalScrollBar();
        across->setValue(across->maximum());
        Save(view, "comparison-squat.png");
    }
}

} // namespace
