// The export dialog's file types, the file written through a temporary file with CR LF line
// ends, and the analysis controller's export from dialog to message.

#include "ViewTestSupport.h"

#include "common/ScriptedResponder.h"
#include "common/SmallFileSystem.h"
#include "common/TempDir.h"
#include "views/CAnalyzeCtrl.h"
#include "views/ExportFile.h"
#include "views/TAnalyzeForm.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace views;
using namespace views_testing;
using testing_support::Responder;

// Binary mode keeps the carriage returns visible to the comparisons on every platform. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The type is the position, counted from 1, in the list the dialog offers. Its meaning therefore
// depends on spss: 2 is the SPSS style when that is offered, and the text file when it is not.
struct FileTypeCase {
    bool spss;
    int type;
    ExportChoice expected;
};

class FileTypeTest : public testing::TestWithParam<FileTypeCase> {};

TEST_P(FileTypeTest, StyleAndExtension) {
    EXPECT_EQ(ChoiceForFileType(GetParam().spss, GetParam().type), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileTypeTest,
                         testing::Values(FileTypeCase{true, 1, {"Normal", ".xls"}},
                                         FileTypeCase{true, 2, {"SPSS", ".xls"}},
                                         FileTypeCase{true, 3, {"Normal", ".txt"}},
                                         FileTypeCase{false, 1, {"Normal", ".xls"}},
                                         FileTypeCase{false, 2, {"Normal", ".txt"}}));

// The order matters, since the dialog's answer is only a position in this list: ChoiceForFileType
// has to count the same way.
TEST(ExportFileTypesTest, TheOfferedTypes) {
    EXPECT_EQ(ExportFileTypes(true), (std::vector<std::string>{"Excel files, normal style (*.xls)",
                                                               "Excel files, SPSS style (*.xls)",
                                                               "Txt files, normal style (*.txt)"}));
    EXPECT_EQ(ExportFileTypes(false),
              (std::vector<std::string>{"Excel files, normal style (*.xls)",
                                        "Txt files, normal style (*.txt)"}));
}

// The point is looked for in the whole path, folders included, so "/home/my.data/results" stays
// without an extension. An extension typed by the user wins over the chosen type: "out.txt" is
// kept although ".xls" was asked for.
TEST(WithExtensionTest, OnlyAPathWithoutAnyPointGetsTheExtension) {
    EXPECT_EQ(WithExtension("/home/a/results", ".txt"), "/home/a/results.txt");
    EXPECT_EQ(WithExtension("/home/a/out.txt", ".xls"), "/home/a/out.txt");
    EXPECT_EQ(WithExtension("/home/my.data/results", ".xls"), "/home/my.data/results");
}

TEST(WriteExportFileTest, LinesEndWithCarriageReturnAndLineFeed) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "out.xls";
    ASSERT_TRUE(WriteExportFile(file.string(), "a\tb\nc\td\n"));
    EXPECT_EQ(ReadFile(file), "a\tb\r\nc\td\r\n");
    ASSERT_TRUE(WriteExportFile(file.string(), "new\n")); // overwritten without a question
    EXPECT_EQ(ReadFile(file), "new\r\n");
}

// Stands in for the file dialog: the chooser set here records the title and the types it is given
// and answers with choice. A test sets choice before it exports; left empty, it means the dialog
// was cancelled.
class ControllerExportTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The chooser is set on the class, not on one controller, so it serves every controller a
        // test makes.
        CBaseWithFormCtrl::SetFileChooser(
            [this](const std::string& title, const std::vector<std::string>& types)
                -> std::optional<CBaseWithFormCtrl::FileChoice> {
                titles.push_back(title);
                offered = types;
                if (!choice)
                    return std::nullopt;
                return choice;
            });
    }
    void TearDown() override {
        // The chooser holds this fixture's address, so it has to be taken out before the fixture
        // is gone.
        CBaseWithFormCtrl::SetFileChooser({});
        ViewFixture::TearDown();
    }
    // The answer is queued before the export starts, because the message comes up inside
    // ExportToFile and needs its answer there.
    void ExpectSuccessMessage() { Responder().Answer(classlib::MessageButton::Ok); }

    testing_support::TempDir dir;
    std::optional<CBaseWithFormCtrl::FileChoice> choice;
    std::vector<std::string> titles;
    std::vector<std::string> offered;
};

