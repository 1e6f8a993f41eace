/*
 * Builds comparisons of stored jump tests through the controller and checks what its view then
 * shows in grid cells, chart points, labels, messages and export text. Curves with known take-off
 * velocities are stored as tests, a controller is made from them, and its view is read and clicked
 * like a user would. Expected values come mostly from analysing the same jumps again outside the
 * view, backed in places by physics worked out by hand. Row r of a grid and chart position r + 1
 * stand for the same test, which many checks rely on. The view belongs to its controller's
 * lifetime, so the controller has to stay in scope while the view is read.
 */
#include "ComparisonFixture.h"
#include "common/ColumnsFit.h"

#include "analysis/CMAnalysis.h"
#include "analysis/DropAnalysis.h"
#include "analysis/SquatAnalysis.h"
#include "charting/ChartWidget.h"
#include "comparison/ComparisonTexts.h"
#include "comparison/TComparisonForm.h"
#include "data/CKyvFTest.h"
#include "ui_TComparisonForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <qcustomplot.h>

#include <algorithm>
#include <functional>

namespace {

using comparison::ComparisonCtrl;
using comparison::ComparisonKind;
using comparison::ComparisonKindOf;
using comparison::ComparisonSource;
using comparison::TComparisonForm;
using comparison_testing::ComparisonFixture;

std::string Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string("<none>");
}

// Expected texts go through the library's fixed format, so the tests compare what a cell reads
// rather than the number behind it. The count of decimals is part of the check: 0.625 with 3
// decimals is "0.625", with 2 it would be another text.
std::string F(double value, int decimals) {
    return classlib::FloatToStrF(value, classlib::FloatFormat::Fixed, 10, decimals);
}

// Each jump of the test analysed on its own, as a reader of the results would.
std::vector<std::unique_ptr<Analysis>> Analyse(CKyvFTest& test) {
    // The caller owns the analyses, which stay in the order of the test's jumps. They refer to
    // performances of the test passed in, so the test should outlive them.
    std::vector<std::unique_ptr<Analysis>> analyses;
    // NextPerformance takes no argument, so the test itself keeps the position of the walk. Two
    // walks over the same test must not be interleaved.
    for (CKyvFTestPerformance* p = test.FirstPerformance(); p; p = test.NextPerformance()) {
        std::unique_ptr<Analysis> a;
        if (test.Kind() == TestKind::Squat)
            a = std::make_unique<SquatAnalysis>(p);
        else if (test.Kind() == TestKind::Drop) {
            // The drop height is a value of the test, while the analysis is constructed from a
            // single performance. It is therefore copied over by hand, and before ComputeResults
            // runs below.
            auto drop = std::make_unique<DropAnalysis>(p);
            drop->Results().DropHeight = test.DropHeight();
            a = std::move(drop);
        } else
            a = std::make_unique<CMAnalysis>(p);
        // The contraction time and the force extremes are steps of their own after the results.
        // All three run before the analysis is handed out, so a reading taken later finds them
        // done.
        a->ComputeResults();
        a->ComputeContractionTime();
        a->FindForceExtremes();
        analyses.push_back(std::move(a));
    }
    return analyses;
}

using Reading = std::function<double(Analysis&)>;
// Takes the highest reading over the jumps. It starts at 0, so an empty list or purely negative
// readings give 0, and a NaN is passed over because std::max keeps its first argument then. Every
// call looks for its own maximum: the best height and the best force of one test may come from
// different jumps.
double Best(const std::vector<std::unique_ptr<Analysis>>& jumps, const Reading& read) {
    double best = 0;
    for (const auto& a : jumps)
        best = std::max(best, read(*a));
    return best;
}

// Turns a pointer to a field of the results into a Reading, so that plain fields and calls such as
// GetMaxRateOfForce can go through the same Best.
Reading Result(double TestResults::*field) {
    return [field](Analysis& a) { return a.Results().*field; };
}

class TComparisonFormTest : public ComparisonFixture {
protected:
    std::unique_ptr<ComparisonCtrl> Compare(ComparisonKind kind,
                                            std::vector<CKyvFBaseTest*> tests) {
        // The entries keep the order of the arguments, and the tests count on it: the first test
        // passed is row 0 and chart position 1.
        std::vector<comparison::ContentsEntry> list;
        for (CKyvFBaseTest* t : tests)
            list.push_back(Entry(t));
        auto ctrl = std::make_unique<ComparisonCtrl>(manager.get(), list,
                                                     Code(ComparisonSource::Container), Code(kind));
        // A fatal ASSERT is not possible in a function that returns a value, so this is an EXPECT.
        // The controller is returned even if it was not built; comparisons that are meant to fail
        // are constructed directly instead.
        EXPECT_TRUE(ctrl->Built);
        return ctrl;
    }
};

