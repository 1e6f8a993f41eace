/*
 * Exercises Settings against settings.ini files on disk: what a key gives when it is missing,
 * malformed or out of range, what a save writes, and what happens when the file cannot be read or
 * written. Most tests write the file as plain text in a temporary folder, construct a Settings on
 * it, which loads it at once, and then compare getters, public members or the text after a save.
 * Two parameterised suites run tables, one for single values and one for the database key.
 * Messages to the user end up in a shared scripted responder, so the tests that expect one queue
 * an answer before checking the texts shown.
 */
#include "data/Settings.h"

#include "classlib/DateTime.h"
#include "classlib/Exception.h"
#include "classlib/NumberText.h"
#include "classlib/Paths.h"
#include "common/ScriptedResponder.h"
#include "common/SmallFileSystem.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>

namespace {

// Replaces the file if there is one. Binary mode keeps the bytes as given, so line ends, carriage
// returns and zero bytes reach the disk unchanged. The stream is closed on return, so the text is
// complete before a Settings opens the file.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Gives the contents byte for byte, so two calls can be compared to show that a file was not
// touched. A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// True when the text holds the line exactly.
bool HasLine(const std::string& text, const std::string& line) {
    // Lines are split at LF alone, so a CR before it would stay in the line and spoil the match.
    // Case counts, and so does the rest of the line: "DB1=" is found when that value is empty, but
    // not when a path follows it.
    std::istringstream in(text);
    std::string current;
    while (std::getline(in, current))
        if (current == line)
            return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so no test sees the file of another. File() just
// names a path in the temporary folder; nothing exists there until a test or a save creates it,
// which the tests of a missing file rely on.
class SettingsFile : public testing::Test {
protected:
    std::filesystem::path File() const { return dir_ / "settings.ini"; }

    testing_support::TempDir dir_;
};

TEST_F(SettingsFile, DefaultsWithoutAFileAndNothingWritten) {
    Settings settings(File());

    EXPECT_EQ(settings.GetCalibrationWeight(), 20000);
    EXPECT_EQ(settings.GetCheckWeight(), 500);
    // This default and the database path below depend on folders of the machine, so the expected
    // texts are built from the same classlib calls instead of being written out.
    EXPECT_EQ(settings.GetLogFile(), (classlib::ConfigFolder() / "calibration.log").string());
    EXPECT_FALSE(settings.GetUseWeightCheck());
    EXPECT_FALSE(settings.SaveTestAutomatically);
    EXPECT_FALSE(settings.VududRepeatJump);
    EXPECT_EQ(settings.Countdown, 8);
    EXPECT_FALSE(settings.RememberWeight);
    EXPECT_EQ(settings.GetFRInterval(), 15);
    EXPECT_EQ(settings.StartFlightThreshold, 5);
    EXPECT_EQ(settings.EndFlightThreshold, 50);
    EXPECT_EQ(settings.GetMaxPowerFormula(), 0);
    EXPECT_EQ(settings.GetAveragePowerFormula(), 0);
    EXPECT_TRUE(settings.ExportSubjectName);
    EXPECT_EQ(settings.GetCountry(), "Finland");
    EXPECT_TRUE(settings.GetSIUnits());
    EXPECT_EQ(settings.GetFatigueTime(), 60);
    EXPECT_EQ(settings.GetBackupPath(), "");
    EXPECT_EQ(settings.GetOptionalPath(),
              (classlib::DataFolder() / "KyvDB30" / "kyv.s3db").string());
    EXPECT_EQ(settings.GDAValues, 0);
    EXPECT_EQ(settings.GDAMode, 0);
    EXPECT_EQ(settings.GDASamplingRate, 20);
    EXPECT_EQ(settings.GDASamplingTime, 10000);
    EXPECT_EQ(settings.GDAView, 4);
    // The "x" in each output shows that all five are overwritten with an empty text and not merely
    // left as the caller had them.
    std::string db[5] = {"x", "x", "x", "x", "x"};
    settings.GetSyncDatabases(db[0], db[1], db[2], db[3], db[4]);
    for (const std::string& file : db)
        EXPECT_EQ(file, "");

    EXPECT_EQ(settings.GetCalibratedBy(), "Anonymous");
    EXPECT_EQ(settings.GetPreviousCalibrationTime(), 35065.0);
    EXPECT_EQ(settings.GetPreviousCalibrationWeight(), 20000);
    EXPECT_EQ(settings.GetNumberOfSensors(), 0);
    // All sensor slots can be read although the number of sensors is 0. An unset slope is 0, while
    // an unset interception and zero value are 1.
    for (int i = 0; i < Settings::SensorCount; ++i) {
        EXPECT_EQ(settings.GetX(i), 0);
        EXPECT_EQ(settings.GetY(i), 0);
        EXPECT_EQ(settings.GetSlopeChannel(i), 0.0f);
        EXPECT_EQ(settings.GetInterception(i), 1.0f);
        EXPECT_EQ(settings.GetZeroValue(i), 1.0f);
    }

    // Both outputs start with values that have to go: without a key in the file the call returns
    // false, empties the vector and sets the length to 0, so a caller is not left with an earlier
    // key.
    std::vector<std::uint8_t> key{1, 2, 3};
    int length = -1;
    EXPECT_FALSE(settings.GetDatabaseKey(key, length));
    EXPECT_TRUE(key.empty());
    EXPECT_EQ(length, 0);

    // A missing file counts as a successful load that gives the defaults. Neither the constructor
    // nor Load() may create the file, and the empty folder shows that no other file was left
    // beside it.
    EXPECT_TRUE(settings.Load());
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

// The file checked here lies in the configuration folder and not in the temporary folder of the
// fixture, so the last check also depends on nothing else having saved the process-wide settings
// there.
TEST_F(SettingsFile, ProcessWideObjectLivesInTheConfigurationFolder) {
    EXPECT_EQ(Settings::DefaultFile(), classlib::ConfigFolder() / "settings.ini");
    Settings& settings = Settings::Instance();
    // The addresses are compared because two objects with equal values would pass a comparison by
    // value, yet a change made through one would not be seen through the other.
    EXPECT_EQ(&settings, &Settings::Instance());
    EXPECT_EQ(settings.File(), Settings::DefaultFile());
    // Reading the process-wide settings writes nothing.
    EXPECT_FALSE(std::filesystem::exists(Settings::DefaultFile()));
}

// One value of the file and what a getter gives for it.
struct ValueCase {
    const char* name;
    const char* section;
    const char* key;
    const char* text;
    // Gives the value as text whatever its type, so that integers, booleans, floats and texts fit
    // into one table and one comparison.
    std::function<std::string(const Settings&)> get;
    std::string expected;
};

// GoogleTest prints a parameter with this operator when a check fails; without it the struct would
// be shown as raw bytes. It is found through the namespace of ValueCase, so the two have to stay
// in the same one.
std::ostream& operator<<(std::ostream& out, const ValueCase& c) {
    return out << c.name;
}

std::string Int(int value) {
    return std::to_string(value);
}
std::string Bool(bool value) {
    return value ? "true" : "false";
}

// The lambdas below each read one getter or public member for the table. They capture nothing and
// take the Settings as const, so reading a value cannot change the object.
const auto checkWeight = [](const Settings& s) { return Int(s.GetCheckWeight()); };
const auto countdown = [](const Settings& s) { return Int(s.Countdown); };
const auto previousWeight = [](const Settings& s) { return Int(s.GetPreviousCalibrationWeight()); };
const auto calibrationWeight = [](const Settings& s) { return Int(s.GetCalibrationWeight()); };
const auto frInterval = [](const Settings& s) { return Int(s.GetFRInterval()); };
const auto startFlight = [](const Settings& s) { return Int(s.StartFlightThreshold); };
const auto endFlight = [](const Settings& s) { return Int(s.EndFlightThreshold); };
const auto fatigueTime = [](const Settings& s) { return Int(s.GetFatigueTime()); };
const auto useWeightCheck = [](const Settings& s) { return Bool(s.GetUseWeightCheck()); };
const auto siUnits = [](const Settings& s) { return Bool(s.GetSIUnits()); };
const auto exportName = [](const Settings& s) { return Bool(s.ExportSubjectName); };
const auto optionalPath = [](const Settings& s) { return s.GetOptionalPath(); };
const auto country = [](const Settings& s) { return s.GetCountry(); };
const auto calibratedBy = [](const Settings& s) { return s.GetCalibratedBy(); };
const auto logFile = [](const Settings& s) { return s.GetLogFile(); };
// std::to_string writes six decimals, so a slope of 0.25 is expected as "0.250000" in the table,
// and a difference beyond the sixth decimal would not show.
const auto slope0 = [](const Settings& s) { return std::to_string(s.GetSlopeChannel(0)); };
const auto zero2 = [](const Settings& s) { return std::to_string(s.GetZeroValue(2)); };
const auto previousTime = [](const Settings& s) {
    return std::to_string(s.GetPreviousCalibrationTime());
};
const auto sensors = [](const Settings& s) { return Int(s.GetNumberOfSensors()); };
const auto maxPower = [](const Settings& s) { return Int(s.GetMaxPowerFormula()); };
const auto averagePower = [](const Settings& s) { return Int(s.GetAveragePowerFormula()); };
const auto gdaValues = [](const Settings& s) { return Int(s.GDAValues); };
const auto gdaMode = [](const Settings& s) { return Int(s.GDAMode); };
const auto gdaRate = [](const Settings& s) { return Int(s.GDASamplingRate); };
const auto gdaView = [](const Settings& s) { return Int(s.GDAView); };
// Made with the same std::to_string as slope0, which writes out the integer digits in full at this
// size, so the row for the largest float matches that float and not its neighbour. It has to stand
// before the table, since objects of one file are initialised from top to bottom.
const auto largest = std::to_string(std::numeric_limits<float>::max());

class SettingsValue : public testing::TestWithParam<ValueCase> {
protected:
    testing_support::TempDir dir_;
};

TEST_P(SettingsValue, Reads) {
    const ValueCase& c = GetParam();
    const auto file = dir_ / "settings.ini";
    // The file holds one section with one key, and the other settings take their defaults. For the
    // row CountdownFirst it is the line "[Test]" followed by "Countdown=2", and the getter has to
    // give "2".
    WriteText(file, std::string("[") + c.section + "]\n" + c.key + "=" + c.text + "\n");

    const Settings settings(file);

    EXPECT_EQ(c.get(settings), c.expected);
}

// Where a range has an end, rows stand on both sides of it: an FRInterval of 50 is kept and 51
// gives 15, a View of 9 is kept and 10 gives 4. A value out of range is replaced by the default,
// not moved to the nearest end: a CalibrationWeight of 999 gives 20000, not 1000. Refused rows
// repeat the defaults checked in the first SettingsFile test, so a new default has to be entered
// here as well. 4294967296 is 2 to the power of 32, one more than 32 bits can hold.
const ValueCase kValues[] = {
    // Integers: decimal, or hexadecimal after "$", "0x", "0X"; anything else gives the default.
    {"HexWithZeroX", "Calibration", "Check Weight", "0x1F4", checkWeight, "500"},
    {"HexWithCapitalX", "Calibration", "Check Weight", "0X1f4", checkWeight, "500"},
    {"HexWithDollar", "Calibration", "Check Weight", "$1F4", checkWeight, "500"},
    {"NegativeDecimal", "Previous Calibration", "CalibrationWeight", "-250", previousWeight,
     "-250"},
    {"WordGivesDefault", "Test", "Countdown", "abc", countdown, "8"},
    {"EmptyIntegerGivesDefault", "Test", "Countdown", "", countdown, "8"},
    {"TrailingTextGivesDefault", "Test", "Countdown", "5s", countdown, "8"},
    {"FractionGivesDefault", "Test", "Countdown", "5.5", countdown, "8"},
    {"TooLargeGivesDefault", "Test", "Countdown", "4294967296", countdown, "8"},
    {"FatigueChoice", "General", "Fatigue Time", "3", fatigueTime, "3"},
    // Booleans are integers: anything but 0 is true; no integer gives the default.
    {"BoolOne", "Test", "Use Weight Check", "1", useWeightCheck, "true"},
    {"BoolTwo", "Test", "Use Weight Check", "2", useWeightCheck, "true"},
    {"BoolMinusOne", "Test", "Use Weight Check", "-1", useWeightCheck, "true"},
    {"BoolHexZero", "General", "SI Units", "$0", siUnits, "false"},
    {"BoolZero", "General", "SI Units", "0", siUnits, "false"},
    {"BoolWordGivesDefaultTrue", "General", "SI Units", "false", siUnits, "true"},
    {"BoolWordGivesDefaultFalse", "Test", "Use Weight Check", "true", useWeightCheck, "false"},
    {"BoolEmptyGivesDefault", "Analysis", "Export Subject Name", "", exportName, "true"},
    // Texts: a present but empty value is the empty text, not the default.
    {"EmptyDatabasePath", "Database", "Optional Path", "", optionalPath, ""},
    {"EmptyCountry", "General", "Country", "", country, ""},
    {"EmptyCalibratedBy", "Previous Calibration", "Calibrated By", "", calibratedBy, ""},
    {"EmptyLogFile", "Calibration", "LogFile", "", logFile, ""},
    {"TextWithBlanks", "General", "Country", "United Kingdom", country, "United Kingdom"},
    {"TextInUtf8", "Previous Calibration", "Calibrated By", "Jääskeläinen", calibratedBy,
     "Jääskeläinen"},
    // Floats with "." or ","; anything else gives the default.
    {"FloatWithPoint", "Previous Calibration", "SlopeChannel0", "0.25", slope0, "0.250000"},
    {"FloatWithComma", "Previous Calibration", "SlopeChannel0", "0,25", slope0, "0.250000"},
    {"FloatWithExponent", "Previous Calibration", "SlopeChannel0", "2.5E-1", slope0, "0.250000"},
    {"FloatWordGivesDefault", "Previous Calibration", "ZeroValue2", "n/a", zero2, "1.000000"},
    {"FloatEmptyGivesDefault", "Previous Calibration", "ZeroValue2", "", zero2, "1.000000"},
    {"TimeWithComma", "Previous Calibration", "Time", "36526,75", previousTime, "36526.750000"},
    {"TimeWordGivesDefault", "Previous Calibration", "Time", "1.1.2000", previousTime,
     "35065.000000"},
    // A per-sensor float beyond every 32-bit float gives the default; the 15-digit text of the
    // largest float, a little beyond it, is that float.
    {"FloatBeyondSinglePrecision", "Previous Calibration", "SlopeChannel0", "1E39", slope0,
     "0.000000"},
    {"LargestFloatText", "Previous Calibration", "SlopeChannel0", "3.40282346638529E38", slope0,
     largest},
    // A CR at the end of a line belongs to no value.
    {"TextEndingInCarriageReturns", "Previous Calibration", "Calibrated By", "Lab\r\r",
     calibratedBy, "Lab"},
    // Values that pick a table entry or count sensors: out of range, the default.
    {"SensorsFour", "Previous Calibration", "Number Of Sensors", "4", sensors, "4"},
    {"SensorsThree", "Previous Calibration", "Number Of Sensors", "3", sensors, "3"},
    {"SensorsMinusSeven", "Previous Calibration", "Number Of Sensors", "-7", sensors, "0"},
    {"SensorsFive", "Previous Calibration", "Number Of Sensors", "5", sensors, "0"},
    {"Sensors127", "Previous Calibration", "Number Of Sensors", "127", sensors, "0"},
    {"MaxPowerLast", "Analysis", "Max Power Formula", "3", maxPower, "3"},
    {"MaxPowerFour", "Analysis", "Max Power Formula", "4", maxPower, "0"},
    {"MaxPowerMinusOne", "Analysis", "Max Power Formula", "-1", maxPower, "0"},
    {"AveragePowerLast", "Analysis", "Average Power Formula", "3", averagePower, "3"},
    {"AveragePowerFour", "Analysis", "Average Power Formula", "4", averagePower, "0"},
    {"FatigueFirstChoice", "General", "Fatigue Time", "0", fatigueTime, "0"},
    {"FatigueMinusOne", "General", "Fatigue Time", "-1", fatigueTime, "60"},
    {"FatigueFour", "General", "Fatigue Time", "4", fatigueTime, "60"},
    {"GdaValuesLast", "GDA", "Values", "2", gdaValues, "2"},
    {"GdaValuesThree", "GDA", "Values", "3", gdaValues, "0"},
    {"GdaValuesMinusOne", "GDA", "Values", "-1", gdaValues, "0"},
    {"GdaModeLast", "GDA", "Mode", "1", gdaMode, "1"},
    {"GdaModeTwo", "GDA", "Mode", "2", gdaMode, "0"},
    {"GdaRateFirst", "GDA", "SamplingRate", "0", gdaRate, "0"},
    {"GdaRateMinusOne", "GDA", "SamplingRate", "-1", gdaRate, "20"},
    {"GdaRate21", "GDA", "SamplingRate", "21", gdaRate, "20"},
    {"GdaViewFirst", "GDA", "View", "4", gdaView, "4"},
    {"GdaViewLast", "GDA", "View", "9", gdaView, "9"},
    {"GdaViewThree", "GDA", "View", "3", gdaView, "4"},
    {"GdaViewTen", "GDA", "View", "10", gdaView, "4"},
    // Numbers the settings dialog bounds: outside its fields' ranges, the default.
    {"RecruitmentIntervalFirst", "Analysis", "FRInterval", "1", frInterval, "1"},
    {"RecruitmentIntervalLast", "Analysis", "FRInterval", "50", frInterval, "50"},
    {"RecruitmentIntervalNegative", "Analysis", "FRInterval", "-15", frInterval, "15"},
    {"RecruitmentIntervalZero", "Analysis", "FRInterval", "0", frInterval, "15"},
    {"RecruitmentInterval51", "Analysis", "FRInterval", "51", frInterval, "15"},
    {"StartFlightLast", "Analysis", "Start Flight Threshold", "1000", startFlight, "1000"},
    {"StartFlightNegative", "Analysis", "Start Flight Threshold", "-5", startFlight, "5"},
    {"EndFlightZero", "Analysis", "End Flight Threshold", "0", endFlight, "0"},
    {"EndFlight1001", "Analysis", "End Flight Threshold", "1001", endFlight, "50"},
    {"CalibrationWeightFirst", "Calibration", "CalibrationWeight", "1000", calibrationWeight,
     "1000"},
    {"CalibrationWeight999", "Calibration", "CalibrationWeight", "999", calibrationWeight, "20000"},
    {"CalibrationWeightAbove", "Calibration", "CalibrationWeight", "300001", calibrationWeight,
     "20000"},
    {"CheckWeightNegative", "Calibration", "Check Weight", "-250", checkWeight, "500"},
    {"CheckWeightAbove", "Calibration", "Check Weight", "10001", checkWeight, "500"},
    {"CountdownFirst", "Test", "Countdown", "2", countdown, "2"},
    {"CountdownOne", "Test", "Countdown", "1", countdown, "8"},
    {"CountdownAbove", "Test", "Countdown", "10001", countdown, "8"},
};

// Each row becomes a test of its own, such as Table/SettingsValue.Reads/BoolTwo, which can be run
// alone by its name. GoogleTest accepts only letters, digits and underscores in these names and no
// name twice, so a new row needs a name that keeps to this.
INSTANTIATE_TEST_SUITE_P(Table, SettingsValue, testing::ValuesIn(kValues),
                         [](const testing::TestParamInfo<ValueCase>& tested) {
                             return std::string(tested.param.name);
                         });

// The value in the file has 3000 characters and the getter gives 2047 of them, so a text that is
// too long is shortened and neither refused nor replaced by the default.
TEST_F(SettingsFile, LongTextIsCutAt2047Characters) {
    WriteText(File(), "[BackupPath]\nPath=" + std::string(3000, 'p') + "\n");
    const Settings settings(File());
    EXPECT_EQ(settings.GetBackupPath(), std::string(2047, 'p'));
}

TEST_F(SettingsFile, SectionsAndKeysIgnoreCase) {
    // Sections and keys are spelled differently from what the program writes into a new file, such
    // as "check weight" for "Check Weight" and "x3" for "X3", so a lookup that minds case would
    // give the defaults here.
    WriteText(File(), "[calibration]\ncheck weight=700\nCALIBRATIONWEIGHT=15000\n"
                      "[GENERAL]\nsi units=0\nCountry=Sweden\n[previous CALIBRATION]\nx3=-40\n");

    Settings settings(File());
    EXPECT_EQ(settings.GetCheckWeight(), 700);
    EXPECT_EQ(settings.GetCalibrationWeight(), 15000);
    EXPECT_FALSE(settings.GetSIUnits());
    EXPECT_EQ(settings.GetCountry(), "Sweden");
    EXPECT_EQ(settings.GetX(3), -40);

    // Saving updates the entries in place instead of adding a second spelling.
    settings.SetCheckWeight(900);
    ASSERT_TRUE(settings.Save());
    const std::string text = ReadText(File());
    EXPECT_TRUE(HasLine(text, "check weight=900"));
    EXPECT_FALSE(HasLine(text, "Check Weight=900"));
    EXPECT_TRUE(HasLine(text, "[calibration]"));
    EXPECT_FALSE(HasLine(text, "[Calibration]"));
    // Entries that were not changed keep the spelling of the file too; the save does not rewrite
    // them under the program's own names.
    EXPECT_TRUE(HasLine(text, "si units=0"));
    EXPECT_TRUE(HasLine(text, "x3=-40"));
    // A new object starts from the file, so this checks what reached the disk and not what the
    // first object still holds. A leftover second spelling with the old 700 could surface here.
    EXPECT_EQ(Settings(File()).GetCheckWeight(), 900);
}

// A save merges into the file that is there. The comment, the foreign section, the unknown key
// next to a known one and the cipher key have to come through unchanged while Countdown goes from
// 5 to 6. The cipher key matters most: the program never writes it by itself, so a file built from
// the members alone would lose it for good.
TEST_F(SettingsFile, SaveKeepsUnknownEntries) {
    WriteText(File(), "; written by hand\n[Other Program]\nColour=blue\n[Test]\nCountdown=5\n"
                      "Unknown Key=7\n[Database]\nCipher Key=00112233445566778899AABBCCDDEEFF\n");

    Settings settings(File());
    settings.Countdown = 6;
    ASSERT_TRUE(settings.Save());

    const std::string text = ReadText(File());
    EXPECT_TRUE(HasLine(text, "; written by hand"));
    EXPECT_TRUE(HasLine(text, "[Other Program]"));
    EXPECT_TRUE(HasLine(text, "Colour=blue"));
    EXPECT_TRUE(HasLine(text, "Unknown Key=7"));
    EXPECT_TRUE(HasLine(text, "Countdown=6"));
    EXPECT_TRUE(HasLine(text, "Cipher Key=00112233445566778899AABBCCDDEEFF"));
}

// With no file to merge into, the save writes the defaults out, so each setting can be found and
// edited in the file. Booleans appear as 0 or 1, and whole floats without decimals, as in
// "Interception1=1".
TEST_F(SettingsFile, FirstSaveWritesEveryKey) {
    Settings settings(File());
    ASSERT_TRUE(settings.Save());

    const std::string text = ReadText(File());
    // Numbered keys are represented by samples: X0 and Y3 for the positions, DB1 and DB5 for the
    // ends of the five databases.
    const char* lines[] = {
        "[Previous Calibration]",
        "Calibrated By=Anonymous",
        "Time=35065",
        "CalibrationWeight=20000",
        "Number Of Sensors=0",
        "X0=0",
        "Y3=0",
        "SlopeChannel2=0",
        "Interception1=1",
        "ZeroValue3=1",
        "[Calibration]",
        "Check Weight=500",
        "[Test]",
        "Use Weight Check=0",
        "Save Test Automatically=0",
        "Vudud Repeat Jump=0",
        "Countdown=8",
        "Remember Weight=0",
        "[Analysis]",
        "FRInterval=15",
        "Start Flight Threshold=5",
        "End Flight Threshold=50",
        "Max Power Formula=0",
        "Average Power Formula=0",
        "Export Subject Name=1",
        "[BackupPath]",
        "Path=",
        "[Database]",
        "[General]",
        "Country=Finland",
        "SI Units=1",
        "Fatigue Time=60",
        "[GDA]",
        "Values=0",
        "Mode=0",
        "SamplingRate=20",
        "SamplingTime=10000",
        "View=4",
        "[Sync]",
        "DB1=",
        "DB5=",
    };
    // The line is added to the failure text, since HasLine by itself reports no more than false.
    for (const char* line : lines)
        EXPECT_TRUE(HasLine(text, line)) << line;
    // These two values contain folders of the machine, so the expected lines are put together from
    // the getters.
    EXPECT_TRUE(HasLine(text, "LogFile=" + settings.GetLogFile()));
    EXPECT_TRUE(HasLine(text, "Optional Path=" + settings.GetOptionalPath()));
    // The database key is never written by the program.
    EXPECT_EQ(text.find("Cipher Key"), std::string::npos);
    // The section of the kept calibration comes first, as its keys are written first.
    EXPECT_EQ(text.rfind("[Previous Calibration]\n", 0), 0u);
}

TEST_F(SettingsFile, FloatReadIntoSinglePrecisionAndWrittenBack) {
    WriteText(File(), "[Previous Calibration]\nSlopeChannel0=0.1\nInterception1=2,5\n"
                      "Time=36526.75\n");

    Settings settings(File());
    EXPECT_EQ(settings.GetSlopeChannel(0), 0.1f);
    EXPECT_EQ(settings.GetInterception(1), 2.5f);
    ASSERT_TRUE(settings.Save());

    const std::string text = ReadText(File());
    EXPECT_TRUE(HasLine(text, "SlopeChannel0=0.100000001490116"));
    EXPECT_TRUE(HasLine(text, "Interception1=2.5"));
    EXPECT_TRUE(HasLine(text, "Time=36526.75"));
}

// A comma as the decimal separator of the number texts while it lives.
struct CommaLocale {
    CommaLocale() { classlib::SetDecimalSeparator(","); }
    // Putting the separator back in the destructor covers a test that ends early at a failed
    // ASSERT as well. The separator is shared by the whole process, so a comma left behind would
    // change the number texts of later tests.
    ~CommaLocale() { classlib::SetDecimalSeparator(std::nullopt); }
};

TEST_F(SettingsFile, FloatsAreWrittenWithAPointWhateverTheLocale) {
    const CommaLocale comma;
    Settings settings(File());
    const float slopes[4] = {0.5f, 1.25f, 0.1f, 3.0f};
    const float intercepts[4] = {1, 1, 1, 1};
    const float zeros[4] = {100.5f, 200, 300, 400};
    const int x[4] = {0, 1, 2, 3};
    const int y[4] = {4, 5, 6, 7};
    // The call saves by itself, so the file can be read right after it without a Save(). The
    // slopes 0.5 and 1.25 would be written with a comma if the save used the separator set above.
    settings.SetPreviousCalibration(slopes, intercepts, zeros, "Tester", 20000, 4, 40000.5, x, y);

    const std::string text = ReadText(File());
    EXPECT_TRUE(HasLine(text, "SlopeChannel0=0.5"));
    EXPECT_TRUE(HasLine(text, "ZeroValue0=100.5"));
    EXPECT_TRUE(HasLine(text, "Time=40000.5"));

    // The kept calibration survives the trip through the file.
    const Settings again(File());
    EXPECT_EQ(again.GetSlopeChannel(1), 1.25f);
    EXPECT_EQ(again.GetZeroValue(0), 100.5f);
    EXPECT_EQ(again.GetPreviousCalibrationTime(), 40000.5);
}

// Every value set here lies in its accepted range and, apart from the empty second database,
// differs from its default. That has to stay so when a setting is added: a value equal to the
// default would pass even if it were never saved, and one out of range would come back as the
// default.
TEST_F(SettingsFile, EverySettingSurvivesSaveAndLoad) {
    Settings settings(File());
    settings.SetCalibrationWeight(15000);
    settings.SetCheckWeight(750);
    settings.SetLogFile("/var/log/pexil calibration.log");
    settings.SetUseWeightCheck(true);
    settings.SetFRInterval(25);
    settings.SetMaxPowerFormula(3);
    settings.SetAveragePowerFormula(2);
    settings.SetCountry("Sweden");
    settings.SetSIUnits(false);
    settings.SetFatigueTime(1);
    settings.SetBackupPath("/backups");
    settings.SetOptionalPath("/data/other.s3db");
    // The gap in second place shows that an empty path keeps its position and that the paths after
    // it do not move up.
    settings.SetSyncDatabases("/a.s3db", "", "/c.s3db", "/d.s3db", "/e.s3db");
    settings.SaveTestAutomatically = true;
    settings.VududRepeatJump = true;
    settings.Countdown = 3;
    settings.RememberWeight = true;
    settings.StartFlightThreshold = 7;
    settings.EndFlightThreshold = 60;
    settings.ExportSubjectName = false;
    settings.GDAValues = 2;
    settings.GDAMode = 1;
    settings.GDASamplingRate = 12;
    settings.GDASamplingTime = 30000;
    settings.GDAView = 9;
    ASSERT_TRUE(settings.Save());

    // Loaded into a second object, so no value can pass just because the first one still holds it.
    const Settings loaded(File());
    EXPECT_EQ(loaded.GetCalibrationWeight(), 15000);
    EXPECT_EQ(loaded.GetCheckWeight(), 750);
    EXPECT_EQ(loaded.GetLogFile(), "/var/log/pexil calibration.log");
    EXPECT_TRUE(loaded.GetUseWeightCheck());
    EXPECT_EQ(loaded.GetFRInterval(), 25);
    EXPECT_EQ(loaded.GetMaxPowerFormula(), 3);
    EXPECT_EQ(loaded.GetAveragePowerFormula(), 2);
    EXPECT_EQ(loaded.GetCountry(), "Sweden");
    EXPECT_FALSE(loaded.GetSIUnits());
    EXPECT_EQ(loaded.GetFatigueTime(), 1);
    EXPECT_EQ(loaded.GetBackupPath(), "/backups");
    EXPECT_EQ(loaded.GetOptionalPath(), "/data/other.s3db");
    std::string db[5];
    loaded.GetSyncDatabases(db[0], db[1], db[2], db[3], db[4]);
    EXPECT_EQ(db[0], "/a.s3db");
    EXPECT_EQ(db[1], "");
    EXPECT_EQ(db[2], "/c.s3db");
    EXPECT_EQ(db[3], "/d.s3db");
    EXPECT_EQ(db[4], "/e.s3db");
    EXPECT_TRUE(loaded.SaveTestAutomatically);
    EXPECT_TRUE(loaded.VududRepeatJump);
    EXPECT_EQ(loaded.Countdown, 3);
    EXPECT_TRUE(loaded.RememberWeight);
    EXPECT_EQ(loaded.StartFlightThreshold, 7);
    EXPECT_EQ(loaded.EndFlightThreshold, 60);
    EXPECT_FALSE(loaded.ExportSubjectName);
    EXPECT_EQ(loaded.GDAValues, 2);
    EXPECT_EQ(loaded.GDAMode, 1);
    EXPECT_EQ(loaded.GDASamplingRate, 12);
    EXPECT_EQ(loaded.GDASamplingTime, 30000);
    EXPECT_EQ(loaded.GDAView, 9);
}

// Setters change the object and not the file, so Load() brings 18000 back in place of 25000.
// Country has no line in the file at all and still returns to "Finland": a missing key resets the
// setting to its default instead of leaving "Norway" in place.
TEST_F(SettingsFile, LoadDropsChangesNotSaved) {
    WriteText(File(), "[Calibration]\nCalibrationWeight=18000\n");
    Settings settings(File());
    settings.SetCalibrationWeight(25000);
    settings.SetCountry("Norway");

    EXPECT_TRUE(settings.Load());

    EXPECT_EQ(settings.GetCalibrationWeight(), 18000);
    EXPECT_EQ(settings.GetCountry(), "Finland");
}

TEST_F(SettingsFile, PreviousCalibrationKeepsFourSensorsAndIsSavedAtOnce) {
    Settings settings(File());
    // The number of sensors passed below is 3, yet the arrays have four entries and the fourth
    // one, with slope 0 and zero value 2040, is kept and read back like the others.
    const float slopes[4] = {0.011f, 0.012f, 0.013f, 0.0f};
    const float intercepts[4] = {-1.5f, -2.5f, -3.5f, 7.0f};
    const float zeros[4] = {2010, 2020, 2030, 2040};
    const int x[4] = {-200, 200, 0, 99};
    const int y[4] = {-150, -150, 300, 98};
    settings.SetPreviousCalibration(slopes, intercepts, zeros, "Lab", 10000, 3, 38000.25, x, y);

    EXPECT_EQ(settings.GetNumberOfSensors(), 3);
    // There is no Save() before this line, so the values can come only from the file that
    // SetPreviousCalibration wrote.
    const Settings loaded(File());
    EXPECT_EQ(loaded.GetCalibratedBy(), "Lab");
    EXPECT_EQ(loaded.GetPreviousCalibrationWeight(), 10000);
    EXPECT_EQ(loaded.GetNumberOfSensors(), 3);
    EXPECT_EQ(loaded.GetPreviousCalibrationTime(), 38000.25);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.GetSlopeChannel(i), slopes[i]) << i;
        EXPECT_EQ(loaded.GetInterception(i), intercepts[i]) << i;
        EXPECT_EQ(loaded.GetZeroValue(i), zeros[i]) << i;
        EXPECT_EQ(loaded.GetX(i), x[i]) << i;
        EXPECT_EQ(loaded.GetY(i), y[i]) << i;
    }
    // The calibration weight of the platform is a setting of its own.
    EXPECT_EQ(loaded.GetCalibrationWeight(), 20000);
}

TEST_F(SettingsFile, SensorIndexOutsideZeroToThreeThrows) {
    const Settings settings(File());
    // -1 and 4 are the nearest indexes on either side of the accepted range 0 to 3. The limit is
    // the number of slots and not the number of sensors, which is 0 here while the slots can still
    // be read.
    for (int sensor : {-1, 4, 100}) {
        EXPECT_THROW(settings.GetX(sensor), classlib::Exception) << sensor;
        EXPECT_THROW(settings.GetY(sensor), classlib::Exception) << sensor;
        EXPECT_THROW(settings.GetSlopeChannel(sensor), classlib::Exception) << sensor;
        EXPECT_THROW(settings.GetInterception(sensor), classlib::Exception) << sensor;
        EXPECT_THROW(settings.GetZeroValue(sensor), classlib::Exception) << sensor;
    }
}

// A file that cannot be read (a folder in its place, bytes that are no text): nothing is read,
// no save replaces it, and the user is told once, with the path and the reason.
TEST_F(SettingsFile, UnreadableFileFailsChangesNothingAndIsToldOnce) {
    using testing_support::Responder;
    // The length is given because the text contains zero bytes, and without it the string would
    // end at the first one. It counts 5 bytes before the bracket, 10 for "[Database]" and 2 after
    // it, and has to be changed together with the text. The section header in the middle must not
    // be enough for the file to be taken as settings.
    const std::string garbage("\x7f\x45\0\x01\x93[Database]\0\xff", 17);
    const struct {
        const char* what;
        // Puts the unreadable thing in the place of the file. It refers to the fixture and to
        // garbage by reference, so it can be called only while this test runs.
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"folder", [&] { std::filesystem::create_directory(File()); }, ""},
        {"not text", [&] { WriteText(File(), garbage); }, "The file is not a text file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder made by the first case would otherwise still be there and keep the second
        // case from creating a file of the same name.
        std::filesystem::remove_all(File());
        c.make();
        // Clears what the previous case has shown; its message would otherwise be counted again
        // below, and the second case would find two.
        Responder().Reset();
        // One answer is enough for the constructor, the Load() and both Save() calls, since
        // together they may show only one message.
        Responder().Answer(classlib::MessageButton::Ok);
        Settings settings(File());
        EXPECT_FALSE(settings.Load());
        // Nothing was read: the members are still zero, not the defaults.
        EXPECT_EQ(settings.GetCalibrationWeight(), 0);
        EXPECT_EQ(settings.Countdown, 0);
        EXPECT_EQ(settings.GetCountry(), "");
        // At this point the members hold zeros and empty texts. A save that went ahead would put
        // them over a file whose contents were never read, so both attempts have to fail.
        EXPECT_FALSE(settings.Save());
        EXPECT_FALSE(settings.Save());
        // ASSERT and not EXPECT, because the next line takes the first text and must not be
        // reached when the list is empty.
        ASSERT_EQ(Responder().ShownTexts().size(), 1u);
        const std::string told = Responder().ShownTexts()[0];
        EXPECT_NE(told.find("could not be read"), std::string::npos) << told;
        EXPECT_NE(told.find(File().string()), std::string::npos) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        // The refused saves must leave what they found: the folder is still a folder, and the file
        // has the same 17 bytes.
        if (std::string(c.what) == "folder")
            EXPECT_TRUE(std::filesystem::is_directory(File()));
        else
            EXPECT_EQ(ReadText(File()), garbage);
    }
    // The responder lives longer than this test, so the message of the last case is cleared as
    // well.
    Responder().Reset();
}

TEST_F(SettingsFile, SaveIntoAnUnwritablePlaceFailsAndSaysSo) {
    using testing_support::Responder;
    // A plain file where a folder is needed makes every path below it unusable. Unlike a folder
    // without write permission, this also holds when the tests run as root.
    WriteText(dir_ / "plain", "not a folder");
    Settings settings(dir_ / "plain" / "settings.ini");
    // Queued after the construction, which shows nothing: the only message in the list is the one
    // of the save. A path that leads nowhere is thus treated like a missing file and not like an
    // unreadable one.
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(ReadText(dir_ / "plain"), "not a folder");
    ASSERT_EQ(Responder().ShownTexts().size(), 1u);
    EXPECT_NE(Responder().ShownTexts()[0].find("could not be saved"), std::string::npos);
}

// settings.ini on a full disk: the save fails, the file keeps the database path, the key and the
// kept calibration, and the user is told why.
TEST_F(SettingsFile, ASaveOnAFullDiskKeepsTheOldFileAndTellsTheUser) {
    using testing_support::Responder;
    testing_support::SmallFileSystem fs;
    // Stands before the first path on the small file system, so nothing is written when there is
    // none to use and the test is skipped instead of failing.
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(fs);
    const std::filesystem::path file = fs / "settings.ini";
    const std::string old = "[Database]\nOptional Path=/home/a/kyv.s3db\n"
                            "Cipher Key=00112233445566778899aabbccddeeff\n"
                            "[Previous Calibration]\nSlopeChannel0=0.5\n";
    WriteText(file, old);
    Settings settings(file);
    settings.SetCountry("Sweden");
    // The old file has to be written and loaded while there is still room; the disk is filled
    // afterwards, so that the save is the first step to run out of space. If filling failed, the
    // save could succeed and the checks below would mean nothing.
    ASSERT_TRUE(fs.Fill());
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(settings.Save());
    // The whole text is compared, not just the three entries. A save that emptied the file before
    // writing the new contents would fail here, as the old text would be gone by the time the disk
    // turned out to be full.
    EXPECT_EQ(ReadText(file), old);
    ASSERT_EQ(Responder().ShownTexts().size(), 1u);
    const std::string told = Responder().ShownTexts()[0];
    EXPECT_NE(told.find(file.string()), std::string::npos) << told;
    // This is the system's own text for the error ENOSPC, so the message has to pass on the cause
    // and not merely say that the save failed.
    EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
}

// The value counts days, with the time of day as the fraction. 0.75 has no whole day and gives the
// time alone, 18 hours into the day; 35065 has no fraction and gives the date alone; 35065.5 gives
// both, with a blank between them.
TEST_F(SettingsFile, PreviousCalibrationTimeText) {
    WriteText(File(), "[Previous Calibration]\nTime=0.75\n");
    Settings settings(File());
    EXPECT_EQ(settings.GetPreviousCalibrationTimeText(), classlib::TimeToString(0.75));

    WriteText(File(), "[Previous Calibration]\nTime=35065\n");
    // Reads the rewritten file into the same object, so the text has to follow the new value and
    // not the one from the construction.
    settings.Load();
    EXPECT_EQ(settings.GetPreviousCalibrationTimeText(), classlib::DateToString(35065));

    WriteText(File(), "[Previous Calibration]\nTime=35065.5\n");
    settings.Load();
    EXPECT_EQ(settings.GetPreviousCalibrationTimeText(),
              classlib::DateToString(35065) + " " + classlib::TimeToString(0.5));
}

struct KeyCase {
    const char* name;
    const char* text;
    bool valid;
    // The key expected from the text, empty when the text is refused. Its size is also the
    // expected length, so a row cannot contradict itself.
    std::vector<std::uint8_t> bytes;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

class DatabaseKey : public testing::TestWithParam<KeyCase> {
protected:
    testing_support::TempDir dir_;
};

TEST_P(DatabaseKey, ComesFromTheSetting) {
    const KeyCase& c = GetParam();
    WriteText(dir_ / "settings.ini", std::string("[Database]\nCipher Key=") + c.text + "\n");
    const Settings settings(dir_ / "settings.ini");

    // The 9 and the -1 stand for what a caller might still hold from before. A refused text has to
    // clear both, so that a wrong key setting never passes for the previous key.
    std::vector<std::uint8_t> key{9};
    int length = -1;
    EXPECT_EQ(settings.GetDatabaseKey(key, length), c.valid);
    EXPECT_EQ(key, c.bytes);
    EXPECT_EQ(length, static_cast<int>(c.bytes.size()));
}

// A key is 32 hexadecimal digits in either case, two for each of the 16 bytes, so "0f1e" starts
// with 0x0F and 0x1E. The rows for a wrong length have 31, 33 and 34 digits. NotHexadecimal,
// WithPrefix and InnerBlank have exactly 32 characters, so it is a character and not the length
// that has them refused: a "0x" prefix is no part of a key, and blanks are not skipped.
const KeyCase kKeys[] = {
    {"Empty", "", false, {}},
    {"UpperCase",
     "00112233445566778899AABBCCDDEEFF",
     true,
     {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
      0xFF}},
    {"LowerCase",
     "0f1e2d3c4b5a69788796a5b4c3d2e1f0",
     true,
     {0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78, 0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1,
      0xF0}},
    {"TooShort", "00112233445566778899AABBCCDDEEF", false, {}},
    {"TooLong", "00112233445566778899AABBCCDDEEFF0", false, {}},
    {"SeventeenBytes", "00112233445566778899AABBCCDDEEFF00", false, {}},
    {"NotHexadecimal", "00112233445566778899AABBCCDDEEFG", false, {}},
    {"WithPrefix", "0x112233445566778899AABBCCDDEEFF", false, {}},
    {"InnerBlank", "00112233445566778899AABB CDDEEFF", false, {}},
};

// Names the tests after their rows, under the same rules as for the value table, so a failing key
// shows up by name and not by number.
INSTANTIATE_TEST_SUITE_P(Table, DatabaseKey, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& tested) {
                             return std::string(tested.param.name);
                         });

// A kept calibration of four sensors with the given slopes and time; false when refused.
bool KeepCalibration(Settings& settings, const float (&slopes)[4], const std::string& by,
                     classlib::DateTime time = 40000.5) {
    // The values fixed here are all finite. When a calibration is refused, the reason therefore
    // lies in the slopes or the time that the test passed in.
    const float intercepts[4] = {1, 2, 3, 4};
    const float zeros[4] = {10, 20, 30, 40};
    const int x[4] = {0, 1, 2, 3};
    const int y[4] = {4, 5, 6, 7};
    return settings.SetPreviousCalibration(slopes, intercepts, zeros, by, 20000, 4, time, x, y);
}

// Written as it is, this text would end its own line after the "x" and go on with a section and a
// well-formed key of 32 digits, which the next load would accept as the database key.
constexpr char kInjectedKey[] = "x\n[Database]\nCipher Key=00112233445566778899AABBCCDDEEFF";

TEST_F(SettingsFile, ALineBreakInATextSetsNoOtherKey) {
    Settings settings(File());
    settings.SetCountry(kInjectedKey);
    settings.SetLogFile(kInjectedKey);
    settings.SetBackupPath(kInjectedKey);
    settings.SetOptionalPath(kInjectedKey);
    // The first and the last database carry the text, the ones between them stay empty.
    settings.SetSyncDatabases(kInjectedKey, "", "", "", kInjectedKey);
    const float slopes[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_TRUE(KeepCalibration(settings, slopes, kInjectedKey));

    const Settings loaded(File());
    std::vector<std::uint8_t> key;
    int length = -1;
    // A single setting that let the line break through would put a valid key into the file, and
    // this call would return true.
    EXPECT_FALSE(loaded.GetDatabaseKey(key, length));
    EXPECT_EQ(length, 0);
    // Each of the two line breaks has become one blank, and the rest of the text is kept, so the
    // setting still shows what was entered.
    const std::string oneLine = "x [Database] Cipher Key=00112233445566778899AABBCCDDEEFF";
    EXPECT_EQ(loaded.GetCalibratedBy(), oneLine);
    EXPECT_EQ(loaded.GetCountry(), oneLine);
    EXPECT_EQ(loaded.GetOptionalPath(), oneLine);
    std::string db[5];
    loaded.GetSyncDatabases(db[0], db[1], db[2], db[3], db[4]);
    EXPECT_EQ(db[4], oneLine);
    // The words "Cipher Key" are in the file, but inside other values. The search therefore
    // includes the line break before them, which would be there only if they had started a line.
    EXPECT_EQ(ReadText(File()).find("\nCipher Key"), std::string::npos);
}

TEST_F(SettingsFile, ACalibrationThatIsNotFiniteIsRefusedAndTheKeptOneStays) {
    Settings settings(File());
    const float kept[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_TRUE(KeepCalibration(settings, kept, "Lab"));
    // Taken after the first calibration has been saved, as this is the state that the refused ones
    // must leave behind.
    const std::string before = ReadText(File());

    constexpr float inf = std::numeric_limits<float>::infinity();
    // One bad value among four good ones has to be enough to refuse the whole calibration,
    // wherever it stands: here it is the second slope, in the next array the first. The third
    // attempt has good slopes and a time that is infinite.
    const float infinite[4] = {0.25f, -inf, 0.75f, 1.0f};
    const float notANumber[4] = {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.75f, 1.0f};
    EXPECT_FALSE(KeepCalibration(settings, infinite, "Other"));
    EXPECT_FALSE(KeepCalibration(settings, notANumber, "Other"));
    EXPECT_FALSE(KeepCalibration(settings, kept, "Other", std::numeric_limits<double>::infinity()));

    // The check has to come before the first change, as a calibration applied in part would mix
    // old and new values. The name "Other", valid in itself, would reveal that in the file or in
    // the object.
    EXPECT_EQ(ReadText(File()), before);
    EXPECT_EQ(settings.GetCalibratedBy(), "Lab");
    EXPECT_EQ(settings.GetSlopeChannel(1), 0.5f);
    EXPECT_EQ(settings.GetPreviousCalibrationTime(), 40000.5);
}

TEST_F(SettingsFile, EveryFiniteFloatOfTheCalibrationReadsBackExactly) {
    using limits = std::numeric_limits<float>;
    // The largest float, its negative, the smallest one above zero and a value without an exact
    // binary form. Nine significant digits are enough to tell any two floats apart, so the 15
    // digits that a save writes bring each of them back exactly. The text of the largest lies
    // slightly above it, which the load has to accept.
    const float slopes[4] = {limits::max(), -limits::max(), limits::denorm_min(), 0.1f};
    Settings settings(File());
    ASSERT_TRUE(KeepCalibration(settings, slopes, "Lab", 45123.123456789));
    const Settings loaded(File());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(loaded.GetSlopeChannel(i), slopes[i]) << i;
    // The time is a double, which can need 17 digits to come back exactly, so it is compared with
    // a tolerance. 1e-9 of a day is less than a tenth of a millisecond.
    EXPECT_NEAR(loaded.GetPreviousCalibrationTime(), 45123.123456789, 1e-9);
}

} // namespace

namespace {

// The settings file may hold the database key: the first save makes it its owner's alone.
TEST_F(SettingsFile, TheFirstSaveMakesAFileOnlyItsOwnerCanRead) {
    // Under the mask 022 a file created in the usual way would be readable for group and others.
    // Finding read and write for the owner alone therefore shows that the save sets the rights
    // itself; a stricter mask on the machine could give the same result by chance.
    const mode_t oldMask = ::umask(022);
    Settings settings(File());
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(std::filesystem::status(File()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ::umask(oldMask);
}

} // namespace
