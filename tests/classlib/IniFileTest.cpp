/*
 * Checks the reading, changing and saving of INI files against real files in a temporary folder. A
 * test typically writes raw bytes, changes entries through an IniFile, saves, and compares the
 * file's exact text or reads it with a second IniFile. Entries can be read straight after
 * construction, and changes stay in memory until Save. The later tests make Save fail through
 * blocked paths, a file size limit and a full disk, and expect the old file whole with no
 * temporary file beside it.
 */
#include "classlib/IniFile.h"
#include "classlib/NumberText.h"
#include "common/SmallFileSystem.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

using classlib::IniFile;

namespace {

// Each test gets its own fixture object and with it a new folder, so tests can count the entries
// in the folder exactly. The settings file does not exist until Write or Save creates it.
class IniFileTest : public testing::Test {
protected:
    // Binary mode keeps CR, LF and odd bytes as given. The stream is a temporary, closed at the
    // end of its statement, so the file is complete before the path is returned.
    std::filesystem::path Write(const std::string& contents) {
        std::ofstream(path_, std::ios::binary) << contents;
        return path_;
    }
    std::string FileText() const { return FileText(path_); }
    // Gives the exact bytes, with no line-end conversion, and an empty text if the file cannot be
    // opened.
    static std::string FileText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Must stay before path_, which is initialised from it.
    testing_support::TempDir dir_;
    std::filesystem::path path_ = dir_ / "settings.ini";
};

// A file saved by an editor that puts a byte-order mark before the text: its first section is
// read like the others, and saving it again keeps one of each section.
TEST_F(IniFileTest, AByteOrderMarkBeforeTheFirstSectionIsSkipped) {
    IniFile ini(Write("\xEF\xBB\xBF[Database]\r\n"
                      "Optional Path=/data/kyv.s3db\r\n"
                      "[Calibration]\r\n"
                      "Check Weight=500\r\n"));
    EXPECT_EQ(ini.ReadString("Database", "Optional Path", "default"), "/data/kyv.s3db");
    EXPECT_EQ(ini.ReadString("Calibration", "Check Weight", ""), "500");
    ini.WriteString("Database", "Optional Path", "/data/other.s3db");
    ASSERT_TRUE(ini.Save());
    const std::string saved = FileText();
    // The first and the last match are the same, so the header occurs once. If the mark were taken
    // as part of the header line, the write above would have found no such section and added a
    // second one.
    EXPECT_EQ(saved.find("[Database]"), saved.rfind("[Database]")) << saved;
    EXPECT_EQ(saved.find("kyv.s3db"), std::string::npos) << saved;
    EXPECT_EQ(IniFile(path_).ReadString("Database", "Optional Path", ""), "/data/other.s3db");
}

TEST_F(IniFileTest, MatchesNamesWithoutCaseAndTrimsKeysAndValues) {
    IniFile ini(Write("; a comment\n"
                      "[Calibration]\n"
                      "  Check Weight =  500  \n"
                      "LogFile=\n"
                      "no equals sign here\n"
                      "\tTabbed\t=\tx y\t\n"
                      "[Database]\r\n"
                      "Optional Path=C:\\kyv.s3db\r\n"));
    EXPECT_EQ(ini.ReadString("calibration", "CHECK WEIGHT", "d"), "500");
    EXPECT_EQ(ini.ReadString("CALIBRATION", "tabbed", "d"), "x y");
    // Present but empty is not missing.
    EXPECT_EQ(ini.ReadString("Calibration", "LogFile", "d"), "");
    EXPECT_EQ(ini.ReadString("Calibration", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "LogFile", "d"), "d");
    EXPECT_EQ(ini.ReadString("database", "optional path", ""), "C:\\kyv.s3db");
    EXPECT_FALSE(ini.ValueExists("Calibration", "no equals sign here"));
    EXPECT_TRUE(ini.ValueExists("calibration", "logfile"));
    EXPECT_TRUE(ini.SectionExists("DATABASE"));
    EXPECT_FALSE(ini.SectionExists("Test"));
    // Names come back trimmed, in file order and in the file's spelling; comments and lines
    // without an equals sign are left out.
    EXPECT_EQ(ini.ReadSection("calibration"),
              (std::vector<std::string>{"Check Weight", "LogFile", "Tabbed"}));
    EXPECT_TRUE(ini.ReadSection("Test").empty());
}

TEST_F(IniFileTest, SaveKeepsUnknownEntriesTheirOrderAndTheFirstSpelling) {
    IniFile ini(Write("[Other Program]\n"
                      "Colour = Blue\n"
                      "\n"
                      "[Calibration]\n"
                      "CalibrationWeight=20000\n"
                      "Unknown Key=kept\n"
                      "; remark\n"
                      "\n"
                      "[Tail]\n"
                      "z=1\n"));
    // The match ignores case, and the entry keeps its place and the spelling it has in the file.
    ini.WriteInteger("CALIBRATION", "calibrationweight", 25000);
    ini.WriteString("calibration", "Check Weight", "500");
    ini.WriteBool("Test", "Use Weight Check", true);
    ASSERT_TRUE(ini.Save());
    // A new key goes after the last entry of its section, before the trailing remark and blank
    // line, and a new section goes to the end of the file. The spaces around the equals sign of an
    // entry that nobody changed are dropped as well.
    EXPECT_EQ(FileText(), "[Other Program]\n"
                          "Colour=Blue\n"
                          "\n"
                          "[Calibration]\n"
                          "CalibrationWeight=25000\n"
                          "Unknown Key=kept\n"
                          "Check Weight=500\n"
                          "; remark\n"
                          "\n"
                          "[Tail]\n"
                          "z=1\n"
                          "[Test]\n"
                          "Use Weight Check=1\n");
}

TEST_F(IniFileTest, ASectionMetTwiceIsOneSection) {
    IniFile ini(Write("[A]\nx=1\n[B]\ny=2\n[a]\nx=3\nw=4\n"));
    // Of a key met twice the first value counts, while keys found only in the second block are
    // still seen.
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "w", ""), "4");
    EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"x", "w"}));
    ini.DeleteKey("A", "X");
    // Deleting must not bring the second block's x=3 to light.
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_TRUE(ini.ValueExists("A", "w"));
}

