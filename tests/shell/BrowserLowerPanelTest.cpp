// The browser's lower panel as the user meets it: the panel entered is highlighted and gives the
// main window's Export Data, Print and Print Preview to its view; its close box takes them away
// again, and a reload (Refresh, Synchronize, a change by another program) brings back only the
// view that is shown, a comparison with the settings the user gave it.

#include "BrowserFixture.h"
#include "common/WhenShown.h"

#include "comparison/ComparisonCtrl.h"
#include "comparison/TComparisonForm.h"
#include "data/CKyvFTest.h"
#include "shell/TSyncForm.h"
#include "simulator/PersonModel.h"
#include "ui_TBaseDBBrowserForm.h"
#include "ui_TComparisonForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TAnalyzeForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

using namespace shell_testing;

class LowerPanelTest : public BrowserTest {
protected:
    // The browser's database, and three counter movement tests of two recorded jumps each for
    // "Berg Anna".
    void SetUp() override {
        BrowserTest::SetUp();
        Seed();
        {
            auto database = std::make_unique<CKyvDatabase_SQLite>("Kyv Database v.2.0");
            ASSERT_TRUE(database->Open(databasePath));
            CKyvBDataManager manager(std::move(database));
            CKyvPerson* anna = nullptr;
            for (CKyvGroup* g = manager.FirstGroup(); g; g = manager.NextGroup())
                for (CKyvPerson* p = g->FirstPerson(); p; p = g->NextPerson())
                    if (p->LastName() == "Berg")
                        anna = p;
            ASSERT_NE(anna, nullptr);
            const simulator::PersonModel model(72);
            const double speeds[] = {2.3, 2.5, 2.4};
            for (int t = 0; t < 3; ++t) {
                CKyvFTest test(anna);
                test.SetType(TestKind::CounterMovement);
                test.SetTypeName(TestKindName(TestKind::CounterMovement));
                test.SetName("CMJ " + std::to_string(t + 1));
                test.SetCreated(45020 + t);
                test.SetPersonWeight(706);
                test.SetSamplingRate(1200);
                for (int j = 0; j < 2; ++j) {
                    const simulator::Movement m =
                        model.CounterMovementJump(speeds[t] + 0.05 * j, 1.25);
                    std::vector<float> f(6000);
                    for (int k = 0; k < 6000; ++k)
                        f[size_t(k)] = float(m.Force(k / 1200.0));
                    CKyvFTestPerformance jump;
                    jump.SetData(f);
                    test.AddPerformance(jump);
                }
                ASSERT_NE(manager.AddTest(test), nullptr);
            }
        }
        Start();
        ASSERT_NE(Controller().Browser(), nullptr);
    }

    void TearDown() override {
        views::CBaseWithFormCtrl::SetFileChooser({});
        BrowserTest::TearDown();
    }

    // Anna selected in the tree, her tests listed.
    void SelectAnna() { ClickTreeNode(TreeNode("Sprinters", "Berg Anna")); }

    CKyvFTest* AnnasTest(const std::string& name) {
        const CKyvBMainCtrl::Selection& s = Controller().CurrentSelection();
        for (CKyvFTest* t = Manager().FirstTest(s.person); t; t = Manager().NextTest())
            if (t->Name() == name)
                return t;
        ADD_FAILURE() << name;
        return nullptr;
    }

    // The analysis of Anna's first test in the lower panel.
    views::TAnalyzeForm* AnalyseFirstTest() {
        SelectAnna();
        Controller().AnalyseTest(AnnasTest("CMJ 1"));
        auto* ctrl = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
        return ctrl ? ctrl->JumpView() : nullptr;
    }

    comparison::TComparisonForm* ShownComparison() {
        auto* ctrl = dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
        return ctrl && Form().LowerViewShown() ? ctrl->ComparisonView() : nullptr;
    }

    // Export Data, Print and Print Preview, the items and the tool buttons.
    std::vector<bool> ViewCommands() {
        std::vector<bool> states;
        for (QAction* item : {form->ExportDataItem, form->PrintItem, form->PrintPreviewItem})
            states.push_back(item->isEnabled());
        for (QWidget* button :
             {form->ExportDataToolButton, form->PrintToolButton, form->PrintPreviewToolButton})
            states.push_back(button->isEnabled());
        return states;
    }
    static std::vector<bool> All(bool on) { return std::vector<bool>(6, on); }