TEST_F(ControllerExportTest, SpssTypeWithABareNameWritesTheSpssLayoutIntoAnXlsFile) {
    CAnalyzeCtrl ctrl(CounterMovementTest({2.4, 2.6}));
    ASSERT_TRUE(ctrl.Ok);
    // Type 2 of the three offered is the SPSS style with ".xls", and a name without a point takes
    // that extension: "out" becomes "out.xls".
    choice = CBaseWithFormCtrl::FileChoice{(dir.Path() / "out").string(), 2};
    ExpectSuccessMessage();
    ASSERT_TRUE(ctrl.ExportToFile());
    EXPECT_EQ(titles, std::vector<std::string>{"Export Data to File"});
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(ctrl.ExportStyle, "SPSS");
    EXPECT_EQ(ctrl.ExportFileName, (dir.Path() / "out.xls").string());
    // The expected text comes from the view itself, so this test checks the way to the file and
    // the clipboard, not the layout.
    const std::string spss = ctrl.JumpView()->GetExportText("SPSS");
    const std::string clipboard = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(clipboard, spss); // bare line feeds
    // The line ends are converted here by hand, so that the file is not compared with the result
    // of the code under test.
    std::string crlf;
    for (char c : spss)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadFile(dir.Path() / "out.xls"), crlf);
    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].text, "Test data has been exported successfully to "
                                           "external file. Data is also copied to clipboard.");
    EXPECT_EQ(Responder().Shown()[0].caption, "Test Analysis");
}

TEST_F(ControllerExportTest, TxtTypeWritesTheNormalLayoutUnderTheNameTyped) {
    CAnalyzeCtrl ctrl(DropTest({2.2}));
    ASSERT_TRUE(ctrl.Ok);
    // Type 3 means the normal style as text; the name already has its extension and is used as
    // typed.
    choice = CBaseWithFormCtrl::FileChoice{(dir.Path() / "results.txt").string(), 3};
    ExpectSuccessMessage();
    ASSERT_TRUE(ctrl.ExportToFile());
    EXPECT_EQ(ctrl.ExportStyle, "Normal");
    const std::string file = ReadFile(dir.Path() / "results.txt");
    // "Test Name:" has 10 characters, the tab 1 and "Drop morning" 12, so the 24th is the carriage
    // return that ends the first line.
    EXPECT_EQ(file.substr(0, 24), "Test Name:\tDrop morning\r");
}

TEST_F(ControllerExportTest, CancellingKeepsTheLastChoiceAndWritesNothing) {
    CAnalyzeCtrl ctrl(CounterMovementTest({2.4}));
    ASSERT_TRUE(ctrl.Ok);
    choice = CBaseWithFormCtrl::FileChoice{(dir.Path() / "first").string(), 1};
    ExpectSuccessMessage();
    ASSERT_TRUE(ctrl.ExportToFile());
    // From here the chooser answers as if cancelled. No further answer is queued, since a
    // cancelled export shows no message; the count below stays at the one from the first export.
    choice.reset();
    EXPECT_FALSE(ctrl.ExportToFile());
    EXPECT_EQ(ctrl.ExportFileName, (dir.Path() / "first.xls").string());
    EXPECT_EQ(ctrl.ExportStyle, "Normal");
    EXPECT_EQ(Responder().Shown().size(), 1u);
}