struct IntegerCase {
    const char* value;
    int expected;
};

// The parameter comes in through WithParamInterface because IniFileTest already derives from
// testing::Test; TestWithParam would add that base a second time.
class IniIntegerTest : public IniFileTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, ReadsWithTheIntegerRules) {
    IniFile ini(Write(std::string("[S]\nk=") + GetParam().value + "\n"));
    EXPECT_EQ(ini.ReadInteger("S", "k", 8), GetParam().expected);
}

// Both 0x and $ mark hexadecimal: 1F4 is 256 + 15 * 16 + 4 = 500. Text that is no whole number
// gives the default of 8: 1.5 is not cut to 1, and 99999999999, beyond a 32-bit int, is not
// clamped.
INSTANTIATE_TEST_SUITE_P(Values, IniIntegerTest,
                         testing::Values(IntegerCase{"500", 500}, IntegerCase{"0x1F4", 500},
                                         IntegerCase{"0X1f4", 500}, IntegerCase{"$1F4", 500},
                                         IntegerCase{"-12", -12}, IntegerCase{"abc", 8},
                                         IntegerCase{"", 8}, IntegerCase{"1.5", 8},
                                         IntegerCase{"99999999999", 8}));

struct BoolCase {
    const char* value;
    bool defaultValue;
    bool expected;
};

class IniBoolTest : public IniFileTest, public testing::WithParamInterface<BoolCase> {};

TEST_P(IniBoolTest, ReadsAnyNonZeroIntegerAsTrue) {
    IniFile ini(Write(std::string("[S]\nk=") + GetParam().value + "\n"));
    EXPECT_EQ(ini.ReadBool("S", "k", GetParam().defaultValue), GetParam().expected);
}

