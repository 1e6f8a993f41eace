/*
 * Tests the driver installer in three ways: its run against a system held in memory, its udev rule
 * as text and by the rule grammar, and the built program as a real process. For the first, a
 * StateCase describes a machine and the results expected of it; SetUp turns it into the answers of
 * the fake system, installer::Run acts on these, and the test compares the fake's records with the
 * case. The grammar test depends on a small rule reader, which therefore has a test of its own.
 * The in-memory cases and the process test share the failure text, so both expect the same words.
 */
#include "installer/Installer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using installer::InstallerSystem;

// A system in memory: files, executables, the results of programs, and a record of every call
// that changes something.
class FakeSystem : public InstallerSystem {
public:
    // The inputs, set before the run: they decide what the calls below answer.
    bool root = true;
    std::string writeError; // what writing the rule fails with; empty: it succeeds
    std::set<std::string> executables;
    std::map<std::string, int> exitCodes; // by the program's first argument; absent: 0
    // Entry names by folder path. A path that is not listed reads as an empty folder, and likewise
    // a path not in attributes as a missing attribute.
    std::map<std::string, std::vector<std::string>> folders;
    std::map<std::string, std::string> attributes;
    // What an unbinding fails with; empty: it succeeds and is recorded.
    std::string unbindError;

    // The records, filled during the run and compared after it.
    std::string out, err;
    int charactersRead = 0;
    // Bytes and permission bits by path. A second write to the same path replaces the first
    // record, so the size counts paths and not writes.
    std::map<std::string, std::pair<std::string, unsigned>> written;
    // Command lines in the order they were run, the program and its arguments joined by single
    // blanks.
    std::vector<std::string> runs;
    std::vector<std::string> unbound;

    bool EffectiveUserIsRoot() override { return root; }
    void Print(const std::string& text) override { out += text; }
    void PrintError(const std::string& text) override { err += text; }
    // Answers -1, as at the end of input, so that a wait for a key ends at once; the count shows
    // that there was a wait.
    int ReadCharacter() override {
        ++charactersRead;
        return -1;
    }
    std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                    unsigned mode) override {
        // A failed write leaves no record, so written holds just what would have reached the disk.
        if (writeError.empty())
            written[path] = {bytes, mode};
        return writeError;
    }
    bool IsExecutable(const std::string& path) override { return executables.count(path) > 0; }
    // The program always counts as started, and only its exit code varies. The code is looked up
    // by the first argument because the udevadm commands share one program path: with
    // exitCodes["trigger"] = 2, "udevadm trigger ..." ends with 2 and "udevadm settle" with 0.
    RunResult Run(const std::string& program, const std::vector<std::string>& arguments) override {
        std::string line = program;
        for (const auto& a : arguments)
            line += " " + a;
        // Recorded before the exit code is chosen, so a command that fails is in the list too.
        runs.push_back(line);
        const auto code = exitCodes.find(arguments.empty() ? "" : arguments[0]);
        return {true, code == exitCodes.end() ? 0 : code->second, ""};
    }
    std::vector<std::string> ListFolder(const std::string& path) override {
        const auto it = folders.find(path);
        return it == folders.end() ? std::vector<std::string>{} : it->second;
    }
    std::optional<std::string> ReadAttribute(const std::string& path) override {
        const auto it = attributes.find(path);
        return it == attributes.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // The unbind file of ftdi_sio is the one attribute that can be written here. A write to
    // another path fails and leaves no record, so it shows as an entry lacking in unbound.
    std::string WriteAttribute(const std::string& path, const std::string& text) override {
        if (path == "/sys/bus/usb/drivers/ftdi_sio/unbind" && unbindError.empty())
            unbound.push_back(text);
        return path == "/sys/bus/usb/drivers/ftdi_sio/unbind" ? unbindError : "No such file";
    }
};

// Absent: there is no such executable. The last three: the named command ends with a code other
// than 0, and the others succeed.
enum class Udevadm { Present, Absent, ReloadFails, TriggerFails, SettleFails };
// Unbindable means bound to ftdi_sio as well, but the driver's unbind file refuses the write.
enum class Plugged { No, BoundToFtdi, Unbindable };

// One row of the table of cases. The rows fill it by position, so a field added or moved here has
// to be added or moved in each of them.
struct StateCase {
    // Also the last part of the test's name, so it must be unique and hold letters and digits,
    // without blanks.
    const char* name;
    bool root;
    bool writeOk;
    Udevadm udevadm;
    Plugged plugged;
    // What comes out.
    std::string out;
    std::string err;
    int exitCode;
    bool ruleWritten;
    std::vector<std::string> runs;
    std::vector<std::string> unbound;
};

