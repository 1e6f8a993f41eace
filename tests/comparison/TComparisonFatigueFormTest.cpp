/*
 * Checks the comparison of fatigue tests: a grid with a row for each test and a column for each
 * part, cut by jump count or by seconds, and a chart with a line and a point series for each row.
 * Tests are stored through the fixture first, then the view is built, its widgets are worked, and
 * the table, the series and the reported messages are read back. Row 0 of Table() is the heading,
 * so grid row n is table row n + 1, the numbering LineOfRow and PointsOfRow use. Answers to
 * messages are queued before the action that raises them.
 */
#include "FatigueComparisonFixture.h"
#include "common/ColumnsFit.h"

#include "charting/ChartWidget.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "comparison/TComparisonFatigueForm.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvFTest.h"
#include "ui_TComparisonFatigueForm.h"
#include "views/CAnalyzeCtrl.h"
#include "views/TFatigueAnalysisForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>

#include <qcustomplot.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using comparison::ComparisonCtrl;
using comparison::TComparisonFatigueForm;

class TComparisonFatigueFormTest : public comparison_testing::FatigueComparisonFixture {
protected:
    // The comparison is built within the constructor, so the tests have to be stored before this
    // is called; a test added later shows up only after a rebuild. The group stays null because
    // the source is the person.
    std::unique_ptr<TComparisonFatigueForm> PersonView() {
        return std::make_unique<TComparisonFatigueForm>(
            nullptr, nullptr, person, comparison::ComparisonSource::Person, manager.get(), nullptr);
    }

    // What a cell shows: the grid draws empty cells as "-".
    static std::string Drawn(const TComparisonFatigueForm& view, int row, int column) {
        const QTableWidgetItem* item = view.Widgets().DataStringGrid->item(row, column);
        const auto* delegate =
            static_cast<const QStyledItemDelegate*>(view.Widgets().DataStringGrid->itemDelegate());
        return item ? delegate->displayText(item->text(), QLocale()).toStdString() : "<none>";
    }

    // The count is set first: while the parts go by seconds, a change of the spin box rebuilds
    // nothing, so the click brings a single rebuild with n already in place. Call this only while
    // seconds are checked, as a click on a checked box switches to the other one.
    static void ByCount(TComparisonFatigueForm& view, int n) {
        view.Widgets().SumCountCSpinEdit->setValue(n);
        QTest::mouseClick(view.Widgets().SumIndexCheckBox, Qt::LeftButton);
    }
};