// A controller whose view has no text to export.
class EmptyTextCtrl : public CBaseWithFormCtrl {
public:
    QWidget* GetForm() override { return nullptr; }
    bool ExportToFile() override {
        // Without the SPSS style the dialog offers two types instead of three, which the test
        // below reads from offered.
        SpssOffered = false;
        return ExportText([](const std::string&) { return std::string(); }, "Test Analysis");
    }
};

TEST_F(ControllerExportTest, AnEmptyTextLeavesTheExistingFileAsItWas) {
    const auto target = dir.Path() / "kept.xls";
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk and the
    // file closed before the export begins.
    std::ofstream(target) << "earlier export\r\n";
    EmptyTextCtrl ctrl;
    choice = CBaseWithFormCtrl::FileChoice{target.string(), 1};
    EXPECT_FALSE(ctrl.ExportToFile());
    // The dialog was reached, so the export stopped at the empty text and not earlier.
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(ReadFile(target), "earlier export\r\n");
    EXPECT_TRUE(Responder().Shown().empty());
}

// Export Data's callers do not look at the result: a file that cannot be written is told.
TEST_F(ControllerExportTest, AFileThatCannotBeWrittenIsToldAndTouchesNothing) {
    CAnalyzeCtrl ctrl(CounterMovementTest({2.4}));
    ASSERT_TRUE(ctrl.Ok);
    // The chosen "file" is a folder: the text cannot replace it, and nothing else is touched.
    const auto target = dir.Path() / "taken.xls";
    // The inner folder keeps the target from being empty, so it cannot be replaced like an empty
    // folder, and it shows afterwards that the contents are still there.
    std::filesystem::create_directories(target / "inside");
    choice = CBaseWithFormCtrl::FileChoice{target.string(), 1};
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(ctrl.ExportToFile());
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    ASSERT_EQ(Responder().Shown().size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the message begins with this text. The reason after the line break is left open; it is
    // printed if the check fails.
    EXPECT_EQ(Responder().Shown()[0].text.rfind(
                  "The file " + target.string() + " could not be written:\n", 0),
              0u)
        << Responder().Shown()[0].text;
    EXPECT_EQ(Responder().Shown()[0].caption, "Test Analysis");
}

// On a full disk an export, short or long, leaves the earlier file as it was and says why;
// no success is claimed.
TEST_F(ControllerExportTest, AnExportOnAFullDiskKeepsTheEarlierFileAndSaysWhy) {
    testing_support::SmallFileSystem fs;
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(fs);
    const auto target = fs / "kept.xls";
    // The earlier file has to be written before Fill uses up the space.
    std::ofstream(target, std::ios::binary) << "earlier export\r\n";
    ASSERT_TRUE(fs.Fill());
    CAnalyzeCtrl ctrl(CounterMovementTest({2.4}));
    ASSERT_TRUE(ctrl.Ok);
    choice = CBaseWithFormCtrl::FileChoice{target.string(), 1};
    Responder().Answer(classlib::MessageButton::Ok);
    EXPECT_FALSE(ctrl.ExportToFile());
    EXPECT_EQ(ReadFile(target), "earlier export\r\n");
    ASSERT_EQ(Responder().Shown().size(), 1u);
    // The system's own wording for a full disk has to reach the user, not just the fact that
    // writing failed.
    EXPECT_NE(Responder().Shown()[0].text.find("No space left on device"), std::string::npos)
        << Responder().Shown()[0].text;

    // Two lengths, because a full disk can show at different moments: a short text may sit in a
    // buffer until it is flushed, while a long one can fail during the writing itself. Both have
    // to return false, give the reason and leave the old contents in place.
    for (const std::size_t length : {std::size_t(100), std::size_t(50000)}) {
        std::string reason;
        EXPECT_FALSE(WriteExportFile(target.string(), std::string(length, 'x'), &reason));
        EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
        EXPECT_EQ(ReadFile(target), "earlier export\r\n") << length;
    }
}

} // namespace