// The rows with a number use the opposite of the expected result as default, so a read that merely
// returned the default would fail. Words such as yes and true are no integers and give the
// default, whatever they say.
INSTANTIATE_TEST_SUITE_P(Values, IniBoolTest,
                         testing::Values(BoolCase{"1", false, true}, BoolCase{"0", true, false},
                                         BoolCase{"2", false, true}, BoolCase{"-1", false, true},
                                         BoolCase{"$0", true, false}, BoolCase{"yes", false, false},
                                         BoolCase{"true", true, true}, BoolCase{"", true, true}));

struct FloatCase {
    const char* value;
    double expected;
};

class IniFloatTest : public IniFileTest, public testing::WithParamInterface<FloatCase> {};

TEST_P(IniFloatTest, ReadsPointOrComma) {
    IniFile ini(Write(std::string("[S]\nk=") + GetParam().value + "\n"));
    // The default of -1.0 is no value that a readable row expects. Dates follow the same rules as
    // floats, and a text such as 1.5.0 is refused whole rather than read up to its second point.
    EXPECT_EQ(ini.ReadFloat("S", "k", -1.0), GetParam().expected);
    EXPECT_EQ(ini.ReadDateTime("S", "k", -1.0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IniFloatTest,
                         testing::Values(FloatCase{"0.1", 0.1}, FloatCase{"0,5", 0.5},
                                         FloatCase{"35065", 35065.0}, FloatCase{"-1.5E3", -1500.0},
                                         FloatCase{"x", -1.0}, FloatCase{"", -1.0},
                                         FloatCase{"1.5.0", -1.0}));

TEST_F(IniFileTest, WritesNumbersWithAPointWhateverTheLocale) {
    // A setting of the whole process that makes the comma the decimal sign; the file must hold
    // points nevertheless.
    classlib::SetDecimalSeparator(",");
    IniFile ini(path_);
    // The float nearest to 0.1 is 0.10000000149011612 as a double; the file gets it with 15
    // significant digits, 0.100000001490116.
    ini.WriteFloat("Previous Calibration", "SlopeChannel0", double(0.1f));
    ini.WriteDateTime("Previous Calibration", "Time", 35065.5);
    ini.WriteInteger("Previous Calibration", "X0", -300);
    ini.WriteBool("Test", "Remember Weight", false);
    // Put back before the first assertion that can leave the test, so that a failure does not pass
    // the comma on to other tests.
    classlib::SetDecimalSeparator(std::nullopt);
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(FileText(), "[Previous Calibration]\n"
                          "SlopeChannel0=0.100000001490116\n"
                          "Time=35065.5\n"
                          "X0=-300\n"
                          "[Test]\n"
                          "Remember Weight=0\n");
}

TEST_F(IniFileTest, LongValuesAreCutOnRead) {
    std::string longValue(3000, 'a');
    // 2046 ASCII characters, then two-byte characters: the cut falls after the first of them.
    std::string utf8 = std::string(2046, 'b') + "\xC3\xA4\xC3\xA4";
    IniFile ini(Write("[S]\nlong=" + longValue + "\nutf8=" + utf8 + "\n"));
    // A read gives at most 2047 characters, not bytes: in the second value 2046 + 1 characters
    // take 2048 bytes, and no character is cut in two.
    EXPECT_EQ(ini.ReadString("S", "long", ""), std::string(2047, 'a'));
    EXPECT_EQ(ini.ReadString("S", "utf8", ""), std::string(2046, 'b') + "\xC3\xA4");
    // The file keeps the whole value.
    ASSERT_TRUE(ini.Save());
    EXPECT_NE(FileText().find(longValue), std::string::npos);
}

TEST_F(IniFileTest, Utf8TextsPassThrough) {
    IniFile ini(path_);
    ini.WriteString("General", "Country", "Jyv\xC3\xA4skyl\xC3\xA4");
    ASSERT_TRUE(ini.Save());
    IniFile again(path_);
    EXPECT_EQ(again.ReadString("general", "country", ""), "Jyv\xC3\xA4skyl\xC3\xA4");
}

TEST_F(IniFileTest, AMissingFileIsEmptyAndTheFirstSaveCreatesItAndItsFolder) {
    std::filesystem::path nested = dir_ / "Pexil" / "deeper" / "settings.ini";
    IniFile ini(nested);
    // A missing file is no error: Load succeeds and the reads give their defaults.
    EXPECT_TRUE(ini.Load());
    EXPECT_FALSE(ini.SectionExists("General"));
    EXPECT_EQ(ini.ReadInteger("General", "Fatigue Time", 60), 60);
    // Neither loading nor reading creates the file or its folders; only Save does.
    EXPECT_FALSE(std::filesystem::exists(nested));
    ini.WriteInteger("General", "Fatigue Time", 3);
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(IniFile(nested).ReadInteger("General", "Fatigue Time", 60), 3);
}

TEST_F(IniFileTest, LoadDropsUnsavedChanges) {
    IniFile ini(Write("[Calibration]\nCalibrationWeight=20000\n"));
    ini.WriteInteger("Calibration", "CalibrationWeight", 1);
    // Load reads the file again and replaces what is in memory, so the unsaved 1 gives way to
    // 20000.
    EXPECT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("Calibration", "CalibrationWeight", 0), 20000);
}

TEST_F(IniFileTest, AFailedSaveReportsFalseAndLeavesNoFileBehind) {
    // The file's place is taken by a folder: nothing can be renamed over it.
    std::filesystem::create_directory(path_);
    IniFile blocked(path_);
    blocked.WriteString("S", "k", "v");
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        ++entries;
    // The one entry is the folder that stands in the file's place.
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";

    // The folder's place is taken by a file.
    std::filesystem::path underFile = dir_ / "plain" / "settings.ini";
    // With a plain file of that name, the folder needed for the settings file cannot be created.
    std::ofstream(dir_ / "plain") << "x";
    IniFile noFolder(underFile);
    noFolder.WriteString("S", "k", "v");
    EXPECT_FALSE(noFolder.Save());
}

TEST_F(IniFileTest, ASaveReplacesTheOldFileWhole) {
    IniFile ini(Write("[S]\nold=1\nkept=2\n"));
    ini.DeleteKey("S", "OLD");
    ini.WriteString("S", "new", "3");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(FileText(), "[S]\nkept=2\nnew=3\n");
}

TEST_F(IniFileTest, EraseSectionRemovesItAndItsKeys) {
    IniFile ini(Write("[Sync]\nDB1=a\nDB2=b\n[Other]\nx=1\n"));
    ini.EraseSection("SYNC");
    // The section itself is gone, not just emptied, and its keys give the defaults again.
    EXPECT_FALSE(ini.SectionExists("Sync"));
    EXPECT_FALSE(ini.ValueExists("Sync", "DB1"));
    EXPECT_EQ(ini.ReadString("Sync", "DB1", "none"), "none");
    ini.DeleteKey("Nowhere", "x"); // nothing to delete: no effect
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(FileText(), "[Other]\nx=1\n");
}

TEST_F(IniFileTest, ANewKeyInAnEmptySectionFollowsItsHeader) {
    // The section has no entry to put the new key after, so the key goes directly below the header
    // and above the remark.
    IniFile ini(Write("[Empty]\n; only a remark\n"));
    ini.WriteString("empty", "k", "v");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(FileText(), "[Empty]\nk=v\n; only a remark\n");
}

struct LineBreakCase {
    const char* name;
    const char* written;
    const char* line; // the entry's line in the file
};

// Lets the test framework print the case's name in a failure message instead of the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const LineBreakCase& c) {
    return out << c.name;
}