TEST_F(TComparisonFatigueFormTest, PartsByCountMakeTheColumnsOfTheLongestTest) {
    Fatigue("F 8", 8);
    Fatigue("F 8 again", 8, 1);
    auto view = PersonView();
    ASSERT_TRUE(view->Built());
    ByCount(*view, 4);
    EXPECT_TRUE(view->Widgets().SumIndexCheckBox->isChecked());
    EXPECT_FALSE(view->Widgets().SumSecondsCheckBox->isChecked());
    // The number of parts is the longest test's jumps divided by the count, plus one: 8 / 4 + 1 =
    // 3. The last column therefore stays empty when the jumps divide evenly. Owner and Created
    // come on top, which makes 5 grid columns.
    EXPECT_EQ(view->PartColumns(), 3);
    ASSERT_EQ(view->Widgets().DataStringGrid->columnCount(), 5);
    ASSERT_EQ(view->Widgets().DataStringGrid->rowCount(), 2);
    const comparison::Row heading = {"Owner", "Created", "1 - 4", "5 - 8", "9 - 12"};
    EXPECT_EQ(view->Table()[0], heading);
    EXPECT_EQ(view->Widgets().DataStringGrid->horizontalHeaderItem(4)->text(), "9 - 12");
    EXPECT_EQ(Drawn(*view, 0, 0), "Anna Berg");
    EXPECT_EQ(Drawn(*view, 0, 1), "3/5/24 9:30 AM");
    EXPECT_NE(Drawn(*view, 0, 3), "-");
    // The table keeps the empty text; the "-" exists only in the drawing.
    EXPECT_EQ(view->Table()[1][4], "");
    EXPECT_EQ(Drawn(*view, 0, 4), "-");
    // The first part's mean of the first four hop heights, near v²/2g.
    EXPECT_NEAR(std::stod(view->Table()[1][2]), 1.7 * 1.7 / (2 * 9.81) * 100, 1.5);
    // An empty part adds no point, so the series has 2 points for 3 columns. x is the number of
    // the part, counted from 1, and the label is the column's heading.
    ASSERT_EQ(view->PointsOfRow(1)->Count(), 2);
    EXPECT_EQ(view->PointsOfRow(1)->Points()[0].x, 1);
    EXPECT_EQ(view->PointsOfRow(1)->Points()[1].label, "5 - 8");
    EXPECT_EQ(view->LineOfRow(1)->Count(), 2);
    const charting::Chart& chart = view->Widgets().CompareChart->Model();
    EXPECT_EQ(chart.BottomAxis().Title(), "Part (jump number)");
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 3.5);
    EXPECT_EQ(chart.LeftAxis().Title(), "Jump Height (cm)");
    // Every point lies inside the left axis.
    for (int row : {1, 2})
        for (const charting::ChartPoint& p : view->PointsOfRow(row)->Points()) {
            EXPECT_GT(p.y, chart.LeftAxis().Minimum());
            EXPECT_LT(p.y, chart.LeftAxis().Maximum());
        }

    // A longer test opens a further column; the shorter one leaves it empty.
    Fatigue("F 12", 12, 2);
    // Reads the person's tests again, which brings in the one stored after the view was built. Its
    // 12 jumps give 12 / 4 + 1 = 4 parts, so "9 - 12" is now filled for the new row 3 and "13 -
    // 16" is empty for all.
    view->Rebuild();
    EXPECT_EQ(view->PartColumns(), 4);
    EXPECT_EQ(view->Table()[0].back(), "13 - 16");
    EXPECT_EQ(Drawn(*view, 0, 5), "-");
    EXPECT_NE(view->Table()[3][4], "");
    EXPECT_EQ(view->Table()[3][5], "");
    EXPECT_EQ(view->Widgets().NumberOfItemsLabel->text(), "3");
}

// One part per jump: the table grows to every part, past any fixed width.
TEST_F(TComparisonFatigueFormTest, OneJumpPerPartGivesAColumnForEveryPart) {
    Fatigue("Long 1", 120);
    Fatigue("Long 2", 120, 1);
    auto view = PersonView();
    ByCount(*view, 1);
    // 120 / 1 + 1 = 121 parts, and 123 columns with Owner and Created. Part p stands at index p +
    // 1, so index 121 is part 120, the last one with a jump in it.
    EXPECT_EQ(view->PartColumns(), 121);
    EXPECT_EQ(view->Widgets().DataStringGrid->columnCount(), 123);
    EXPECT_EQ(view->Table()[0][121], "120 - 120");
    EXPECT_NE(view->Table()[2][121], "");
    EXPECT_EQ(view->PointsOfRow(2)->Count(), 120);
}