    static QColor Back(const QWidget* widget) {
        return widget->palette().color(QPalette::Active, QPalette::Window);
    }
    static QColor System(QPalette::ColorRole role) {
        return QApplication::palette().color(QPalette::Active, role);
    }

    // One tick of the change poll after another instance of the program added a group (and
    // moved the change counter, as its connection does).
    void ChangeElsewhereAndPoll() {
        OtherProgram other(databasePath);
        other.Exec("INSERT INTO Groups (Name) VALUES ('Zeta')");
        other.Exec("UPDATE counter_table SET n = n + 1");
        Form().TriggerTimerTimer();
    }
};

TEST_F(LowerPanelTest, TheEnteredPanelIsHighlightedAndItsCloseBoxTurnsTheViewsCommandsOff) {
    EXPECT_EQ(ViewCommands(), All(false));
    views::TAnalyzeForm* view = AnalyseFirstTest();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ViewCommands(), All(true));
    // The panel and the view's header in the highlight colour, the header's texts readable.
    EXPECT_EQ(Back(Form().Widgets().LowerViewPanel), System(QPalette::Highlight));
    EXPECT_EQ(Back(view->HeaderPanel), System(QPalette::Highlight));
    EXPECT_TRUE(view->HeaderPanel->autoFillBackground());
    // The rest of the view keeps its own colour, as painted.
    const QImage shot = Form().Widgets().LowerViewPanel->grab().toImage();
    const QWidget* side = view->JumpComboBox->parentWidget();
    const QPoint inside =
        side->mapTo(Form().Widgets().LowerViewPanel, QPoint(3, side->height() - 3));
    EXPECT_NE(shot.pixelColor(inside), System(QPalette::Highlight));
    EXPECT_EQ(view->PersonTestedLabel->palette().color(QPalette::Active, QPalette::WindowText),
              System(QPalette::HighlightedText));
    EXPECT_EQ(view->Memo1->palette().color(QPalette::Active, QPalette::Text),
              System(QPalette::HighlightedText));

    Form().Widgets().CloseLowerSpeedButton->click();
    EXPECT_FALSE(Form().LowerViewShown());
    EXPECT_EQ(ViewCommands(), All(false));
    EXPECT_EQ(Back(Form().Widgets().LowerViewPanel), System(QPalette::Button));
    EXPECT_EQ(Back(view->HeaderPanel), System(QPalette::Button));
    EXPECT_EQ(view->PersonTestedLabel->palette().color(QPalette::Active, QPalette::WindowText),
              QColor(Qt::black));

    // The commands act only on a shown view: the hidden test's report and export stay closed.
    const std::string file = (dataHome.Path() / "hidden.txt").string();
    bool asked = false;
    views::CBaseWithFormCtrl::SetFileChooser(
        [&](const std::string&, const std::vector<std::string>&) {
            asked = true;
            return std::optional<views::CBaseWithFormCtrl::FileChoice>({file, 1});
        });
    CloseNextModalWindow();
    Controller().PrintPreview();
    Controller().ExportData();
    QCoreApplication::processEvents();
    EXPECT_EQ(modalWindowsClosed, 0);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Entering the hidden panel gives nothing back.
    Form().LowerViewPanelEnter();
    EXPECT_EQ(ViewCommands(), All(false));

    // A new view is shown and active again.
    Controller().AnalyseTest(AnnasTest("CMJ 2"));
    EXPECT_TRUE(Form().LowerViewShown());
    EXPECT_EQ(ViewCommands(), All(true));
}

TEST_F(LowerPanelTest, TheFocusEnteringThePanelActivatesIt) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    views::TAnalyzeForm* view = AnalyseFirstTest();
    ASSERT_NE(view, nullptr);
    // The commands went off some other way; the focus leaves the panel and comes back.
    Controller().EnableExport(false);
    Controller().EnablePrint(false);
    Form().Widgets().ContentsTree->setFocus();
    ASSERT_TRUE(Form().Widgets().ContentsTree->hasFocus());
    EXPECT_EQ(ViewCommands(), All(false));
    view->HeaderPanel->setFocus();
    ASSERT_TRUE(view->HeaderPanel->hasFocus());
    EXPECT_EQ(ViewCommands(), All(true));
    EXPECT_EQ(Back(view->HeaderPanel), System(QPalette::Highlight));
}

