/*
 * Checks the functions that turn compared values into grid cells, captions, graph choices, axis
 * ranges, tips and export text, without opening a view. The cell tests feed values whose number
 * tells which value a column holds, while the export tests feed made-up cells, so a fault in
 * formatting cannot hide one in layout. Cells, captions and export share one column order: four
 * heading columns, then the values of the kind. TextsTest fixes the decimal separator around its
 * tests, since the expected texts are written with a point.
 */
#include "comparison/ComparisonTexts.h"

#include "classlib/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace comparison;

class TextsTest : public testing::Test {
protected:
    void SetUp() override { classlib::SetDecimalSeparator("."); }
    void TearDown() override { classlib::SetDecimalSeparator(std::nullopt); }

    const RowHeading heading{"CM morning", "Anna Berg", "05.03.2024 09:30:00"};
};

// Every value numbered after itself plus a fraction, so each column shows which value it holds.
ComparedValues Numbered() {
    // Value counts from 1, so Value(i) runs from 1 to ValueCount and value 16 holds 16.25. The
    // quarter shows that the two decimals survive the formatting.
    ComparedValues v;
    for (int i = 1; i <= ValueCount; ++i)
        v[Value(i)] = i + 0.25;
    return v;
}

TEST_F(TextsTest, EachColumnShowsItsValueInItsFormatPerKind) {
    const ComparedValues v = Numbered();
    // Row index 1 gives the number 2. The fifth and fourth values change places in columns 7 and
    // 8. The last three columns are computed: 16.25 / 21.25 = 0.765, then 1.25 / 21.25 = 0.059,
    // then 0.7647 over the baseline of 1.25 = 61.18 percent.
    const Row cm = DataCells(ComparisonKind::CounterMovement, 1, heading, v, 1.25);
    const Row expected = {"2",     "CM morning", "Anna Berg", "05.03.2024 09:30:00",
                          "1.25",  "2.25",       "3.25",      "5.25",
                          "4.25",  "6.25",       "7.25",      "20.25",
                          "16.25", "19.25",      "18.25",     "21.250",
                          "0.765", "0.059",      "61.18"};
    EXPECT_EQ(cm, expected);
    // Squat rows hold the same values; only the captions differ.
    EXPECT_EQ(DataCells(ComparisonKind::Squat, 1, heading, v, 1.25), expected);
    const Row drop = DataCells(ComparisonKind::Drop, 1, heading, v, 1.25);
    // A drop row ends before the contraction time and the three ratios built on it, so it equals
    // the first 15 columns of the others.
    EXPECT_EQ(drop, Row(expected.begin(), expected.begin() + 15));

    EXPECT_EQ(RecruitmentCells(ComparisonKind::CounterMovement, 0, heading, v),
              (Row{"1", "CM morning", "Anna Berg", "05.03.2024 09:30:00", "8.25", "9.25", "10.25",
                   "11.25", "12.25", "13.25", "14.25"}));
    // Drop jumps have no recruitment values, so only the four heading columns are left.
    EXPECT_EQ(RecruitmentCells(ComparisonKind::Drop, 0, heading, v).size(), 4u);
    // Value 17, the flight to contact ratio, stands before value 15, the RSI; the cells follow the
    // order of the captions and not that of the values.
    EXPECT_EQ(DropCells(0, heading, v),
              (Row{"1", "CM morning", "Anna Berg", "05.03.2024 09:30:00", "17.25", "15.25"}));
    EXPECT_EQ(ElasticityCells(2, heading, v),
              (Row{"3", "CM morning", "Anna Berg", "05.03.2024 09:30:00", "1.25", "2.25"}));
}

TEST_F(TextsTest, RatiosToTheContractionTimeAndTheBaseline) {
    // With 500 ms of flight and 400 ms of contraction the ratio is 1.250, which is 100 percent of
    // a baseline of 1.25. The height was never set and counts as 0, so its ratio is 0.000. A
    // baseline of zero takes away only the percentage, whereas a contraction time of zero takes
    // away all three ratios but still shows as 0.000 itself.
    const struct {
        double flight, contraction, baseline;
        Row last; // columns 15 to 18
    } cases[] = {
        {500, 400, 1.25, {"400.000", "1.250", "0.000", "100.00"}},
        {500, 400, 0, {"400.000", "1.250", "0.000", "NA"}},
        {500, 0, 1.25, {"0.000", "NA", "NA", "NA"}},
    };
    for (const auto& c : cases) {
        ComparedValues v;
        v[Value::FlightTime] = c.flight;
        v[Value::ContractionTime] = c.contraction;
        const Row cells = DataCells(ComparisonKind::CounterMovement, 0, heading, v, c.baseline);
        EXPECT_EQ(Row(cells.begin() + 15, cells.end()), c.last)
            << c.contraction << " " << c.baseline;
    }
}