TEST_F(TComparisonFatigueFormTest, SelectionMarksTheRowsSeriesAndChartClicksSelectRows) {
    // The differing takeoff speeds give heights of about 11.5, 14.7 and 18.4 cm, which keeps the
    // three points of a part well apart for the mouse click further down.
    Fatigue("A", 4, 0, 1.5);
    Fatigue("B", 4, 1, 1.7);
    Fatigue("C", 4, 2, 1.9);
    auto view = PersonView();
    const auto& all = view->Widgets().CompareChart->Model().AllSeries();
    ASSERT_EQ(all.size(), 6u);
    // The first test is selected in the grid and marked on the chart.
    for (size_t i = 0; i < all.size(); i += 2) {
        // The series come in pairs for each test, the line at the even position and its points
        // right after it.
        const QColor colour = i == 0 ? QColor(Qt::black) : QColor(Qt::red);
        EXPECT_EQ(all[i]->GetKind(), charting::Series::Kind::Line);
        EXPECT_EQ(all[i]->Colour(), colour);
        EXPECT_EQ(all[i + 1]->Title(), "PointSeries");
        EXPECT_EQ(all[i + 1]->Colour(), colour);
    }
    view->Widgets().DataStringGrid->setCurrentCell(1, 0);
    // Counts table rows, so the cell picked in grid row 1 belongs to row 2 here.
    for (int row = 1; row <= 3; ++row) {
        const QColor colour = row == 2 ? QColor(Qt::black) : QColor(Qt::red);
        EXPECT_EQ(view->LineOfRow(row)->Colour(), colour) << row;
        const charting::PointSeries& points = *view->PointsOfRow(row);
        EXPECT_EQ(points.Colour(), colour) << row;
        // A point has a colour of its own beside that of its series, and both have to follow the
        // selection.
        EXPECT_EQ(points.Points()[0].colour, colour) << row;
        const bool selected = row == 2;
        EXPECT_EQ(points.GetPointer(), selected ? charting::PointSeries::Pointer::Diamond
                                                : charting::PointSeries::Pointer::Rectangle);
        EXPECT_EQ(points.PointerWidth(), selected ? 8 : 4);
        EXPECT_EQ(points.PointerHeight(), selected ? 8 : 4);
    }
    EXPECT_EQ(view->Widgets().AnalysisItemLabel->text(), "Anna Berg - 3/6/24 9:30 AM");

    // A click on the point series at position p selects row p div 2 + 1; a line counts not.
    view->CompareChartClickSeries(all[5].get());
    // Position 5 gives 5 div 2 + 1 = 3, table row 3, which is grid row 2. Position 2 below is the
    // line of table row 2; if lines counted, the current row would change to 1.
    EXPECT_EQ(view->Widgets().DataStringGrid->currentRow(), 2);
    EXPECT_EQ(view->PointsOfRow(3)->PointerWidth(), 8);
    EXPECT_EQ(view->PointsOfRow(2)->PointerWidth(), 4);
    view->CompareChartClickSeries(all[2].get());
    EXPECT_EQ(view->Widgets().DataStringGrid->currentRow(), 2);

    // The same through the mouse on the chart.
    view->resize(900, 560);
    view->show();
    view->Widgets().CompareChart->Refresh();
    // Copied by value, so the position used for the click and for the readout does not depend on
    // the series being restyled when the row is selected.
    const charting::ChartPoint first = view->PointsOfRow(1)->Points()[0];
    QTest::mouseClick(view->Widgets().CompareChart->Plot(), Qt::LeftButton, {},
                      view->Widgets().CompareChart->Plot()->mapFrom(
                          view->Widgets().CompareChart,
                          view->Widgets().CompareChart->PositionOf(first.x, first.y)));
    EXPECT_EQ(view->Widgets().DataStringGrid->currentRow(), 0);
    EXPECT_EQ(view->PointsOfRow(1)->GetPointer(), charting::PointSeries::Pointer::Diamond);

    // The readout under the mouse: the left axis spans more than 10, so no decimals.
    const QPoint at = view->Widgets().CompareChart->PositionOf(first.x, first.y);
    view->CompareChartMouseMove(at);
    const double value = view->Widgets().CompareChart->ValueAt(at).left;
    // The position is in whole pixels, so turning it back into an axis value only comes near the
    // point's height. The label is compared with this value and not with first.y.
    EXPECT_NEAR(value, first.y, 0.2);
    EXPECT_EQ(view->ValuesLabel->text().toStdString(),
              QString::number(value, 'f', 0).toStdString() + " cm");
    EXPECT_EQ(view->ValuesLabel->pos(), at + QPoint(15, 10));

    // Analyze opens the test of the selected row.
    QTest::mouseClick(view->Widgets().AnalyzeBitBtn, Qt::LeftButton);
    // The click on the first point has made row 0 current, so the first compared test is the one
    // opened.
    ASSERT_EQ(main.opened.size(), 1u);
    EXPECT_EQ(main.opened[0], view->ComparedTests()[0]);
}

