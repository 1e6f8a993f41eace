// The comparisons of the container's groups and persons: the grid, the chart with its
// highlight, the header and the person view's choice of height or weight.

#include "ComparisonFixture.h"
#include "common/ColumnsFit.h"

#include "charting/ChartWidget.h"
#include "comparison/TCompareGroupForm.h"
#include "comparison/TComparePersonForm.h"
#include "data/CKyvBDataManager.h"
#include "ui_TCompareGroupForm.h"
#include "ui_TComparePersonForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <qcustomplot.h>

namespace {

using namespace comparison;
using namespace comparison_testing;

// The defaulted comparison lets EXPECT_EQ check whole vectors of points at once. It compares the
// doubles exactly, which suits the whole numbers the charts get here: person counts, centimetres
// and full kilograms.
struct XY {
    double x;
    double y;
    bool operator==(const XY&) const = default;
};

// Keeps the order of the series and drops what else a point carries, such as its colour, so tests
// that care about colour read Points() themselves.
std::vector<XY> PointsOf(const charting::PointSeries& series) {
    std::vector<XY> points;
    for (const charting::ChartPoint& p : series.Points())
        points.push_back({p.x, p.y});
    return points;
}

// Reads the text stored in the items, not what a delegate draws. A cell without an item gives ""
// and so looks the same as a cell with empty text.
std::vector<std::string> RowOf(const QTableWidget& grid, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.columnCount(); ++c)
        cells.push_back(grid.item(row, c) ? grid.item(row, c)->text().toStdString() : "");
    return cells;
}

std::string Text(const QLabel* label) {
    return label->text().toStdString();
}

// Takes x and y as axis values: 2, 5 is the point of the second group when it has 5 persons.
// PositionOf answers in the chart widget's coordinates, while the click goes to the plot inside
// it, hence the mapping. The refresh comes first so that the position fits what is drawn.
void ClickAt(charting::ChartWidget& chart, double x, double y) {
    chart.Refresh();
    QTest::mouseClick(chart.Plot(), Qt::LeftButton, {},
                      chart.Plot()->mapFrom(&chart, chart.PositionOf(x, y)));
}

// Makes stored groups and persons with fixed creation dates, so that the expected cells and header
// texts do not depend on the day the tests run.
class RecordComparisonViewsTest : public ComparisonFixture {
protected:
    // A group of the name with `persons` persons, created on 1 May 2023 plus `day` days.
    CKyvGroup* GroupWith(const std::string& name, int persons, int day = 0) {
        CKyvGroup g = dmtest::MakeGroup(name);
        CKyvGroup* stored = manager->AddGroup(g);
        for (int i = 0; i < persons; ++i) {
            CKyvPerson p = dmtest::MakePerson(stored, name + std::to_string(i));
            manager->AddPerson(p);
        }
        // Stored records are created now; the view reads the record in memory. (Changed before
        // the persons are added, the group would no longer be the row it was read as.)
        stored->SetCreated(classlib::EncodeDate(2023, 5, 1) + day);
        return stored;
    }

    // The weight is in grams and the height in centimetres. A birth date of 0 is allowed and is
    // used as a case of its own below.
    CKyvPerson* PersonOf(const std::string& last, const std::string& sex, int height, int grams,
                         classlib::DateTime born) {
        CKyvPerson p = dmtest::MakePerson(group, last, "Eva");
        p.SetSex(sex);
        p.SetHeight(height);
        p.SetWeight(grams);
        p.SetDateOfBirth(born);
        CKyvPerson* stored = manager->AddPerson(p);
        // Set on the stored record rather than on p, because the views are given this pointer. It
        // gives the "1/2/24" expected in the grid's last column.
        stored->SetCreated(classlib::EncodeDate(2024, 1, 2));
        return stored;
    }

    // The objects come as void*, so the compiler cannot check that they fit the kind: a list of
    // persons passed with BrowserKind::Group would still build. Callers must keep the two in step.
    static std::vector<ContentsEntry> Entries(BrowserKind kind, const std::vector<void*>& objects) {
        std::vector<ContentsEntry> entries;
        for (void* object : objects)
            entries.push_back({kind, object});
        return entries;
    }
};