// Every compared value lands in its own column with its format, for the jumps as the person
// model made them; the recruitment grid and the drop grid alike.
TEST_F(TComparisonFormTest, EachValueInItsColumnAndFormatPerKind) {
    // The baseline has to be set before the comparison is made, because the percentage in column
    // 18 divides by it.
    person->SetFlightContractionBaseline(1.25);
    // The last argument of Store sets the tests apart in time: cm1 is expected below as the oldest
    // and cm2 as the youngest.
    CKyvFTest* cm1 = Store(TestKind::CounterMovement, "CM 1", {2.40, 2.55, 2.45}, person, 0);
    CKyvFTest* cm2 = Store(TestKind::CounterMovement, "CM 2", {2.30, 2.35}, person, 3);
    auto ctrl = Compare(ComparisonKind::CounterMovement, {cm1, cm2});
    TComparisonForm& view = *ctrl->ComparisonView();
    ASSERT_EQ(view.RowCount(), 2);
    // These analyses are made apart from those of the view. Since both use the same analysis
    // classes, an error common to them would go unseen, hence the check against physics: 2.55 *
    // 2.55 = 6.5025, divided by 19.62 is 0.3314 m, so the cell must read within 0.5 of 33.14 cm.
    const auto jumps = Analyse(*cm1);
    // Ground truth first: the best height by take-off velocity is that of 2.55 m/s.
    EXPECT_NEAR(std::stod(Cell(view.Widgets().DataStringGrid, 0, 4)),
                2.55 * 2.55 / (2 * 9.81) * 100, 0.5);

    // Columns 0 to 3 hold the row number, the name, the person and the creation time, so the
    // values start at 4. A column moved in the grid has to be moved here too. The contraction time
    // is the one entry with three decimals.
    const struct {
        int column;
        Reading read;
        int decimals;
    } data[] = {
        {4, Result(&TestResults::HeightByTakeoffVelocity), 2},
        {5, Result(&TestResults::HeightByFlightTime), 2},
        {6, Result(&TestResults::TakeoffVelocity), 2},
        {7, Result(&TestResults::MaxPower), 2},
        {8, Result(&TestResults::MaxImpulse), 2},
        {9, Result(&TestResults::MaxForce), 2},
        {10, Result(&TestResults::RelativeMaxForce), 2},
        {11, Result(&TestResults::StartingStrength), 2},
        {12, Result(&TestResults::FlightTime), 2},
        {13, Result(&TestResults::MeanForce), 2},
        {14, Result(&TestResults::MeanPower), 2},
        {15, Result(&TestResults::ContractionTime), 3},
    };
    // Row 0 is cm1, whose three jumps make the best value a real choice. The column number in the
    // message tells which entry of the table failed.
    for (const auto& c : data)
        EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 0, c.column),
                  F(Best(jumps, c.read), c.decimals))
            << "column " << c.column;
    // The ratio is formed from the best flight time and the best contraction time, each found on
    // its own, and not from the best ratio of a single jump. Best values of 500 and 800 would give
    // 0.625 in column 16 and, with the baseline of 1.25, 0.625 / 1.25 * 100 = 50.00 in column 18.
    const double flight = Best(jumps, Result(&TestResults::FlightTime));
    const double contraction = Best(jumps, Result(&TestResults::ContractionTime));
    EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 0, 16), F(flight / contraction, 3));
    EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 0, 18), F(flight / contraction / 1.25 * 100, 2));

    // These values are computed on request by the analysis instead of being fields of its results,
    // so each needs a lambda. Columns 4 to 6 are the times between 0, 30, 60 and 90 percent, 7 to
    // 9 the rates over the same steps.
    const struct {
        int column;
        Reading read;
    } recruitment[] = {
        {4, [](Analysis& a) { return a.GetTimeBetweenPercents(0, 30); }},
        {5, [](Analysis& a) { return a.GetTimeBetweenPercents(30, 60); }},
        {6, [](Analysis& a) { return a.GetTimeBetweenPercents(60, 90); }},
        {7, [](Analysis& a) { return a.GetRateBetweenPercents(0, 30); }},
        {8, [](Analysis& a) { return a.GetRateBetweenPercents(30, 60); }},
        {9, [](Analysis& a) { return a.GetRateBetweenPercents(60, 90); }},
        {10, [](Analysis& a) { return a.GetMaxRateOfForce(50); }},
    };
    // The recruitment grid writes its numbers with FloatToStr, without a fixed count of decimals,
    // so F would not give the text of the cell.
    for (const auto& c : recruitment)
        EXPECT_EQ(Cell(view.Widgets().RecrStringGrid, 0, c.column),
                  classlib::FloatToStr(Best(jumps, c.read)))
            << "recruitment column " << c.column;
    // The 50 in this heading is the argument given to GetMaxRateOfForce for column 10; the two
    // have to be changed together.
    EXPECT_EQ(view.Widgets().RecrStringGrid->horizontalHeaderItem(10)->text(), "Max (50ms)");

    // The layout of a counter movement comparison.
    EXPECT_EQ(view.Widgets().TypeLabel->text(), "Counter Movement");
    EXPECT_EQ(view.Widgets().DataStringGrid->columnCount(), 19);
    EXPECT_EQ(view.Widgets().DataStringGrid->horizontalHeaderItem(18)->text(),
              "Flight Time / Contraction Time % of Baseline");
    EXPECT_EQ(view.Widgets().DataStringGrid->minimumWidth(), 1349);
    EXPECT_EQ(view.Widgets().SortComboBox->count(), 18);
    // A hidden tab still counts in a QTabWidget, a removed one does not. That is why the count is
    // 3 although two pages can be seen.
    EXPECT_EQ(view.Widgets().PageControl->count(),
              3); // the drop page hidden, the elasticity page gone
    // isTabVisible takes an index, and indexes shift when a page is removed, so the page is looked
    // up by its widget.
    EXPECT_TRUE(view.Widgets().PageControl->isTabVisible(
        view.Widgets().PageControl->indexOf(view.Widgets().RecruitementTabSheet)));
    EXPECT_FALSE(view.Widgets().PageControl->isTabVisible(
        view.Widgets().PageControl->indexOf(view.Widgets().DropTabSheet)));
    EXPECT_EQ(view.Widgets().NumberOfItemsLabel->text(), "2");
    // Comparing with the cells of column 3 checks the choice of the test and the date format
    // together, without fixing a date text that depends on the locale.
    EXPECT_EQ(view.Widgets().OldestCreatedLabel->text().toStdString(),
              Cell(view.Widgets().DataStringGrid, 0, 3));
    EXPECT_EQ(view.Widgets().YoungestCreatedLabel->text().toStdString(),
              Cell(view.Widgets().DataStringGrid, 1, 3));
    EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 1, 2), "Anna Berg");
}