// The title follows the box that ends up checked, and one click rebuilds once: a test that
// cannot be analysed reports once per action.
TEST_F(TComparisonFatigueFormTest, FilterClicksRebuildOnceAndTitleTheCheckedBox) {
    Fatigue("A", 4);
    CKyvFTest* bad = Fatigue("No rate", 4, 1);
    // A sampling rate of 0 makes the analysis of this test fail. It keeps its row, but with empty
    // parts and no points, and the tests on either side are still compared.
    bad->SetSamplingRate(0);
    Fatigue("C", 4, 2);
    // Six answers for six reports: one for the build, four for the steps and one for the change of
    // parameter. The message count thereby also counts the rebuilds.
    for (int i = 0; i < 6; ++i)
        responder.Answer(classlib::MessageButton::Ok);
    auto view = PersonView();
    ASSERT_TRUE(view->Built());
    EXPECT_EQ(responder.ShownTexts(),
              std::vector<std::string>{"Can't read from database...\nTest data is not valid"});
    EXPECT_EQ(responder.Shown()[0].caption, "Analyze error");
    EXPECT_EQ(view->Widgets().DataStringGrid->rowCount(), 3);
    EXPECT_EQ(view->PointsOfRow(2)->Count(), 0);
    EXPECT_EQ(view->Table()[2][2], "");
    const charting::Axis& bottom = view->Widgets().CompareChart->Model().BottomAxis();
    EXPECT_EQ(bottom.Title(), "Part (seconds)");

    struct Step {
        QCheckBox* box;
        bool byCount;
        std::string title;
    };
    // The two boxes exclude each other and one is checked after every click. The third step clicks
    // the seconds box while it is checked, which unchecks it and turns the count on; the fourth
    // turns it back.
    const Step steps[] = {{view->Widgets().SumIndexCheckBox, true, "Part (jump number)"},
                          {view->Widgets().SumSecondsCheckBox, false, "Part (seconds)"},
                          {view->Widgets().SumSecondsCheckBox, true, "Part (jump number)"},
                          {view->Widgets().SumSecondsCheckBox, false, "Part (seconds)"}};
    size_t shown = responder.Shown().size();
    for (const Step& step : steps) {
        QTest::mouseClick(step.box, Qt::LeftButton);
        EXPECT_EQ(view->Widgets().SumIndexCheckBox->isChecked(), step.byCount);
        EXPECT_NE(view->Widgets().SumSecondsCheckBox->isChecked(), step.byCount);
        EXPECT_EQ(bottom.Title(), step.title);
        EXPECT_EQ(responder.Shown().size(), shown + 1) << step.title;
        shown = responder.Shown().size();
    }
    // A parameter change rebuilds once and titles the left axis.
    view->Widgets().SortComboBox->setCurrentIndex(7);
    // Setting the index and calling the handler may together bring just one more message, so a
    // handler that ran on the index change as well would fail here.
    view->SortComboBoxChange();
    EXPECT_EQ(responder.Shown().size(), shown + 1);
    EXPECT_EQ(view->Widgets().CompareChart->Model().LeftAxis().Title(), "Max Vudud (N)");
    // A spin edit of the box not checked changes nothing.
    view->Widgets().SumCountCSpinEdit->setValue(2);
    // The steps end with seconds checked, so the count's spin box has no say and no seventh
    // message comes up.
    EXPECT_EQ(responder.Shown().size(), shown + 1);
}