// GoogleTest finds this function through the type's namespace and shows a failing case by its name
// instead of its bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected texts and command lines are compared whole: a changed blank or line break fails the
// cases that use them.
const std::string InProgress = "Driver installation in progress\n";
const std::string Failed = "Driver installation failed!\nPlease make sure you have "
                           "administrative rights\nPress any key to continue...\n";
const std::string Reload = "/usr/bin/udevadm control --reload-rules";
// Replays the "add" event, so that a platform already plugged in gets the new rule without being
// replugged. The two ids limit this to the platform; other USB devices see no event.
const std::string Trigger = "/usr/bin/udevadm trigger --action=add --subsystem-match=usb "
                            "--attr-match=idVendor=0403 --attr-match=idProduct=f358";
// Waits until udev has handled the events in its queue, among them the one just triggered.
const std::string Settle = "/usr/bin/udevadm settle";
// The order counts: without the reload first, the triggered event could be handled by the old
// rules. The list copies the three strings, so it has to be defined after them.
const std::vector<std::string> AllOfUdev = {Reload, Trigger, Settle};

class InstallerStateTest : public testing::TestWithParam<StateCase> {
protected:
    // GoogleTest builds a new fixture for each case and calls this before the test's body, so no
    // records carry over from one case to the next.
    void SetUp() override {
        const StateCase& c = GetParam();
        // The write error set here returns in the message that ruleNotWritten expects.
        system.root = c.root;
        if (!c.writeOk)
            system.writeError = "Read-only file system";
        // When it is absent, the fake would still report a run of it as successful. The case
        // noUdevadm therefore passes only if the installer asks IsExecutable and runs nothing.
        if (c.udevadm != Udevadm::Absent)
            system.executables.insert("/usr/bin/udevadm");
        // The keys are the first arguments of the udevadm commands. The trigger fails with 2 and
        // the others with 1, so a message with a fixed number would not pass.
        if (c.udevadm == Udevadm::ReloadFails)
            system.exitCodes["control"] = 1;
        if (c.udevadm == Udevadm::TriggerFails)
            system.exitCodes["trigger"] = 2;
        if (c.udevadm == Udevadm::SettleFails)
            system.exitCodes["settle"] = 1;
        // Another FTDI device (a serial cable) is always bound to ftdi_sio.
        auto& ftdi = system.folders["/sys/bus/usb/drivers/ftdi_sio"];
        // As in sysfs, the folder mixes the driver's own files with the interfaces bound to it:
        // 1-4:1.0 is an interface of the device 1-4. The installer has to tell them apart, and
        // none of the cases expects 1-4:1.0 to be unbound.
        ftdi = {"bind", "unbind", "module", "uevent", "1-4:1.0"};
        // The vendor is the platform's and the product is not: a comparison of the vendor alone
        // would take the driver from this device too.
        Device("1-4", "0403", "6001");
        Device("1-1", "1d6b", "0002");
        if (c.plugged != Plugged::No) {
            // The ids are kept under the device's name, 1-2.3, while the driver lists the
            // interface, 1-2.3:1.0. The part from the colon on has to go before they can be found.
            ftdi.push_back("1-2.3:1.0");
            // The product is in capitals here and in small letters in the rule, so the comparison
            // must not depend on case, or nothing would be unbound in installedPlugged.
            Device("1-2.3", "0403", "F358");
        }
        if (c.plugged == Plugged::Unbindable)
            system.unbindError = "Permission denied";
    }
    // Gives a device its ids only; what binds it to the driver is the entry in the driver's
    // folder.
    void Device(const std::string& name, const std::string& vendor, const std::string& product) {
        system.attributes["/sys/bus/usb/devices/" + name + "/idVendor"] = vendor;
        system.attributes["/sys/bus/usb/devices/" + name + "/idProduct"] = product;
    }
    FakeSystem system;
};

