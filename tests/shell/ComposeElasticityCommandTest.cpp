// Test > Create Elasticity Test from existing tests, from the main window: the composer for the
// person selected in the browser, and the composed test in the contents list.

#include "BrowserFixture.h"
#include "common/WhenShown.h"

#include "measurement/TCreateElasticForm.h"
#include "measurement/TSaveTestForm.h"
#include "ui_TCreateElasticForm.h"
#include "ui_TSaveTestForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace shell_testing;

// Composes an elasticity test out of a person's stored jumps through the real dialogs, and checks
// that the contents list gains the result, or nothing when the composer is closed. The dialogs are
// nested: the command opens the composer, and its Create button opens the save dialog. The code
// that operates a dialog is therefore registered before the click or command that opens it.
class ComposeElasticityTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
    }
    // Picks the first counter movement and squat tests, then Create with the given name.
    static void Compose(TCreateElasticForm& composer, const char* name) {
        composer.Widgets().TestsPageControl->setCurrentIndex(0);
        // The person needs at least one test on both pages, since topLevelItem returns null for an
        // empty list.
        composer.Widgets().CounterListView->setCurrentItem(
            composer.Widgets().CounterListView->topLevelItem(0));
        composer.Widgets().SelectCounterBitBtn->click();
        composer.Widgets().TestsPageControl->setCurrentIndex(1);
        composer.Widgets().SquatListView->setCurrentItem(
            composer.Widgets().SquatListView->topLevelItem(0));
        composer.Widgets().SelectSquatBitBtn->click();
        // Create is expected to be enabled once both kinds are selected. A failure here returns
        // from Compose only, not from the test.
        ASSERT_TRUE(composer.Widgets().CreateBitBtn->isEnabled());
        testing_support::WhenShown<TSaveTestForm>([name](TSaveTestForm& save) {
            save.Widgets().TestNameEdit->setText(name);
            save.Widgets().SaveTestBitBtn->click();
        });
        composer.Widgets().CreateBitBtn->click();
    }
};

TEST_F(ComposeElasticityTest, AComposedTestShowsInTheContentsList) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ASSERT_TRUE(form->Create1->isEnabled());
    bool shown = false;
    testing_support::WhenShown<TCreateElasticForm>([&](TCreateElasticForm& composer) {
        shown = true;
        Compose(composer, "Elastic C");
    });
    form->Create1->trigger();
    // The steps in the callback run only if the composer opens; without this flag a command that
    // did nothing would skip them unnoticed.
    ASSERT_TRUE(shown);
    EXPECT_GE(ContentsRow("Elastic C"), 0);
}

TEST_F(ComposeElasticityTest, ClosedWithoutATestNothingIsAdded) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    // The count is taken after the person is clicked, so both counts are of the same list.
    const size_t entries = ContentsCaptions().size();
    testing_support::WhenShown<TCreateElasticForm>(
        [](TCreateElasticForm& composer) { composer.Widgets().CloseBitBtn->click(); });
    form->CreatenewElasticTestfromexistingtests1->trigger();
    EXPECT_EQ(ContentsCaptions().size(), entries);
    EXPECT_TRUE(form->CreatenewElasticTestfromexistingtests1->isChecked());
}

} // namespace