// Refresh, Synchronize and a change by another program reload the database: a view the user
// closed with the panel's close box stays closed, its commands off.
TEST_F(LowerPanelTest, AReloadKeepsAClosedViewClosed) {
    struct Case {
        const char* name;
        std::function<void()> reload;
    };
    const Case cases[] = {
        {"Refresh", [this] { Form().RefreshItem->trigger(); }},
        {"Synchronize",
         [this] {
             testing_support::WhenShown<TSyncForm>([](TSyncForm& sync) { sync.accept(); });
             Form().SynchronizeItemClick();
         }},
        {"the poll", [this] { ChangeElsewhereAndPoll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(AnalyseFirstTest(), nullptr);
        Form().Widgets().CloseLowerSpeedButton->click();
        c.reload();
        EXPECT_FALSE(Form().LowerViewShown());
        EXPECT_TRUE(Form().LowerPanel()->findChildren<views::TAnalyzeForm*>().isEmpty());
        EXPECT_EQ(ViewCommands(), All(false));
        ExpectNoStaleEntry();
    }
}

// A change by another program reopens the shown comparison with what the user chose in it:
// Average in place of Best, the charted value and the selected test.
TEST_F(LowerPanelTest, AChangeElsewhereReopensTheShownComparisonWithItsSettings) {
    SelectAnna();
    form->CounterMovementTests1->trigger();
    comparison::TComparisonForm* view = ShownComparison();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->RowCount(), 3);
    view->SelectButtons->button(1)->click();
    ASSERT_GT(view->Widgets().SortComboBox->count(), 2);
    view->Widgets().SortComboBox->setCurrentIndex(2);
    const std::string charted = view->Widgets().SortComboBox->currentText().toStdString();
    view->Widgets().DataStringGrid->setCurrentCell(2, 1);
    const std::string grid = view->Widgets().DataStringGrid->item(0, 4)->text().toStdString();

    ChangeElsewhereAndPoll();
    ASSERT_EQ(TreeNode("Zeta")->data.Caption, "Zeta");
    view = ShownComparison();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RowCount(), 3);
    EXPECT_EQ(view->SelectButtons->checkedId(), 1);
    EXPECT_EQ(view->Widgets().SortComboBox->currentText().toStdString(), charted);
    EXPECT_EQ(view->Widgets().DataStringGrid->currentRow(), 2);
    EXPECT_EQ(view->Widgets().DataStringGrid->item(0, 4)->text().toStdString(), grid);
    EXPECT_EQ(view->Widgets().AnalysisItemLabel->text().toStdString(), "CMJ 3");
    EXPECT_EQ(ViewCommands(), All(true));
    ExpectNoStaleEntry();
}

// The comparison stays closed when the user closed it, and when too few of its tests are left;
// nothing is said about it.
TEST_F(LowerPanelTest, AComparisonClosedOrWithoutItsTestsIsNotReopened) {
    for (const bool removeTests : {false, true}) {
        SCOPED_TRACE(removeTests ? "two tests removed elsewhere" : "closed by the user");
        SelectAnna();
        form->CounterMovementTests1->trigger();
        ASSERT_NE(ShownComparison(), nullptr);
        if (removeTests) {
            OtherProgram other(databasePath);
            other.Exec("DELETE FROM ForceTests WHERE Name IN ('CMJ 1', 'CMJ 2')");
        } else {
            Form().Widgets().CloseLowerSpeedButton->click();
        }
        Responder().Reset();
        ChangeElsewhereAndPoll();
        EXPECT_EQ(ShownComparison(), nullptr);
        EXPECT_EQ(Controller().LowerController(), nullptr);
        EXPECT_TRUE(Responder().ShownTexts().empty());
        EXPECT_EQ(ViewCommands(), All(false));
    }
}

} // namespace