TEST_F(RecordComparisonViewsTest, GroupsChartTheirPersonCounts) {
    struct Case {
        std::vector<int> persons;
        std::vector<XY> points;
        double leftMin, leftMax;
    };
    // The left axis runs from 0.9 times the smallest count to 1.1 times the largest: 3 and 10 give
    // 2.7 to 11, while 0, 4 and 2 give 0 to 4.4. With nothing but zeros both ends would meet at 0,
    // hence the case of its own.
    const Case cases[] = {
        {{3, 10}, {{1, 3}, {2, 10}}, 2.7, 11},
        // No persons anywhere: the axis keeps its points inside, around 0.
        {{0, 0}, {{1, 0}, {2, 0}}, -1, 1},
        {{0, 4, 2}, {{1, 0}, {2, 4}, {3, 2}}, 0, 4.4},
    };
    // Counts on through all cases, as they share one manager: the groups are named G0 to G6 and no
    // name comes twice.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.persons.size());
        std::vector<void*> groups;
        for (size_t i = 0; i < c.persons.size(); ++i)
            groups.push_back(
                GroupWith(std::string("G").append(std::to_string(made++)), c.persons[i], int(i)));
        ComparisonCtrl ctrl(Entries(BrowserKind::Group, groups), manager.get());
        ASSERT_TRUE(ctrl.Built);
        auto* view = dynamic_cast<TCompareGroupForm*>(ctrl.GetForm());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ctrl.GetHeaderPanel(), view->Widgets().HeaderPanel);
        EXPECT_FALSE(ctrl.CanExport());
        EXPECT_FALSE(ctrl.CanPrint());
        EXPECT_EQ(PointsOf(*view->PointSeries()), c.points);
        const charting::Chart& chart = view->Widgets().PersonChart->Model();
        // Half a step is left free on either side, so the first and the last point do not sit on
        // the edge: two groups give 0.5 to 2.5.
        EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 0.5);
        EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), c.persons.size() + 0.5);
        // Compared with a tolerance because products such as 3 times 0.9 are not exact in floating
        // point.
        EXPECT_NEAR(chart.LeftAxis().Minimum(), c.leftMin, 1e-9);
        EXPECT_NEAR(chart.LeftAxis().Maximum(), c.leftMax, 1e-9);
        // The highlight is a series of its own with a single point, and a new view puts it on the
        // first group.
        EXPECT_EQ(PointsOf(*view->HighLightSeries()), (std::vector<XY>{c.points[0]}));
        EXPECT_EQ(view->Widgets().GroupStringGrid->rowCount(), int(c.persons.size()));
        EXPECT_EQ(Text(view->Widgets().NumberOfItemsLabel), std::to_string(c.persons.size()));
    }
}

TEST_F(RecordComparisonViewsTest, GroupRowsAndHeader) {
    // The first row is created three days after the second, so the header's oldest and youngest
    // dates can only be right if all rows are compared and not just taken in order.
    CKyvGroup* a = GroupWith("Jumpers", 2, 3);
    CKyvGroup* b = GroupWith("Throwers", 1, 0);
    ComparisonCtrl ctrl(Entries(BrowserKind::Group, {a, b}), manager.get());
    auto& view = dynamic_cast<TCompareGroupForm&>(*ctrl.GetForm());
    EXPECT_EQ(RowOf(*view.Widgets().GroupStringGrid, 0),
              (std::vector<std::string>{"1", "Jumpers", "5/4/23", "2", "Mira Koch", "+49 30 1234",
                                        "coach@example.org"}));
    EXPECT_EQ(RowOf(*view.Widgets().GroupStringGrid, 1)[3], "1");
    EXPECT_EQ(Text(view.Widgets().AnalysisItemLabel), "Jumpers");
    EXPECT_EQ(Text(view.Widgets().OldestCreatedLabel), "5/1/23");
    EXPECT_EQ(Text(view.Widgets().YoungestCreatedLabel), "5/4/23");
    EXPECT_EQ(view.Widgets().PersonChart->Model().BottomAxis().Title(), "Group #");
    EXPECT_EQ(view.Widgets().PersonChart->Model().LeftAxis().Title(), "Persons");

    // Grid row 1 is the chart's x = 2, as the points count from 1. Throwers has one person, so the
    // highlight moves to 2, 1.
    view.Widgets().GroupStringGrid->setCurrentCell(1, 0);
    EXPECT_EQ(Text(view.Widgets().AnalysisItemLabel), "Throwers");
    EXPECT_EQ(PointsOf(*view.HighLightSeries()), (std::vector<XY>{{2, 1}}));
}

