// The fatigue view over hop series of the simulator's person model: the analyses the
// controller chains, the jump table, the filter and its summary, the curves, the posturogram
// over the platform, and the export through the view and the controller.

#include "FatigueTestSupport.h"
#include "common/ColumnsFit.h"

#include "analysis/Analysis.h"
#include "analysis/CMAnalysis.h"
#include "analysis/FatigueAnalysis.h"
#include "charting/Axis.h"
#include "charting/Chart.h"
#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "charting/ShapeSeries.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"
#include "views/CAnalyzeCtrl.h"
#include "views/FatigueViewTexts.h"
#include "views/JumpViewTexts.h"
#include "views/TFatigueAnalysisForm.h"

#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <qcustomplot.h>

#include <fstream>
#include <sstream>

namespace {

using namespace views;
using namespace views_testing;
using testing_support::Responder;

// Drives a complete fatigue view through its controller. A test builds a hop series of a given
// length and jump limit, opens a controller on it, works the widgets as a user would and then
// reads the tables, series and axes. Expected values are worked out again from the controller's
// analyses with the formatting functions, so the tests follow the model's numbers instead of
// fixing them. The helpers hide that the summary table stores items while the jump table reads
// from a model, and they rebuild the summary for a given part mode and size. Later steps in a test
// often start from the state left by earlier clicks, so their order matters.
class FatigueViewTest : public FatigueFixture {
protected:
    static std::string Cell(QTableWidget* grid, int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
    // The jump table, read through its model.
    static std::string Cell(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString().toStdString();
    }
    // Reads the brush that the model gives for the text. A cell without a brush yields a default
    // one, whose colour is black, so black here means either set to black or not set.
    static QColor Colour(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    }

    // The summary as the view shows it, from the part walk over the jumps' lengths.
    static std::vector<FatigueSummaryRow> ExpectedSummary(const CAnalyzeCtrl& ctrl,
                                                          FatiguePartMode mode, int value) {
        // The lengths are turned into running end times, and the walk over these decides which
        // jumps fall into which part. Both lists must be in jump order and of equal length, since
        // a part refers to the results by position.
        std::vector<int> samples;
        std::vector<const TestResults*> results;
        for (const auto& a : ctrl.Analyses()) {
            samples.push_back(int(a->Performance()->Data().size()));
            results.push_back(&a->Results());
        }
        return FatigueSummaryRows(results,
                                  FatiguePartWalk(FatigueEndTimes(samples, Rate), mode, value));
    }

    static void ExpectSummaryShown(TFatigueAnalysisForm& view,
                                   const std::vector<FatigueSummaryRow>& expected) {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The row count
        // comes first so that a table with surplus rows can't pass merely because the expected
        // ones match.
        ASSERT_EQ(view.SummaryStringGrid->rowCount(), int(expected.size()));
        for (size_t r = 0; r < expected.size(); ++r)
            for (size_t c = 0; c < expected[r].cells.size(); ++c)
                EXPECT_EQ(Cell(view.SummaryStringGrid, int(r), int(c)), expected[r].cells[c])
                    << "row " << r << " column " << c;
    }
};

TEST_F(FatigueViewTest, ChainsTheAnalysesAndFillsTheJumpTable) {
    CAnalyzeCtrl ctrl(HopTest(6, 10));
    ASSERT_TRUE(ctrl.Ok);
    const auto& analyses = ctrl.Analyses();
    ASSERT_EQ(analyses.size(), 10u);
    // The first jump has nothing before it and gets a plain analysis. From the second on each one
    // must be of the kind that takes over totals, which the loop below checks link by link.
    EXPECT_NE(dynamic_cast<CMAnalysis*>(analyses[0].get()), nullptr);
    for (size_t j = 1; j < analyses.size(); ++j) {
        const auto* fatigue = dynamic_cast<FatigueAnalysis*>(analyses[j].get());
        ASSERT_NE(fatigue, nullptr) << j;
        // Each jump continues the totals of the one before.
        EXPECT_EQ(fatigue->CarryOver().TotalSampleCount,
                  analyses[j - 1]->Results().TotalSampleCount);
    }
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    EXPECT_EQ(ctrl.GetForm(), &view);
    EXPECT_EQ(ctrl.GetHeaderPanel(), view.HeaderPanel);
    EXPECT_TRUE(ctrl.CanPrint());
    EXPECT_EQ(view.TTypeLabel->text().toStdString(), "Fatigue Test");
    EXPECT_EQ(view.JumpCountLabel->text().toStdString(), "10");
    EXPECT_EQ(view.WeightInTheTestLabel->text().toStdString(), "75.03 kg");
    EXPECT_EQ(view.Memo1->toPlainText().toStdString(), "After warm-up\nDry floor");
    EXPECT_EQ(view.JumpComboBox->count(), 10);
    EXPECT_EQ(view.SelectedAnalysis(), analyses[0].get());
    // Ten jumps and the average make 11 rows. The average is row 0 and the names are column 0, so
    // jump j is found in row j + 1 and value c in column c + 1.
    ASSERT_EQ(view.DataStringGrid->model()->rowCount(), 11);
    EXPECT_EQ(Cell(view.DataStringGrid, 0, 0), "Average");
    EXPECT_EQ(Colour(view.DataStringGrid, 0, 1), QColor(Qt::blue));
    std::vector<const TestResults*> results;
    for (size_t j = 0; j < analyses.size(); ++j) {
        const TestResults& r = analyses[j]->Results();
        results.push_back(&r);
        EXPECT_EQ(analyses[j]->JumpIndex, int(j));
        EXPECT_EQ(Cell(view.DataStringGrid, int(j) + 1, 0), "Jump " + std::to_string(j + 1));
        // The cells are compared as text, which covers the rounding and the order of the columns
        // along with the values.
        const FatigueCells cells = FatigueJumpCells(r);
        for (int c = 0; c < FatigueValueCount; ++c)
            EXPECT_EQ(Cell(view.DataStringGrid, int(j) + 1, c + 1), cells[size_t(c)]);
    }
    // Later hops of the steady series: about 15 cm, their contacts about 250 ms.
    EXPECT_NEAR(std::stod(Cell(view.DataStringGrid, 5, 1)), 14.7, 1.5);
    // Row 5 is the fifth jump and column 10 holds value 9. A range is used because the figure
    // comes out of the analysis of a sampled curve and not straight from the model.
    EXPECT_NEAR(std::stod(Cell(view.DataStringGrid, 5, 10)), 250, 10);
    // The average must come from the unrounded results gathered in the loop. Averaging the texts
    // of the table could differ in the last decimal.
    const FatigueCells average = FatigueAverageCells(results);
    for (int c = 0; c < FatigueValueCount; ++c)
        EXPECT_EQ(Cell(view.DataStringGrid, 0, c + 1), average[size_t(c)]);
}

// The jump table as a user meets it: the titles over the columns, every cell centred, the
// average in blue over the jumps in black; a click selects the whole row, a control click adds
// one, a click on a title sorts nothing, and no cell opens for editing.
TEST_F(FatigueViewTest, JumpTableCentresAndColoursItsCellsAndSelectsWholeRows) {
    CAnalyzeCtrl ctrl(HopTest(6, 10));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.resize(1280, 760);
    view.show();
    // The table lies on a page that isn't open at first. Until the page is shown and laid out, its
    // cells have no usable place to click on.
    view.PageControl->setCurrentWidget(view.DataTabSheet);
    QCoreApplication::processEvents();
    QTableView& grid = *view.DataStringGrid;
    const QAbstractItemModel& table = *grid.model();
    ASSERT_EQ(table.columnCount(), FatigueValueCount + 1);
    ASSERT_EQ(table.rowCount(), 11);
    // The names column has an empty title, so the titles of the values start at column 1, just as
    // the values do.
    EXPECT_EQ(table.headerData(0, Qt::Horizontal).toString(), "");
    for (int c = 0; c < FatigueValueCount; ++c)
        EXPECT_EQ(table.headerData(c + 1, Qt::Horizontal).toString().toStdString(),
                  FatigueColumnTitles()[size_t(c)]);
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c) {
            const QModelIndex index = table.index(r, c);
            EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                      Qt::Alignment(Qt::AlignCenter))
                << r << ", " << c;
            EXPECT_EQ(Colour(&grid, r, c), QColor(r == 0 ? Qt::blue : Qt::black)) << r << ", " << c;
            EXPECT_TRUE(index.flags() & Qt::ItemIsSelectable) << r << ", " << c;
        }