TEST_F(TextsTest, RecruitmentAveragesKeepTheirFractionsAndWholeNumbersStayWhole) {
    ComparedValues v;
    // Recruitment cells have no fixed number of decimals: 123.5 gets no trailing zero and 4100 no
    // decimal point. The first value lands in column 4 and the maximum rate in column 10, right
    // after the headings.
    v[Value::Time0To30] = 123.5;
    v[Value::MaxRate] = 4100;
    const Row cells = RecruitmentCells(ComparisonKind::Squat, 0, heading, v);
    EXPECT_EQ(cells[4], "123.5");
    EXPECT_EQ(cells[10], "4100");
}

TEST_F(TextsTest, CaptionsPerKind) {
    // The counts have to match those of DataCells and RecruitmentCells for the same kind, or
    // captions would stand over the wrong columns.
    EXPECT_EQ(DataCaptions(ComparisonKind::CounterMovement).size(), 19u);
    EXPECT_EQ(DataCaptions(ComparisonKind::CounterMovement)[18],
              "Flight Time / Contraction Time % of Baseline");
    // A squat comparison fills columns 15 to 18 as a counter movement one does, and titles them
    // alike.
    EXPECT_EQ(DataCaptions(ComparisonKind::Squat), DataCaptions(ComparisonKind::CounterMovement));
    EXPECT_EQ(DataCaptions(ComparisonKind::Drop).size(), 15u);
    EXPECT_EQ(RecruitmentCaptions(ComparisonKind::CounterMovement, MaxRateCaption(50))[10],
              "Max (50ms)");
    // Without recruitment columns there is no place for the maximum rate caption, so the text
    // passed in is dropped.
    EXPECT_EQ(RecruitmentCaptions(ComparisonKind::Drop, "x").size(), 4u);
}

TEST_F(TextsTest, GraphChoicesPerKind) {
    // The position in the list is the index of a choice, so text, value, unit and axis title at
    // one index have to belong together. An empty unit is allowed, as for the maximum rate, whose
    // axis title names the unit instead.
    const std::vector<GraphItem> standard = GraphItems(ComparisonKind::CounterMovement);
    ASSERT_EQ(standard.size(), 18u);
    EXPECT_EQ(standard[7].text, "Starting Strength");
    EXPECT_EQ(standard[7].value, Value::StartingStrength);
    EXPECT_EQ(standard[4].unit, "kg*ms/s");
    EXPECT_EQ(standard[17].axisTitle, "Max (N/s)");
    EXPECT_EQ(standard[17].unit, "");
    const std::vector<GraphItem> drop = GraphItems(ComparisonKind::Drop);
    ASSERT_EQ(drop.size(), 9u);
    EXPECT_EQ(drop[7].text, "Flight to Contact Ratio");
    EXPECT_EQ(drop[7].value, Value::FlightTimeRatio);
    EXPECT_EQ(drop[7].axisTitle, "Flight To Contact Ratio");
    EXPECT_EQ(drop[8].text, "RSI");
    EXPECT_EQ(drop[8].value, Value::ReactiveStrengthIndex);
    EXPECT_EQ(drop[8].unit, "mm/ms");
    const std::vector<GraphItem> elasticity = GraphItems(ComparisonKind::Elasticity);
    ASSERT_EQ(elasticity.size(), 2u);
    EXPECT_EQ(elasticity[1].axisTitle, "Elasticity Percent by Flight Time (%)");
    EXPECT_EQ(elasticity[1].unit, "%");
}

