/*
 * Declares the InstallerSystem that acts on the real machine; it has no fields, so its calls
 * depend on the system's state alone.
 */
#pragma once

#include "installer/InstallerSystem.h"

namespace installer {

// The installer's system calls on Linux.
class PosixSystem : public InstallerSystem {
public:
    bool EffectiveUserIsRoot() override;
    void Print(const std::string& text) override;
    void PrintError(const std::string& text) override;
    int ReadCharacter() override;
    std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                    unsigned mode) override;
    bool IsExecutable(const std::string& path) override;
    // The arguments reach the program as separate words with no shell in between, so spaces and
    // quotes in them need no escaping.
    RunResult Run(const std::string& program, const std::vector<std::string>& arguments) override;
    std::vector<std::string> ListFolder(const std::string& path) override;
    std::optional<std::string> ReadAttribute(const std::string& path) override;
    std::string WriteAttribute(const std::string& path, const std::string& text) override;
};

} // namespace installer
