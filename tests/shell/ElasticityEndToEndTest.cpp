// The program on the simulator, end to end: a counter movement and a squat test measured from
// the menu, composed into an elasticity test, which then opens in the lower panel and
// previews its report.

#include "EndToEndFixture.h"
#include "common/WhenShown.h"

#include "analysis/Analysis.h"
#include "data/CKyvFElasticityTest.h"
#include "measurement/TCreateElasticForm.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "reporting/TReportPreviewForm.h"
#include "simulator/PersonModel.h"
#include "ui_TCreateElasticForm.h"
#include "ui_TSaveTestForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TElasticAnalyzeForm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace shell_testing;
using testing_support::WhenShown;

class ElasticityEndToEndTest : public EndToEndTest {};

// The jumps go in with known heights, so the analysis at the end can be checked against numbers:
// 0.34 m for the counter movement and 0.3 m for the squat jump.
TEST_F(ElasticityEndToEndTest, AComposedTestOfMeasuredJumpsOpensAndPreviews) {
    StartSeeded();
    ASSERT_EQ(form->PlatformReady, 1);
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    const simulator::PersonModel person = platform->Person();
    // The height is turned into a takeoff velocity for the model. By v = sqrt(2gh), 0.34 m needs
    // about 2.58 m/s and the 0.3 m of the squat jump about 2.43 m/s.
    Measure(form->CounterMovementItem,
            person.CounterMovementJump(simulator::PersonModel::VelocityForHeight(0.34)),
            "Evening CMJ");
    Measure(form->SquatJumpItem, person.SquatJump(simulator::PersonModel::VelocityForHeight(0.3)),
            "Evening SJ");
    ASSERT_GE(ContentsRow("Evening CMJ"), 0);
    ASSERT_GE(ContentsRow("Evening SJ"), 0);

    // Test > Create Elasticity Test: the person's only counter movement and squat tests.
    bool composed = false;
    WhenShown<TCreateElasticForm>([&](TCreateElasticForm& composer) {
        composer.Widgets().TestsPageControl->setCurrentIndex(0);
        // Exactly one test is expected, so taking the first row is sure to pick the jump measured
        // above. The squat page below relies on the same.
        ASSERT_EQ(composer.Widgets().CounterListView->topLevelItemCount(), 1);
        composer.Widgets().CounterListView->setCurrentItem(
            composer.Widgets().CounterListView->topLevelItem(0));
        // The button takes over the current row, so the row has to be set first.
        composer.Widgets().SelectCounterBitBtn->click();
        composer.Widgets().TestsPageControl->setCurrentIndex(1);
        ASSERT_EQ(composer.Widgets().SquatListView->topLevelItemCount(), 1);
        composer.Widgets().SquatListView->setCurrentItem(
            composer.Widgets().SquatListView->topLevelItem(0));
        composer.Widgets().SelectSquatBitBtn->click();
        ASSERT_TRUE(composer.Widgets().CreateBitBtn->isEnabled());
        // Set up inside the composer's callback and before the create button is clicked, because
        // the save window opens during that click.
        WhenShown<TSaveTestForm>([&](TSaveTestForm& save) {
            save.Widgets().TestNameEdit->setText("Evening elasticity");
            save.Widgets().SaveTestBitBtn->click();
            // Set at the very end of the inner callback. An assertion that fails in a callback
            // leaves only that callback, so the test checks this flag after the trigger to learn
            // whether both windows were worked through.
            composed = true;
        });
        composer.Widgets().CreateBitBtn->click();
    });
    form->Create1->trigger();
    ASSERT_TRUE(composed);

    // Opened from the contents list: both measured jumps analysed, a positive elasticity.
    ClickContentsEntry("Evening elasticity");
    form->TestAnalysis1->trigger();
    // The cast gives null when the lower panel holds another kind of controller, and the test then
    // stops before using the view.
    auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(ctrl, nullptr);
    views::TElasticAnalyzeForm* view = ctrl->ElasticView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Label29->text().toStdString(), "Evening elasticity");
    ASSERT_NE(view->CounterAnalysis(), nullptr);
    ASSERT_NE(view->SquatAnalysis(), nullptr);
    const double counterHeight = view->CounterAnalysis()->Results().HeightByTakeoffVelocity;
    const double squatHeight = view->SquatAnalysis()->Results().HeightByTakeoffVelocity;
    // The results are in centimetres, so the 0.34 m jump should read about 34.
    EXPECT_NEAR(counterHeight, 34, 3);
    EXPECT_NEAR(squatHeight, 30, 3);
    // The tolerances overlap: 32 for the counter movement and 33 for the squat would pass both
    // checks above. The order is what makes the elasticity positive, so it is checked by itself.
    EXPECT_GT(counterHeight, squatHeight);

    ASSERT_TRUE(form->PrintPreviewItem->isEnabled());
    std::string status;
    WhenShown<reporting::TReportPreviewForm>([&](reporting::TReportPreviewForm& preview) {
        // Waits up to 500 times 10 ms, about five seconds, for the first page. qWait keeps
        // handling events, so the report can go on being built. If no page comes, the loop ends
        // and the status check below fails.
        for (int i = 0; i < 500 && preview.QRPreview->PageCount() < 1; ++i)
            QTest::qWait(10);
        // The text is copied while the preview exists, because it is compared only after the
        // window has gone.
        status = preview.StatusPanel0->text().toStdString();
        preview.ToolButton11->click();
    });
    form->PrintPreviewItem->trigger();
    EXPECT_EQ(status, "Page 1 of 1");
    // Confirms that the button clicked in the callback ended the preview and that no other modal
    // window was left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The view stays shown after the preview.
    EXPECT_EQ(ctrl, Controller().LowerController());
    ExpectNoStaleEntry();
}

} // namespace