TEST(AxisRangeTest, TheLeftAxisHoldsEveryPointInOrder) {
    // An end moves away from the points by a tenth of its own value: 10 to 30 gives 9 to 33, and
    // -10 to -2 gives -11 to -1.8. For elasticity it moves by 5 instead, so -4 to 12 gives -9 to
    // 17. An end at zero stays there, unless both are zero, which gives -1 to 1. Without points
    // the axis runs from 0 to 1.
    const struct {
        std::vector<double> values;
        bool elasticity;
        AxisRange expected;
    } cases[] = {
        {{10, 20, 30}, false, {9, 33}},
        {{-4, 12}, true, {-9, 17}},
        {{-10, -2}, false, {-11, -1.8}},
        {{-10, 20}, false, {-11, 22}},
        {{0, 0}, false, {-1, 1}},
        {{0, 5}, false, {0, 5.5}},
        {{}, false, {0, 1}},
        {{}, true, {0, 1}},
    };
    for (const auto& c : cases) {
        const AxisRange range = LeftAxisRange(c.values, c.elasticity);
        EXPECT_NEAR(range.minimum, c.expected.minimum, 1e-9);
        EXPECT_NEAR(range.maximum, c.expected.maximum, 1e-9);
        // Minimum and maximum must differ in each case, also for equal values or none, so that the
        // axis has a length.
        EXPECT_LT(range.minimum, range.maximum);
    }
}

TEST_F(TextsTest, TheTipHasOneDecimalOnlyOnShortAxes) {
    // The third argument decides the decimals: 8 and 10 give one, 330 gives none. The position is
    // rounded to the nearest test, so 2.2 names test 2 and 2.6 names test 3. Rounding may add a
    // digit, as 9.96 becomes 10.0.
    EXPECT_EQ(TipText(3.7, 2.2, 8, "cm"), "3.7 cm at Test 2");
    EXPECT_EQ(TipText(212.4, 2.6, 330, "Watts"), "212 Watts at Test 3");
    EXPECT_EQ(TipText(9.96, 1, 10, "%"), "10.0 % at Test 1");
}

// Hand-written cells: what the export writes is exactly the grids as shown.
Row Cells(const std::string& prefix, int count) {
    // Prefix and index name the source of a cell, so r4 in the export is column 4 of the second
    // grid's first row.
    Row row;
    for (int i = 0; i < count; ++i)
        row.push_back(prefix + std::to_string(i));
    return row;
}

// Splits at line feeds and returns only lines that were ended by one. Text after the last line
// feed is left out and fails the check below.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    EXPECT_EQ(start, text.size()) << "the text ends with a line feed";
    return lines;
}

// Caption lines end without a tab and data lines with one, so a closing tab must not count as a
// further field. Two fields come out for both "a\tb" and "a\tb\t", and none for an empty line.
size_t Fields(const std::string& line) {
    return size_t(std::count(line.begin(), line.end(), '\t')) +
           (line.empty() || line.back() == '\t' ? 0 : 1);
}

TEST(ExportTextTest, CounterMovementOfTwoTests) {
    // Rows of the two grids are joined by their index. The first four columns of the recruitment
    // grid would repeat the headings, so they are left out: 19 + 7 = 26 fields.
    const std::string text =
        ExportText(ComparisonKind::CounterMovement, {Cells("a", 19), Cells("b", 19)},
                   {Cells("r", 11), Cells("s", 11)}, "Max (50ms)");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Comparison Export");
    EXPECT_EQ(lines[1],
              "#\tTest Name\tOwner\tCreated\tJump Height by Takeoff Velocity (cm)\tJump Height "
              "by Jump Time (cm)\tTakeoff Velocity (m/S)\tMaximum Power (watts)\tMaximum Impulse "
              "(kg*m/s)\tMaximum Vudud (N)\tForce / Bodyweight (N/Kg)\tStarting Strength "
              "(N)\tFlight Time (ms)\tAverage Vudud (N)\tAverage Power (Watts)\tContraction "
              "Time\tFlight Time / Contraction Time\tJump Height by Takeoff Velocity / "
              "Contraction Time\tFlight Time / Contraction Time % of Baseline\t0-30 "
              "(ms)\t30-60 (ms)\t60-90 (ms)\t0-30 (N/s)\t30-60 (N/s)\t60-90\tMax (50ms)");
    EXPECT_EQ(lines[2], "a0\ta1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\ta10\ta11\ta12\ta13\ta14\ta15\t"
                        "a16\ta17\ta18\tr4\tr5\tr6\tr7\tr8\tr9\tr10\t");
    EXPECT_EQ(Fields(lines[1]), 26u);
    EXPECT_EQ(Fields(lines[3]), 26u);
    EXPECT_EQ(lines[3].substr(0, 3), "b0\t");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 4), "s10\t");
}

