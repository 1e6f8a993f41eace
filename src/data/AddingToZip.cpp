#include "data/AddingToZip.h"

#include "data/Zipper.h"

#include <sqlite3.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <system_error>

namespace {

constexpr std::chrono::milliseconds kReportEvery{33};

// A read transaction on the database file through a read-only connection of its own, held
// while the file is copied. SQLite may answer "busy" even within its busy timeout (while a
// writer finishes its commit); the lock is then asked for again until it is held, the writer is
// stopped or a long wait has passed. A file SQLite cannot read (not a database, or enciphered)
// is copied as it is, without a lock.
class ReadLock {
public:
    enum class State { Held, Unreadable, Busy };

    ReadLock(const std::filesystem::path& file, const std::atomic<bool>& stop) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            state_ = State::Unreadable;
            return;
        }
        sqlite3_busy_timeout(db_, 1000);
        const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
        for (;;) {
            // The first read takes the shared lock, which the open transaction then keeps.
            int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                  nullptr);
            if (rc == SQLITE_OK) {
                state_ = State::Held;
                return;
            }
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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
    static constexpr std::chrono::seconds kLongestWait{30};
    sqlite3* db_ = nullptr;
    State state_ = State::Unreadable;
};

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
        if (!AddFile(file))
            break;
    }
    if (Terminated())
        zipper_.error_ = Zipper::kStopped;
    try {
        zipper_.sync_->Call([this] { zipper_.OnThreadTerminate(); });
    } catch (...) {
        // The done callback's failure has nowhere to go on this thread.
    }
    zipper_.sync_->ThreadEnded();
}

bool AddingToZip::AddFile(const std::filesystem::path& file) {
    written_ = 0;
    length_ = 0;
    name_ = file.filename().string();
    zip_fileinfo info{};
    std::uint32_t dosTime = 0;
    Zipper::GetFileDosTime(file, dosTime);
    info.dosDate = dosTime;

    std::error_code error;
    length_ = std::filesystem::file_size(file, error);
    if (error) {
        zipper_.error_ = Zipper::kCannotStartEntry;
        return false;
    }
    auto* archive = static_cast<zipFile>(zipper_.archive_);
    // Entries of 4 GiB and more need the 64-bit extension.
    const int zip64 = length_ >= 0xFFFFFFFFull ? 1 : 0;
    if (zipOpenNewFileInZip64(archive, name_.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK) {
        zipper_.error_ = Zipper::kCannotStartEntry;
        return false;
    }
    const ReadLock lock(file, terminated_);
    if (lock.Result() == ReadLock::State::Busy) {
        // Other programs kept writing the database: it cannot be read whole.
        zipCloseFileInZip(archive);
        zipper_.error_ = Terminated() ? Zipper::kStopped : Zipper::kCannotOpenFile;
        return false;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        zipCloseFileInZip(archive);
        zipper_.error_ = Zipper::kCannotOpenFile;
        return false;
    }
    bool failed = false;
    for (;;) {
        if (Terminated()) {
            std::fclose(in);
            zipCloseFileInZip(archive);
            zipper_.error_ = Zipper::kStopped;
            return false;
        }
        const std::size_t read = zipper_.io_.read(buffer_.data(), buffer_.size(), in);
        if (read < buffer_.size() && !std::feof(in)) {
            zipper_.error_ = Zipper::kShortRead;
            failed = true;
        }
        if (read > 0) {
            if (zipper_.io_.write(archive, buffer_.data(), unsigned(read)) < 0) {
                zipper_.error_ = Zipper::kCannotWrite;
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
    return zipCloseFileInZip(archive) == ZIP_OK;
}

void AddingToZip::ReportProgress() {
    zipper_.sync_->Call([this] { zipper_.onProgress_(name_, written_, length_); });
}