TEST_F(TComparisonFormTest, SquatDropAndElasticityLayouts) {
    CKyvFTest* sq1 = Store(TestKind::Squat, "SJ 1", {2.2, 2.3});
    CKyvFTest* sq2 = Store(TestKind::Squat, "SJ 2", {2.1});
    {
        // The controller lives in a block of its own, so that each kind is compared after the
        // controller of the previous kind has gone.
        auto ctrl = Compare(ComparisonKind::Squat, {sq1, sq2});
        TComparisonForm& view = *ctrl->ComparisonView();
        EXPECT_EQ(view.Widgets().TypeLabel->text(), "Squat");
        EXPECT_EQ(view.Widgets().DataStringGrid->columnCount(), 19);
        // Columns 15 to 18 titled as in a counter movement comparison, the page scrolling
        // sideways to them; the baseline is 0, so the percentage reads "NA".
        for (int c = 15; c < 19; ++c)
            EXPECT_EQ(view.Widgets().DataStringGrid->horizontalHeaderItem(c)->text().toStdString(),
                      comparison::DataCaptions(ComparisonKind::CounterMovement)[size_t(c)]);
        EXPECT_EQ(view.Widgets().DataStringGrid->horizontalHeaderItem(15)->text(),
                  "Contraction Time (ms)");
        // "0.000" is how a contraction time of zero would read with three decimals, so this proves
        // that the column was filled for squat jumps as well.
        EXPECT_NE(Cell(view.Widgets().DataStringGrid, 0, 15), "0.000");
        EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 0, 18), "NA");
        EXPECT_GT(view.Widgets().DataStringGrid->minimumWidth(), 0);
    }
    CKyvFTest* d1 = Store(TestKind::Drop, "Drop 1", {2.4, 2.5});
    CKyvFTest* d2 = Store(TestKind::Drop, "Drop 2", {2.3});
    {
        auto ctrl = Compare(ComparisonKind::Drop, {d1, d2});
        TComparisonForm& view = *ctrl->ComparisonView();
        // d2 is the second test and therefore row 1. It has a single jump, so its best values are
        // simply those of that jump.
        const auto jumps = Analyse(*d2);
        // A drop comparison ends at column 14, without the contraction time and the columns
        // derived from it. The recruitment grid is down to its four leading columns, and the drop
        // grid carries the further values instead.
        EXPECT_EQ(view.Widgets().DataStringGrid->columnCount(), 15);
        EXPECT_EQ(view.Widgets().RecrStringGrid->columnCount(), 4);
        EXPECT_EQ(view.Widgets().SortComboBox->count(), 9);
        EXPECT_EQ(view.Widgets().SortComboBox->itemText(8), "RSI");
        EXPECT_FALSE(view.Widgets().PageControl->isTabVisible(
            view.Widgets().PageControl->indexOf(view.Widgets().RecruitementTabSheet)));
        EXPECT_TRUE(view.Widgets().PageControl->isTabVisible(
            view.Widgets().PageControl->indexOf(view.Widgets().DropTabSheet)));
        EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 1, 11),
                  F(Best(jumps, Result(&TestResults::StartingStrength)), 2));
        // The drop grid has the same four leading columns as the others, so its own values start
        // at 4 with the flight time ratio, followed by the reactive strength index.
        EXPECT_EQ(Cell(view.Widgets().DropStringGrid, 1, 4),
                  F(Best(jumps, Result(&TestResults::FlightTimeRatio)), 2));
        EXPECT_EQ(Cell(view.Widgets().DropStringGrid, 1, 5),
                  F(Best(jumps, Result(&TestResults::ReactiveStrengthIndex)), 2));
        // Item 8 charts the RSI.
        view.Widgets().SortComboBox->setCurrentIndex(8);
        EXPECT_EQ(view.Widgets().CompareChart->Model().LeftAxis().Title(), "RSI (mm/ms)");
        // Both sides are narrowed to float, so differences beyond float precision don't count.
        // Points()[1] may stand for row 1 here because both tests have a value; the list of points
        // has no entry for a test without one.
        EXPECT_FLOAT_EQ(float(view.PointSeries()->Points()[1].y),
                        float(Best(jumps, Result(&TestResults::ReactiveStrengthIndex))));
    }
    CKyvFTest* cm = Store(TestKind::CounterMovement, "CM", {2.6, 2.5});
    // Both elasticity tests share the counter movement part and differ in the squat part, so their
    // percentages differ by the squat alone.
    CKyvFElasticityTest* e1 = StoreElasticity("Elastic 1", cm, sq1);
    CKyvFElasticityTest* e2 = StoreElasticity("Elastic 2", cm, sq2);
    {
        auto ctrl = Compare(ComparisonKind::Elasticity, {e1, e2});
        TComparisonForm& view = *ctrl->ComparisonView();
        EXPECT_EQ(view.Widgets().PageControl->count(), 2);
        EXPECT_EQ(view.Widgets().PageControl->currentWidget(), view.Widgets().ElasticityTabSheet);
        EXPECT_EQ(view.Widgets().CompareChart->Model().LeftAxis().Title(), "Elasticity Percent %");
        EXPECT_TRUE(view.Widgets().SortComboBox->isHidden());
        EXPECT_FALSE(view.Widgets().ElasticityComboBox->isHidden());
        EXPECT_TRUE(view.Widgets().SelectRadioGroup->isHidden());
        // The percentage is the gain of the counter movement jump over the squat jump, taken from
        // best heights. Heights go with the square of the velocity, so 2.6 against 2.1 gives about
        // (6.76 - 4.41) / 4.41 * 100, or 53 percent. The tolerance of 0.006 covers a text rounded
        // to two decimals, which is off by up to 0.005.
        const double counter = Best(Analyse(*cm), Result(&TestResults::HeightByTakeoffVelocity));
        const double squat = Best(Analyse(*sq2), Result(&TestResults::HeightByTakeoffVelocity));
        EXPECT_NEAR(std::stod(Cell(view.Widgets().ElasticStringGrid, 1, 4)),
                    (counter - squat) / squat * 100, 0.006);
        // The highlight follows the charted value.
        view.Widgets().ElasticityComboBox->setCurrentIndex(1);
        EXPECT_EQ(view.Widgets().CompareChart->Model().LeftAxis().Title(),
                  "Elasticity Percent by Flight Time (%)");
        // No row was chosen, so the highlight lies on the first test. Its height must change
        // together with that of the point below it when another value is charted.
        ASSERT_EQ(view.HighLightSeries()->Count(), 1);
        EXPECT_EQ(view.HighLightSeries()->Points()[0].y, view.PointSeries()->Points()[0].y);
    }
}

// A jump that never leaves the plate is kept as one without results, as the test's own view
// keeps it: the test stays, with the values of its good jumps for Best and Average alike, and no
// message blames the database. Its row reads as that of a test of the good jumps alone.
TEST_F(TComparisonFormTest, AJumpThatNeverLeavesThePlateKeepsItsTest) {
    // The standing curve has no flight phase, so it yields no jump result, yet it is stored as a
    // performance of its test like the other curves.
    const std::vector<float> standing = comparison_testing::Sample(model.Standing());
    for (TestKind kind : {TestKind::CounterMovement, TestKind::Squat}) {
        SCOPED_TRACE(Code(kind));
        // Builds the curve that fits the kind in turn, so that the loop runs the same checks on
        // counter movement and squat jumps.
        const auto jump = [&](double v) {
            return comparison_testing::Sample(kind == TestKind::Squat
                                                  ? model.SquatJump(v, 1.2)
                                                  : model.CounterMovementJump(v, 1.2));
        };
        CKyvFTest* good = Store(kind, "Good", {2.3});
        // The standing curve is put between the two good ones, so the jump after it must still be
        // found. The "Good jumps only" test holds the same two velocities without it, which makes
        // row 2 the expected text for row 1.
        CKyvFTest* mixed = StoreCurves(kind, "Mixed", {jump(2.4), standing, jump(2.6)});
        CKyvFTest* same = Store(kind, "Good jumps only", {2.4, 2.6});
        auto ctrl = Compare(*ComparisonKindOf(kind), {good, mixed, same});
        TComparisonForm& view = *ctrl->ComparisonView();
        ASSERT_EQ(view.RowCount(), 3);
        EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 1, 1), "Mixed");
        EXPECT_EQ(view.Widgets().NumberOfItemsLabel->text(), "3");
        EXPECT_EQ(view.PointSeries()->Count(), 3);
        // Button 1 is the average and button 0 the best jump. The average shows whether the
        // standing curve is counted: velocities of 2.4 and 2.6 average 2.5, but 1.67 if a third
        // jump of 0 went in. Ending on 0 leaves the best values for the check after the loop.
        for (int choice : {1, 0}) {
            view.SelectButtons->button(choice)->click();
            for (int c = 4; c <= 18; ++c)
                EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 1, c),
                          Cell(view.Widgets().DataStringGrid, 2, c))
                    << "choice " << choice << " column " << c;
            for (int c = 4; c <= 10; ++c)
                EXPECT_EQ(Cell(view.Widgets().RecrStringGrid, 1, c),
                          Cell(view.Widgets().RecrStringGrid, 2, c))
                    << "choice " << choice << " recruitment column " << c;
        }
        // Two equal rows could both be wrong, so one cell is also checked against physics: 2.6 *
        // 2.6 / 19.62 * 100 is 34.45 cm. This holds for the best jump, which the loop above chose
        // last.
        EXPECT_NEAR(std::stod(Cell(view.Widgets().DataStringGrid, 1, 4)),
                    2.6 * 2.6 / (2 * 9.81) * 100, 0.5);
        EXPECT_TRUE(responder.Shown().empty());
        view.Widgets().DataStringGrid->setCurrentCell(1, 0);
        QTest::mouseClick(view.Widgets().AnalyzeBitBtn, Qt::LeftButton);
        // The list of opened tests grows over both rounds of the loop, so the latest entry is the
        // one to look at.
        EXPECT_EQ(main.opened.back(), mixed);
    }
    // An elasticity test whose squat part holds such a jump is compared by its good jumps.
    CKyvFTest* cm = Store(TestKind::CounterMovement, "CM", {2.6});
    // Here the standing curve comes first, so the squat part must not be judged by its first
    // performance alone.
    CKyvFTest* sqMixed =
        StoreCurves(TestKind::Squat, "SJ mixed",
                    {standing, comparison_testing::Sample(model.SquatJump(2.2, 1.2))});
    CKyvFTest* sqGood = Store(TestKind::Squat, "SJ", {2.2});
    CKyvFElasticityTest* e1 = StoreElasticity("Elastic mixed", cm, sqMixed);
    CKyvFElasticityTest* e2 = StoreElasticity("Elastic", cm, sqGood);
    auto ctrl = Compare(ComparisonKind::Elasticity, {e1, e2});
    TComparisonForm& view = *ctrl->ComparisonView();
    ASSERT_EQ(view.RowCount(), 2);
    EXPECT_TRUE(responder.Shown().empty());
    for (int c : {4, 5}) {
        // Without this line the comparison below would also pass if both tests read "NA".
        EXPECT_NE(Cell(view.Widgets().ElasticStringGrid, 0, c), "NA") << c;
        EXPECT_EQ(Cell(view.Widgets().ElasticStringGrid, 0, c),
                  Cell(view.Widgets().ElasticStringGrid, 1, c))
            << c;
    }
}

