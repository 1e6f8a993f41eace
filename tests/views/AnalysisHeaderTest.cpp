// The analysis views' header panel: where its pairs and the memo stand, what fills it, and the
// header texts of a test shown with another body weight (the elasticity view's).

#include "ViewTestSupport.h"

#include "views/AnalysisHeader.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

using namespace views;
using namespace views_testing;

// A widget's place in the grid. The starting values stand for "not found": getItemPosition leaves
// its arguments alone for an index of -1, so a widget outside the grid equals no expected cell.
struct Cell {
    int row = -1, column = -1, rows = 0;
    bool operator==(const Cell&) const = default;
};

// The column span is read only because getItemPosition asks for four addresses; the comparisons
// leave it out.
Cell CellOf(QGridLayout& grid, QWidget* widget) {
    Cell c;
    int columns = 0;
    grid.getItemPosition(grid.indexOf(widget), &c.row, &c.column, &c.rows, &columns);
    return c;
}

// The label pointers are filled by BuildHeaderPanel through the addresses that Fields() hands out.
// They own nothing: the panel is a child of view and goes with it.
class AnalysisHeaderTest : public ViewFixture {
protected:
    QWidget view;
    QLabel* name = nullptr;
    QLabel* person = nullptr;
    QLabel* date = nullptr;
    QLabel* type = nullptr;
    QLabel* extra = nullptr;
    QLabel* extraCaption = nullptr;
    QPlainTextEdit* memo = nullptr;

    // Each entry gives the caption, where to store the value label, the header text that fills it
    // and, for the last one, where to store the caption label. The order decides the place in the
    // grid.
    std::vector<HeaderField> Fields() {
        return {{"Test Name:", &name, &HeaderTexts::testName},
                {"Person Tested:", &person, &HeaderTexts::personTested},
                {"Test Date:", &date, &HeaderTexts::testDate},
                {"Test Type:", &type, &HeaderTexts::testType},
                {"Extra:", &extra, nullptr, &extraCaption}};
    }
};

// Pairs go down the columns, the memo stands right of them over every row.
TEST_F(AnalysisHeaderTest, PairsGoDownTheColumnsAndTheMemoBesideThem) {
    HeaderLook look;
    // With three rows, pair i stands in row i % 3, its caption in column 2 * (i / 3) and its value
    // one to the right. The fifth pair, i = 4, thus has its caption at row 1, column 2 and its
    // value in column 3.
    look.rows = 3;
    look.height = 73;
    QFrame* panel = BuildHeaderPanel(&view, Fields(), look, memo);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "HeaderPanel");
    EXPECT_EQ(panel->parentWidget(), &view);
    EXPECT_EQ(panel->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(panel->maximumHeight(), 73);
    // layout() returns the base class and the cast is unchecked, so it relies on the panel being
    // laid out by a grid.
    auto& grid = *static_cast<QGridLayout*>(panel->layout());
    const std::pair<QLabel*, Cell> values[] = {{name, {0, 1, 1}},
                                               {person, {1, 1, 1}},
                                               {date, {2, 1, 1}},
                                               {type, {0, 3, 1}},
                                               {extra, {1, 3, 1}}};
    for (const auto& [label, cell] : values) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), panel);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(CellOf(grid, label), cell);
    }
    ASSERT_NE(extraCaption, nullptr);
    EXPECT_EQ(extraCaption->text(), "Extra:");
    EXPECT_EQ(CellOf(grid, extraCaption), (Cell{1, 2, 1}));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(CellOf(grid, memo), (Cell{0, 5, 3}));
    EXPECT_EQ(grid.columnStretch(5), 2);
}

TEST_F(AnalysisHeaderTest, FillingSetsTheTextsAndTheInformationLines) {
    BuildHeaderPanel(&view, Fields(), HeaderLook{}, memo);
    extra->setText("kept");
    HeaderTexts texts;
    texts.testName = "CM morning";
    texts.personTested = "Anna Berg";
    texts.testDate = "3/5/24";
    texts.testType = "Fatigue Test";
    texts.info = {"After warm-up", "Dry floor"};
    // Text from an earlier filling has to be replaced, not added to.
    memo->setPlainText("old");
    // A second call of Fields() builds a new list, but with the same addresses, so it reaches the
    // labels made above.
    FillHeaderPanel(Fields(), *memo, texts);
    EXPECT_EQ(name->text(), "CM morning");
    EXPECT_EQ(person->text(), "Anna Berg");
    EXPECT_EQ(date->text(), "3/5/24");
    EXPECT_EQ(type->text(), "Fatigue Test");
    // A pair without a header text is the view's own.
    EXPECT_EQ(extra->text(), "kept");
    EXPECT_EQ(memo->toPlainText(), "After warm-up\nDry floor");
}

// The elasticity view shows its counter movement part's body weight to at most seven digits.
TEST_F(AnalysisHeaderTest, AnotherBodyWeightAndItsDigits) {
    auto test = CounterMovementTest({2.4});
    // The weight is rounded to the given number of significant digits and then shown with two
    // decimals in kg. 10000000 N / 9.81 is 1019367.99 kg; seven digits leave 1019368, shown as
    // 1019368.00. For 736 N the seven digits change nothing: 75.02548 still gives 75.03.
    const struct {
        int newtons;
        bool si;
        int precision;
        const char* weight;
    } cases[] = {
        {736, true, 7, "75.03 kg"},
        {736, false, 7, "165 lbs"},
        {10000000, true, 10, "1019367.99 kg"},
        {10000000, true, 7, "1019368.00 kg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        const HeaderTexts h =
            MakeHeaderTexts(static_cast<const CKyvFBaseTest&>(*test), c.newtons, c.si, c.precision);
        EXPECT_EQ(h.testWeight, c.weight);
        EXPECT_EQ(h.personTested, "Anna Berg");
        EXPECT_EQ(h.testType, "Counter Movement Jump");
        // A counter movement jump has no drop, so its height stays blank.
        EXPECT_EQ(h.dropHeight, "");
    }
}

} // namespace