// The test the user picked stays picked through every rebuild, in the grid and on the chart;
// the first build marks the first test on the chart as the grid selects it.
TEST_F(TComparisonFatigueFormTest, TheSelectedTestStaysSelectedThroughRebuilds) {
    Fatigue("A", 4);
    Fatigue("B", 4, 1, 1.6);
    Fatigue("C", 4, 2, 1.8);
    auto view = PersonView();
    ASSERT_TRUE(view->Built());
    // True when the given table row, and no other, is drawn as selected and the grid stands on it
    // too. It returns a bool instead of expecting by itself, so the loop below can name the
    // rebuild that failed.
    const auto marked = [&view](int tableRow) {
        for (int r = 1; r <= 3; ++r) {
            const bool selected = r == tableRow;
            const QColor colour = selected ? Qt::black : Qt::red;
            if (view->LineOfRow(r)->Colour() != colour || view->PointsOfRow(r)->Colour() != colour)
                return false;
            if ((view->PointsOfRow(r)->GetPointer() == charting::PointSeries::Pointer::Diamond) !=
                selected)
                return false;
        }
        return view->Widgets().DataStringGrid->currentRow() == tableRow - 1;
    };
    EXPECT_TRUE(marked(1));
    view->Widgets().DataStringGrid->setCurrentCell(2, 0);
    ASSERT_TRUE(marked(3));
    // The pointer and the label are noted before the rebuilds, to show that the same test stays in
    // the same place and not just that row 3 is marked.
    const CKyvFTest* picked = view->ComparedTests()[2];
    const std::string label = view->Widgets().AnalysisItemLabel->text().toStdString();
    // The order matters: the spin box rebuilds only while parts go by count, so its step has to
    // follow ByCount. The last step goes back to seconds.
    const std::function<void()> rebuilds[] = {
        [&] {
            view->Widgets().SortComboBox->setCurrentIndex(2);
            view->SortComboBoxChange();
        },
        [&] { ByCount(*view, 2); },
        [&] { view->Widgets().SumCountCSpinEdit->setValue(3); },
        [&] { QTest::mouseClick(view->Widgets().SumSecondsCheckBox, Qt::LeftButton); },
    };
    for (size_t i = 0; i < std::size(rebuilds); ++i) {
        rebuilds[i]();
        EXPECT_TRUE(marked(3)) << "rebuild " << i;
        EXPECT_EQ(view->ComparedTests()[2], picked) << "rebuild " << i;
        EXPECT_EQ(view->Widgets().AnalysisItemLabel->text().toStdString(), label)
            << "rebuild " << i;
    }
    // No answers were queued, and none are needed, as all three tests can be analysed.
    EXPECT_TRUE(responder.Shown().empty());
}

// The Graph box shows every parameter's name whole, the longest too.
TEST_F(TComparisonFatigueFormTest, TheGraphBoxShowsEveryParameterWhole) {
    Fatigue("A", 4);
    Fatigue("B", 4, 1);
    auto view = PersonView();
    view->resize(1100, 600);
    view->show();
    QCoreApplication::processEvents();
    QComboBox& box = *view->Widgets().SortComboBox;
    ASSERT_GT(box.count(), 0);
    EXPECT_EQ(box.itemText(0), "JH by Takeoff Velocity");
    // A box narrower than its size hint would cut the longest name, and one reaching past its
    // parent's contents would be cut by the parent, so both limits are checked.
    EXPECT_GE(box.width(), box.sizeHint().width());
    EXPECT_LE(box.geometry().right(), box.parentWidget()->contentsRect().right());
}

TEST_F(TComparisonFatigueFormTest, FewerThanTwoFatigueTestsRefuseTheComparison) {
    Fatigue("Only", 4);
    // The person has two tests, but just one is a fatigue test, so the refusal has to come from
    // counting the kind and not all tests.
    Store(TestKind::CounterMovement, "Counter movement", {2.4});
    responder.Answer(classlib::MessageButton::Ok);
    auto view = PersonView();
    EXPECT_FALSE(view->Built());
    EXPECT_EQ(responder.ShownTexts(), std::vector<std::string>{"Not enough tests to compare!"});
}

TEST_F(TComparisonFatigueFormTest, AGroupComparesTheFatigueTestsOfEachPersonInOrder) {
    CKyvPerson other = dmtest::MakePerson(group, "Dahl", "Erik");
    CKyvPerson* second = manager->AddPerson(other);
    ASSERT_NE(second, nullptr);
    Fatigue("Anna", 4);
    // The last argument makes the second person the owner; the other tests here leave it out and
    // get Anna Berg.
    Fatigue("Erik", 4, 1, 1.7, false, second);
    TComparisonFatigueForm view(nullptr, group, nullptr, comparison::ComparisonSource::Group,
                                manager.get(), nullptr);
    ASSERT_TRUE(view.Built());
    EXPECT_EQ(view.Widgets().OwnerLabel->text(), "Group:");
    EXPECT_EQ(view.Widgets().FromLabel->text(), "Runners");
    // The heading and one row for each person's test. The owner column tells them apart, which a
    // comparison of a single person has no need for.
    ASSERT_EQ(view.Table().size(), 3u);
    EXPECT_EQ(view.Table()[1][0], "Anna Berg");
    EXPECT_EQ(view.Table()[2][0], "Erik Dahl");
}