// An elasticity test that lacks a part (removed while the elasticity test was kept) is not
// counted: the comparison names it once and compares the others, or finds too few.
TEST_F(TComparisonFormTest, AnElasticityTestWithoutAPartIsNamedAndNotCounted) {
    CKyvFTest* cm = Store(TestKind::CounterMovement, "CM", {2.6});
    CKyvFTest* sq = Store(TestKind::Squat, "SJ", {2.2});
    CKyvFTest* sq2 = Store(TestKind::Squat, "SJ 2", {2.3});
    CKyvFElasticityTest* whole1 = StoreElasticity("Whole 1", cm, sq);
    CKyvFElasticityTest* whole2 = StoreElasticity("Whole 2", cm, sq2);
    // These parts are stored separately so that removing them leaves the parts of the two whole
    // tests in place.
    CKyvFTest* cmGone = Store(TestKind::CounterMovement, "CM removed", {2.5});
    CKyvFTest* sqGone = Store(TestKind::Squat, "SJ removed", {2.1});
    CKyvFElasticityTest* noCounter = StoreElasticity("No CM", cmGone, sq);
    CKyvFElasticityTest* noSquat = StoreElasticity("No SJ", cm, sqGone);
    // The elasticity tests are made first, while both parts still exist, and lose them here. The
    // check on CounterTest below makes sure that the removal really left a test without a part.
    ASSERT_TRUE(manager->RemoveTest(*cmGone));
    ASSERT_TRUE(manager->RemoveTest(*sqGone));
    ASSERT_EQ(noCounter->CounterTest(), nullptr);
    // The message lists the tests in the order in which they were passed, so noCounter comes
    // before noSquat in both lists below.
    const std::string named = "Only the tests that have both parts are compared.\n"
                              "Elasticity test 'No CM': its counter movement part is missing.\n"
                              "Elasticity test 'No SJ': its squat part is missing.";
    // The message appears while the controller is being constructed, so its answer has to be
    // queued beforehand.
    responder.Answer(classlib::MessageButton::Ok);
    {
        // The incomplete tests stand between and after the whole ones. "Whole 2" is third in the
        // list but must become row 1, since rows are numbered over the compared tests alone.
        auto ctrl = Compare(ComparisonKind::Elasticity, {whole1, noCounter, whole2, noSquat});
        TComparisonForm& view = *ctrl->ComparisonView();
        EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{named});
        ASSERT_EQ(view.RowCount(), 2);
        EXPECT_EQ(view.Widgets().NumberOfItemsLabel->text(), "2");
        EXPECT_EQ(Cell(view.Widgets().ElasticStringGrid, 1, 1), "Whole 2");
        // A rebuild does not say it again.
        view.ElasticButtons->button(1)->click();
        EXPECT_EQ(responder.Shown().size(), 1u);
        EXPECT_EQ(view.RowCount(), 2);
    }
    // Clears the earlier message so that the texts below are those of this attempt. Two answers
    // are queued because two messages follow: the missing parts, then the lack of tests.
    responder.Reset();
    responder.Answer(classlib::MessageButton::Ok);
    responder.Answer(classlib::MessageButton::Ok);
    std::vector<comparison::ContentsEntry> list{Entry(whole1), Entry(noCounter), Entry(noSquat)};
    // Constructed directly because Compare expects a built controller. One whole test is left of
    // three, and a comparison needs two.
    ComparisonCtrl ctrl(manager.get(), list, Code(ComparisonSource::Container),
                        Code(ComparisonKind::Elasticity));
    EXPECT_FALSE(ctrl.Built);
    EXPECT_EQ(responder.ShownTexts(),
              (std::vector<std::string>{"Only the tests that have both parts are compared.\n"
                                        "Elasticity test 'No CM': its counter movement part is "
                                        "missing.\n"
                                        "Elasticity test 'No SJ': its squat part is missing.",
                                        "Not enough tests to compare!"}));
}