// Weights are cut to full kilograms, not rounded: 80999 g shows as 80 and 999 g as 0.
TEST_F(RecordComparisonViewsTest, PersonRowsHeaderAndWeightInWholeKilograms) {
    CKyvPerson* a = PersonOf("Kos", "F", 168, 80999, classlib::EncodeDate(1990, 6, 1));
    CKyvPerson* b = PersonOf("Lah", "M", 181, 75000, 0);
    CKyvPerson* c = PersonOf("Zupan", "M", 175, 999, classlib::EncodeDate(2001, 2, 3));
    ComparisonCtrl ctrl(Entries(BrowserKind::Person, {a, b, c}));
    ASSERT_TRUE(ctrl.Built);
    auto& view = dynamic_cast<TComparePersonForm&>(*ctrl.GetForm());
    EXPECT_FALSE(ctrl.CanExport());
    EXPECT_FALSE(ctrl.CanPrint());
    EXPECT_EQ(RowOf(*view.Widgets().PersonStringGrid, 0),
              (std::vector<std::string>{"1", "Eva Kos", "6/1/90", "Runners", "Female", "168", "80",
                                        "1/2/24"}));
    EXPECT_EQ(RowOf(*view.Widgets().PersonStringGrid, 1)[4], "Male");
    EXPECT_EQ(RowOf(*view.Widgets().PersonStringGrid, 2)[6], "0");
    // A date of birth 0 is the oldest of all.
    EXPECT_EQ(Text(view.Widgets().OldestCreatedLabel), classlib::DateTimeToString(0));
    EXPECT_EQ(Text(view.Widgets().YoungestCreatedLabel), "2/3/01");
    EXPECT_EQ(Text(view.Widgets().AnalysisItemLabel), "Eva Kos");
    EXPECT_EQ(Text(view.Widgets().NumberOfItemsLabel), "3");
    // Heights first, women red and men blue.
    EXPECT_EQ(PointsOf(*view.PointSeries()), (std::vector<XY>{{1, 168}, {2, 181}, {3, 175}}));
    const auto& points = view.PointSeries()->Points();
    EXPECT_EQ(points[0].colour, QColor(Qt::red));
    EXPECT_EQ(points[1].colour, QColor(Qt::blue));
    EXPECT_EQ(view.Widgets().PersonChart->Model().LeftAxis().Title(), "Height (cm)");
    EXPECT_EQ(view.Widgets().PersonChart->Model().BottomAxis().Title(), "Person #");
}

// The selected row's text stays black on the selection colour in both grids, as in the jump
// comparison's.
TEST_F(RecordComparisonViewsTest, TheSelectedRowOfEitherGridStaysBlack) {
    CKyvGroup* a = GroupWith("Jumpers", 2, 3);
    CKyvGroup* b = GroupWith("Throwers", 1, 0);
    CKyvPerson* kos = PersonOf("Kos", "F", 168, 80999, classlib::EncodeDate(1990, 6, 1));
    CKyvPerson* lah = PersonOf("Lah", "M", 181, 75000, classlib::EncodeDate(1995, 2, 3));
    ComparisonCtrl groups(Entries(BrowserKind::Group, {a, b}), manager.get());
    ComparisonCtrl persons(Entries(BrowserKind::Person, {kos, lah}));
    auto& groupView = dynamic_cast<TCompareGroupForm&>(*groups.GetForm());
    auto& personView = dynamic_cast<TComparePersonForm&>(*persons.GetForm());
    // The first pair spells out its types so that both forms and both grids reach the loop as
    // plain QWidget and QTableWidget pointers and share one check.
    for (auto [view, grid] :
         {std::pair<QWidget*, QTableWidget*>{&groupView, groupView.Widgets().GroupStringGrid},
          {&personView, personView.Widgets().PersonStringGrid}}) {
        view->resize(1000, 520);
        view->show();
        QCoreApplication::processEvents();
        // Row 1 is chosen after the view is shown, so the check covers a row the selection has
        // moved to.
        grid->setCurrentCell(1, 0);
        testing_support::ExpectSelectedRowTextBlack(*grid);
    }
}

