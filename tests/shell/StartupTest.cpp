/*
 * Runs the main window's start against a simulated platform and a temporary database folder, and
 * checks how it ends when the platform, the path or the user's answer differs. A test first
 * prepares the platform and settings.ini and lines up the answers to the expected message boxes,
 * then calls Start(), which constructs TMainForm and has done the connecting and the database
 * opening by the time it returns. The outcome is read from the splash text, the recorded messages,
 * the Terminated flag and the controller's data manager, which stays null when no database was
 * opened.
 */
#include "ShellFixture.h"
#include "common/WhenShown.h"

#include "classlib/Exception.h"
#include "data/CKyvBDataManager.h"
#include "data/CKyvDatabase_SQLite.h"
#include "data/CKyvPerson.h"
#include "shell/TSplashForm.h"
#include "ui_TSplashForm.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace shell_testing;
using classlib::MessageButton;
using classlib::MessageKind;
using testing_support::WhenShown;

// Adds to ShellTest a splash window for the start to report on and a person to select. The main
// window is not started here, so that a test can still change the platform or the settings first.
class StartupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Registered before any Start(), because the progress texts are written to it while the
        // main window is being constructed. It has no parent, so the fixture deletes it itself.
        splash = new TSplashForm(nullptr);
        SetSplashForm(splash);
    }
    void TearDown() override {
        delete splash;
        ShellTest::TearDown();
    }

    // The label holds just the latest step: "Initializing..." has replaced "Connecting..." once
    // the connection succeeded.
    std::string SplashText() const {
        return splash->Widgets().OperationLabel->text().toStdString();
    }

    // A person selected in the browser.
    void SelectPerson() {
        // The group stays unset; the level and the person are enough to enable the test commands.
        CKyvBMainCtrl::Selection selection;
        selection.level = BrowserKind::Person;
        selection.person = &person;
        Controller().SetSelection(selection);
    }
    // One disabled command makes this false, so it suits only EXPECT_TRUE.
    bool JumpTestCommandsEnabled() const {
        return form->CounterMovementItem->isEnabled() && form->SquatJumpItem->isEnabled() &&
               form->DropJumpItem->isEnabled() && form->PerformTestToolButton->isEnabled();
    }
    // One enabled command makes this true, so EXPECT_FALSE on it shows that all of the listed
    // commands are disabled. Negating JumpTestCommandsEnabled would show only that at least one of
    // its four is.
    bool AnyTestCommandEnabled() const {
        for (QAction* item : {form->CounterMovementItem, form->SquatJumpItem, form->DropJumpItem,
                              form->ElasticityTestItem, form->FatigueTestItem,
                              form->GeneralDataAquisitionGDA1, form->Create1})
            if (item->isEnabled())
                return true;
        return form->PerformTestToolButton->isEnabled();
    }

    TSplashForm* splash = nullptr;
    CKyvPerson person{nullptr};
};

TEST_F(StartupTest, WithoutPlatformSaysNotConnectedAndKeepsTheTestCommandsDisabled) {
    // Has to come before Start(), which makes the connection.
    platform->SetUnplugged(true);
    Responder().Answer(MessageButton::Ok);

    Start();

    EXPECT_EQ(Responder().ShownTexts(), std::vector<std::string>{"Platform not connected!"});
    EXPECT_EQ(SplashText(), "Connecting to Platform Device...Failed");
    EXPECT_EQ(form->PlatformReady, 0);
    // The database is opened even though the platform is absent.
    ASSERT_NE(Controller().DataManager(), nullptr);
    // With a person selected, the disabled commands can only be due to the platform; without a
    // selection they are disabled on a ready platform too.
    SelectPerson();
    EXPECT_FALSE(AnyTestCommandEnabled());
    // The Machine menu stays available.
    EXPECT_TRUE(form->ResetPlatformItem->isEnabled());
    EXPECT_TRUE(splash->Timer1->isActive());
}