// A test whose recordings hold no jump (an empty plate) has no analysed jump. Its values read
// "NA", as the analysis views write a jump that is not analysed, with the best and the average
// jump alike, in the grids of every kind and in the export, which copies the grids; the test
// beside it keeps its numbers.
TEST_F(TComparisonFormTest, ATestWithoutAnAnalysedJumpReadsNA) {
    // A force of zero in every sample, so no jump can be found in any recording of the test. In
    // the earlier test with the standing curve, good jumps were left to take the values from.
    const std::vector<float> emptyPlate(size_t(comparison_testing::Samples), 0.0f);
    // Counter movement and squat grids run to column 18, drop grids to 14. The last column is also
    // used below to work out the number of exported fields.
    const struct {
        TestKind kind;
        int lastDataColumn;
    } kinds[] = {{TestKind::CounterMovement, 18}, {TestKind::Squat, 18}, {TestKind::Drop, 14}};
    for (const auto& k : kinds) {
        CKyvFTest* good = Store(k.kind, "Good", {2.4});
        CKyvFTest* empty = StoreCurves(k.kind, "Empty plate", {emptyPlate, emptyPlate});
        auto ctrl = Compare(*ComparisonKindOf(k.kind), {good, empty});
        TComparisonForm& view = *ctrl->ComparisonView();
        ASSERT_EQ(view.RowCount(), 2) << Code(k.kind);
        EXPECT_TRUE(responder.Shown().empty()) << Code(k.kind);
        for (int choice : {0, 1}) {
            view.SelectButtons->button(choice)->click();
            for (int c = 4; c <= k.lastDataColumn; ++c) {
                EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 1, c), "NA")
                    << Code(k.kind) << " column " << c;
                // The good test is checked up to column 15 because the person has no baseline
                // here: its percentage in column 18 reads "NA" as well, though the jump was
                // analysed.
                if (c <= 15) {
                    EXPECT_NE(Cell(view.Widgets().DataStringGrid, 0, c), "NA")
                        << Code(k.kind) << " " << c;
                }
            }
            // SecondGrid gives the grid that goes with the kind: the drop grid with values in
            // columns 4 and 5, otherwise the recruitment grid with values in 4 to 10.
            QTableWidget* second = view.SecondGrid();
            const int lastSecond = k.kind == TestKind::Drop ? 5 : 10;
            for (int c = 4; c <= lastSecond; ++c) {
                EXPECT_EQ(Cell(second, 1, c), "NA") << Code(k.kind) << " second column " << c;
                EXPECT_NE(Cell(second, 0, c), "NA") << Code(k.kind) << " second column " << c;
            }
            // The export's line of the test: its heading, then "NA" for every value.
            const std::string text = view.GetExportText();
            // The newline in front ties the match to the start of a line, so the 2 is the row
            // number and not the end of some other value.
            const size_t line = text.find("\n2\tEmpty plate\t");
            ASSERT_NE(line, std::string::npos) << Code(k.kind);
            // Cuts out the line without its newlines. With the match at 10 and the next newline at
            // 50, it takes 50 - 10 - 1 = 39 characters from 11 on, ending at 49.
            const std::string row = text.substr(line + 1, text.find('\n', line + 1) - line - 1);
            std::vector<std::string> fields;
            // A field is added when a tab ends it, so text after the last tab is not collected.
            // The count below therefore also proves that the last value is followed by a tab.
            for (size_t from = 0, tab; (tab = row.find('\t', from)) != std::string::npos;
                 from = tab + 1)
                fields.push_back(row.substr(from, tab - from));
            // The export joins both grids but writes the four leading columns once. For a counter
            // movement test that is 19 fields plus 7 from the second grid, 26 in all; for a drop
            // test 15 plus 2, or 17.
            ASSERT_EQ(fields.size(), size_t(k.lastDataColumn + 1 + lastSecond - 3)) << Code(k.kind);
            for (size_t f = 4; f < fields.size(); ++f)
                EXPECT_EQ(fields[f], "NA") << Code(k.kind) << " export field " << f;
        }
    }
    // An elasticity test whose counter movement part holds no jump has no percentages.
    CKyvFTest* cm = Store(TestKind::CounterMovement, "CM", {2.6});
    CKyvFTest* sq = Store(TestKind::Squat, "SJ", {2.2});
    CKyvFTest* emptyCm = StoreCurves(TestKind::CounterMovement, "Empty CM", {emptyPlate});
    // Both tests use the same squat part, so the empty counter movement part is what leaves the
    // second without a percentage.
    CKyvFElasticityTest* e1 = StoreElasticity("Elastic", cm, sq);
    CKyvFElasticityTest* e2 = StoreElasticity("Elastic empty", emptyCm, sq);
    auto ctrl = Compare(ComparisonKind::Elasticity, {e1, e2});
    TComparisonForm& view = *ctrl->ComparisonView();
    ASSERT_EQ(view.RowCount(), 2);
    for (int c : {4, 5}) {
        EXPECT_NE(Cell(view.Widgets().ElasticStringGrid, 0, c), "NA") << c;
        EXPECT_EQ(Cell(view.Widgets().ElasticStringGrid, 1, c), "NA") << c;
    }
    // The creation time is taken from the grid because its text depends on the locale. The rest of
    // the line is fixed, including the tab before the line end.
    EXPECT_NE(view.GetExportText().find("2\tElastic empty\tAnna Berg\t" +
                                        Cell(view.Widgets().ElasticStringGrid, 1, 3) +
                                        "\tNA\tNA\t\n"),
              std::string::npos);
    // The single point left is that of the first test, at position 1.
    ASSERT_EQ(view.PointSeries()->Count(), 1);
    EXPECT_EQ(view.PointSeries()->Points()[0].x, 1);
}

// The chart has no point for a test without the charted value: the tests beside it keep their
// places, a click on a point selects its own test, and the highlight leaves the chart while the
// test without a value is selected. The value axis spans the values there are.
TEST_F(TComparisonFormTest, TheChartLeavesOutATestWithoutAnAnalysedJump) {
    const std::vector<float> emptyPlate(size_t(comparison_testing::Samples), 0.0f);
    CKyvFTest* a = Store(TestKind::CounterMovement, "CM A", {2.3});
    // The empty test is stored between the others on purpose: at either end, a chart that numbers
    // its points one after the other could still look right at the first test.
    CKyvFTest* empty = StoreCurves(TestKind::CounterMovement, "Empty plate", {emptyPlate});
    CKyvFTest* c = Store(TestKind::CounterMovement, "CM C", {2.4});
    auto ctrl = Compare(ComparisonKind::CounterMovement, {a, empty, c});
    TComparisonForm& view = *ctrl->ComparisonView();
    ASSERT_EQ(view.RowCount(), 3);
    // The clicks below are aimed by pixel, so the view needs a size and has to be shown before
    // positions on the chart are asked for.
    view.resize(1000, 560);
    view.show();
    for (int choice : {1, 0}) {
        SCOPED_TRACE(choice);
        view.SelectButtons->button(choice)->click();
        // The click before this line rebuilt the rows, so the chart is refreshed before PositionOf
        // is used on the new points.
        view.Widgets().CompareChart->Refresh();
        const auto& points = view.PointSeries()->Points();
        ASSERT_EQ(points.size(), 2u);
        // The index in the list and the place on the chart part here: entry 1 lies at x = 3 and
        // belongs to row 2. To get from a point to its row, use x - 1 and not the index.
        EXPECT_EQ(points[0].x, 1);
        EXPECT_EQ(points[1].x, 3);
        // Heights of real jumps lie well above 0. A missing value charted as 0 would pull the
        // lower end of the axis down to it.
        EXPECT_GT(view.Widgets().CompareChart->Model().LeftAxis().Minimum(), 0);

        const auto& third = points[1];
        // PositionOf answers in coordinates of the chart widget, while the click goes to the plot
        // inside it, so the position is mapped before it is used.
        QTest::mouseClick(view.Widgets().CompareChart->Plot(), Qt::LeftButton, {},
                          view.Widgets().CompareChart->Plot()->mapFrom(
                              view.Widgets().CompareChart,
                              view.Widgets().CompareChart->PositionOf(third.x, third.y)));
        EXPECT_EQ(view.Widgets().DataStringGrid->currentRow(), 2);
        EXPECT_EQ(view.Widgets().AnalysisItemLabel->text(), "CM C");
        ASSERT_EQ(view.HighLightSeries()->Count(), 1);
        EXPECT_EQ(view.HighLightSeries()->Points()[0].x, 3);
        EXPECT_EQ(view.HighLightSeries()->Points()[0].y, third.y);

        // Selecting the row without a value must empty the highlight instead of leaving it on the
        // previous test; the next selection must bring it back.
        view.Widgets().DataStringGrid->setCurrentCell(1, 0);
        EXPECT_EQ(view.Widgets().AnalysisItemLabel->text(), "Empty plate");
        EXPECT_EQ(view.HighLightSeries()->Count(), 0);
        view.Widgets().DataStringGrid->setCurrentCell(0, 0);
        ASSERT_EQ(view.HighLightSeries()->Count(), 1);
        EXPECT_EQ(view.HighLightSeries()->Points()[0].x, 1);
    }
}