    // Mouse events go to the viewport and not to the table itself, since visualRect gives its
    // positions in viewport coordinates.
    const auto click = [&](int row, int column, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys,
                          grid.visualRect(table.index(row, column)).center());
    };
    // selectedRows lists a row only when all its columns are selected, so selecting a single cell
    // would give an empty list here. The rows are sorted because their order may depend on the
    // clicks.
    const auto selectedRows = [&] {
        std::vector<int> rows;
        for (const QModelIndex& index : grid.selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The clicks land in different columns, to show that the column doesn't matter. A plain click
    // selects row 3, a control click adds row 5, and the next plain click on row 0 drops both.
    click(3, 5);
    EXPECT_EQ(selectedRows(), std::vector<int>{3});
    EXPECT_EQ(grid.currentIndex().row(), 3);
    click(5, 2, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{3, 5}));
    click(0, 0);
    EXPECT_EQ(selectedRows(), std::vector<int>{0});

    // Values at both ends of the table are remembered before the click on the title, so a sort in
    // either direction would show.
    const std::string first = Cell(&grid, 1, 1);
    const std::string last = Cell(&grid, 10, 1);
    QHeaderView& header = *grid.horizontalHeader();
    // The middle of the section is clicked, away from its edges, where a press would start
    // resizing the column instead.
    QTest::mouseClick(
        header.viewport(), Qt::LeftButton, {},
        QPoint(header.sectionViewportPosition(1) + header.sectionSize(1) / 2, header.height() / 2));
    EXPECT_FALSE(grid.isSortingEnabled());
    EXPECT_EQ(Cell(&grid, 0, 0), "Average");
    EXPECT_EQ(Cell(&grid, 1, 0), "Jump 1");
    EXPECT_EQ(Cell(&grid, 1, 1), first);
    EXPECT_EQ(Cell(&grid, 10, 1), last);

    // A double click and F2 are the usual ways to open a cell for editing. An open editor for text
    // would be a line edit inside the viewport, so finding none proves that the table is read-only
    // to the user.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.visualRect(table.index(2, 3)).center());
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.viewport()->findChildren<QLineEdit*>().isEmpty());
}

TEST_F(FatigueViewTest, FilterValuesFollowTheTestsLength) {
    struct Case {
        double seconds;
        int maxJumps;
        int countMaximum, countValue; // the count starts at 4 unless there are fewer jumps
    };
    // With ten jumps the count starts at 4 and may go up to 10. With three jumps the limit is 3,
    // and the starting value has to come down to it.
    for (const Case& c : {Case{6, 10, 10, 4}, Case{2.2, 3, 3, 3}}) {
        CAnalyzeCtrl ctrl(HopTest(c.seconds, c.maxJumps));
        ASSERT_TRUE(ctrl.Ok);
        TFatigueAnalysisForm& view = *ctrl.FatigueView();
        long long samples = 0;
        for (const auto& a : ctrl.Analyses())
            samples += long(a->Performance()->Data().size());
        // The limit in seconds comes from the samples of all the jumps together and not from the
        // length asked of the model, since the recorded jumps may cover less time.
        const int maximum = FatigueSecondsMaximum(samples, Rate);
        EXPECT_EQ(view.SumSecondsCSpinEdit->maximum(), maximum);
        // The start is 5 seconds, or the maximum if that is smaller. The summary must already be
        // filled with this value when the view opens, without any change to the spin box.
        EXPECT_EQ(view.SumSecondsCSpinEdit->value(), std::min(5, maximum));
        EXPECT_EQ(view.SumCountCSpinEdit->maximum(), c.countMaximum);
        EXPECT_EQ(view.SumCountCSpinEdit->value(), c.countValue);
        EXPECT_TRUE(view.SumSecondsCheckBox->isChecked());
        // Rebuilt from the value that the spin box really shows, so a summary made with another
        // part length would differ.
        ExpectSummaryShown(view, ExpectedSummary(ctrl, FatiguePartMode::BySeconds,
                                                 view.SumSecondsCSpinEdit->value()));
    }
}