// Made by the controller from the container, with its header texts and export.
TEST_F(TComparisonFatigueFormTest, ContainerComparisonExportsItsTable) {
    CKyvFTest* a = Fatigue("A", 4);
    CKyvFTest* b = Fatigue("B", 2, 1);
    // The entries are handed over directly, so the header names the container as the source
    // instead of a person or a group.
    auto ctrl = std::make_unique<ComparisonCtrl>(
        manager.get(), std::vector<comparison::ContentsEntry>{Entry(a), Entry(b)}, 2, 4);
    ASSERT_TRUE(ctrl->Built);
    auto* view = dynamic_cast<TComparisonFatigueForm*>(ctrl->GetForm());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ctrl->GetHeaderPanel(), view->Widgets().HeaderPanel);
    EXPECT_EQ(view->Widgets().OwnerLabel->text(), "Tests Taken From:");
    EXPECT_EQ(view->Widgets().FromLabel->text(), "Container");
    EXPECT_EQ(view->Widgets().TypeLabel->text(), "Fatigue");
    // The longer test has 4 jumps, which gives 4 / 2 + 1 = 3 parts. The second test's 2 jumps fill
    // the first of them.
    ByCount(*view, 2);
    // Heights near 1.7² / 2g, as the tests' own fatigue views show them; the second test's empty
    // part cells stay empty.
    const std::string text = view->GetExportText();
    // A tab follows each cell, the last one too, so the second test's two empty parts show as
    // three tabs in a row after 14.70. The "-" of the grid does not get into the text.
    EXPECT_EQ(text, "Comparison Export\n"
                    "Test Type\tFatigue\n"
                    "Tests Taken From\tContainer\n"
                    "Number of Items\t2\n"
                    "\n"
                    "Owner\tCreated\t1 - 2\t3 - 4\t5 - 6\t\n"
                    "Anna Berg\t3/5/24 9:30 AM\t14.70\t14.67\t\t\n"
                    "Anna Berg\t3/6/24 9:30 AM\t14.70\t\t\t\n");
    // Asking for the export text also puts it on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
}

// The comparison and the test's own fatigue view show the same numbers for the same parts:
// one chain of analyses, one part walk, by count and by seconds, for all twelve values.
TEST_F(TComparisonFatigueFormTest, ShowsTheNumbersOfTheTestsOwnFatigueView) {
    CKyvFTest* stored = Fatigue("Tiring", 20, 0, 1.8, true);
    Fatigue("Other", 12, 1);
    // The controller takes over the test it is given, while the stored one belongs to the manager
    // and is still compared below, so it gets a copy. The recordings are loaded only if the copy
    // came without them.
    auto copy = std::make_unique<CKyvFTest>(*stored);
    if (!copy->FirstPerformance())
        manager->LoadTestPerformances(*copy);
    views::CAnalyzeCtrl ctrl(std::move(copy));
    ASSERT_TRUE(ctrl.Ok);
    views::TFatigueAnalysisForm& own = *ctrl.FatigueView();
    auto compared = PersonView();
    ASSERT_TRUE(compared->Built());
    // Makes sure that row 1 is the tiring test before its numbers are compared with those of its
    // own view.
    ASSERT_EQ(compared->Table()[1][1], classlib::DateTimeToString(stored->Created()));

    // Both views start with parts by seconds. The first turn switches them to groups of 3 jumps
    // and switches them back at its end, so the second turn finds seconds again.
    for (const bool byCount : {true, false}) {
        if (byCount) {
            own.SumCountCSpinEdit->setValue(3);
            own.SumIndexCheckBox->click();
            ByCount(*compared, 3);
        }
        for (int parameter = 0; parameter < views::FatigueValueCount; ++parameter) {
            own.SummaryComboBox->setCurrentIndex(parameter);
            own.SummaryComboBoxChange();
            compared->Widgets().SortComboBox->setCurrentIndex(parameter);
            compared->SortComboBoxChange();
            const comparison::Cells table = compared->Table();
            // Guards the loop below, which would otherwise pass without comparing anything if the
            // summary were empty.
            ASSERT_GT(own.SummaryStringGrid->rowCount(), 2);
            for (int q = 0; q < own.SummaryStringGrid->rowCount(); ++q) {
                const std::string label = own.SummaryStringGrid->item(q, 0)->text().toStdString();
                // Found by its heading, because the comparison puts Owner and Created before the
                // parts while the test's own view lists the parts as rows, with the values from
                // column 2 on.
                const auto column = std::find(table[0].begin(), table[0].end(), label);
                ASSERT_NE(column, table[0].end()) << label;
                EXPECT_EQ(table[1][size_t(column - table[0].begin())],
                          own.SummaryStringGrid->item(q, parameter + 2)->text().toStdString())
                    << (byCount ? "by count" : "by seconds") << ", value " << parameter << ", part "
                    << label;
            }
        }
        if (byCount) {
            own.SumSecondsCheckBox->click();
            QTest::mouseClick(compared->Widgets().SumSecondsCheckBox, Qt::LeftButton);
        }
    }
}

