/*
 * Runs the driver installation against a temporary folder, so that no driver is installed and no
 * real USB device matters. The fixture lays out an installer script and a small tree of USB
 * devices, and a fake runner takes the place of starting pkexec: a test sets the outcome, calls
 * the control, then reads back the result text and the recorded call. The menu command is driven
 * one level higher, with scripted answers to its message boxes and a replaced sleep function. The
 * real process runner is tested separately at the end with a shell command.
 */
#include "platform/CKyvPlatformCtrl.h"

#include "classlib/Event.h"
#include "classlib/Exception.h"
#include "common/ScriptedResponder.h"
#include "common/TempDir.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using classlib::MessageButton;
using testing_support::Responder;
namespace fs = std::filesystem;

const std::string NotPluggedIn =
    "INFO: The value specified for HardwareId does not match any device on the system. That is, "
    "the device is not plugged in.\n";

// Answers every run with the outcome set and records what was run.
class FakeRunner : public ProcessRunner {
public:
    ProcessOutcome Run(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        // The call is recorded before the outcome is returned, so runs also tells the tests that
        // nothing was started when it stays empty.
        runs.push_back({program, arguments});
        return outcome;
    }
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
    };
    ProcessOutcome outcome;
    std::vector<Call> runs;
};

// The parent folders are made first because ofstream creates only the file. The stream is a
// temporary, closed at the end of its statement, so the text is on disk before the code under test
// reads it.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// An installer in a libexec folder, a sysfs tree of USB devices and the fake runner.
class PlatformCtrlTest : public testing::Test {
protected:
    // The device 1-1 has ids other than the platform's, so the unplugged cases search a tree that
    // holds a device rather than an empty one. The installer needs its execute permission set
    // here, since a new file has none and the control rejects such an installer.
    PlatformCtrlTest() {
        runner = std::make_shared<FakeRunner>();
        installer = dir / "libexec" / "installer";
        WriteText(installer, "#!/bin/sh\n");
        fs::permissions(installer, fs::perms::owner_all);
        WriteText(dir / "usb" / "1-1" / "idVendor", "1d6b\n");
        WriteText(dir / "usb" / "1-1" / "idProduct", "0002\n");
    }
    // The two installer paths are in order of preference. The one under bin does not exist unless
    // a test writes it, so the libexec one is normally used. The runner is shared with the
    // fixture, which lets a test change the outcome and read the calls after the control is built.
    CKyvPlatformCtrl Control() {
        return CKyvPlatformCtrl({runner, {dir / "bin" / "installer", installer}, dir / "usb"});
    }
    void PlugPlatform() {
        WriteText(dir / "usb" / "1-2" / "idVendor", "0403\n");
        WriteText(dir / "usb" / "1-2" / "idProduct", "F358\n");
    }

    testing_support::TempDir dir;
    std::shared_ptr<FakeRunner> runner;
    fs::path installer;
};

struct OutcomeCase {
    const char* name;
    bool started;
    int exitCode;
    bool plugged;
    bool expected;
    std::string text;
};

// GoogleTest finds this function by its name and prints the case name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformCtrlOutcomeTest : public PlatformCtrlTest,
                                public testing::WithParamInterface<OutcomeCase> {};

// The exit code decides before the device is looked for: ruleFailed has no platform plugged in,
// yet its text speaks only of exit code 2. With exit code 0 a missing platform still counts as
// success, and only the text changes.
TEST_P(PlatformCtrlOutcomeTest, TheInstallersEndGivesTheResult) {
    const OutcomeCase& c = GetParam();
    if (c.plugged)
        PlugPlatform();
    runner->outcome.started = c.started;
    runner->outcome.exitCode = c.exitCode;
    // The installer's output must show up after the reason for a failing exit code, but not on
    // success. In noPkexec the output is set as well and must be left out, because nothing was
    // started; there the error text appears in the brackets instead.
    runner->outcome.output = c.exitCode == 0 ? "Driver installation in progress\n"
                                             : "printed by " + std::string(c.name) + "\n";
    runner->outcome.error = "No such file or directory";
    // A text set beforehand shows that the result is replaced, not appended to.
    std::string result = "before";
    EXPECT_EQ(Control().InstallDrivers(result), c.expected);
    EXPECT_EQ(result, c.text);
    ASSERT_EQ(runner->runs.size(), 1u);
    EXPECT_EQ(runner->runs[0].program, "/usr/bin/pkexec");
    EXPECT_EQ(runner->runs[0].arguments, std::vector<std::string>{installer.string()});
}