TEST_F(FatigueViewTest, AThreeSecondTestOffersFourSecondsAndStartsThere) {
    // The jumps' own samples count: the hops of between three and four seconds.
    auto test = HopTest(6, 1000);
    // Takes whole hops from a longer series for as long as the total stays below four seconds. A
    // single hop can't be cut to a wanted length without spoiling its flight or its contact.
    std::vector<std::vector<float>> kept;
    long long total = 0;
    for (CKyvFTestPerformance* p = test->FirstPerformance(); p; p = test->NextPerformance()) {
        // The hop that would bring the total to four seconds or more is left out, so the sum stays
        // strictly below that bound.
        if (total + long(p->Data().size()) >= 4 * Rate)
            break;
        total += long(p->Data().size());
        kept.push_back(p->Data());
    }
    // Makes sure that the kept hops really reach three seconds. Together with the bound in the
    // loop this puts the length in the range for which a maximum of 4 is expected; the usual start
    // of 5 is then too high and falls to 4.
    ASSERT_GE(total, 3 * Rate);
    auto threeSeconds = MakeTest(TestKind::Fatigue, kept);
    CAnalyzeCtrl short_(std::move(threeSeconds));
    ASSERT_TRUE(short_.Ok);
    EXPECT_EQ(short_.FatigueView()->SumSecondsCSpinEdit->maximum(), 4);
    EXPECT_EQ(short_.FatigueView()->SumSecondsCSpinEdit->value(), 4);
}

TEST_F(FatigueViewTest, CheckBoxesExcludeEachOtherAndTitlesFollowTheCheckedOne) {
    CAnalyzeCtrl ctrl(HopTest(6, 10));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    // Asks the chart for its title at every call, so each step sees the current one and not a copy
    // from before the click.
    const auto& bottomTitle = [&] { return view.SummaryChart->Model().BottomAxis().Title(); };
    // A step names the box to click and the mode that must follow. The boxes are given as pointers
    // to members, so the list can be written without widgets. A click toggles, so each step
    // depends on the state left by the one before.
    struct Step {
        QCheckBox* TFatigueAnalysisForm::*box;
        bool byCount;
    };
    // By Count on, By Count off (By Seconds comes back on), By Seconds off (By Count on).
    for (const Step& step : {Step{&TFatigueAnalysisForm::SumIndexCheckBox, true},
                             Step{&TFatigueAnalysisForm::SumIndexCheckBox, false},
                             Step{&TFatigueAnalysisForm::SumSecondsCheckBox, true}}) {
        (view.*step.box)->click();
        const FatiguePartMode mode =
            step.byCount ? FatiguePartMode::ByCount : FatiguePartMode::BySeconds;
        // Exactly one box may be checked. Switching one off must switch the other on, otherwise
        // the summary would have no rule for its parts.
        EXPECT_EQ(view.SumIndexCheckBox->isChecked(), step.byCount);
        EXPECT_EQ(view.SumSecondsCheckBox->isChecked(), !step.byCount);
        EXPECT_EQ(view.PartMode(), mode);
        // The axis title, the text beside the filter and the summary have to change with the mode
        // in the same click.
        EXPECT_EQ(bottomTitle(), FatigueAxisTitle(mode));
        EXPECT_EQ(view.PartTypeStaticText->text().toStdString(), FatiguePartTypeText(mode));
        ExpectSummaryShown(view, ExpectedSummary(ctrl, mode,
                                                 step.byCount ? view.SumCountCSpinEdit->value()
                                                              : view.SumSecondsCSpinEdit->value()));
    }
    // Ten jumps by four.
    ASSERT_EQ(view.SummaryStringGrid->rowCount(), 3);
    // The labels give the full width of a part even when the jumps run out: the third part reads 9
    // - 12, but its count of jumps is 2, for jumps 9 and 10.
    EXPECT_EQ(Cell(view.SummaryStringGrid, 0, 0), "1 - 4");
    EXPECT_EQ(Cell(view.SummaryStringGrid, 1, 0), "5 - 8");
    EXPECT_EQ(Cell(view.SummaryStringGrid, 2, 0), "9 - 12");
    EXPECT_EQ(Cell(view.SummaryStringGrid, 2, 1), "2");
    // A spin box rebuilds only while its box is checked.
    view.SumSecondsCSpinEdit->setValue(1);
    // By Count is the checked mode, so a new number of seconds is ignored and the three rows stay.
    // The count spin box does take effect: ten jumps by five give two rows, the second from 6 to
    // 10.
    EXPECT_EQ(view.SummaryStringGrid->rowCount(), 3);
    view.SumCountCSpinEdit->setValue(5);
    EXPECT_EQ(view.SummaryStringGrid->rowCount(), 2);
    EXPECT_EQ(Cell(view.SummaryStringGrid, 1, 0), "6 - 10");
}

