// The program on the simulator, end to end: a person selected in the browser's tree, Perform
// Test > Counter Movement through the zero window and the test window to a saved test that the
// contents list then shows.

#include "EndToEndFixture.h"
#include "common/WhenShown.h"

#include "data/CKyvParameterCtrl.h"
#include "measurement/TSaveTestForm.h"
#include "measurement/TTestForm.h"
#include "measurement/TickTimer.h"
#include "platform/windows/TZeroMeasurementForm.h"
#include "simulator/PersonModel.h"
#include "ui_TBaseTestForm.h"
#include "ui_TSaveTestForm.h"
#include "ui_TZeroMeasurementForm.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace {

using namespace shell_testing;

using testing_support::WhenShown;

TEST_F(EndToEndTest, ACounterMovementTestRunFromTheMenuAppearsInTheContentsList) {
    StartSeeded();
    ASSERT_EQ(form->PlatformReady, 1);
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    ASSERT_TRUE(form->CounterMovementItem->isEnabled());
    EXPECT_EQ(Form().ContentsModel->Count(), 0);

    bool zeroShown = false;
    bool pollStopped = false;
    WhenShown<TZeroMeasurementForm>([&](TZeroMeasurementForm& zero) {
        zeroShown = true;
        zero.Widgets().OKButton->click(); // Start: it measures and closes itself
    });
    WhenShown<TTestForm>([&](TTestForm& test) {
        // While the test runs no reload may replace its person.
        pollStopped = !Form().TriggerTimer->isActive();
        test.ProgBarTimer->SetManual(true);
        const simulator::PersonModel person = platform->Person();
        platform->QueueMovement(person.Standing());
        test.Widgets().ContinueBitBtn->click(); // the body weight
        platform->QueueMovement(
            person.CounterMovementJump(simulator::PersonModel::VelocityForHeight(0.3)));
        ASSERT_TRUE(test.Widgets().ContinueBitBtn->isEnabled());
        test.Widgets().ContinueBitBtn->click();
        for (int limit = 100; limit > 0 && test.ProgBarTimer->Enabled(); --limit)
            test.ProgBarTimer->Fire();
        ASSERT_TRUE(test.Widgets().SaveBitBtn->isEnabled());
        WhenShown<TSaveTestForm>([](TSaveTestForm& save) {
            save.Widgets().TestNameEdit->setText("Evening CMJ");
            save.Widgets().SupervisorEdit->setText("Dr. Vidmar");
            save.Widgets().SaveTestBitBtn->click();
        });
        test.Widgets().SaveBitBtn->click();
    });
    form->CounterMovementItem->trigger();

    EXPECT_TRUE(zeroShown);
    EXPECT_TRUE(pollStopped);
    EXPECT_TRUE(Form().TriggerTimer->isActive());
    // Back in the database view with the person's new test listed.
    EXPECT_EQ(Browser().Mode(), BrowserMode::Browse);
    EXPECT_EQ(Form().FocusedTreeNode(), TreeNode("Sprinters", "Berg Anna"));
    ASSERT_EQ(ContentsCaptions(), std::vector<std::string>{"Evening CMJ"});
    EXPECT_EQ(ContentsColumn(1), std::vector<std::string>{"Berg Anna"});
    EXPECT_EQ(ContentsColumn(2), std::vector<std::string>{"Counter Movement"});
    EXPECT_EQ(BrowserTexts::ContentsImage(Form().ContentsModel->Entries()[0]), 6);

    // The test is in the file with its jump.
    auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
    ASSERT_TRUE(database->Open(databasePath));
    CKyvBDataManager fresh(std::move(database));
    CKyvPerson* berg = nullptr;
    for (CKyvGroup* g = fresh.FirstGroup(); g; g = fresh.NextGroup())
        for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
            if (p->LastName() == "Berg")
                berg = p;
    ASSERT_NE(berg, nullptr);
    CKyvFTest* stored = fresh.FirstTest(berg);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), "Evening CMJ");
    EXPECT_EQ(stored->Kind(), TestKind::CounterMovement);
    ASSERT_TRUE(fresh.LoadTestPerformances(*stored));
    EXPECT_EQ(stored->Performances().size(), 1u);
    ExpectNoStaleEntry();
}

} // namespace
