/*
 * Collects the database files of one folder, has the zipper write them into a partial archive, and
 * gives that archive its final name once it is whole. Backup drives the run: it starts the writer,
 * then waits in the modal dialog while the zipper's callbacks move the two progress bars and
 * finally end the dialog with success or failure. That result decides between closing and renaming
 * the archive and deleting it. The progress counters and the cancelled flag are shared between
 * Backup and the callbacks, so Backup resets them before the writer starts.
 */
#include "data/CKyvBBackupCtrl.h"

#include "classlib/Messages.h"
#include "classlib/Paths.h"
#include "classlib/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kCaption = "Backup Database";

bool IsDatabaseFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    // The error-code overload does not throw: an entry whose type cannot be read just counts as no
    // database file.
    if (!entry.is_regular_file(error))
        return false;
    std::string name = entry.path().filename().string();
    // The suffix has five characters; for a shorter name the unsigned subtraction below would wrap
    // and substr would throw.
    if (name.size() < 5)
        return false;
    std::string end = name.substr(name.size() - 5);
    // Taking the character as unsigned keeps bytes above 127, as in UTF-8 names, from reaching
    // tolower as negative values, which is undefined.
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return end == ".s3db";
}

// "yyyy_mm_dd_hh_nn_ss_zzz" of the local time now.
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part below a second: 1700000000123 ms since the epoch gives 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[96];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are written as 2024_01.
    std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  int(millis));
    return text;
}

} // namespace

CKyvBBackupCtrl::CKyvBBackupCtrl(CaKyvBackupForm& form) : form_(form) {
    // Both callbacks hold this object's address, which stays valid because the class cannot be
    // copied and owns the zipper.
    zipper_.SetOnProgress([this](const std::string& name, std::uint64_t written,
                                 std::uint64_t length) { OnZipProgress(name, written, length); });
    zipper_.SetOnDone([this](int error) { OnZipDone(error); });
}

CKyvBBackupCtrl::~CKyvBBackupCtrl() = default;

std::filesystem::path CKyvBBackupCtrl::DefaultBackupFolder() {
    return classlib::DataFolder() / "KyvDB30" / "Backups";
}

bool CKyvBBackupCtrl::Backup(const std::filesystem::path& databaseFolder,
                             const std::filesystem::path& backupFolder) {
    std::vector<std::filesystem::path> files;
    std::uint64_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(databaseFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (!IsDatabaseFile(*it))
            continue;
        std::error_code sizeError;
        const std::uintmax_t size = it->file_size(sizeError);
        files.push_back(it->path());
        // A file whose size cannot be read is still backed up; it only adds nothing to the maximum
        // of the full progress bar.
        total += sizeError ? 0 : size;
    }
    if (files.empty())
        return false;
    // Directory order is unspecified; sorting gives the archive and the progress display a fixed
    // order.
    std::sort(files.begin(), files.end());
    form_.SetFullMaximum(total);
    fullProgress_ = 0;
    lastName_.clear();
    lastWritten_ = 0;

    std::filesystem::path folder = backupFolder;
    if (folder.empty()) {
        folder = DefaultBackupFolder();
        // The archives hold every person's data: their folder is the user's own.
        classlib::CreatePrivateFolders(folder, error);
    }
    archive_ = folder / ("KyvDB30_Backup_at_" + Stamp() + ".zip");
    // The archive is written under a name of its own in the same folder and takes its final
    // name only when it is whole: an archive under the final name is never a broken one.
    const std::filesystem::path partial = archive_.string() + ".part";
    cancelled_ = false;
    if (!zipper_.Open(partial, archive_)) {
        // The cause, as the system gives it, and the archive's name.
        classlib::ShowMessage("Error creating backup file!\n" + zipper_.ErrorText());
        return false;
    }
    if (!zipper_.Start(files)) {
        zipper_.Close();
        std::filesystem::remove(partial, error);
        classlib::ShowMessage("Error adding file to zip!");
        return false;
    }
    bool result = false;
    // The dialog's result is the value OnZipDone passes to EndModal, true only when the writer
    // finished without error.
    if (form_.ShowModal()) {
        if (!zipper_.Close())
            ShowZipError(Zipper::kCannotClose);
        else if (!MakeFinal(partial))
            ShowZipError(Zipper::kCannotClose);
        else {
            classlib::ShowMessage("Backup successfully created in file:\n" + archive_.string(),
                                  kCaption);
            result = true;
        }
    } else {
        zipper_.Close();
    }
    // One place removes the partial archive after a cancelled run and after a failed write, close
    // or rename.
    if (!result)
        std::filesystem::remove(partial, error);
    return result;
}

void CKyvBBackupCtrl::Abort() {
    zipper_.Abort();
}

void CKyvBBackupCtrl::OnZipProgress(const std::string& name, std::uint64_t written,
                                    std::uint64_t length) {
    if (name != lastName_) {
        lastName_ = name;
        form_.ShowFile(name, length);
        lastWritten_ = 0;
    }
    form_.SetFileProgress(written);
    // The zipper reports bytes per file, so only the growth since the last report is added.
    // Reports of 40 and 100 for one file, then 30 for the next, bring the total to 40, 100 and
    // 130.
    fullProgress_ += written - lastWritten_;
    lastWritten_ = written;
    form_.SetFullProgress(fullProgress_);
}

void CKyvBBackupCtrl::OnZipDone(int error) {
    if (error == Zipper::kNoError) {
        form_.EndModal(true);
        return;
    }
    if (error == Zipper::kStopped) {
        cancelled_ = true;
        classlib::ShowMessage("Backup interrupted by User.", kCaption);
    } else
        ShowZipError(error);
    form_.EndModal(false);
}

void CKyvBBackupCtrl::ShowZipError(int error) {
    std::string text = "Zipping Error number: " + std::to_string(error);
    const std::string detail = zipper_.ErrorText();
    if (!detail.empty())
        text += "\n" + detail;
    classlib::ShowError(text, kCaption);
}

bool CKyvBBackupCtrl::MakeFinal(const std::filesystem::path& partial) {
    // The archive's bytes reach the disk before its name does.
    // The partial archive is still the file written, not a link put in its place.
    const int file = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) {
        zipper_.ReportFailure(Zipper::kCannotClose,
                              "The backup file '" + archive_.string() +
                                  "' cannot be written: " + std::strerror(errno));
        return false;
    }
    ::fsync(file);
    ::close(file);
    // Never over another file: a name taken meanwhile (a file or a link of another user in a
    // shared folder) fails the backup.
    std::string reason;
    if (!classlib::RenameWithoutReplacing(partial, archive_, &reason)) {
        zipper_.ReportFailure(Zipper::kCannotClose, "The backup file '" + archive_.string() +
                                                        "' cannot be written: " + reason);
        return false;
    }
    // Syncing the folder makes the new name itself durable. The archive is already complete under
    // that name, so a folder that cannot be opened does not fail the backup.
    const int folder = ::open(archive_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
