#pragma once

#include <cstdint>
#include <string>

// What the backup needs of its progress dialog: a gauge for the current file with the file's
// name, a gauge for all files, and a modal run that the backup ends. The dialog (src/data/windows)
// implements it and asks the backup controller to stop when the user cancels or closes it, so
// that this library holds no window. User-interface thread only.
class CaKyvBackupForm {
public:
    CaKyvBackupForm() = default;
    CaKyvBackupForm(const CaKyvBackupForm&) = delete;
    CaKyvBackupForm& operator=(const CaKyvBackupForm&) = delete;

    // The full gauge runs from 0 to the sum of the files' sizes.
    virtual void SetFullMaximum(std::uint64_t bytes) = 0;
    // The file now being added: its name on the label, its gauge from 0 to its length.
    virtual void ShowFile(const std::string& name, std::uint64_t length) = 0;
    virtual void SetFileProgress(std::uint64_t written) = 0;
    virtual void SetFullProgress(std::uint64_t written) = 0;
    // Shows the dialog modally until EndModal; true when it ended with OK.
    virtual bool ShowModal() = 0;
    virtual void EndModal(bool ok) = 0;

protected:
    ~CaKyvBackupForm() = default;
};