// Each record is compared in full, so a case also fails on a command, text or unbinding that
// should not have happened.
TEST_P(InstallerStateTest, TextsExitCodeRuleAndUnbinding) {
    const StateCase& c = GetParam();
    EXPECT_EQ(installer::Run(system), c.exitCode);
    EXPECT_EQ(system.out, c.out);
    EXPECT_EQ(system.err, c.err);
    // Only the refusal for want of root waits for a key. Failures met as root end with 2 and
    // without a wait.
    EXPECT_EQ(system.charactersRead, c.root ? 0 : 1);
    EXPECT_EQ(system.runs, c.runs);
    EXPECT_EQ(system.unbound, c.unbound);
    // The rule stays in place when a later step fails: reloadRefused expects both the written rule
    // and exit code 2.
    if (c.ruleWritten) {
        // One path and no more; if it is a different one, at() throws and the test fails.
        ASSERT_EQ(system.written.size(), 1u);
        const auto& [bytes, mode] = system.written.at("/etc/udev/rules.d/60-pexil-platform.rules");
        EXPECT_EQ(bytes, installer::UdevRule);
        EXPECT_EQ(mode, 0644u);
    } else {
        EXPECT_TRUE(system.written.empty());
    }
}

// The unbind file takes the name of the interface, not that of the device, 1-2.3.
const std::string Unbind = "1-2.3:1.0";

// The cases follow the installer's steps: check for root, write the rule, reload, trigger, settle,
// unbind. A failed step ends the run, and what was done before it stays: settleRefused has the
// rule and all three commands, but no unbinding although the platform is bound. A missing udevadm
// is no failure: noUdevadm skips the commands, still unbinds and ends with 0. Without root not
// even the progress text is printed.
INSTANTIATE_TEST_SUITE_P(
    SystemStates, InstallerStateTest,
    testing::Values(StateCase{"notRoot",
                              false,
                              true,
                              Udevadm::Present,
                              Plugged::BoundToFtdi,
                              Failed,
                              "",
                              1,
                              false,
                              {},
                              {}},
                    StateCase{"installedPlugged",
                              true,
                              true,
                              Udevadm::Present,
                              Plugged::BoundToFtdi,
                              InProgress,
                              "",
                              0,
                              true,
                              AllOfUdev,
                              {Unbind}},
                    StateCase{"installedUnplugged",
                              true,
                              true,
                              Udevadm::Present,
                              Plugged::No,
                              InProgress,
                              "",
                              0,
                              true,
                              AllOfUdev,
                              {}},
                    StateCase{
                        "ruleNotWritten",
                        true,
                        false,
                        Udevadm::Present,
                        Plugged::BoundToFtdi,
                        InProgress,
                        "Cannot write /etc/udev/rules.d/60-pexil-platform.rules: Read-only file "
                        "system\n",
                        2,
                        false,
                        {},
                        {}},
                    StateCase{"noUdevadm",
                              true,
                              true,
                              Udevadm::Absent,
                              Plugged::BoundToFtdi,
                              InProgress,
                              "",
                              0,
                              true,
                              {},
                              {Unbind}},
                    StateCase{"reloadRefused",
                              true,
                              true,
                              Udevadm::ReloadFails,
                              Plugged::BoundToFtdi,
                              InProgress,
                              Reload + " failed with exit code 1\n",
                              2,
                              true,
                              {Reload},
                              {}},
                    StateCase{"triggerRefused",
                              true,
                              true,
                              Udevadm::TriggerFails,
                              Plugged::No,
                              InProgress,
                              Trigger + " failed with exit code 2\n",
                              2,
                              true,
                              {Reload, Trigger},
                              {}},
                    StateCase{"settleRefused",
                              true,
                              true,
                              Udevadm::SettleFails,
                              Plugged::BoundToFtdi,
                              InProgress,
                              Settle + " failed with exit code 1\n",
                              2,
                              true,
                              AllOfUdev,
                              {}},
                    StateCase{"unbindRefused",
                              true,
                              true,
                              Udevadm::Present,
                              Plugged::Unbindable,
                              InProgress,
                              "Cannot unbind ftdi_sio from 1-2.3:1.0: Permission denied\n",
                              2,
                              true,
                              AllOfUdev,
                              {}}),
    [](const testing::TestParamInfo<StateCase>& tested) { return tested.param.name; });

// One key of a udev rule line: its name, the attribute in braces (if any), the operator and
// the quoted value.
struct RuleKey {
    // The attribute is empty when the key has no braces; the value is kept without its quotes.
    std::string name, attribute, op, value;
};

