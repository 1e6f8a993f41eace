/*
 * Installs the platform's driver by running a separate installer program through pkexec, and words
 * the outcome for the user. InstallDriversCommand asks for consent and calls InstallDrivers, which
 * looks for the installer, runs it through the environment's ProcessRunner, and turns the outcome
 * into a flag and a text. A missing installer travels as an exception, other failures as false
 * with a reason. Whether the platform is plugged in is looked up after a successful run and
 * changes the text alone.
 */
#include "platform/CKyvPlatformCtrl.h"

#include "classlib/BusyCursor.h"
#include "classlib/Event.h"
#include "classlib/Exception.h"
#include "classlib/Messages.h"
#include "classlib/Paths.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace {

constexpr const char* InstallerName = "installer";
constexpr const char* DriverFilesError = "Error creating driver files!";
constexpr const char* Installed = "SUCCESS: installed package";
constexpr const char* NotPluggedIn =
    "INFO: The value specified for HardwareId does not match any device on the system. That is, "
    "the device is not plugged in.\n";
constexpr int SettleMs = 10000;

class QtProcessRunner : public ProcessRunner {
public:
    ProcessOutcome Run(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        QProcess process;
        // Error output is merged into standard output, so whatever the installer complains about
        // reaches the failure text as well.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromStdString(program), list);
        ProcessOutcome outcome;
        // A program that cannot be started leaves started false; its exit code then says nothing,
        // so callers must test started first.
        if (!process.waitForStarted(-1)) {
            outcome.error = process.errorString().toStdString();
            return outcome;
        }
        outcome.started = true;
        // The child sees end of file on its input instead of waiting for text that nobody will
        // send.
        process.closeWriteChannel();
        // No time limit: QProcess would otherwise give up after 30 seconds, while the user may
        // still be typing a password. The calling thread blocks until the process ends.
        process.waitForFinished(-1);
        outcome.output = process.readAll().toStdString();
        outcome.crashed = process.exitStatus() == QProcess::CrashExit;
        outcome.exitCode = process.exitCode();
        return outcome;
    }
};

// Why pkexec or the installer ended without installing, by its exit code: pkexec's own codes
// (126 the request was dismissed, 127 no rights were given or pkexec failed) and the
// installer's (1 no administrator rights, 2 the rule could not be written or applied).
std::string FailureReason(const ProcessOutcome& outcome) {
    // Tested before the exit code, which is not meaningful after a crash.
    if (outcome.crashed)
        return "The installer was ended by a signal.\n";
    switch (outcome.exitCode) {
    case 126:
        return "The request for administrator rights was refused (pkexec exit code 126).\n";
    case 127:
        return "Administrator rights were not given: no polkit authentication agent answered, "
               "the request was refused, or pkexec failed (pkexec exit code 127).\n";
    case 1:
        return "The installer did not run with administrator rights (exit code 1).\n";
    case 2:
        return "The installer could not write the udev rule, or udev refused it (exit code "
               "2).\n";
    default:
        return "The installer ended with exit code " + std::to_string(outcome.exitCode) + ".\n";
    }
}

// A file that cannot be opened gives an empty string, so a directory without the ID files simply
// does not match. Lower case makes the comparison independent of how the hex digits are written.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return line;
}

} // namespace

std::shared_ptr<ProcessRunner> SystemProcessRunner() {
    return std::make_shared<QtProcessRunner>();
}

// In order of preference: for the folder /opt/app/bin, first /opt/app/bin/installer, then
// /opt/app/libexec/pexil/installer.
std::vector<std::filesystem::path> CKyvPlatformCtrl::DefaultInstallerCandidates() {
    const std::filesystem::path folder = classlib::ExecutableFolder();
    return {folder / InstallerName, folder.parent_path() / "libexec" / "pexil" / InstallerName};
}

CKyvPlatformCtrl::CKyvPlatformCtrl()
    : CKyvPlatformCtrl(Environment{SystemProcessRunner(), DefaultInstallerCandidates()}) {}

CKyvPlatformCtrl::CKyvPlatformCtrl(Environment environment)
    : environment_(std::move(environment)) {}

// Takes the first candidate that is a regular file its owner may execute; links are followed. The
// error_code overload keeps a missing candidate from throwing, so the search goes on to the next.
// When none qualifies it throws rather than returning false.
bool CKyvPlatformCtrl::ExtractDriverFiles(std::filesystem::path& installer) const {
    for (const std::filesystem::path& candidate : environment_.installerCandidates) {
        std::error_code error;
        const auto status = std::filesystem::status(candidate, error);
        if (!error && std::filesystem::is_regular_file(status) &&
            (status.permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none) {
            // Absolute, so that the path does not depend on the working directory; if that fails,
            // the candidate is used as given.
            installer = std::filesystem::absolute(candidate, error);
            if (error)
                installer = candidate;
            return true;
        }
    }
    throw classlib::Exception(DriverFilesError);
}

bool CKyvPlatformCtrl::PlatformPlugged() const {
    std::error_code error;
    // A directory that cannot be read ends the loop and counts as not plugged in; increment(error)
    // is used because ++ would throw.
    for (std::filesystem::directory_iterator it(environment_.usbDevices, error), end;
         !error && it != end; it.increment(error)) {
        // Both IDs must come from the same device directory.
        if (FirstLine(it->path() / "idVendor") == VendorId &&
            FirstLine(it->path() / "idProduct") == ProductId)
            return true;
    }
    return false;
}

bool CKyvPlatformCtrl::InstallDrivers(std::string& result) {
    std::filesystem::path installer;
    if (!ExtractDriverFiles(installer))
        return false;
    const ProcessOutcome outcome =
        environment_.runner->Run(environment_.pkexec, {installer.string()});
    if (!outcome.started) {
        result = "pkexec could not be started (" + outcome.error +
                 "): administrator rights are asked for through pkexec and a polkit "
                 "authentication agent; install the package pkexec.\n";
        return false;
    }
    // Exit code 0 without a crash is the sole success; otherwise the reason comes first, followed
    // by the program's own output, closed with a newline.
    if (outcome.crashed || outcome.exitCode != 0) {
        result = FailureReason(outcome);
        if (!outcome.output.empty())
            result += outcome.output.back() == '\n' ? outcome.output : outcome.output + "\n";
        return false;
    }
    result = PlatformPlugged() ? Installed : NotPluggedIn;
    return true;
}

void InstallDriversCommand(CKyvPlatformCtrl& control) {
    if (!classlib::AskOkCancel("Kyv Platform drivers will be installed\nPlease make sure that the "
                               "platform is connected to the PC.\nAre you sure that you want to "
                               "install the drivers?",
                               "Platform"))
        return;
    const classlib::BusyCursor busy;
    std::string result;
    bool installed = false;
    try {
        installed = control.InstallDrivers(result);
    } catch (const classlib::Exception& e) {
        classlib::ShowMessage(std::string(e.what()) + "\nKyv Platform drivers failed to install!");
        return;
    }
    if (installed) {
        classlib::Sleep(SettleMs);
        classlib::ShowMessage("Kyv Platform drivers installed succesfully!");
    } else {
        // Removes one closing newline, so that the message does not end in an empty line.
        if (!result.empty() && result.back() == '\n')
            result.pop_back();
        classlib::ShowMessage("Kyv Platform drivers failed to install!\n" + result);
    }
}
