// Test > Create Elasticity Test from existing tests, from the main window: the composer for the
// person selected in the browser, and the composed test in the contents list.

#include "BrowserFixture.h"

#include "measurement/TCreateElasticForm.h"
#include "measurement/TSaveTestForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace shell_testing;

class ComposeElasticityTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        StartSeeded();
    }
    // Picks the first counter movement and squat tests, then Create with the given name.
    static void Compose(TCreateElasticForm& composer, const char* name) {
        composer.CounterListView->setCurrentItem(composer.CounterListView->topLevelItem(0));
        composer.SelectCounterBitBtn->click();
        composer.SquatListView->setCurrentItem(composer.SquatListView->topLevelItem(0));
        composer.SelectSquatBitBtn->click();
        QTimer::singleShot(0, [name] {
            auto* save = qobject_cast<TSaveTestForm*>(QApplication::activeModalWidget());
            ASSERT_NE(save, nullptr);
            save->TestNameEdit->setText(name);
            save->SaveTestBitBtn->click();
        });
        composer.CreateBitBtn->click();
    }
};

TEST_F(ComposeElasticityTest, AComposedTestShowsInTheContentsList) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    ASSERT_TRUE(form->Create1->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* composer = qobject_cast<TCreateElasticForm*>(QApplication::activeModalWidget());
        ASSERT_NE(composer, nullptr);
        shown = true;
        Compose(*composer, "Elastic C");
    });
    form->Create1->trigger();
    ASSERT_TRUE(shown);
    EXPECT_GE(ContentsRow("Elastic C"), 0);
}

TEST_F(ComposeElasticityTest, ClosedWithoutATestNothingIsAdded) {
    ClickTreeNode(TreeNode("Jumpers", "Cole Ida"));
    const size_t entries = ContentsCaptions().size();
    QTimer::singleShot(0, [] {
        auto* composer = qobject_cast<TCreateElasticForm*>(QApplication::activeModalWidget());
        ASSERT_NE(composer, nullptr);
        composer->CloseBitBtn->click();
    });
    form->CreatenewElasticTestfromexistingtests1->trigger();
    EXPECT_EQ(ContentsCaptions().size(), entries);
    EXPECT_TRUE(form->CreatenewElasticTestfromexistingtests1->isChecked());
}

} // namespace