// Splits a rule line into its keys as udev reads them: KEY[{attribute}] operator "value",
// separated by a comma and blanks. Nothing when the line does not have that form.
std::optional<std::vector<RuleKey>> ParseRuleLine(const std::string& line) {
    std::vector<RuleKey> keys;
    size_t at = 0;
    // Called before a key only, so a blank before or after the operator makes the line unreadable.
    const auto blanks = [&] {
        while (at < line.size() && line[at] == ' ')
            ++at;
    };
    // Each round reads one key, and a return is the only way out. A comma has to be followed by
    // another key: after MODE="0660", with nothing behind it, the next round finds no name and
    // gives nothing.
    while (true) {
        blanks();
        RuleKey key;
        // The cast is needed because isupper is undefined for negative char values.
        while (at < line.size() &&
               (std::isupper(static_cast<unsigned char>(line[at])) || line[at] == '_'))
            key.name += line[at++];
        if (key.name.empty())
            return std::nullopt;
        if (at < line.size() && line[at] == '{') {
            // In ATTR{idVendor} the brace is at 4 and close is 13, so the attribute is the 8
            // characters from 5 on, and reading goes on at 14. A close right after the brace means
            // empty braces, which are refused.
            const size_t close = line.find('}', at);
            if (close == std::string::npos || close == at + 1)
                return std::nullopt;
            key.attribute = line.substr(at + 1, close - at - 1);
            at = close + 1;
        }
        // "==" has to be tried before "=": otherwise a match would be read as an assignment and
        // then refused, as its second "=" is not a quote. At the end of the line none of them fits
        // and op stays empty.
        for (const char* op : {"==", "!=", "+=", "-=", ":=", "="})
            if (line.compare(at, std::strlen(op), op) == 0) {
                key.op = op;
                at += key.op.size();
                break;
            }
        if (key.op.empty() || at >= line.size() || line[at] != '"')
            return std::nullopt;
        // The next quote ends the value; a backslash before it would not keep it in.
        const size_t closing = line.find('"', at + 1);
        if (closing == std::string::npos)
            return std::nullopt;
        key.value = line.substr(at + 1, closing - at - 1);
        at = closing + 1;
        keys.push_back(key);
        // The only way to succeed: the line ends right after a closing quote.
        if (at == line.size())
            return keys;
        if (line[at] != ',')
            return std::nullopt;
        ++at;
    }
}

TEST(UdevRuleTest, IsTheWholeRuleTextGivingTheSeatAndPlugdevAccessAndKeepingFtdiSioOff) {
    // The first rule matches the device and reads its own ids with ATTR. The second matches an
    // interface, whose ids belong to the device above it, so it needs ATTRS, which searches the
    // parents too. It waits for "bind", since before that there is no driver to unbind. udev puts
    // the interface's name in place of $kernel.
    EXPECT_EQ(std::string(installer::UdevRule),
              "# Pexil force platform (USB 0403:f358).\n"
              "# Read and written by the user at the seat and by the group plugdev, through "
              "libftdi1.\n"
              "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"0403\", "
              "ATTR{idProduct}==\"f358\", MODE=\"0660\", GROUP=\"plugdev\", TAG+=\"uaccess\"\n"
              "# The kernel's serial driver lets go of the platform's interfaces; other devices "
              "keep it.\n"
              "ACTION==\"bind\", SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_interface\", "
              "DRIVER==\"ftdi_sio\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"f358\", "
              "RUN+=\"/bin/sh -c 'echo -n $kernel > /sys/bus/usb/drivers/ftdi_sio/unbind'\"\n");
}