TEST_F(FatigueViewTest, SummaryChartShowsTheChosenValuePerPart) {
    CAnalyzeCtrl ctrl(HopTest(6, 10));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.SumIndexCheckBox->click(); // ten jumps by four
    // The index of the combo box is also the index of the value in a part's mean, and so 9 is used
    // again below to read the contact time.
    view.SummaryComboBox->setCurrentIndex(9);
    EXPECT_EQ(view.SummaryChart->Model().LeftAxis().Title(), "Contact Time");
    // These are references into the view and not copies. They are read only before the next
    // rebuild; after it the points are fetched again.
    const auto& rows = view.SummaryRows();
    ASSERT_EQ(rows.size(), 3u);
    const auto& bars = view.SummaryBarSeries->Points();
    ASSERT_EQ(bars.size(), 3u);
    double highest = 0;
    for (size_t q = 0; q < rows.size(); ++q) {
        // The mean is optional, so it is checked before it is read; the test stops here if a part
        // has none.
        ASSERT_TRUE(rows[q].mean);
        EXPECT_EQ(bars[q].x, double(q));
        // The bar holds the unrounded mean, while its label is the text from the first column of
        // the summary. The bars stand at the whole numbers 0, 1 and 2, by position and not by
        // time.
        EXPECT_DOUBLE_EQ(bars[q].y, (*rows[q].mean)[9]);
        EXPECT_EQ(bars[q].label, rows[q].cells[0]);
        EXPECT_EQ(view.SummaryLineSeries->Points()[q].label, rows[q].cells[0]);
        highest = std::max(highest, bars[q].y);
    }
    EXPECT_EQ(view.SummaryBarSeries->MarksFormat(), "#,##0.##");
    const charting::Axis& bottom = view.SummaryChart->Model().BottomAxis();
    EXPECT_TRUE(bottom.PointLabels());
    // The axis leaves 0.9 on either side of the outer bars: three bars stand at 0 to 2, which
    // gives -0.9 to 2.9.
    EXPECT_DOUBLE_EQ(bottom.Minimum(), -0.9);
    EXPECT_DOUBLE_EQ(bottom.Maximum(), 2.9);
    // A reference, so the later checks read the axis as it is after each click.
    const charting::Axis& left = view.SummaryChart->Model().LeftAxis();
    EXPECT_DOUBLE_EQ(left.Minimum(), 0);
    // Bars start at 0 and leave 30 % above the highest one. A highest mean of 250 would give an
    // axis up to 325.
    EXPECT_DOUBLE_EQ(left.Maximum(), 1.3 * highest);
    // Lines without a rebuild keep the bars' scaling.
    view.SeriesRadioGroup->button(1)->click();
    // The line and its points appear together in place of the bars. The switch only changes what
    // is visible, so the axis must keep its limits.
    EXPECT_FALSE(view.SummaryBarSeries->Visible());
    EXPECT_TRUE(view.SummaryLineSeries->Visible());
    EXPECT_TRUE(view.SummaryPointSeries->Visible());
    EXPECT_DOUBLE_EQ(left.Maximum(), 1.3 * highest);
    // A rebuild under Lines scales to the line.
    view.SumCountCSpinEdit->setValue(3);
    // The starting values lie outside the range of contact times, so the first point replaces
    // both. The axis should then run from 90 % of the lowest point to 110 % of the highest and no
    // longer from 0, which would flatten the line.
    double low = 1e9, high = 0;
    for (const auto& p : view.SummaryLineSeries->Points()) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_DOUBLE_EQ(left.Minimum(), 0.9 * low);
    EXPECT_DOUBLE_EQ(left.Maximum(), 1.1 * high);
}

TEST_F(FatigueViewTest, CurvesFollowTheChartChoiceAndTheSelectedJump) {
    CAnalyzeCtrl ctrl(HopTest(6, 4));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    const size_t samples = ctrl.Analyses()[1]->Performance()->Data().size();
    // Only the chosen curve is filled with points, one for each sample. The other series exist but
    // stay empty until their choice is made.
    EXPECT_EQ(view.CurveSeries(1, ForceCurve)->Count(), int(samples));
    EXPECT_EQ(view.CurveSeries(1, VelocityCurve)->Count(), 0);
    // Every jump starts at time 0.
    EXPECT_EQ(view.CurveSeries(1, ForceCurve)->Points().front().x, 0);
    // Sample 6 lies at 5 ms, which corresponds to 1200 samples a second. The time starts anew with
    // each jump and doesn't run on through the test.
    EXPECT_DOUBLE_EQ(view.CurveSeries(1, ForceCurve)->Points()[6].x, 5);
    // The selected jump has the strong colour and the others a pale one, so it stands out where
    // the curves overlap.
    EXPECT_EQ(view.CurveSeries(0, ForceCurve)->Colour(), QColor(Qt::red));
    EXPECT_EQ(view.CurveSeries(1, ForceCurve)->Colour(), QColor(255, 169, 168));

    struct Choice {
        int index;
        const char* title;
        double minimum, maximum;
    };
    // The view opens on choice 0, so that one comes last: each of the three clicks is then a real
    // change, and the return to the force curve is tested as well.
    for (const Choice& c :
         {Choice{1, "Velocity", -5, 10}, Choice{2, "Vertical Displacement", -60, 100},
          Choice{0, "Vudud", -500, 4000}}) {
        view.ChartRadioGroup->button(c.index)->click();
        const charting::Chart& chart = view.TestChart->Model();
        EXPECT_EQ(chart.Title(), c.title);
        EXPECT_EQ(chart.LeftAxis().Title(), AxisFor(c.index).title);
        EXPECT_EQ(chart.LeftAxis().Minimum(), c.minimum);
        EXPECT_EQ(chart.LeftAxis().Maximum(), c.maximum);
        // After a click exactly one of the jump's three series may hold points. One left filled
        // would be drawn on an axis meant for another quantity.
        for (int curve = 0; curve < 3; ++curve)
            EXPECT_EQ(view.CurveSeries(2, curve)->Count() > 0, curve == c.index) << c.title;
    }
    view.ChartRadioGroup->button(1)->click();
    const TestResults& r = ctrl.Analyses()[2]->Results();
    // Velocity is the impulse divided by the mass, and the mass is the body weight in newtons
    // converted to kilograms. An impulse of 192.05 and a weight of 736 N, about 75.03 kg, would
    // give 2.56 m/s.
    EXPECT_NEAR(view.CurveSeries(2, VelocityCurve)->Points()[100].y,
                r.ImpulseCurve[100] / (r.BodyWeight * KgPerNewton), 1e-9);

    view.JumpComboBox->setCurrentIndex(2);
    EXPECT_EQ(view.SelectedAnalysis(), ctrl.Analyses()[2].get());
    // The jump that was selected before must go back to its pale colour while the new one takes
    // the strong one. The path in the posturogram follows the same selection.
    EXPECT_EQ(view.CurveSeries(0, VelocityCurve)->Colour(), QColor(192, 220, 192));
    EXPECT_EQ(view.CurveSeries(2, VelocityCurve)->Colour(), QColor(0, 128, 128));
    EXPECT_EQ(view.PathSeries(2)->Colour(), QColor(Qt::red));
    // The selected jump's curves are drawn over the others.
    EXPECT_EQ(view.TestChart->Model().AllSeries().back().get(), view.CurveSeries(2, ForceCurve));
    // The last series in the list is drawn last and so lies on top. In the curve chart that is the
    // force series of the selected jump even while velocity is the visible choice, since all its
    // series move together.
    EXPECT_EQ(view.PosturogramChart->Model().AllSeries().back().get(), view.PathSeries(2));
}

