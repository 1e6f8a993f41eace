/*
 * Checks how the program's options are read from a list of arguments into two flags and one
 * number. A table runs each argument list through the constructor and compares all three results,
 * and two single tests cover the program name and the shared instance. Options match only when
 * written exactly, in lower case and with their dash, and unknown arguments are passed over.
 */
#include "data/CKyvParameterCtrl.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments; // without the program name
    bool ignore;
    int early;
    bool debug;
};

// GoogleTest uses this operator to show the case by name when a check fails.
std::ostream& operator<<(std::ostream& out, const CommandLineCase& c) {
    return out << c.name;
}

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ParsesOptions) {
    const CommandLineCase& c = GetParam();
    // The parser skips the first argument as the program name, so one is put in front of the
    // options of each case.
    std::vector<std::string> arguments{"Pexil"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

    const CKyvParameterCtrl options(arguments);

    EXPECT_EQ(options.IgnoreFlag, c.ignore);
    EXPECT_EQ(options.EarlyValue, c.early);
    EXPECT_EQ(options.DebugFlag, c.debug);
}

// The number is 10 without -early, the given value when a whole number that fits follows, and 0
// otherwise. In EarlyFollowedByOption the next argument is not swallowed: the number becomes 0 and
// -debug still takes effect.
const CommandLineCase kCases[] = {
    {"NoArguments", {}, false, 10, false},
    {"Debug", {"-debug"}, false, 10, true},
    {"Ignore", {"-ignore"}, true, 10, false},
    {"EarlyWithNumber", {"-early", "5"}, false, 5, false},
    {"EarlyZero", {"-early", "0"}, false, 0, false},
    {"EarlyNegative", {"-early", "-3"}, false, -3, false},
    {"EarlyLastArgument", {"-early"}, false, 0, false},
    {"EarlyFollowedByWord", {"-early", "soon"}, false, 0, false},
    {"EarlyFollowedByNumberAndLetters", {"-early", "5x"}, false, 0, false},
    {"EarlyFollowedByEmptyText", {"-early", ""}, false, 0, false},
    {"EarlyFollowedByFraction", {"-early", "2.5"}, false, 0, false},
    {"EarlyNumberTooLarge", {"-early", "99999999999"}, false, 0, false},
    {"EarlyFollowedByOption", {"-early", "-debug"}, false, 0, true},
    {"EarlyTwiceLaterWins", {"-early", "5", "-early", "7"}, false, 7, false},
    {"LaterEarlyWithoutNumberWins", {"-early", "5", "-early"}, false, 0, false},
    {"AllThree", {"-ignore", "-early", "3", "-debug"}, true, 3, true},
    {"RepeatedFlags", {"-debug", "-debug", "-ignore", "-ignore"}, true, 10, true},
    {"DebugInCapitals", {"-DEBUG"}, false, 10, false},
    {"IgnoreMixedCase", {"-Ignore"}, false, 10, false},
    {"EarlyInCapitals", {"-EARLY", "5"}, false, 10, false},
    {"OptionWithoutDash", {"debug", "ignore"}, false, 10, false},
    {"OptionWithTrailingText", {"-debugx", "-early5"}, false, 10, false},
    {"UnknownArgumentsPassedOver", {"file.s3db", "-x", "-ignore"}, true, 10, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CommandLineCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(CommandLine, ProgramNameIsNotAnOption) {
    // The only argument stands in the program name's place, so it must be ignored although it is
    // spelled like an option.
    const CKyvParameterCtrl options({"-debug"});
    EXPECT_FALSE(options.DebugFlag);
}

TEST(CommandLine, ProcessWideObjectReadsTheApplicationArguments) {
    // The test programs are started without these options.
    const CKyvParameterCtrl& options = CKyvParameterCtrl::Instance();
    // Both calls must return the same object, not two that happen to hold equal values.
    EXPECT_EQ(&options, &CKyvParameterCtrl::Instance());
    EXPECT_FALSE(options.DebugFlag);
    EXPECT_FALSE(options.IgnoreFlag);
    EXPECT_EQ(options.EarlyValue, 10);
}

} // namespace
