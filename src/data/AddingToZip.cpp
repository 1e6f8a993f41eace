#include "data/AddingToZip.h"

#include "data/Zipper.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

constexpr std::chrono::milliseconds kReportEvery{33};
// General purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8Names = 1u << 11;
// "Made by" Unix (high byte 3), so that unzip tools take the name as it is (not as code page 437)
// and the external attributes as the file's mode; format version 3.0, 4.5 with the 64-bit
// extension.
constexpr uLong kMadeOnUnix = 3u << 8;
constexpr uLong kFormatVersion = 30;
constexpr uLong kFormatVersion64 = 45;

std::uintmax_t WalLength(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(file.string() + "-wal", error);
    return error ? 0 : length;
}

// A read transaction on the database file through a connection of its own, held while the file
// is copied. The connection may write: its first read rolls back a hot journal, as every
// program opening the database would. SQLite may answer "busy" even within its busy timeout
// (while a writer finishes its commit); the lock is then asked for again until it is held, the
// writer is stopped or the wait has passed. A file SQLite cannot read (not a database, or
// enciphered) is copied as it is, without a lock; so is one whose hot journal cannot be rolled
// back here (the file or its folder cannot be written), and its journal is archived beside it.
class ReadLock {
public:
    enum class State { Held, Unreadable, Busy, HotJournal };