// However many jumps the test holds, the curves and the posturogram of all of them are drawn by
// a few plot objects, in every curve choice and after a change of the selected jump.
TEST_F(FatigueViewTest, ChartsOfManyJumpsKeepAFewPlotObjects) {
    CAnalyzeCtrl ctrl(HopTest(40));
    ASSERT_TRUE(ctrl.Ok);
    // With fewer jumps the limit of 8 would say little. At 30 or more, one plot object for each
    // jump would go far beyond it.
    ASSERT_GE(ctrl.Analyses().size(), 30u);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.resize(1280, 760);
    // The chart is refreshed before the count, because the plot reflects a change in the series
    // only after it has been drawn again.
    auto expectFew = [&](const char* when) {
        for (charting::ChartWidget* chart : {view.TestChart, view.PosturogramChart}) {
            chart->Refresh();
            EXPECT_LE(chart->Plot()->plottableCount(), 8) << when;
        }
    };
    expectFew("opened");
    view.ChartRadioGroup->button(1)->click();
    expectFew("velocity");
    view.JumpComboBox->setCurrentIndex(7);
    expectFew("jump 8 selected");
}

// The lower panel shows the view on its Summary page: the summary chart is drawn once, at the
// size the panel gives it; the curves and the posturogram, on the page not shown, are drawn
// when their page shows, once each. No refresh is left to draw any of them again.
TEST_F(FatigueViewTest, OpeningDrawsEachChartOnceWhenItsPageShows) {
    // The panel is declared before the controller and so is destroyed after it. Its layout belongs
    // to it as a child and needs no delete.
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    panel.resize(1280, 760);
    // The panel is on screen and has its final size before the view is put into it, so a second
    // drawing can't be blamed on the panel's own opening.
    panel.show();
    QCoreApplication::processEvents();
    CAnalyzeCtrl ctrl(HopTest(8));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.setParent(&panel);
    layout->addWidget(&view);
    view.show();
    // Several passes are made because handling one event may post another, as when a layout change
    // asks for a refresh. A single pass could end before a surplus drawing happens.
    auto settle = [] {
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::processEvents();
    };
    // The count shows that nothing was drawn twice, the pending flag that nothing is still to
    // come, and the equal sizes that the one drawing wasn't made at an outdated size.
    auto expectDrawnOnceAtItsSize = [](charting::ChartWidget* chart, const char* name) {
        EXPECT_EQ(chart->DrawCount(), 1) << name;
        EXPECT_FALSE(chart->RefreshPending()) << name;
        EXPECT_EQ(chart->Plot()->viewport().size(), chart->size()) << name;
    };
    settle();
    expectDrawnOnceAtItsSize(view.SummaryChart, "summary");
    // Charts on a page that isn't shown must not be drawn at all; their size may still change when
    // the page opens.
    EXPECT_EQ(view.TestChart->DrawCount(), 0);
    EXPECT_EQ(view.PosturogramChart->DrawCount(), 0);

    view.PageControl->setCurrentWidget(view.DataTabSheet);
    settle();
    expectDrawnOnceAtItsSize(view.TestChart, "curves");
    expectDrawnOnceAtItsSize(view.PosturogramChart, "posturogram");
    // Changing the page must not draw the summary chart again.
    EXPECT_EQ(view.SummaryChart->DrawCount(), 1);
}

// Drawing a jump moves each of its posturogram series (path, start points, end points) one
// place back in the drawing order; a chart choice draws every jump, then the selected one.
TEST_F(FatigueViewTest, DrawingAJumpMovesItsPosturogramSeriesOnePlaceBack) {
    CAnalyzeCtrl ctrl(HopTest(6, 3));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    // A copy of the order before the click, kept as plain addresses. The final comparison
    // therefore also requires that the series are moved and not created anew.
    std::vector<const charting::Series*> expected;
    for (const auto& s : view.PosturogramChart->Model().AllSeries())
        expected.push_back(s.get());
    // Imitates the drawing of one jump on the copied list. Each of its three series changes places
    // with the one before it: moving C in A, B, C gives A, C, B. A series that is already first
    // stays where it is.
    auto draw = [&](int jump) {
        for (const charting::Series* moved :
             {static_cast<const charting::Series*>(view.PathSeries(jump)),
              static_cast<const charting::Series*>(view.StartPointSeries(jump)),
              static_cast<const charting::Series*>(view.EndPointSeries(jump))}) {
            const auto at = std::find(expected.begin(), expected.end(), moved);
            ASSERT_NE(at, expected.end());
            if (at != expected.begin())
                std::iter_swap(at, at - 1);
        }
    };
    // Jump 0 is the selected one and appears twice, once in its turn and once more at the end.
    // Leaving out the second pass would give another order.
    for (int jump : {0, 1, 2, 0})
        draw(jump);
    view.ChartRadioGroup->button(1)->click();
    std::vector<const charting::Series*> drawn;
    for (const auto& s : view.PosturogramChart->Model().AllSeries())
        drawn.push_back(s.get());
    EXPECT_EQ(drawn, expected);
}