TEST_F(StartupTest, OnTheSimulatorConnectsInitialisesAndEnablesTheJumpTestsForAPerson) {
    Start();

    EXPECT_TRUE(Responder().ShownTexts().empty());
    EXPECT_EQ(SplashText(), "Initializing Platform Device...OK");
    EXPECT_EQ(form->PlatformReady, 1);
    EXPECT_EQ(PlatformRecord().SensorCount, 4);
    EXPECT_TRUE(Controller().PlatformReady());
    // Nothing selected yet: the database root.
    EXPECT_FALSE(AnyTestCommandEnabled());
    SelectPerson();
    EXPECT_TRUE(JumpTestCommandsEnabled());
    EXPECT_TRUE(form->ElasticityTestItem->isEnabled());
    EXPECT_TRUE(form->FatigueTestItem->isEnabled());
    EXPECT_TRUE(form->GeneralDataAquisitionGDA1->isEnabled());
    EXPECT_EQ(MainForm(), form.get());
    EXPECT_TRUE(form->DatabaseToolButton->isChecked());
    EXPECT_FALSE(PexilApplication::Terminated());
    // A wait cursor set during the start must be taken off again, or it would cover the whole
    // program.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StartupTest, APlatformThatDoesNotAnswerItsInitialisationIsNotReady) {
    // The USB chip's EEPROM cannot be read: the initialisation stops there.
    platform->ChangeFaults([](simulator::Faults& f) { f.eepromFails = true; });

    Start();

    // Unlike a platform that is not connected, a failed initialisation shows no message box; the
    // splash text is the only notice checked here.
    EXPECT_TRUE(Responder().ShownTexts().empty());
    EXPECT_EQ(SplashText(), "Initializing Platform Device...Failed");
    EXPECT_EQ(form->PlatformReady, 0);
    SelectPerson();
    EXPECT_FALSE(AnyTestCommandEnabled());
}

TEST_F(StartupTest, UpgradeFirmwareIsHiddenWithoutDebug) {
    Start();
    EXPECT_FALSE(form->UpgradeFirmwareItem->isVisible());
}

// The rows are built when the tests are registered, before a fixture and its temporary folder
// exist. The folder is therefore passed to prepare later, and as prepare is a plain function
// pointer its lambdas cannot capture anything.
struct BadPathCase {
    const char* name;
    // Makes the path unusable; returns the database path to store.
    std::string (*prepare)(const std::filesystem::path& data);
};

// StartupTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class BadDatabasePathTest : public StartupTest, public testing::WithParamInterface<BadPathCase> {};

