// The program as a user compares fatigue tests: two hop series stored for a person, Compare >
// Fatigue Tests shows them part by part in the lower panel, and Analyze opens the selected one.

#include "BrowserFixture.h"

#include "comparison/ComparisonCtrl.h"
#include "comparison/FatigueComparisonFixture.h"
#include "comparison/TComparisonFatigueForm.h"
#include "simulator/PersonModel.h"
#include "ui_TComparisonFatigueForm.h"
#include "views/CAnalyzeCtrl.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace shell_testing;

// Builds fatigue tests from simulated hops, stores them for the selected person, and follows them
// through the comparison to the analysis of one of them. StoreHops writes through the data
// manager, so the person has to be selected in the tree first and the tests stored before the menu
// command runs. The comparison and the analysis take turns as the lower panel's controller.
class CompareFatigueEndToEndTest : public BrowserTest {
protected:
    // A stored fatigue test of the person: n hops at 1200 Hz.
    void StoreHops(CKyvPerson* person, const std::string& name, int n, double created) {
        simulator::PersonModel::HopSeries series;
        // The length grows with the hops: 8 give 8.4 s and 12 give 11.6 s. The buffer below adds
        // 1.5 s, so 8 hops take about 9.9 × 1200 = 11880 samples.
        series.duration = n * 0.8 + 2;
        const simulator::Movement m = simulator::PersonModel(72).Hops(series, 1.0);
        std::vector<float> f(size_t((series.duration + 1.5) * 1200));
        for (size_t k = 0; k < f.size(); ++k)
            f[k] = float(m.Force(double(k) / 1200));
        auto jumps = comparison_testing::SplitAtLandings(f);
        // The loop below reads the first n pieces, so fewer would run past the end; surplus pieces
        // are left out. A failed assertion leaves only this helper, and the row count in the test
        // then shows the missing record.
        ASSERT_GE(int(jumps.size()), n);
        CKyvFTest test(person);
        test.SetType(TestKind::Fatigue);
        test.SetTypeName(TestKindName(TestKind::Fatigue));
        test.SetName(name);
        test.SetCreated(created);
        test.SetPersonWeight(706);
        test.SetSamplingRate(1200);
        for (int i = 0; i < n; ++i) {
            CKyvFTestPerformance jump;
            jump.SetExecuteNumber(i + 1);
            jump.SetDataType(RecordingUnit::Newtons);
            jump.SetData(jumps[size_t(i)]);
            test.AddPerformance(jump);
        }
        ASSERT_NE(Manager().AddTest(test), nullptr);
    }
};

TEST_F(CompareFatigueEndToEndTest, TwoHopSeriesComparedAndTheSelectedOneAnalysed) {
    StartSeeded();
    ClickTreeNode(TreeNode("Sprinters", "Berg Anna"));
    CKyvPerson* anna = Browser().SelectedPerson();
    ASSERT_NE(anna, nullptr);
    StoreHops(anna, "Hops 8", 8, 45100);
    StoreHops(anna, "Hops 12", 12, 45101);

    ASSERT_TRUE(form->FatigueTests1->isEnabled());
    form->FatigueTests1->trigger();
    auto* comparison = dynamic_cast<comparison::ComparisonCtrl*>(Controller().LowerController());
    ASSERT_NE(comparison, nullptr);
    QPointer<comparison::TComparisonFatigueForm> view =
        dynamic_cast<comparison::TComparisonFatigueForm*>(comparison->GetForm());
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), Form().LowerPanel());
    EXPECT_EQ(view->Widgets().FromLabel->text(), "Anna Berg");
    ASSERT_EQ(view->Widgets().DataStringGrid->rowCount(), 2);
    EXPECT_TRUE(form->ExportDataItem->isEnabled());

    // Row 1 is the test stored second, "Hops 12", so opening the first row by default would be
    // noticed.
    view->Widgets().DataStringGrid->setCurrentCell(1, 0);
    view->Widgets().AnalyzeBitBtn->click();
    auto* analysis = dynamic_cast<views::CAnalyzeCtrl*>(Controller().LowerController());
    ASSERT_NE(analysis, nullptr);
    ASSERT_NE(analysis->JumpTest(), nullptr);
    EXPECT_EQ(analysis->JumpTest()->Name(), "Hops 12");
    // A deleteLater takes effect only when its event is delivered, and no event loop runs here, so
    // the deletion is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

} // namespace