TEST_F(RecordComparisonViewsTest, WeightChangesPointsAxisAndTitleButNotTheGrid) {
    // The birth dates are bare day numbers here, as no expected text names them; row 0 is only
    // compared with itself.
    CKyvPerson* a = PersonOf("Kos", "F", 168, 80999, 30000);
    CKyvPerson* b = PersonOf("Lah", "M", 181, 60000, 31000);
    ComparisonCtrl ctrl(Entries(BrowserKind::Person, {a, b}));
    auto& view = dynamic_cast<TComparePersonForm&>(*ctrl.GetForm());
    view.Widgets().PersonStringGrid->setCurrentCell(1, 0);
    const std::vector<std::string> before = RowOf(*view.Widgets().PersonStringGrid, 0);

    view.SelectButtons->button(1)->click();
    // The reference is kept over both clicks, so the axis titles are read from the same chart
    // model after each change.
    const charting::Chart& chart = view.Widgets().PersonChart->Model();
    EXPECT_EQ(chart.LeftAxis().Title(), "Weight (kg)");
    EXPECT_EQ(PointsOf(*view.PointSeries()), (std::vector<XY>{{1, 80}, {2, 60}}));
    // The axis follows the cut weights, 80 and 60, and not the grams: 60 times 0.9 is 54 and 80
    // times 1.1 is 88.
    EXPECT_NEAR(chart.LeftAxis().Minimum(), 54, 1e-9);
    EXPECT_NEAR(chart.LeftAxis().Maximum(), 88, 1e-9);
    EXPECT_EQ(PointsOf(*view.HighLightSeries()), (std::vector<XY>{{2, 60}}));
    // The grid has height and weight side by side, so the choice leaves its texts alone, and the
    // row picked before the click stays current.
    EXPECT_EQ(RowOf(*view.Widgets().PersonStringGrid, 0), before);
    EXPECT_EQ(view.Widgets().PersonStringGrid->currentRow(), 1);

    view.SelectButtons->button(0)->click();
    EXPECT_EQ(chart.LeftAxis().Title(), "Height (cm)");
    EXPECT_EQ(PointsOf(*view.PointSeries()), (std::vector<XY>{{1, 168}, {2, 181}}));
}

TEST_F(RecordComparisonViewsTest, ShowValuesMarksThePointsButNotTheHighlight) {
    CKyvPerson* a = PersonOf("Kos", "F", 168, 64000, 30000);
    CKyvPerson* b = PersonOf("Lah", "M", 181, 60000, 31000);
    ComparisonCtrl persons(Entries(BrowserKind::Person, {a, b}));
    ComparisonCtrl groups(Entries(BrowserKind::Group, {GroupWith("A", 1), GroupWith("B", 2)}),
                          manager.get());
    auto& personView = dynamic_cast<TComparePersonForm&>(*persons.GetForm());
    auto& groupView = dynamic_cast<TCompareGroupForm&>(*groups.GetForm());
    // Pairs each view's check box with its point series and its highlight series, in that order,
    // so that one loop covers both views.
    const std::pair<QCheckBox*, std::pair<charting::PointSeries*, charting::PointSeries*>> views[] =
        {{personView.Widgets().ShowValuesCheckBox,
          {personView.PointSeries(), personView.HighLightSeries()}},
         {groupView.Widgets().ShowValuesCheckBox,
          {groupView.PointSeries(), groupView.HighLightSeries()}}};
    for (const auto& [box, series] : views) {
        EXPECT_FALSE(series.first->MarksVisible());
        box->setChecked(true);
        EXPECT_TRUE(series.first->MarksVisible());
        EXPECT_FALSE(series.second->MarksVisible());
        box->setChecked(false);
        EXPECT_FALSE(series.first->MarksVisible());
    }
}

TEST_F(RecordComparisonViewsTest, AClickOnAPointSelectsItsRowAndBesideThePointsNothing) {
    ComparisonCtrl ctrl(
        Entries(BrowserKind::Group, {GroupWith("A", 2), GroupWith("B", 5), GroupWith("C", 3)}),
        manager.get());
    auto& view = dynamic_cast<TCompareGroupForm&>(*ctrl.GetForm());
    // The view needs its size and has to be shown before the clicks, as axis values are turned
    // into positions on the laid out chart.
    view.resize(900, 480);
    view.show();

    // The highlight still sits on A at 1, 2, so this click meets B's own point.
    ClickAt(*view.Widgets().PersonChart, 2, 5);
    EXPECT_EQ(view.Widgets().GroupStringGrid->currentRow(), 1);
    EXPECT_EQ(Text(view.Widgets().AnalysisItemLabel), "B");
    EXPECT_EQ(PointsOf(*view.HighLightSeries()), (std::vector<XY>{{2, 5}}));

    // Empty chart space and the highlight itself change nothing.
    ClickAt(*view.Widgets().PersonChart, 3, 5);
    // The highlight now lies on B's point. The click before it at 3, 5 met nothing, because C has
    // 3 persons and its point is at 3, 3.
    ClickAt(*view.Widgets().PersonChart, 2, 5);
    EXPECT_EQ(view.Widgets().GroupStringGrid->currentRow(), 1);
    EXPECT_EQ(PointsOf(*view.HighLightSeries()), (std::vector<XY>{{2, 5}}));
}

} // namespace
