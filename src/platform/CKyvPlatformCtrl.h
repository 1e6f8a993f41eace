#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What running a program and waiting for it gave.
struct ProcessOutcome {
    bool started = false; // false: it could not be started (error says why)
    bool crashed = false; // ended by a signal
    int exitCode = -1;
    std::string output; // standard output and standard error, merged
    std::string error;
};

// Runs a program to its end; the one way CKyvPlatformCtrl reaches the system, so tests give
// their own.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Runs the program with the arguments, standard input closed, and waits until it ends.
    virtual ProcessOutcome Run(const std::string& program,
                               const std::vector<std::string>& arguments) = 0;
};

// The runner of the real system (QProcess).
std::shared_ptr<ProcessRunner> SystemProcessRunner();

// Gives normal users access to the platform: the program `installer`, run with administrator
// rights through pkexec, installs the platform's udev rule (access for the seat's user and the
// group plugdev, the kernel's serial driver kept off the platform) and applies it.
//
// The main window holds one instance for the whole run. User-interface thread only: the
// installation blocks it until pkexec has ended (the password dialog included).
class CKyvPlatformCtrl {
public:
    // The platform's USB identity.
    static constexpr const char* VendorId = "0403";
    static constexpr const char* ProductId = "f358";

    struct Environment {
        std::shared_ptr<ProcessRunner> runner;
        // Where `installer` may lie, first found wins.
        std::vector<std::filesystem::path> installerCandidates;
        // The USB devices of sysfs, each a folder with idVendor and idProduct.
        std::filesystem::path usbDevices = "/sys/bus/usb/devices";
        std::string pkexec = "/usr/bin/pkexec";
    };

    // The real system: installer beside the executable or in ../libexec/pexil.
    CKyvPlatformCtrl();
    explicit CKyvPlatformCtrl(Environment environment);

    // Runs the installer through pkexec and waits. True with "SUCCESS: installed package" when
    // it ended with 0; still true, with the text that the device is not plugged in, when no
    // platform is attached (the rule applies at its next plug-in). False when pkexec could not
    // be started, was refused or failed (126, 127), or the installer failed (1: no rights, 2:
    // the rule could not be written or applied): the result is a line saying why, by the exit
    // code, followed by what the installer or pkexec printed.
    // Throws classlib::Exception "Error creating driver files!" when `installer` is missing.
    bool InstallDrivers(std::string& result);

    // Finds `installer`; throws classlib::Exception "Error creating driver files!" when none
    // of the candidates is an executable file. Always true otherwise.
    bool ExtractDriverFiles(std::filesystem::path& installer) const;

    // Whether a USB device of the platform's vendor and product is attached.
    bool PlatformPlugged() const;

    static std::vector<std::filesystem::path> DefaultInstallerCandidates();

private:
    Environment environment_;
};

// The driver command of the Machine menu: asks, installs under the hourglass, waits 10000 ms
// after a success (classlib::Sleep) and reports "Kyv Platform drivers installed succesfully!"
// or "Kyv Platform drivers failed to install!" followed by the reason and what was printed; a
// missing installer is reported with its exception's message and the failure text, and the
// program goes on.
void InstallDriversCommand(CKyvPlatformCtrl& control);