class IniLineBreakTest : public IniFileTest, public testing::WithParamInterface<LineBreakCase> {};

// A line break in a value must not start a line of its own: here it would set a key of another
// section on the next load.
TEST_P(IniLineBreakTest, AWrittenValueStaysOneLine) {
    const LineBreakCase& c = GetParam();
    IniFile ini(path_);
    ini.WriteString("Previous Calibration", "Calibrated By", c.written);
    ASSERT_TRUE(ini.Save());
    // The whole file is compared: one header and one entry line, whatever breaks the value held.
    EXPECT_EQ(FileText(), std::string("[Previous Calibration]\n") + c.line + "\n");

    // The second check reads the file as a later program run would, where a break that got through
    // would show as a Database section.
    IniFile loaded(path_);
    EXPECT_FALSE(loaded.SectionExists("Database"));
    EXPECT_FALSE(loaded.ValueExists("Database", "Cipher Key"));
    EXPECT_EQ(loaded.ReadSection("Previous Calibration"),
              (std::vector<std::string>{"Calibrated By"}));
}

// Each CR and each LF becomes one space, so a CR LF pair leaves two: a, CR, LF, [Database] is
// written as a, two spaces, [Database]. Breaks at the end of the value disappear, as the trimming
// takes them.
INSTANTIATE_TEST_SUITE_P(
    Values, IniLineBreakTest,
    testing::Values(
        LineBreakCase{"NewSection", "x\n[Database]\nCipher Key=00112233445566778899AABBCCDDEEFF",
                      "Calibrated By=x [Database] Cipher Key=00112233445566778899AABBCCDDEEFF"},
        LineBreakCase{"CarriageReturnLineFeed", "a\r\n[Database]\r\nCipher Key=1",
                      "Calibrated By=a  [Database]  Cipher Key=1"},
        LineBreakCase{"CarriageReturnAlone", "a\r[Database]\rCipher Key=1",
                      "Calibrated By=a [Database] Cipher Key=1"},
        LineBreakCase{"TrailingLineBreaks", "Lab\r\n\n", "Calibrated By=Lab"}),
    [](const testing::TestParamInfo<LineBreakCase>& tested) {
        // Becomes part of the test's name, so it must be unique and hold only letters and digits.
        return std::string(tested.param.name);
    });

