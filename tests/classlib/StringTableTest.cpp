/*
 * Checks the table that maps numeric ids to texts, read from lines of the form id, TAB, text.
 * Well-formed contents are parsed and looked up by id, malformed ones must raise an exception
 * naming the line and the reason, and the built-in table must load without one.
 */
#include "classlib/StringTable.h"
#include "classlib/Exception.h"

#include <gtest/gtest.h>

using classlib::StringTable;

namespace {

TEST(StringTable, ReadsIdsAndTextsWithEscapes) {
    // The doubled backslashes reach the parser as single ones, so "\\n" is an escape in the table
    // while "\n" ends a line. Only the first TAB separates, the carriage return before a line end
    // is dropped, and the last line needs no line end. The remark and the empty line are not
    // counted, which leaves six entries.
    StringTable table = StringTable::FromText("# remark\n"
                                              "\n"
                                              "50001\tAfghanistan\n"
                                              "7\tAn error occured when opening the test,\\nplease "
                                              "try again.\n"
                                              "8\tC:\\\\Program Files\\tx\r\n"
                                              "9\t  blanks kept  \n"
                                              "10\t\n"
                                              "11\t#not a remark");
    EXPECT_EQ(table.Size(), 6u);
    EXPECT_EQ(table.Text(50001), "Afghanistan");
    EXPECT_EQ(table.Text(7), "An error occured when opening the test,\nplease try again.");
    EXPECT_EQ(table.Text(8), "C:\\Program Files\tx");
    EXPECT_EQ(table.Text(9), "  blanks kept  ");
    EXPECT_EQ(table.Text(10), "");
    EXPECT_EQ(table.Text(11), "#not a remark");
    // An unknown id gives the same empty text as id 10, whose text is empty, so Text alone cannot
    // tell the two apart.
    EXPECT_EQ(table.Text(12), "");
}

struct MalformedCase {
    const char* contents;
    const char* why;
};

class MalformedTableTest : public testing::TestWithParam<MalformedCase> {};

// Each case has a valid first line and its error in the second, which shows that lines are counted
// from 1.
TEST_P(MalformedTableTest, IsRefusedNamingTheLine) {
    try {
        StringTable::FromText(GetParam().contents);
        FAIL() << "accepted";
    } catch (const classlib::Exception& e) {
        EXPECT_NE(e.Message().find("line 2"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(GetParam().why), std::string::npos) << e.Message();
    }
}

// 99999999999 consists of digits but does not fit a 32-bit int, and it is reported like an id that
// is no number.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedTableTest,
    testing::Values(MalformedCase{"1\tok\n2 no tab\n", "no TAB"},
                    MalformedCase{"1\tok\nx1\ttext\n", "not a decimal"},
                    MalformedCase{"1\tok\n\ttext\n", "not a decimal"},
                    MalformedCase{"1\tok\n99999999999\ttext\n", "not a decimal"},
                    MalformedCase{"1\tok\n1\tagain\n", "appears twice"},
                    MalformedCase{"1\tok\n2\tends in \\\n", "backslash at the end"},
                    MalformedCase{"1\tok\n2\tbad \\q escape\n", "unknown escape"}));

TEST(StringTable, TheCompiledTableLoadsAndAMissingIdIsEmpty) {
    ASSERT_NO_THROW(StringTable::Instance());
    EXPECT_EQ(StringTable::Instance().Text(-1), "");
    EXPECT_EQ(classlib::LoadStr(2147483647), "");
}

} // namespace