    ReadLock(const std::filesystem::path& file, const std::atomic<bool>& stop,
             std::chrono::milliseconds wait) {
        // Without SQLITE_OPEN_CREATE: a file that vanished is not made again. A file that
        // cannot be written is opened for reading only.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            state_ = State::Unreadable;
            return;
        }
        sqlite3_busy_timeout(db_,
                             int(std::min<std::chrono::milliseconds::rep>(wait.count(), 1000)));
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            // A database in WAL mode keeps its latest commits in the "-wal" file beside it,
            // which is not archived: they are written into the file first. A first read opens
            // the WAL (and rolls back a hot journal); on a file in the other journal modes the
            // checkpoint does nothing and gives -1.
            int log = -1;
            int rc =
                sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log,
                                               nullptr);
            // The first read takes the shared lock, which the open transaction then keeps.
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                  nullptr);
            // With the WAL still empty the transaction reads the file alone, and no checkpoint
            // writes into the file while it is held; a commit that came between has to be
            // checkpointed first, once more.
            const bool walEmpty = log < 0 || WalLength(file) == 0;
            if (rc == SQLITE_OK && walEmpty) {
                state_ = State::Held;
                return;
            }
            if (rc == SQLITE_OK)
                rc = SQLITE_BUSY;
            const int extended = sqlite3_extended_errcode(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            if (extended == SQLITE_READONLY_ROLLBACK || (rc & 0xFF) == SQLITE_READONLY ||
                (rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_IOERR) {
                // The journal is there and could not be rolled back.
                std::error_code error;
                state_ = std::filesystem::file_size(file.string() + "-journal", error) > 0 && !error
                             ? State::HotJournal
                             : State::Unreadable;
                return;
            }
            if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) {
                state_ = State::Unreadable;
                return;
            }
            if (stop.load() || std::chrono::steady_clock::now() >= deadline) {
                state_ = State::Busy;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~ReadLock() {
        if (state_ == State::Held)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (db_)
            sqlite3_close_v2(db_);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    State Result() const { return state_; }

private:
    sqlite3* db_ = nullptr;
    State state_ = State::Unreadable;
};

std::string Cause(int error) {
    return std::strerror(error ? error : EIO);
}

} // namespace

AddingToZip::AddingToZip(Zipper& zipper) : zipper_(zipper), buffer_(Zipper::kChunk) {}

AddingToZip::~AddingToZip() {
    Terminate();
    Join();
}

bool AddingToZip::Run() {
    try {
        thread_ = std::thread([this] { Execute(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void AddingToZip::Join() {
    if (thread_.joinable())
        thread_.join();
}

void AddingToZip::Execute() {
    for (const std::filesystem::path& file : zipper_.files_) {
        if (Terminated())
            break;
        if (!AddFile(file, file.filename().string()))
            break;
    }
    if (Terminated())
        zipper_.ReportFailure(Zipper::kStopped, {});
    try {
        zipper_.sync_->Call([this] { zipper_.OnThreadTerminate(); });
    } catch (...) {
        // The done callback's failure has nowhere to go on this thread.
    }
    zipper_.sync_->ThreadEnded();
}

void AddingToZip::Fail(int error, const std::string& what, int cause) {
    zipper_.ReportFailure(error, what + ": " + Cause(cause));
}

bool AddingToZip::AddFile(const std::filesystem::path& file, const std::string& entry) {
    written_ = 0;
    length_ = 0;
    name_ = entry;
    const std::string source = "'" + file.string() + "'";
    const std::string archivePath = "The backup file '" + zipper_.shownPath_.string() + "'";
    zip_fileinfo info{};
    std::uint32_t dosTime = 0;
    Zipper::GetFileDosTime(file, dosTime);
    info.dosDate = dosTime;
    // A Unix entry keeps the file's type and mode in the upper half of its external attributes.
    if (struct stat status{}; ::stat(file.c_str(), &status) == 0)
        info.external_fa = uLong(status.st_mode & 0xFFFF) << 16;

    std::error_code error;
    length_ = std::filesystem::file_size(file, error);
    if (error) {
        Fail(Zipper::kCannotStartEntry, source + " cannot be read", error.value());
        return false;
    }
    auto* archive = static_cast<zipFile>(zipper_.archive_);
    // Entries of 4 GiB and more need the 64-bit extension.
    const int zip64 = length_ >= 0xFFFFFFFFull ? 1 : 0;
    errno = 0;
    if (zipOpenNewFileInZip4_64(archive, name_.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY, nullptr, 0,
                                kMadeOnUnix | (zip64 ? kFormatVersion64 : kFormatVersion),
                                kUtf8Names, zip64) != ZIP_OK) {
        Fail(Zipper::kCannotStartEntry, archivePath + " cannot be written", errno);
        return false;
    }
    const ReadLock lock(file, terminated_, zipper_.lockWait_);
    if (lock.Result() == ReadLock::State::Busy) {
        // Other programs kept writing the database: it cannot be read whole.
        zipCloseFileInZip(archive);
        if (Terminated())
            zipper_.ReportFailure(Zipper::kStopped, {});
        else
            zipper_.ReportFailure(Zipper::kCannotOpenFile,
                                  source +
                                      " stayed locked by another program and could not be read.");
        return false;
    }
    errno = 0;
    std::FILE* in = zipper_.io_.open ? zipper_.io_.open(file) : std::fopen(file.c_str(), "rb");
    if (!in) {
        const int cause = errno;
        zipCloseFileInZip(archive);
        Fail(Zipper::kCannotOpenFile, source + " cannot be opened", cause);
        return false;
    }
    bool failed = false;
    for (;;) {
        if (Terminated()) {
            std::fclose(in);
            zipCloseFileInZip(archive);
            zipper_.ReportFailure(Zipper::kStopped, {});
            return false;
        }
        errno = 0;
        const std::size_t read = zipper_.io_.read(buffer_.data(), buffer_.size(), in);
        if (read < buffer_.size() && !std::feof(in)) {
            Fail(Zipper::kShortRead, source + " cannot be read", errno);
            failed = true;
        }
        if (read > 0) {
            errno = 0;
            if (zipper_.io_.write(archive, buffer_.data(), unsigned(read)) < 0) {
                Fail(Zipper::kCannotWrite, archivePath + " cannot be written", errno);
                failed = true;
            } else {
                const bool first = written_ == 0;
                written_ += read;
                // The dialog repaints at most about 30 times a second: a file's first and last
                // chunks are always shown, the ones between when a report is due.
                const auto now = std::chrono::steady_clock::now();
                if (zipper_.onProgress_ &&
                    (first || written_ >= length_ || now - lastReport_ >= kReportEvery)) {
                    lastReport_ = now;
                    ReportProgress();
                }
            }
        }
        if (failed || read == 0)
            break;
    }
    std::fclose(in);
    // After a failed read or write the entry is closed and the next file follows; the error
    // stays and fails the backup at the end.
    errno = 0;
    if (zipCloseFileInZip(archive) != ZIP_OK) {
        if (!failed)
            Fail(Zipper::kCannotWrite, archivePath + " cannot be written", errno);
        return false;
    }
    // The journal of a save that could not be rolled back here, for the copy's first opener.
    if (!failed && lock.Result() == ReadLock::State::HotJournal)
        return AddFile(file.string() + "-journal", entry + "-journal");
    return true;
}

void AddingToZip::ReportProgress() {
    zipper_.sync_->Call([this] { zipper_.onProgress_(name_, written_, length_); });
}