TEST_P(BadDatabasePathTest, ShowsThePathAndEndsTheProgram) {
    // Runs after SetUp has created an empty kyv.s3db, and before the settings are written, as it
    // returns the path they must name.
    const std::string path = GetParam().prepare(dataHome.Path());
    WriteSettings("[Database]\nOptional Path=" + path + "\n");
    Responder().Answer(MessageButton::Ok);

    Start();

    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(Responder().Shown()[0].caption, "Kyv Pexil");
    EXPECT_EQ(Responder().Shown()[0].text,
              "File:\n" + path + "\nis not valid path for Balance Database!");
    EXPECT_TRUE(PexilApplication::Terminated());
    // The window and its controller exist even after a refused path; only the data manager is
    // missing.
    EXPECT_EQ(Controller().DataManager(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadDatabasePathTest,
    testing::Values(
        // The path names a folder.
        BadPathCase{"Folder",
                    [](const std::filesystem::path& data) {
                        // SetUp left a file of this name, and a directory cannot be created while
                        // it is there.
                        std::filesystem::remove(data / "KyvDB30" / "kyv.s3db");
                        std::filesystem::create_directories(data / "KyvDB30" / "kyv.s3db");
                        return (data / "KyvDB30" / "kyv.s3db").string();
                    }},
        // Not a database: a text file.
        BadPathCase{"NotADatabase",
                    [](const std::filesystem::path& data) {
                        // An empty file would count as an empty database, so this one gets 4096 +
                        // 19 characters of text, which do not begin with SQLite's file header.
                        WriteFile(data / "KyvDB30" / "notes.s3db",
                                  std::string(4096, 'x') + "this is no database");
                        return (data / "KyvDB30" / "notes.s3db").string();
                    }}),
    [](const testing::TestParamInfo<BadPathCase>& tested) { return tested.param.name; });

// Shared by the test with scripted answers and the one with real message boxes.
constexpr const char* FolderRefused =
    "The program cannot go on without a database folder and will now end.";

TEST_F(StartupTest, AMissingFolderRefusedSaysWhyAndEndsTheProgramWithoutCreatingIt) {
    const std::filesystem::path folder = dataHome.Path() / "Elsewhere";
    WriteSettings("[Database]\nOptional Path=" + (folder / "kyv.s3db").string() + "\n");
    // Answers are listed in the order of the boxes: No to the question, then Ok to the notice that
    // the program ends.
    Responder().Answer(MessageButton::No);
    Responder().Answer(MessageButton::Ok);

    Start();

    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text,
              "Directory:\n" + folder.string() + "/\ndoes not exists. Do you want to create it?");
    EXPECT_EQ(Responder().Shown()[1].text, FolderRefused);
    EXPECT_EQ(Responder().Shown()[1].caption, "Kyv Pexil");
    EXPECT_TRUE(PexilApplication::Terminated());
    EXPECT_EQ(Controller().DataManager(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The database file is missing from a folder that is there (a network share that is not
// mounted): the start asks before it makes a new, empty database in its place, naming the path.
TEST_F(StartupTest, AMissingDatabaseFileIsOnlyCreatedWhenTheUserSaysSo) {
    // The folder is created but the file is not, which leads to the question about the file and
    // not the one about the directory.
    const std::filesystem::path folder = dataHome.Path() / "Share";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "kyv.s3db").string();
    WriteSettings("[Database]\nOptional Path=" + path + "\n");
    const std::string question =
        "File:\n" + path + "\ndoes not exist. Do you want to create a new, empty database?";

    Responder().Answer(MessageButton::No);
    Responder().Answer(MessageButton::Ok);
    Start();
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Question);
    EXPECT_EQ(Responder().Shown()[0].text, question);
    EXPECT_EQ(Responder().Shown()[1].text,
              "The program cannot go on without a database and will now end.");
    EXPECT_TRUE(PexilApplication::Terminated());
    EXPECT_EQ(Controller().DataManager(), nullptr);
    // SQLite can create a file merely by opening it, so a refusal must come before the database is
    // opened.
    EXPECT_FALSE(std::filesystem::exists(path));

    // The second start needs a clean state: the old window goes first, then the Terminated flag
    // and the recorded messages of the refused start, which would otherwise fail the checks below.
    form.reset();
    PexilApplication::ClearTerminated();
    Responder().Reset();
    Responder().Answer(MessageButton::Yes);
    Start();
    ASSERT_EQ(Responder().ShownTexts(), std::vector<std::string>{question});
    ASSERT_NE(Controller().DataManager(), nullptr);
    EXPECT_FALSE(PexilApplication::Terminated());
    EXPECT_EQ(std::string(Controller().DataManager()->Database()->GetFileName()), path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The first start on a new machine, with the real message boxes: the folder question is not
// covered by the splash window (always on top), and No says why the program ends.
TEST_F(StartupTest, TheFolderQuestionStandsAboveTheSplash) {
    const std::filesystem::path folder = dataHome.Path() / "Elsewhere";
    WriteSettings("[Database]\nOptional Path=" + (folder / "kyv.s3db").string() + "\n");
    splash->show();
    // Starts as true so that the test fails if the question never appears.
    bool splashShownAtQuestion = true;
    std::vector<std::string> texts;
    // The second watcher is set up inside the first, before No is clicked: the click leads on to
    // the closing notice, and a watcher for the same type set up earlier could catch the question
    // itself.
    WhenShown<QMessageBox>([&](QMessageBox& question) {
        splashShownAtQuestion = splash->isVisible();
        texts.push_back(question.text().toStdString());
        WhenShown<QMessageBox>([&](QMessageBox& told) {
            texts.push_back(told.text().toStdString());
            told.button(QMessageBox::Ok)->click();
        });
        question.button(QMessageBox::No)->click();
    });
    // The scripted responder is taken out so that real QMessageBox windows open, and put back
    // after the start for the tests that follow.
    classlib::SetMessageResponder(nullptr);
    Start();
    classlib::SetMessageResponder(&Responder());

    EXPECT_FALSE(splashShownAtQuestion);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], FolderRefused);
    EXPECT_TRUE(PexilApplication::Terminated());
}

// The caption as the window system shows it: Qt adds the application's display name, when one
// is set, to every caption that does not already end with it.
QString ShownCaption(const QWidget& window) {
    // Qt returns the application name as display name when none is set. Changing the name for a
    // moment tells the two apart: if the display name turns into "Kyv Pexil?" as well, it only
    // follows the name and none was set.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + "?");
    const bool ownDisplayName = QGuiApplication::applicationDisplayName() != name + "?";
    QCoreApplication::setApplicationName(name);
    const QString title = window.windowTitle();
    const QString display = QGuiApplication::applicationDisplayName();
    // The trailing space matters here: "Kyv Pexil " does not end with "Kyv Pexil", so a display
    // name of its own would be appended and the caption would show the name twice.
    if (!ownDisplayName || title.endsWith(display))
        return title;
    return title.isEmpty() ? display : title + " \u2014 " + display;
}

TEST_F(StartupTest, TheCaptionShowsTheProgramsNameOnce) {
    // Called here because the fixture does not set the application's names.
    PexilApplication::SetNames();
    Start();
    EXPECT_EQ(QCoreApplication::applicationName(), "Kyv Pexil");
    EXPECT_EQ(form->windowTitle(), "Kyv Pexil ");
    EXPECT_EQ(ShownCaption(*form).trimmed(), "Kyv Pexil");
}

// The program's icon (resources/pexil.svg, taken from the program's own resources) is the
// application's window icon from the main window's start on, so that it shows on an installed
// program and on one run from its build folder alike.
TEST_F(StartupTest, TheMainWindowShowsTheProgramsIcon) {
    // Cleared first, as the icon belongs to the application and one set by an earlier test would
    // let this one pass.
    QApplication::setWindowIcon(QIcon());
    Start();
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    ASSERT_FALSE(form->windowIcon().isNull());
    const QImage image = form->windowIcon().pixmap(64, 64).toImage();
    // The two sample points below hold for a 64 by 64 picture; at another size they would fall on
    // other parts of the drawing.
    ASSERT_EQ(image.size(), QSize(64, 64));
    // The plate's front face, and nothing in the corner.
    EXPECT_EQ(image.pixelColor(24, 47), QColor("#234a7a"));
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

TEST_F(StartupTest, AMissingFolderAcceptedIsCreatedWithTheDatabase) {
    // Just one level is missing, since dataHome exists; with two missing levels a configured path
    // fails.
    const std::filesystem::path folder = dataHome.Path() / "Elsewhere";
    WriteSettings("[Database]\nOptional Path=" + (folder / "kyv.s3db").string() + "\n");
    Responder().Answer(MessageButton::Yes);

    Start();

    ASSERT_NE(Controller().DataManager(), nullptr);
    EXPECT_FALSE(PexilApplication::Terminated());
    EXPECT_EQ(std::string(Controller().DataManager()->Database()->GetFileName()),
              (folder / "kyv.s3db").string());
}

// A new account without the desktop's data folder: the default database folder is created
// with it, the data folder for its owner only.
TEST_F(StartupTest, TheDefaultFolderIsCreatedWithAMissingDataFolder) {
    // Here home, .local, share and KyvDB30 are all missing, yet the start succeeds: the default
    // folder gets its missing parents, which a configured path does not.
    const std::filesystem::path share = dataHome.Path() / "home" / ".local" / "share";
    // The base TearDown puts the variable back.
    setenv("XDG_DATA_HOME", share.c_str(), 1);
    WriteSettings("[Database]\nOptional Path=\n");
    Responder().Answer(MessageButton::Yes);

    Start();

    ASSERT_NE(Controller().DataManager(), nullptr);
    EXPECT_FALSE(PexilApplication::Terminated());
    EXPECT_EQ(std::string(Controller().DataManager()->Database()->GetFileName()),
              (share / "KyvDB30" / "kyv.s3db").string());
    // The mask keeps the permission bits alone; owner_all is 0700, so the group and others get
    // nothing.
    EXPECT_EQ(std::filesystem::status(share).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The database folder and the database in it hold personal data: their owner's alone.
    EXPECT_EQ(std::filesystem::status(share / "KyvDB30").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The file has 0600: reading and writing for its owner, and no execute bit.
    EXPECT_EQ(std::filesystem::status(share / "KyvDB30" / "kyv.s3db").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(StartupTest, AFolderThatCannotBeCreatedFailsTheMainWindow) {
    // Only the last level is created: two missing levels cannot be.
    const std::filesystem::path folder = dataHome.Path() / "One" / "Two";
    WriteSettings("[Database]\nOptional Path=" + (folder / "kyv.s3db").string() + "\n");
    Responder().Answer(MessageButton::Yes);

    // The exception comes out of TMainForm's constructor, so form stays empty and nothing is left
    // to close.
    try {
        Start();
        FAIL() << "no exception";
    } catch (const classlib::Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot create " + folder.string() + "/ directory.");
    }
    // A start that fails halfway must leave neither a wait cursor nor a MainForm() pointer to the
    // window that was never finished.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(MainForm(), nullptr);
}

TEST_F(StartupTest, AnEmptyOptionalPathIsReplacedByTheDefaultAndSaved) {
    // The key is present but empty, which makes the start write the default path into the file.
    // The unrelated key shows that saving keeps the other entries.
    WriteSettings("[Database]\nOptional Path=\n[General]\nOther=kept\n");

    Start();

    ASSERT_NE(Controller().DataManager(), nullptr);
    EXPECT_EQ(std::string(Controller().DataManager()->Database()->GetFileName()),
              Settings::DefaultDatabasePath());
    const std::string saved = ReadFile(Settings::DefaultFile());
    EXPECT_NE(saved.find("Optional Path=" + Settings::DefaultDatabasePath()), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("Other=kept"), std::string::npos) << saved;
}

TEST_F(StartupTest, AMissingOptionalPathOpensTheDefaultAndLeavesTheFileAsItWas) {
    // Without the key the same default is opened but not written, so the whole text is compared
    // and not just one entry.
    const std::string text = "[General]\nOther=kept\n";
    WriteSettings(text);

    Start();

    ASSERT_NE(Controller().DataManager(), nullptr);
    EXPECT_EQ(std::string(Controller().DataManager()->Database()->GetFileName()),
              Settings::DefaultDatabasePath());
    EXPECT_EQ(ReadFile(Settings::DefaultFile()), text);
}

TEST_F(StartupTest, AnExceptionReachingTheMessageLoopIsShownAndEndsTheProgram) {
    Start();
    // Queued after Start(), as the start itself shows no message here.
    Responder().Answer(MessageButton::Ok);

    // Called directly, since the test runs no message loop that could pass the exception on.
    form->AppException(classlib::Exception("Error creating driver files!"));

    ASSERT_EQ(Responder().Shown().size(), 1u);
    EXPECT_EQ(Responder().Shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(Responder().Shown()[0].text, "Error creating driver files!");
    EXPECT_TRUE(PexilApplication::Terminated());
}

} // namespace