// Every line is a comment or a rule whose keys udev knows, each with an operator udev allows
// for it (a match compares, an assignment assigns) and an attribute where the key takes one.
TEST(UdevRuleTest, EveryKeyIsOneUdevKnowsWithAnOperatorItAllows) {
    // Bits, so that a key that can both match and assign is Match | Assign.
    enum Kind { Match = 1, Assign = 2 };
    enum Attribute { None, Required, Optional };
    struct Known {
        int kinds;
        Attribute attribute;
    };
    // A key missing from this table fails the test, so a new key in the rule needs its entry here.
    const std::map<std::string, Known> known = {
        {"ACTION", {Match, None}},
        {"DEVPATH", {Match, None}},
        {"KERNEL", {Match, None}},
        {"KERNELS", {Match, None}},
        {"SUBSYSTEM", {Match, None}},
        {"SUBSYSTEMS", {Match, None}},
        {"DRIVER", {Match, None}},
        {"DRIVERS", {Match, None}},
        {"TAGS", {Match, None}},
        {"RESULT", {Match, None}},
        {"PROGRAM", {Match, None}},
        {"ATTRS", {Match, Required}},
        {"TEST", {Match, Optional}},
        {"CONST", {Match, Required}},
        {"NAME", {Match | Assign, None}},
        {"SYMLINK", {Match | Assign, None}},
        {"TAG", {Match | Assign, None}},
        {"ATTR", {Match | Assign, Required}},
        {"SYSCTL", {Match | Assign, Required}},
        {"ENV", {Match | Assign, Required}},
        {"OWNER", {Assign, None}},
        {"GROUP", {Assign, None}},
        {"MODE", {Assign, None}},
        {"SECLABEL", {Assign, Required}},
        {"RUN", {Assign, Optional}},
        {"LABEL", {Assign, None}},
        {"GOTO", {Assign, None}},
        {"IMPORT", {Assign, Required}},
        {"OPTIONS", {Assign, None}},
    };
    std::istringstream lines(installer::UdevRule);
    std::string line;
    int rules = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        if (line.empty() || line.front() == '#')
            continue;
        ++rules;
        const auto keys = ParseRuleLine(line);
        // Stops the test here, as the loop below reads the keys without asking again.
        ASSERT_TRUE(keys.has_value()) << "not a rule line udev can read";
        bool matches = false;
        for (const RuleKey& key : *keys) {
            SCOPED_TRACE(key.name);
            const auto it = known.find(key.name);
            // Has to stop as well: the entry is read through the iterator below.
            ASSERT_NE(it, known.end()) << "a key udev does not know";
            // The operators other than these two assign. TAG+= gives Assign, 2, and TAG allows 3,
            // so it passes; MODE== would give Match, 1, against 2 and fail.
            const bool isMatch = key.op == "==" || key.op == "!=";
            matches = matches || isMatch;
            EXPECT_TRUE(it->second.kinds & (isMatch ? Match : Assign))
                << "operator " << key.op << " is not allowed";
            // Optional is left unchecked, as both forms are right.
            if (it->second.attribute == None) {
                EXPECT_TRUE(key.attribute.empty()) << "takes no attribute";
            }
            if (it->second.attribute == Required) {
                EXPECT_FALSE(key.attribute.empty()) << "needs an attribute";
            }
            EXPECT_FALSE(key.value.empty());
        }
        EXPECT_TRUE(matches) << "a rule without a match applies to every device";
    }
    // Also fails when the loop found no rule and so checked nothing.
    EXPECT_EQ(rules, 2);
}

// The line reader itself turns away what udev would: a misspelt key is named, a missing comma
// or quote is no rule line.
TEST(UdevRuleTest, TheLineReaderRefusesLinesUdevCannotRead) {
    EXPECT_TRUE(ParseRuleLine("SUBSYSTEM==\"usb\", MODE=\"0660\"").has_value());
    EXPECT_FALSE(ParseRuleLine("SUBSYSTEM==\"usb\" MODE=\"0660\"").has_value());
    EXPECT_FALSE(ParseRuleLine("SUBSYSTEM==\"usb\", MODE=\"0660").has_value());
    EXPECT_FALSE(ParseRuleLine("SUBSYSTEM==usb").has_value());
    EXPECT_FALSE(ParseRuleLine("ATTR{}==\"x\"").has_value());
    const auto misspelt = ParseRuleLine("SUBSYTEM==\"usb\", GROUP=\"plugdev\"");
    // The reader checks the form and knows no key names, so the misspelt key is read; the table in
    // the test above is what would refuse it.
    ASSERT_TRUE(misspelt.has_value());
    EXPECT_EQ((*misspelt)[0].name, "SUBSYTEM");
    EXPECT_EQ((*misspelt)[1].op, "=");
}

// The built program, run as a user who is not root, with standard input closed. Root runs a
// copy of it in a folder every user can reach (the build folder may not be) as nobody.
TEST(InstallerProgramTest, WithoutRootItPrintsTheFailureAndExitsWithOne) {
    QProcess process;
    QTemporaryDir folder(QDir::tempPath() + "/pexil-installer-XXXXXX");
    ASSERT_TRUE(folder.isValid());
    // Root would pass the check for root and really install, so the program has to run as another
    // user.
    if (::geteuid() == 0) {
        const QString copy = folder.filePath("installer");
        ASSERT_TRUE(QFile::copy(PEXIL_INSTALLER, copy));
        // QTemporaryDir makes its folder for the owner alone. The others need the execute right on
        // the folder to reach the copy, and on the copy to run it.
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                              QFile::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(folder.path(), everyone));
        ASSERT_TRUE(QFile::setPermissions(copy, everyone));
        // setpriv gives up the user, the group and the further groups, then becomes the program,
        // so the exit code below is the installer's own.
        process.start("/usr/bin/setpriv",
                      {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", copy});
    } else {
        process.start(PEXIL_INSTALLER, {});
    }
    ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    // Gives the wait for a key its end of input; otherwise the program could wait until
    // waitForFinished gives up.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    // The exit code means something only after a normal exit, not after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), Failed);
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
}

} // namespace