TEST(ExportTextTest, DropAndElasticity) {
    // The two drop cells after the headings are appended to the 15 data cells, which makes 17
    // fields. The maximum rate caption has no effect for this kind.
    const std::vector<std::string> drop =
        Lines(ExportText(ComparisonKind::Drop, {Cells("a", 15)}, {Cells("d", 6)}, "ignored"));
    ASSERT_EQ(drop.size(), 3u);
    EXPECT_EQ(Fields(drop[1]), 17u);
    EXPECT_EQ(drop[1].substr(drop[1].size() - 36), "\tFlight to Contact Ratio\tRSI (mm/ms)");
    EXPECT_EQ(drop[2], "a0\ta1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\ta10\ta11\ta12\ta13\ta14\td4\td5\t");

    // Elasticity has one grid only, so the second set of rows is empty and its cells are exported
    // as they are.
    const std::string text = ExportText(ComparisonKind::Elasticity,
                                        {Cells("a", 6), Cells("b", 6), Cells("c", 6)}, {}, {});
    EXPECT_EQ(text, "Comparison Export\n"
                    "#\tTest Name\tOwner\tCreated\tElasticity % by Takeoff Velocity\t"
                    "Elasticity % by Jump Time\n"
                    "a0\ta1\ta2\ta3\ta4\ta5\t\n"
                    "b0\tb1\tb2\tb3\tb4\tb5\t\n"
                    "c0\tc1\tc2\tc3\tc4\tc5\t\n");
}

} // namespace

namespace {

// A record without values (a test none of whose jumps was analysed) reads "NA" in every value
// cell of every grid, ratios included; one that lacks only its flight keeps its other values.
TEST_F(TextsTest, ValuesARecordLacksReadNA) {
    ComparedValues none = Numbered();
    // The numbers stay in place and only the flags are set, which shows that a flag wins over the
    // value behind it.
    none.missing.fill(true);
    for (ComparisonKind kind :
         {ComparisonKind::CounterMovement, ComparisonKind::Squat, ComparisonKind::Drop}) {
        const Row data = DataCells(kind, 1, heading, none, 1.25);
        // Columns 0 to 3 describe the test itself and keep their texts even when its values are
        // missing.
        for (size_t c = 4; c < data.size(); ++c)
            EXPECT_EQ(data[c], "NA") << Code(kind) << " column " << c;
        EXPECT_EQ(data[1], heading.name);
    }
    const Row rates = RecruitmentCells(ComparisonKind::CounterMovement, 1, heading, none);
    for (size_t c = 4; c < rates.size(); ++c)
        EXPECT_EQ(rates[c], "NA") << c;
    EXPECT_EQ(DropCells(1, heading, none),
              Row({"2", heading.name, heading.owner, heading.created, "NA", "NA"}));
    EXPECT_EQ(ElasticityCells(1, heading, none),
              Row({"2", heading.name, heading.owner, heading.created, "NA", "NA"}));

    ComparedValues noFlight = Numbered();
    // The flags are counted from 0 and the values from 1, so the flag of value n is at n - 1.
    noFlight.missing[size_t(int(Value::FlightTime) - 1)] = true;
    // A missing flight time spreads to what is computed from it: the ratio in column 16 and its
    // percentage in column 18. Column 17 needs only the height and the contraction time, 1.25 /
    // 21.25, and keeps its number.
    const Row data = DataCells(ComparisonKind::CounterMovement, 0, heading, noFlight, 1.25);
    EXPECT_EQ(data[12], "NA");
    EXPECT_EQ(data[16], "NA");
    EXPECT_EQ(data[18], "NA");
    EXPECT_EQ(data[4], "1.25");
    EXPECT_EQ(data[15], "21.250");
    EXPECT_EQ(data[17], classlib::FloatToStrF(1.25 / 21.25, classlib::FloatFormat::Fixed, 10, 3));
}

} // namespace