TEST_F(TComparisonFormTest, GridsAndChartShareTheSelectedTest) {
    CKyvFTest* a = Store(TestKind::CounterMovement, "CM A", {2.3});
    CKyvFTest* b = Store(TestKind::CounterMovement, "CM B", {2.5});
    CKyvFTest* c = Store(TestKind::CounterMovement, "CM C", {2.4});
    auto ctrl = Compare(ComparisonKind::CounterMovement, {a, b, c});
    TComparisonForm& view = *ctrl->ComparisonView();
    view.resize(1000, 560);
    view.show();
    view.Widgets().CompareChart->Refresh();
    // The axis leaves half a place on either side of the points, which lie at 1, 2 and 3, so the
    // first and last are not on the border.
    EXPECT_DOUBLE_EQ(view.Widgets().CompareChart->Model().BottomAxis().Minimum(), 0.5);
    EXPECT_DOUBLE_EQ(view.Widgets().CompareChart->Model().BottomAxis().Maximum(), 3.5);

    // All three tests have a value here, so entry 2 of the points is the test in row 2. The
    // highest velocity is that of test B, so the click does not land on the best one by chance.
    const auto& third = view.PointSeries()->Points()[2];
    QTest::mouseClick(view.Widgets().CompareChart->Plot(), Qt::LeftButton, {},
                      view.Widgets().CompareChart->Plot()->mapFrom(
                          view.Widgets().CompareChart,
                          view.Widgets().CompareChart->PositionOf(third.x, third.y)));
    EXPECT_EQ(view.Widgets().DataStringGrid->currentRow(), 2);
    EXPECT_EQ(view.Widgets().RecrStringGrid->currentRow(), 2);
    EXPECT_EQ(view.Widgets().AnalysisItemLabel->text(), "CM C");
    ASSERT_EQ(view.HighLightSeries()->Count(), 1);
    EXPECT_EQ(view.HighLightSeries()->Points()[0].x, 3);
    EXPECT_EQ(view.HighLightSeries()->Points()[0].y, third.y);

    // A row chosen on the second page is the one the first page shows, and Analyze opens it.
    view.Widgets().PageControl->setCurrentWidget(view.Widgets().RecruitementTabSheet);
    // The change is made in the second grid alone. The label and the row of the first grid show
    // whether the selection is shared.
    view.Widgets().RecrStringGrid->setCurrentCell(0, 0);
    EXPECT_EQ(view.Widgets().AnalysisItemLabel->text(), "CM A");
    view.Widgets().PageControl->setCurrentWidget(view.Widgets().ResultTabSheet);
    EXPECT_EQ(view.Widgets().DataStringGrid->currentRow(), 0);
    view.AnalyzeClick();
    // Comparing the whole list shows that the test was opened exactly once and that selecting rows
    // opened nothing.
    EXPECT_EQ(main.opened, std::vector<CKyvFBaseTest*>{a});

    // The value tip on a left axis of 0 to 8.
    view.Widgets().CompareChart->Model().LeftAxis().SetMinMax(0, 8);
    view.Widgets().CompareChart->Refresh();
    // The position is rounded to whole pixels, so the fixed axis keeps the value read back near
    // enough. On an axis 300 pixels high a pixel is about 0.027, which still rounds to 3.7. The
    // handler is called directly and takes chart coordinates, so there is no mapping here.
    view.CompareChartMouseMove(view.Widgets().CompareChart->PositionOf(2, 3.7));
    EXPECT_EQ(view.ValuesLabel->text(), "3.7 cm at Test 2");
    EXPECT_TRUE(view.ValuesLabel->isVisible());
}

TEST_F(TComparisonFormTest, AverageRebuildsTheRowsAndTheExportFollows) {
    person->SetFlightContractionBaseline(1.1);
    Store(TestKind::CounterMovement, "CM 1", {2.3, 2.5});
    Store(TestKind::CounterMovement, "CM 2", {2.4});
    // No list is passed: with the person as source the controller gathers the tests itself. That
    // lets a test stored later turn up in a rebuild.
    ComparisonCtrl ctrl(manager.get(), Code(ComparisonSource::Person),
                        Code(ComparisonKind::CounterMovement), person, nullptr);
    TComparisonForm& view = *ctrl.ComparisonView();
    // Column 6 is the take-off velocity. For "CM 1" it is near 2.5 with the best jump and near
    // 2.4, the mean of 2.3 and 2.5, once the average is chosen, so the two texts must differ.
    const std::string bestHeight = Cell(view.Widgets().DataStringGrid, 0, 6);
    // A test saved meanwhile shows in the rebuild.
    Store(TestKind::CounterMovement, "CM 3", {2.2}, person, 2);
    // Row 1 is selected before the rebuild, as the first row would be the current one even if the
    // selection were lost.
    view.Widgets().DataStringGrid->setCurrentCell(1, 0);
    view.SelectButtons->button(1)->click();
    ASSERT_EQ(view.RowCount(), 3);
    // The rebuilt comparison stays on the test the user had selected.
    EXPECT_EQ(view.Widgets().DataStringGrid->currentRow(), 1);
    EXPECT_EQ(view.Widgets().AnalysisItemLabel->text(), "CM 2");
    ASSERT_EQ(view.HighLightSeries()->Count(), 1);
    EXPECT_EQ(view.HighLightSeries()->Points()[0].x, 2);
    EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 2, 1), "CM 3");
    EXPECT_NE(Cell(view.Widgets().DataStringGrid, 0, 6), bestHeight);
    EXPECT_NEAR(std::stod(Cell(view.Widgets().DataStringGrid, 0, 6)), 2.4, 0.02);

    const std::string path = file.Path() + "-comparison";
    // Takes the place of the file dialog, which would wait for a user. The chooser is set for the
    // class and not for this controller, and the lambda refers to a local path, so it is taken out
    // again after the export.
    views::CBaseWithFormCtrl::SetFileChooser(
        [&](const std::string&, const std::vector<std::string>&) {
            return views::CBaseWithFormCtrl::FileChoice{path, 1};
        });
    // The export shows a message, and its answer must be waiting before ExportToFile runs.
    responder.Answer(classlib::MessageButton::Ok);
    ASSERT_TRUE(ctrl.ExportToFile());
    views::CBaseWithFormCtrl::SetFileChooser(nullptr);
    QFile written(QString::fromStdString(path));
    // Opened without the Text flag, so the carriage returns are kept and can be compared byte for
    // byte.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    std::string clipboard = QApplication::clipboard()->text().toStdString();
    // Three tests make three lines, and two more line ends come on top of them.
    EXPECT_EQ(std::count(clipboard.begin(), clipboard.end(), '\n'), 5);
    EXPECT_NE(clipboard.find(std::string("\t") + Cell(view.Widgets().DataStringGrid, 0, 6) + "\t"),
              std::string::npos);
    // The clipboard has plain line feeds and the file has carriage return and line feed.
    // Converting one into the other shows that both hold the same export.
    std::string crlf;
    for (char ch : clipboard)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(bytes.toStdString(), crlf);
}