INSTANTIATE_TEST_SUITE_P(
    CKyvPlatformCtrl, PlatformCtrlOutcomeTest,
    testing::Values(
        OutcomeCase{"installed", true, 0, true, true, "SUCCESS: installed package"},
        OutcomeCase{"unplugged", true, 0, false, true, NotPluggedIn},
        OutcomeCase{"pkexecRefused", true, 126, true, false,
                    "The request for administrator rights was refused (pkexec exit code 126).\n"
                    "printed by pkexecRefused\n"},
        OutcomeCase{"pkexecFailed", true, 127, true, false,
                    "Administrator rights were not given: no polkit authentication agent "
                    "answered, the request was refused, or pkexec failed (pkexec exit code "
                    "127).\nprinted by pkexecFailed\n"},
        OutcomeCase{"noRights", true, 1, true, false,
                    "The installer did not run with administrator rights (exit code 1).\n"
                    "printed by noRights\n"},
        OutcomeCase{"ruleFailed", true, 2, false, false,
                    "The installer could not write the udev rule, or udev refused it (exit code "
                    "2).\nprinted by ruleFailed\n"},
        OutcomeCase{"otherCode", true, 5, true, false,
                    "The installer ended with exit code 5.\nprinted by otherCode\n"},
        OutcomeCase{"noPkexec", false, -1, true, false,
                    "pkexec could not be started (No such file or directory): administrator "
                    "rights are asked for through pkexec and a polkit authentication agent; "
                    "install the package pkexec.\n"}),
    [](const testing::TestParamInfo<OutcomeCase>& tested) { return tested.param.name; });