struct ReadLineCase {
    const char* name;
    const char* line; // as the file holds it, up to its LF
    const char* value;
};

std::ostream& operator<<(std::ostream& out, const ReadLineCase& c) {
    return out << c.name;
}

class IniReadLineTest : public IniFileTest, public testing::WithParamInterface<ReadLineCase> {};

// A CR in the file never reaches a value's text, so the value is the same after any number of
// saves and loads.
TEST_P(IniReadLineTest, CarriageReturnsNeverReachTheValue) {
    const ReadLineCase& c = GetParam();
    Write(std::string("[S]\n") + c.line + "\n[T]\nz=1\n");
    // The first round reads the file as written by the test, the next two read what IniFile itself
    // saved. A value that gained or lost a character with each save would differ there.
    for (int round = 0; round < 3; ++round) {
        IniFile ini(path_);
        EXPECT_EQ(ini.ReadString("S", "k", "missing"), c.value) << "after " << round << " saves";
        // The section after the odd line must still be found, so a CR neither swallows the next
        // line nor splits off a wrong one.
        EXPECT_EQ(ini.ReadString("T", "z", "missing"), "1");
        ASSERT_TRUE(ini.Save());
    }
}

// A CR at either end of the line is trimmed away, however many there are; one inside the value
// reads as a space, so a, CR, b gives a b.
INSTANTIATE_TEST_SUITE_P(Lines, IniReadLineTest,
                         testing::Values(ReadLineCase{"OneCarriageReturn", "k=v\r", "v"},
                                         ReadLineCase{"TwoCarriageReturns", "k=v\r\r", "v"},
                                         ReadLineCase{"CarriageReturnInside", "k=a\rb", "a b"},
                                         ReadLineCase{"CarriageReturnBeforeTheKey", "\rk=v", "v"}),
                         [](const testing::TestParamInfo<ReadLineCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(IniFileTest, FloatsWithoutATextThatReadsBackAreRefused) {
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteFloat("Previous Calibration", "SlopeChannel0", 0.25));
    ASSERT_TRUE(ini.WriteDateTime("Previous Calibration", "Time", 35065.5));
    // Infinity and NaN have no text that ReadFloat would turn back into the same value. The write
    // reports false and changes nothing: the older values stay, and New Key is not created.
    for (double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(ini.WriteFloat("Previous Calibration", "SlopeChannel0", bad)) << bad;
        EXPECT_FALSE(ini.WriteDateTime("Previous Calibration", "Time", bad)) << bad;
        EXPECT_FALSE(ini.WriteFloat("Previous Calibration", "New Key", bad)) << bad;
    }
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(FileText(), "[Previous Calibration]\nSlopeChannel0=0.25\nTime=35065.5\n");
}

// Limits the size of the files this process may write while it lives; a write beyond the
// limit fails (EFBIG) after the bytes up to it are written.
class FileSizeLimit {
public:
    // The default action of SIGXFSZ ends the process, so the signal is ignored and the write
    // reports an error instead. Only the soft limit is lowered; lowering the hard one could not be
    // undone without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so that no write can meet the default signal action while the
    // small limit still applies.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would put the old limit back at the end of its own life, while the first object was
    // still meant to hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(IniFileTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
    const std::string old = "[S]\nold=1\n";
    IniFile ini(Write(old));
    // 64 KiB against a limit of 4096 bytes: the save gets part of the text out and then fails.
    ini.WriteString("S", "long", std::string(64 * 1024, 'x'));
    {
        // The limit covers the save alone; it applies to the whole process, the test program's own
        // output files included.
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_EQ(FileText(), old);
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        ++entries;
    // The settings file is the only entry: the partly written copy has been removed.
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

TEST_F(IniFileTest, ASaveReplacesTheFileInsteadOfWritingIntoIt) {
    IniFile ini(Write("[S]\nold=1\n"));
    // A second name of the old file: a file written in place would change under it too.
    const std::filesystem::path link = dir_ / "second name.ini";
    std::filesystem::create_hard_link(path_, link);
    ini.WriteString("S", "new", "2");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(FileText(), "[S]\nold=1\nnew=2\n");
    // The link still leads to the old contents, which shows that Save put a new file under the
    // name and did not touch the old one.
    EXPECT_EQ(FileText(link), "[S]\nold=1\n");
    // The new file has one name only; the old one is now reached through the link alone.
    EXPECT_EQ(std::filesystem::hard_link_count(path_), 1u);
}

} // namespace

namespace {

// The file may hold a key: a new file is its owner's alone whatever the umask lets through,
// and a save, which renames a new copy over the file, keeps the mode the file has.
TEST_F(IniFileTest, ANewFileIsTheOwnersAloneAndASaveKeepsAnExistingFilesMode) {
    // With this mask an ordinary new file would get mode 0644, so the 0600 expected for a new file
    // has to come from Save itself. The mask belongs to the process and is put back after the
    // loop.
    const mode_t oldMask = ::umask(022);
    struct Case {
        const char* name;
        std::optional<std::filesystem::perms> existing; // none: no file yet
        std::filesystem::perms expected;
    };
    using P = std::filesystem::perms;
    // The last row has a file that even its owner may not write. Saving still works, because a
    // rename needs write permission on the folder, not on the file it replaces.
    const Case cases[] = {
        {"new", std::nullopt, P::owner_read | P::owner_write},
        {"0600", P::owner_read | P::owner_write, P::owner_read | P::owner_write},
        {"0640", P::owner_read | P::owner_write | P::group_read,
         P::owner_read | P::owner_write | P::group_read},
        {"0644", P::owner_read | P::owner_write | P::group_read | P::others_read,
         P::owner_read | P::owner_write | P::group_read | P::others_read},
        {"0400", P::owner_read, P::owner_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file; in the first round there is nothing to remove, which is
        // no error.
        std::filesystem::remove(path_);
        if (c.existing) {
            Write("[S]\nold=1\n");
            // Set after the file is written: the mask would limit the mode at creation, and a 0400
            // file could not be opened for writing by an ordinary user.
            std::filesystem::permissions(path_, *c.existing);
        }
        IniFile ini(path_);
        ini.WriteString("S", "Cipher Key", "00112233445566778899AABBCCDDEEFF");
        ASSERT_TRUE(ini.Save());
        EXPECT_EQ(std::filesystem::status(path_).permissions(), c.expected);
        EXPECT_EQ(IniFile(path_).ReadString("S", "Cipher Key", ""),
                  "00112233445566778899AABBCCDDEEFF");
        // A second save of the same file keeps it too.
        ASSERT_TRUE(ini.Save());
        EXPECT_EQ(std::filesystem::status(path_).permissions(), c.expected);
    }
    ::umask(oldMask);
}

} // namespace

namespace {

// On a full disk the new contents cannot be written: small ones (which sit in a write buffer
// until the commit) as well as large ones. The old file stays as it was and the save says why.
TEST(IniFileFullDiskTest, ASaveThatCannotWriteEveryByteKeepsTheOldFile) {
    for (const std::size_t length : {std::size_t(40), std::size_t(40000)}) {
        SCOPED_TRACE(length);
        // Made anew for each length, so that the second round starts with free space again.
        testing_support::SmallFileSystem fs;
        SKIP_WITHOUT_SMALL_FILE_SYSTEM(fs);
        const std::filesystem::path path = fs / "settings.ini";
        const std::string old = "[Database]\nOptional Path=/home/a/kyv.s3db\n";
        std::ofstream(path, std::ios::binary) << old;
        IniFile ini(path);
        ini.WriteString("S", "new", std::string(length, 'x'));
        // The disk is filled after the old file is on it and just before the save. WriteString
        // needs no space, as it changes memory only.
        ASSERT_TRUE(fs.Fill());
        EXPECT_FALSE(ini.Save());
        // The system's own message for ENOSPC, so the error text names the real cause and not just
        // that the save failed.
        EXPECT_NE(ini.ErrorText().find("No space left on device"), std::string::npos)
            << ini.ErrorText();
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fs.Path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        // Apart from the file that fills the disk, only the settings file is there, so the failed
        // save left no copy behind.
        EXPECT_EQ(names, (std::vector<std::string>{"filler", "settings.ini"}));
    }
}

// A file that cannot be read as text, or read at all, fails the load with the reason, and a
// save does not replace it.
TEST_F(IniFileTest, AFileThatIsNoTextOrNoFileFailsTheLoadWithItsReason) {
    // The length is given because the text holds a NUL, at which a plain C string would end: 8
    // bytes of valid lines, 4 odd bytes and the 7 letters of garbage make 19.
    Write(std::string("[S]\nk=v\n\0\x93\xff\x01garbage", 19));
    IniFile garbage(path_);
    EXPECT_FALSE(garbage.Load());
    EXPECT_EQ(garbage.ErrorText(), "The file is not a text file.");
    // The two good lines before the NUL are not kept either: a load that fails gives no entries
    // from the part it could read.
    EXPECT_FALSE(garbage.ValueExists("S", "k"));

    std::filesystem::remove(path_);
    // A folder in the file's place exists but cannot be read, unlike a missing file, which loads
    // as empty.
    std::filesystem::create_directory(path_);
    IniFile folder(path_);
    EXPECT_FALSE(folder.Load());
    EXPECT_FALSE(folder.ErrorText().empty());

    std::filesystem::remove(path_);
    Write("[S]\nk=v\n");
    IniFile fine(path_);
    EXPECT_TRUE(fine.Load());
    // A load that succeeds leaves no error text, so an empty text can be told apart from a reason.
    EXPECT_TRUE(fine.ErrorText().empty());
}

} // namespace