// A rebuild writes each cell's new text over the one it shows: after the tests were renamed
// (to names with letters beyond ASCII, to shorter ones, and back), every cell of every grid
// reads as in a comparison made anew of the same tests.
TEST_F(TComparisonFormTest, ARebuiltCellReadsAsInAComparisonMadeAnew) {
    CKyvFTest* a = Store(TestKind::CounterMovement, "CM long name 1", {2.3, 2.5});
    CKyvFTest* b = Store(TestKind::CounterMovement, "CM 2", {2.4});
    // The person is the source here, so the second controller made in the loop finds the same
    // tests in the same way.
    ComparisonCtrl ctrl(manager.get(), Code(ComparisonSource::Person),
                        Code(ComparisonKind::CounterMovement), person, nullptr);
    TComparisonForm& view = *ctrl.ComparisonView();
    // Lays out the cells of both grids in one list, row by row, so that a single comparison covers
    // them all. The length differs too if one form has more rows.
    const auto cells = [](const TComparisonForm& form) {
        std::vector<std::string> all;
        for (const QTableWidget* grid :
             {form.Widgets().DataStringGrid, form.Widgets().RecrStringGrid})
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    all.push_back(Cell(grid, r, c));
        return all;
    };
    // The pairs are applied in turn, so each rebuild overwrites what the previous names left. A
    // longer text followed by a shorter one shows whether any of the old text remains.
    const std::pair<const char*, const char*> names[] = {
        {"Sprung J\u00fcrgen \u00df", "\u00c5"}, {"J", "CM 2 after"}, {"CM long name 1", "CM 2"}};
    for (const auto& [first, second] : names) {
        SCOPED_TRACE(first);
        a->SetName(first);
        b->SetName(second);
        // Choosing the average and then the best jump again rebuilds the rows twice and ends on
        // the choice a new comparison starts with. Otherwise the values would differ for that
        // reason alone.
        view.SelectButtons->button(1)->click();
        view.SelectButtons->button(0)->click();
        ComparisonCtrl anew(manager.get(), Code(ComparisonSource::Person),
                            Code(ComparisonKind::CounterMovement), person, nullptr);
        // Checked against the given names first, since the comparison below would also hold if
        // both forms showed the same wrong text.
        EXPECT_EQ(Cell(view.Widgets().DataStringGrid, 0, 1), first);
        EXPECT_EQ(Cell(view.Widgets().RecrStringGrid, 1, 1), second);
        EXPECT_EQ(cells(view), cells(*anew.ComparisonView()));
    }
}

// A cell changed from outside a fill (its text set, another item put in its place) shows what
// was set, beside cells that keep theirs, until the next rebuild writes the comparison's texts
// into every cell again; a rebuild with a row more reads as a comparison made anew.
TEST_F(TComparisonFormTest, ACellChangedFromOutsideIsFilledAgainByTheNextRebuild) {
    Store(TestKind::CounterMovement, "CM 1", {2.3, 2.5});
    Store(TestKind::CounterMovement, "CM 2", {2.4});
    ComparisonCtrl ctrl(manager.get(), Code(ComparisonSource::Person),
                        Code(ComparisonKind::CounterMovement), person, nullptr);
    TComparisonForm& view = *ctrl.ComparisonView();
    QTableWidget* grid = view.Widgets().DataStringGrid;
    const auto cells = [](const TComparisonForm& form) {
        std::vector<std::string> all;
        for (const QTableWidget* g : {form.Widgets().DataStringGrid, form.Widgets().RecrStringGrid})
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c)
                    all.push_back(Cell(g, r, c));
        return all;
    };
    // The texts as first filled, kept as the expected result of the next rebuild.
    const std::vector<std::string> shown = cells(view);
    const std::string name = Cell(grid, 1, 1);
    const std::string height = Cell(grid, 0, 6);
    // The two ways differ: setText changes the item in place, while setItem deletes the old item
    // and gives the grid ownership of the new one. A pointer kept to the old item of cell (0, 6)
    // would be left dangling.
    grid->item(1, 1)->setText("changed");
    grid->setItem(0, 6, new QTableWidgetItem("replaced"));
    EXPECT_EQ(Cell(grid, 1, 1), "changed");
    EXPECT_EQ(Cell(grid, 0, 6), "replaced");
    EXPECT_EQ(Cell(grid, 0, 1), "CM 1");
    // The list runs row by row, starting with this grid, so row 1, column 6 is at columnCount + 6,
    // which is 25 with 19 columns.
    EXPECT_EQ(Cell(grid, 1, 6), shown[size_t(grid->columnCount() + 6)]);

    view.SelectButtons->button(1)->click();
    // Back on the best jump, as the saved texts were; with the average, "CM 1" would read
    // differently.
    view.SelectButtons->button(0)->click();
    EXPECT_EQ(Cell(grid, 1, 1), name);
    EXPECT_EQ(Cell(grid, 0, 6), height);
    EXPECT_EQ(cells(view), shown);
    // Set again after the rebuild, a cell shows the new text once more.
    grid->item(0, 6)->setText("again");
    EXPECT_EQ(Cell(grid, 0, 6), "again");

    // The added test makes the rebuild fill a row that did not exist before, beside the rows it
    // writes over.
    Store(TestKind::CounterMovement, "CM 3", {2.2}, person, 2);
    view.SelectButtons->button(1)->click();
    view.SelectButtons->button(0)->click();
    ASSERT_EQ(view.RowCount(), 3);
    ComparisonCtrl anew(manager.get(), Code(ComparisonSource::Person),
                        Code(ComparisonKind::CounterMovement), person, nullptr);
    EXPECT_EQ(cells(view), cells(*anew.ComparisonView()));
}