TEST_F(FatigueViewTest, PosturogramPathsWithLandingAndTakeoffPoints) {
    CAnalyzeCtrl ctrl(HopTest(6, 3));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    for (int j = 0; j < 3; ++j) {
        const TestResults& r = ctrl.Analyses()[size_t(j)]->Results();
        const auto& path = view.PathSeries(j)->Points();
        // Counts the samples in which both coordinates differ from 0. Only these belong to the
        // path; a line through the others would run to the origin whenever the platform is
        // unloaded.
        size_t loaded = 0;
        for (size_t i = 0; i < r.DataX.size(); ++i)
            loaded += r.DataX[i] != 0 && r.DataY[i] != 0;
        ASSERT_EQ(path.size(), loaded);
        // An empty path would match an empty count, and path.back() below needs at least one
        // point.
        ASSERT_GT(loaded, 0u);
        // The first jump began standing, the last one ended the test.
        EXPECT_EQ(view.StartPointSeries(j)->Count(), j == 0 ? 0 : 1);
        EXPECT_EQ(view.EndPointSeries(j)->Count(), j == 2 ? 0 : 1);
        // The landing point is the very first sample of the jump.
        if (j > 0) {
            EXPECT_EQ(view.StartPointSeries(j)->Points()[0].x, r.DataX[0]);
            EXPECT_EQ(view.StartPointSeries(j)->Points()[0].y, r.DataY[0]);
        }
        // The takeoff point is the last point of the path and not the last sample of the jump,
        // which may have no load and would then lie at the origin.
        if (j < 2) {
            EXPECT_EQ(view.EndPointSeries(j)->Points()[0].x, path.back().x);
            EXPECT_EQ(view.EndPointSeries(j)->Points()[0].y, path.back().y);
        }
    }
    EXPECT_EQ(view.StartPointSeries(0)->Title(), "Start");
    EXPECT_EQ(view.EndPointSeries(0)->Title(), "End");
    // The two kinds of points are told apart by shape: a triangle pointing down for the landing
    // and one pointing up for the takeoff.
    EXPECT_EQ(view.StartPointSeries(0)->GetPointer(), charting::PointSeries::Pointer::DownTriangle);
    EXPECT_EQ(view.EndPointSeries(0)->GetPointer(), charting::PointSeries::Pointer::Triangle);
}

TEST_F(FatigueViewTest, OneJumpHasNoLandingOrTakeoffAndOnePart) {
    CAnalyzeCtrl ctrl(HopTest(6, 1));
    ASSERT_TRUE(ctrl.Ok);
    ASSERT_EQ(ctrl.Analyses().size(), 1u);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    ASSERT_EQ(view.DataStringGrid->model()->rowCount(), 2);
    // The average over a single jump must equal that jump in each column, also after rounding.
    for (int c = 1; c <= FatigueValueCount; ++c)
        EXPECT_EQ(Cell(view.DataStringGrid, 0, c), Cell(view.DataStringGrid, 1, c));
    // The jump is both the first and the last of the test, so it has neither a landing nor a
    // takeoff point, while its path is still drawn.
    EXPECT_EQ(view.StartPointSeries(0)->Count(), 0);
    EXPECT_EQ(view.EndPointSeries(0)->Count(), 0);
    EXPECT_GT(view.PathSeries(0)->Count(), 0);
    EXPECT_EQ(view.SummaryStringGrid->rowCount(), 1);
    EXPECT_EQ(Cell(view.SummaryStringGrid, 0, 1), "1");
}

TEST_F(FatigueViewTest, PlatformOutlineOfThreeOrFourSensors) {
    using Style = charting::ShapeSeries::Style;
    // The sensors are given flat, as x and y in turn, so six numbers are three sensors. The four
    // bounds are what the outline is expected to span.
    struct Case {
        std::vector<std::int32_t> sensors;
        bool visible;
        Style style;
        double left, bottom, right, top;
    };
    // Four sensors give a rectangle and three an inverted triangle. Five or none hide the outline,
    // though with five its corners are still set to 0 and 40. In the triangle case the smallest x
    // is 50 and the smallest y is 40, yet both bounds are 0 because of the origin.
    for (const Case& c :
         {Case{{-200, -150, 200, -150, 200, 150, -200, 150},
               true,
               Style::Rectangle,
               -200,
               -150,
               200,
               150},
          // the outline always holds the origin
          Case{{50, 40, 250, 40, 150, 200}, true, Style::InvertedTriangle, 0, 0, 250, 200},
          Case{{0, 0, 10, 10, 20, 20, 30, 30, 40, 40}, false, Style::Rectangle, 0, 0, 40, 40},
          Case{{}, false, Style::Rectangle, 0, 0, 0, 0}}) {
        CAnalyzeCtrl ctrl(HopTest(6, 2, c.sensors));
        ASSERT_TRUE(ctrl.Ok);
        TFatigueAnalysisForm& view = *ctrl.FatigueView();
        const charting::ShapeSeries& area = *view.SeriesPlatformArea;
        const size_t pairs = c.sensors.size() / 2;
        EXPECT_EQ(area.Visible(), c.visible) << pairs;
        ASSERT_EQ(view.SensorCircles().size(), pairs);
        // Without sensors there is no outline to measure, and the access to the second circle
        // below would go past the end of the list.
        if (pairs == 0)
            continue;
        if (c.visible) {
            EXPECT_EQ(area.GetStyle(), c.style) << pairs;
        }
        EXPECT_EQ(area.BrushStyle(), Qt::DiagCrossPattern);
        // The smaller and the larger corner are compared, so the test doesn't fix which corner the
        // shape stores first.
        EXPECT_EQ(std::min(area.X0(), area.X1()), c.left);
        EXPECT_EQ(std::max(area.X0(), area.X1()), c.right);
        EXPECT_EQ(std::min(area.Y0(), area.Y1()), c.bottom);
        EXPECT_EQ(std::max(area.Y0(), area.Y1()), c.top);
        const charting::ShapeSeries& circle = *view.SensorCircles()[1];
        EXPECT_EQ(circle.GetStyle(), Style::Circle);
        // A circle reaches 10 to each side of its sensor. In the first case the second sensor is
        // at 200, -150, so its left edge is at 190 and its top at -140.
        EXPECT_EQ(std::min(circle.X0(), circle.X1()), c.sensors[2] - 10);
        EXPECT_EQ(std::max(circle.Y0(), circle.Y1()), c.sensors[3] + 10);
        EXPECT_EQ(circle.PenColour(), QColor(Qt::blue));
    }
}

