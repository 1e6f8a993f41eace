#pragma once

#include "data/CaKyvBackupForm.h"
#include "data/Zipper.h"

#include <cstdint>
#include <filesystem>
#include <string>

// One backup of the database folder: every database file (a regular file whose name ends in
// ".s3db", in any case) goes into a new zip archive named after the moment it was made, in the
// backup folder, while the progress dialog shows the current file and the whole. The archive is
// written under its name + ".part" and renamed when it is whole; one that does not end in
// success is removed. A failure's message names the file and the cause. The process's current
// folder never changes.
//
// Ownership: created by the shell's backup command for one backup, over the dialog it also
// creates; owns the Zipper. User-interface thread only: the writer's progress and end reach it
// through the Zipper's callbacks on that thread.
class CKyvBBackupCtrl {
public:
    explicit CKyvBBackupCtrl(CaKyvBackupForm& form);
    ~CKyvBBackupCtrl();
    CKyvBBackupCtrl(const CKyvBBackupCtrl&) = delete;
    CKyvBBackupCtrl& operator=(const CKyvBBackupCtrl&) = delete;

    // Backs the database folder up into the backup folder; an empty backup folder means
    // Backups in the program's data folder, created when missing. True when the archive was
    // written and closed (the success message then shown); false after a failure, with the
    // failure's own message where it has one, and false without a message when the folder
    // holds no database file.
    bool Backup(const std::filesystem::path& databaseFolder,
                const std::filesystem::path& backupFolder);
    // Asks a running writer to stop; the dialog's Cancel and close box.
    void Abort();

    // Whether the last backup ended because the user cancelled it: it has said so already, and
    // the caller adds no failure message of its own.
    bool Cancelled() const { return cancelled_; }

    // The archive of the last backup, for tests and the caller's report.
    const std::filesystem::path& ArchivePath() const { return archive_; }
    // Lets tests make a read or a write fail.
    Zipper& ZipperForTest() { return zipper_; }

    // The default backup folder: KyvDB30/Backups in the data folder.
    static std::filesystem::path DefaultBackupFolder();

private:
    void OnZipProgress(const std::string& name, std::uint64_t written, std::uint64_t length);
    void OnZipDone(int error);
    // "Zipping Error number: " with the code, and the file and the cause when the zipper knows
    // them.
    void ShowZipError(int error);
    // Gives the whole archive written under `partial` its final name; false, the zipper then
    // knowing why, when that fails.
    bool MakeFinal(const std::filesystem::path& partial);

    CaKyvBackupForm& form_;
    Zipper zipper_;
    std::filesystem::path archive_;
    std::string lastName_;
    std::uint64_t lastWritten_ = 0;
    std::uint64_t fullProgress_ = 0;
    bool cancelled_ = false;
};