// A rebuild that finds fewer than two tests says so and leaves the shown comparison whole.
TEST_F(TComparisonFormTest, ARebuildWithTooFewTestsKeepsThePreviousOne) {
    CKyvFTest* a = Store(TestKind::CounterMovement, "CM 1", {2.3});
    CKyvFTest* b = Store(TestKind::CounterMovement, "CM 2", {2.4});
    auto ctrl = Compare(ComparisonKind::CounterMovement, {a, b});
    TComparisonForm& view = *ctrl->ComparisonView();
    // The export holds the texts of the grids, so comparing it later shows that no value was
    // replaced.
    const std::string before = view.GetExportText();
    // Now the second test is no longer one of the kind compared.
    b->SetType(TestKind::Squat);
    // The rebuild runs within the click and shows its message there, so the answer is queued
    // first. With b a squat test, one test of the kind compared is left.
    responder.Answer(classlib::MessageButton::Ok);
    view.SelectButtons->button(1)->click();
    // The kind is given back before the view is used further, since b is opened at the end.
    b->SetType(TestKind::CounterMovement);
    EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{"Not enough tests to compare!"});
    EXPECT_EQ(view.RowCount(), 2);
    EXPECT_TRUE(view.Built());
    // "CM 1" and "CM 2" have one jump each, so what this guards is the rows themselves: none may
    // be dropped or emptied by the attempt.
    EXPECT_EQ(view.GetExportText(), before);
    view.Widgets().DataStringGrid->setCurrentCell(1, 0);
    view.AnalyzeClick();
    EXPECT_EQ(main.opened, std::vector<CKyvFBaseTest*>{b});
}

// Analyze replaces the controller while the click is handled, as the main window does: the view
// outlives its click and goes afterwards; nothing leaks or is used after it went.
TEST_F(TComparisonFormTest, AnalyzeReplacesTheControllerWhileItsViewIsInItsClick) {
    CKyvFTest* a = Store(TestKind::CounterMovement, "CM 1", {2.3});
    CKyvFTest* b = Store(TestKind::CounterMovement, "CM 2", {2.4});
    // Declared ahead of the callback, which holds a reference to it and resets it. The controller
    // is thus destroyed inside the click of its own view.
    std::unique_ptr<ComparisonCtrl> shown;
    main.onAnalyse = [&](CKyvFBaseTest*) { shown.reset(); };
    for (int i = 0; i < 20; ++i) {
        shown = Compare(ComparisonKind::CounterMovement, {a, b});
        // A QPointer turns null when its object is destroyed, so it can be asked about the view
        // after the controller has gone, where a plain pointer could not.
        QPointer<TComparisonForm> view = shown->ComparisonView();
        // The rows alternate: even rounds open a, odd ones b. This is why entry 1 of the opened
        // tests must be b.
        view->Widgets().DataStringGrid->setCurrentCell(i % 2, 0);
        QTest::mouseClick(view->Widgets().AnalyzeBitBtn, Qt::LeftButton);
        EXPECT_EQ(shown, nullptr);
        // The view must still exist here, because the click handler was running in it when the
        // controller went. Its link to the controller must be cleared so that nothing follows it.
        ASSERT_FALSE(view.isNull());
        EXPECT_EQ(view->Controller, nullptr);
        // The test runs no event loop that would carry out the deferred deletion, so it is
        // delivered by hand, for all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull());
    }
    ASSERT_EQ(main.opened.size(), 20u);
    EXPECT_EQ(main.opened[1], b);
}

TEST_F(TComparisonFormTest, CaptionsAndValuesFitTheirColumnsAndTheSelectedRowStaysBlack) {
    // A locale whose date-time text is long: "Created" shows it whole.
    classlib::SetDateTimeLocale(QLocale::c());
    CKyvFTest* cm1 = Store(TestKind::CounterMovement, "CM 1", {2.40, 2.55}, person, 0);
    CKyvFTest* cm2 = Store(TestKind::CounterMovement, "CM 2", {2.30, 2.35}, person, 3);
    auto ctrl = Compare(ComparisonKind::CounterMovement, {cm1, cm2});
    TComparisonForm& view = *ctrl->ComparisonView();
    view.resize(1280, 760);
    view.show();
    // Lets the pending layout take effect, since the column widths are measured next.
    QCoreApplication::processEvents();
    for (QTableWidget* grid : {view.Widgets().DataStringGrid, view.Widgets().RecrStringGrid}) {
        // The grid to be measured has to be on the current page, as a page that is not shown need
        // not have its final layout.
        view.Widgets().PageControl->setCurrentWidget(grid == view.Widgets().DataStringGrid
                                                         ? view.Widgets().ResultTabSheet
                                                         : view.Widgets().RecruitementTabSheet);
        QCoreApplication::processEvents();
        testing_support::ExpectColumnsFit(*grid);
        // The text colour is checked on the selected row, so one is selected first.
        grid->setCurrentCell(1, 0);
        testing_support::ExpectSelectedRowTextBlack(*grid);
    }
}

// Switching between the best and the average jump rebuilds the rows and keeps the test the
// user had selected, in the grids, the header and the chart's highlight.
TEST_F(TComparisonFormTest, BestAndAverageKeepTheSelectedTest) {
    CKyvFTest* a = Store(TestKind::CounterMovement, "A", {2.40, 2.55}, person, 0);
    CKyvFTest* b = Store(TestKind::CounterMovement, "B", {2.30, 2.35}, person, 1);
    CKyvFTest* c = Store(TestKind::CounterMovement, "C", {2.50, 2.20}, person, 2);
    auto ctrl = Compare(ComparisonKind::CounterMovement, {a, b, c});
    TComparisonForm& view = *ctrl->ComparisonView();
    // The last row is chosen because a rebuild that fell back to the first row would show at once.
    view.Widgets().DataStringGrid->setCurrentCell(2, 0);
    ASSERT_EQ(view.Widgets().AnalysisItemLabel->text(), "C");
    // Goes to the average and back to the best jump, so the selection has to survive two rebuilds
    // in a row. Both grids are checked, although the row was set in the first one.
    for (int choice : {1, 0}) {
        view.SelectButtons->button(choice)->click();
        EXPECT_EQ(view.Widgets().DataStringGrid->currentRow(), 2) << choice;
        EXPECT_EQ(view.Widgets().RecrStringGrid->currentRow(), 2) << choice;
        EXPECT_EQ(view.Widgets().AnalysisItemLabel->text(), "C") << choice;
        ASSERT_EQ(view.HighLightSeries()->Count(), 1);
        EXPECT_EQ(view.HighLightSeries()->Points()[0].x, 3) << choice;
    }
}

} // namespace