TEST_F(FatigueViewTest, ExportThroughTheViewSubjectNameAndUsUnits) {
    CAnalyzeCtrl ctrl(HopTest(6, 10));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    // Taken once and used for both styles, so the two exports must describe the same state of the
    // view.
    const FatigueExportSource source = view.Source();
    EXPECT_EQ(source.personName, "Anna Berg");
    EXPECT_EQ(source.partType, "(seconds)");
    // The remark of the test is split into its lines, one entry for each.
    EXPECT_EQ(source.info, (std::vector<std::string>{"After warm-up", "Dry floor"}));
    ASSERT_EQ(source.rows.size(), view.SummaryRows().size());
    EXPECT_EQ(source.rows[0], view.SummaryRows()[0].cells);
    for (const char* style : {"Normal", "SPSS"}) {
        const std::string text = view.GetExportText(style);
        EXPECT_EQ(text, FatigueExportText(source, style, true));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    }
    // A style that isn't known gives an empty text, and the clipboard is emptied too. The result
    // of the export before it must not stay there and be pasted by mistake.
    EXPECT_EQ(view.GetExportText("Excel"), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "");
    // Changed while the view is open, so the setting must be read at each export. The label stays
    // and only the name behind it is left out.
    settings.ExportSubjectName = false;
    EXPECT_NE(view.GetExportText("Normal").find("\nPerson Name:\t\n"), std::string::npos);

    // The new units are checked on a view that is opened after the switch.
    settings.SetSIUnits(false);
    CAnalyzeCtrl us(HopTest(6, 2));
    ASSERT_TRUE(us.Ok);
    EXPECT_EQ(us.FatigueView()->WeightInTheTestLabel->text().toStdString(), "165 lbs");
    EXPECT_NE(us.FatigueView()->GetExportText("Normal").find("\nWeight in Test (lbs):\t165 lbs\n"),
              std::string::npos);
    EXPECT_NE(us.FatigueView()->GetExportText("SPSS").find("\tWeight in Test (lbs)\tJumps\t"),
              std::string::npos);
}

TEST_F(FatigueViewTest, ExportThroughTheControllerWritesCrLf) {
    testing_support::TempDir dir;
    std::vector<std::string> offered;
    // Replaces the file dialog, which nobody could answer in a test. The function keeps references
    // to local variables of this test and must not outlive them.
    CBaseWithFormCtrl::SetFileChooser(
        [&](const std::string&,
            const std::vector<std::string>& types) -> std::optional<CBaseWithFormCtrl::FileChoice> {
            offered = types;
            return CBaseWithFormCtrl::FileChoice{(dir.Path() / "hops").string(), 2};
        });
    CAnalyzeCtrl ctrl(HopTest(6, 5));
    ASSERT_TRUE(ctrl.Ok);
    Responder().Answer(classlib::MessageButton::Ok);
    const bool exported = ctrl.ExportToFile();
    // Taken out before the ASSERT below. A failed ASSERT returns at once, and the function would
    // stay behind with references to variables that are gone.
    CBaseWithFormCtrl::SetFileChooser({});
    ASSERT_TRUE(exported);
    EXPECT_EQ(offered.size(), 3u);
    // The choice 2 returned by the chooser leads to the SPSS style, and the chosen name had no
    // extension, so .xls is added to it.
    EXPECT_EQ(ctrl.ExportStyle, "SPSS");
    EXPECT_EQ(ctrl.ExportFileName, (dir.Path() / "hops.xls").string());
    const std::string expected = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(expected, FatigueExportText(ctrl.FatigueView()->Source(), "SPSS", true));
    // The clipboard text has plain line feeds. This must hold before the expected file text is
    // built, or a carriage return already there would be doubled.
    EXPECT_EQ(expected.find('\r'), std::string::npos);
    // Opened in binary mode, since text mode on Windows would turn the line ends back and hide
    // what was really written.
    std::ifstream in(ctrl.ExportFileName, std::ios::binary);
    std::ostringstream file;
    file << in.rdbuf();
    std::string crlf;
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(file.str(), crlf);
}

TEST_F(FatigueViewTest, NoViewWithoutRecordedJumps) {
    // A test object without recordings, as opposed to a null pointer. The controller must offer no
    // view and no form, so callers have to look at Ok before they use either.
    CAnalyzeCtrl ctrl(MakeTest(TestKind::Fatigue, {}));
    EXPECT_FALSE(ctrl.Ok);
    EXPECT_EQ(ctrl.FatigueView(), nullptr);
    EXPECT_EQ(ctrl.GetForm(), nullptr);
}