TEST_F(PlatformCtrlTest, AMissingInstallerRaisesBeforeAnythingRuns) {
    fs::remove(installer);
    std::string result;
    try {
        Control().InstallDrivers(result);
        FAIL() << "no exception";
    } catch (const classlib::Exception& e) {
        EXPECT_STREQ(e.what(), "Error creating driver files!");
    }
    // The exception must come before pkexec is called, so the user is not asked for rights that
    // would serve nothing.
    EXPECT_TRUE(runner->runs.empty());
    // A file that cannot be executed is no installer either.
    WriteText(installer, "text");
    fs::permissions(installer, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THROW(Control().InstallDrivers(result), classlib::Exception);
}

// Both installers exist here, so only the order of the paths can decide which one is run.
TEST_F(PlatformCtrlTest, TheInstallerBesideTheProgramComesFirst) {
    const fs::path beside = dir / "bin" / "installer";
    WriteText(beside, "#!/bin/sh\n");
    fs::permissions(beside, fs::perms::owner_all);
    // The values are started, crashed and the exit code, followed by the output.
    runner->outcome = {true, false, 0, "", ""};
    std::string result;
    EXPECT_TRUE(Control().InstallDrivers(result));
    ASSERT_EQ(runner->runs.size(), 1u);
    EXPECT_EQ(runner->runs[0].arguments, std::vector<std::string>{beside.string()});
}

// The Machine menu's driver command.
class DriverCommandTest : public PlatformCtrlTest {
protected:
    // The wait is recorded in milliseconds instead of being slept through. The function holds a
    // pointer to this fixture, so the destructor has to take it out again before sleeps is gone.
    DriverCommandTest() {
        classlib::SetSleepFunction([this](int ms) { sleeps.push_back(ms); });
    }
    ~DriverCommandTest() override { classlib::SetSleepFunction({}); }
    std::vector<int> sleeps;
};

TEST_F(DriverCommandTest, ASuccessWaitsTenSecondsThenReports) {
    PlugPlatform();
    runner->outcome = {true, false, 0, "", ""};
    // The first answer confirms the question and the second closes the report. Both are queued
    // beforehand because the command shows its boxes before it returns.
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    CKyvPlatformCtrl control = Control();
    InstallDriversCommand(control);
    ASSERT_EQ(Responder().Shown().size(), 2u);
    EXPECT_EQ(Responder().Shown()[0].text,
              "Kyv Platform drivers will be installed\nPlease make sure that the platform is "
              "connected to the PC.\nAre you sure that you want to install the drivers?");
    EXPECT_EQ(Responder().Shown()[0].caption, "Platform");
    EXPECT_EQ(Responder().Shown()[1].text, "Kyv Platform drivers installed succesfully!");
    EXPECT_EQ(sleeps, std::vector<int>{10000});
    // No override cursor may be left behind, or the whole application would keep showing it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DriverCommandTest, FailuresAreReportedWithoutTheWait) {
    runner->outcome = {true, false, 126, "Not authorized\n", ""};
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    CKyvPlatformCtrl control = Control();
    InstallDriversCommand(control);
    // The line break that ends the installer's output is dropped from the message, while the one
    // between the reason and the output stays.
    EXPECT_EQ(Responder().ShownTexts().back(),
              "Kyv Platform drivers failed to install!\nThe request for administrator rights was "
              "refused (pkexec exit code 126).\nNot authorized");

    // The reason stands alone when nothing was printed, and a crash is one too.
    runner->outcome = {true, false, 2, "", ""};
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    InstallDriversCommand(control);
    EXPECT_EQ(Responder().ShownTexts().back(),
              "Kyv Platform drivers failed to install!\nThe installer could not write the udev "
              "rule, or udev refused it (exit code 2).");
    // The exit code is 0 here, so the crash has to be checked first, or this would be reported as
    // a success.
    runner->outcome = {true, true, 0, "", ""};
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    InstallDriversCommand(control);
    EXPECT_EQ(Responder().ShownTexts().back(),
              "Kyv Platform drivers failed to install!\nThe installer was ended by a signal.");

    // Without an installer the exception's text comes first and the failure line second, the
    // reverse of the failures above.
    fs::remove(installer);
    Responder().Answer(MessageButton::Ok);
    Responder().Answer(MessageButton::Ok);
    InstallDriversCommand(control);
    EXPECT_EQ(Responder().ShownTexts().back(),
              "Error creating driver files!\nKyv Platform drivers failed to install!");
    EXPECT_TRUE(sleeps.empty());
    // Four commands were given but only three reached the runner: the last one failed before
    // starting anything.
    EXPECT_EQ(runner->runs.size(), 3u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DriverCommandTest, CancellingDoesNothing) {
    Responder().Answer(MessageButton::Cancel);
    CKyvPlatformCtrl control = Control();
    InstallDriversCommand(control);
    // The question is the only box: after a cancel there is no report either.
    EXPECT_EQ(Responder().Shown().size(), 1u);
    EXPECT_TRUE(runner->runs.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

TEST(SystemProcessRunnerTest, MergesTheOutputAndGivesTheExitCode) {
#if defined(__SANITIZE_THREAD__)
    // A fork from a process with threads leaves the thread sanitizer's state behind it broken:
    // every later test would report races that are not there.
    GTEST_SKIP() << "starting a process is not followed by the thread sanitizer";
#endif
    const auto runner = SystemProcessRunner();
    const ProcessOutcome ended =
        runner->Run("/bin/sh", {"-c", "echo out; echo err >&2; read line || exit 3"});
    EXPECT_TRUE(ended.started);
    EXPECT_FALSE(ended.crashed);
    EXPECT_EQ(ended.exitCode, 3); // standard input is closed
    EXPECT_EQ(ended.output, "out\nerr\n");
    // A program that cannot be started is told through the outcome, not by an exception.
    EXPECT_FALSE(runner->Run("/nonexistent/program", {}).started);
}

} // namespace