// The bottom axis is labelled along the longest test, and the value under the mouse is
// written with the locale's decimal separator, as the table is.
TEST_F(TComparisonFatigueFormTest, AxisFollowsTheLongestTestAndTheTipTheLocale) {
    // The short test is stored first, so labels taken from the first row would end at "3 - 4" and
    // miss "11 - 12".
    Fatigue("Short", 4);
    Fatigue("Long", 12, 1);
    auto view = PersonView();
    ASSERT_TRUE(view->Built());
    ByCount(*view, 2);
    view->resize(1100, 600);
    view->show();
    QCoreApplication::processEvents();
    view->Widgets().CompareChart->Refresh();
    // The plot holds the labels of its last drawing, so the refresh has to come before they are
    // read.
    const QVector<QString> labels = view->Widgets().CompareChart->Plot()->xAxis->tickVectorLabels();
    EXPECT_TRUE(labels.contains("1 - 2"));
    EXPECT_TRUE(labels.contains("11 - 12"));
    EXPECT_EQ(view->Table()[0].back(), "13 - 14");

    classlib::SetDecimalSeparator(",");
    // The cells hold finished text, so the table shows the comma only after it is written again.
    view->Rebuild();
    const charting::Axis& left = view->Widgets().CompareChart->Model().LeftAxis();
    // A precondition for the tip: with a span above 10 the value has no decimals, and there would
    // be no separator to look for.
    ASSERT_LE(left.Maximum() - left.Minimum(), 10);
    // Axis values again: the third part at a height of 15.25 cm.
    view->CompareChartMouseMove(view->Widgets().CompareChart->PositionOf(3, 15.25));
    const std::string tip = view->ValuesLabel->text().toStdString();
    EXPECT_NE(tip.find(','), std::string::npos) << tip;
    EXPECT_EQ(tip.find('.'), std::string::npos) << tip;
    EXPECT_EQ(tip.substr(tip.size() - 3), " cm");
    EXPECT_NE(view->Table()[1][2].find(','), std::string::npos);
}

TEST_F(TComparisonFatigueFormTest, OwnerCreatedAndPartsFitTheirColumns) {
    // Fixes the form of the dates, so the width the Created column needs does not hang on the
    // machine's own locale.
    classlib::SetDateTimeLocale(QLocale::c());
    Fatigue("A", 12);
    Fatigue("B", 12, 1);
    auto view = PersonView();
    ASSERT_TRUE(view->Built());
    view->resize(1100, 600);
    view->show();
    // Lets the pending layout work finish, so that the columns are measured at the size the view
    // really has.
    QCoreApplication::processEvents();
    testing_support::ExpectColumnsFit(*view->Widgets().DataStringGrid);
    testing_support::ExpectSelectedRowTextBlack(*view->Widgets().DataStringGrid);
}

} // namespace
