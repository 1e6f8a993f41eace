#pragma once

#include <optional>
#include <string>
#include <vector>

namespace installer {

// Every call the installer makes into the system, so that its logic runs on a fake in tests
// and never for real. PosixSystem is the real one.
class InstallerSystem {
public:
    struct RunResult {
        bool ran = false; // false: it could not be started (error says why)
        int exitCode = -1;
        std::string error;
    };

    virtual ~InstallerSystem() = default;

    virtual bool EffectiveUserIsRoot() = 0;
    virtual void Print(const std::string& text) = 0;      // standard output
    virtual void PrintError(const std::string& text) = 0; // standard error
    // One character of standard input; -1 at its end.
    virtual int ReadCharacter() = 0;
    // Replaces the file whole (a temporary beside it, renamed over it) with the bytes and the
    // mode; creates its folder when missing. The system's error text, empty on success.
    virtual std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                            unsigned mode) = 0;
    virtual bool IsExecutable(const std::string& path) = 0;
    // Runs the program (an absolute path) and waits for it.
    virtual RunResult Run(const std::string& program,
                          const std::vector<std::string>& arguments) = 0;
    // The entries of a folder; empty when it cannot be read.
    virtual std::vector<std::string> ListFolder(const std::string& path) = 0;
    // The first line of a small file (a sysfs attribute); none when it cannot be read.
    virtual std::optional<std::string> ReadAttribute(const std::string& path) = 0;
    // Writes the text into an existing file (a sysfs attribute). The error text, empty on
    // success.
    virtual std::string WriteAttribute(const std::string& path, const std::string& text) = 0;
};

} // namespace installer