TEST_F(FatigueViewTest, ViewAsAUserSeesIt) {
    CAnalyzeCtrl ctrl(HopTest(20));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.resize(1280, 760);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.PageControl->currentWidget(), view.SummaryTabSheet);
    // The posturogram is as wide as its panel is high, which keeps the platform from being
    // stretched. It is checked again on the other page, where the panel is really laid out.
    EXPECT_EQ(view.PosturogramChart->width(), view.MidlePanel->height());
    view.JumpComboBox->setCurrentIndex(5);
    view.SumIndexCheckBox->click();
    view.SummaryComboBox->setCurrentIndex(3);
    // Drawn at once, so that the picture shows the new choices and not a drawing still waiting for
    // its turn.
    for (charting::ChartWidget* chart : {view.TestChart, view.PosturogramChart, view.SummaryChart})
        chart->Refresh();
    const QImage summary = view.grab().toImage();
    view.PageControl->setCurrentWidget(view.DataTabSheet);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.PosturogramChart->width(), view.MidlePanel->height());
    // Asked for only after the page is shown, because the pixel depends on the final size of the
    // chart.
    const QPoint at = view.TestChart->PositionOf(300, 1500);
    view.ShowValuesAt(at);
    EXPECT_TRUE(view.ValuesLabel->isVisible());
    const auto values = view.TestChart->ValueAt(at);
    EXPECT_EQ(view.ValuesLabel->text().toStdString(),
              ReadoutText(ForceCurve, values.x, values.left));
    // Hidden again so that the readout doesn't cover the curves in the picture.
    view.ValuesLabel->hide();
    const QImage jumps = view.grab().toImage();
    EXPECT_FALSE(summary.isNull());
    EXPECT_FALSE(jumps.isNull());
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        QDir().mkpath(folder);
        summary.save(QString(folder) + "/fatigue-analysis-view-summary.png");
        jumps.save(QString(folder) + "/fatigue-analysis-view-jumps.png");
    }
}

TEST_F(FatigueViewTest, TitlesAndValuesFitLargerFonts) {
    // Declared before the controller, so the view is built after it and is gone again before it
    // ends.
    const testing_support::LargerFont larger(1.4);
    CAnalyzeCtrl ctrl(HopTest(12));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.resize(1280, 760);
    view.show();
    QCoreApplication::processEvents();
    testing_support::ExpectColumnsFit(*view.DataStringGrid);
    testing_support::ExpectColumnsFit(*view.SummaryStringGrid);
}

// A 60 s test by count 2 has some fifty parts: the summary chart labels every n-th part and
// draws no label over another, on screen as in the report that copies it.
TEST_F(FatigueViewTest, ManyPartsKeepTheSummaryChartReadable) {
    CAnalyzeCtrl ctrl(HopTest(60));
    ASSERT_TRUE(ctrl.Ok);
    TFatigueAnalysisForm& view = *ctrl.FatigueView();
    view.resize(1280, 760);
    view.show();
    // The count is set while its box is still unchecked and changes nothing yet; the click that
    // follows then builds the summary directly with parts of two.
    view.SumCountCSpinEdit->setValue(2);
    view.SumIndexCheckBox->click();
    QCoreApplication::processEvents();
    view.SummaryChart->Refresh();
    const int parts = view.SummaryStringGrid->rowCount();
    // Fewer parts might leave room for every label, and the checks below would pass without any
    // thinning.
    ASSERT_GE(parts, 40);
    QCustomPlot& plot = *view.SummaryChart->Plot();
    const QVector<double> ticks = plot.xAxis->tickVector();
    const QVector<QString> labels = plot.xAxis->tickVectorLabels();
    ASSERT_GE(labels.size(), 2);
    // Fewer labels than parts shows that some were left out. The first part must keep its own, so
    // that the row of labels starts at the beginning of the test.
    EXPECT_LT(labels.size(), parts);
    EXPECT_EQ(labels[0], view.SummaryStringGrid->item(0, 0)->text());
    const QFontMetricsF metrics(plot.xAxis->tickLabelFont());
    // A label is centred on its tick, so it reaches half its width to either side. With ticks at
    // 100 and 160 pixels and widths of 40 and 50, the first ends at 120 and the next begins at
    // 135, which leaves a gap.
    for (int i = 1; i < ticks.size(); ++i)
        EXPECT_LT(plot.xAxis->coordToPixel(ticks[i - 1]) +
                      metrics.horizontalAdvance(labels[i - 1]) / 2,
                  plot.xAxis->coordToPixel(ticks[i]) - metrics.horizontalAdvance(labels[i]) / 2)
            << labels[i].toStdString();
    // The marks over the bars are text items of the plot. Other kinds of items are skipped, and
    // the rectangles are normalized so that width and height are not negative before they are
    // compared.
    std::vector<QRectF> marks;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* mark = qobject_cast<QCPItemText*>(plot.item(i)))
            marks.push_back(
                QRectF(mark->topLeft->pixelPosition(), mark->bottomRight->pixelPosition())
                    .normalized());
    // The marks are thinned out like the labels on the axis. The loop below compares each pair
    // once, because marks of different heights may also collide with one that isn't a direct
    // neighbour.
    EXPECT_LT(int(marks.size()), parts);
    for (size_t i = 0; i < marks.size(); ++i)
        for (size_t j = i + 1; j < marks.size(); ++j)
            EXPECT_FALSE(marks[i].intersects(marks[j])) << i << " " << j;
    if (const char* folder = std::getenv("PEXIL_SCREENSHOT_DIR")) {
        QDir().mkpath(folder);
        view.grab().toImage().save(QString(folder) + "/fatigue-analysis-view-many-parts.png");
    }
}

} // namespace
