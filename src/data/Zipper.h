#pragma once

#include "classlib/Synchronizer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AddingToZip;

// The zip archive writer's front end on the user-interface thread: opens and closes the archive,
// starts the writer thread (AddingToZip) over a list of files and hands its progress and its end
// to two callbacks, both run on the user-interface thread through the writer's synchronised
// calls while the writer waits.
//
// Ownership: created and owned by the backup controller; it owns the archive handle and the
// writer. Abort only sets the writer's stop flag; the destructor stops a running writer and
// joins it, serving its calls meanwhile. While a writer runs every operation but Abort,
// GetFileDosTime and the destructor is refused with false.
class Zipper {
public:
    // Error codes of the writer and of the front end's own operations.
    enum ErrorCode {
        kNoError = 0,
        kCannotCreate = 1,
        kCannotClose = 2,
        kCannotStartEntry = 3, // the file's length cannot be taken, or its entry cannot begin
        kNoBuffer = 4,
        kCannotOpenFile = 5,
        kShortRead = 6,
        kCannotWrite = 7,
        kStopped = 10,
        kCannotStartWriter = 11,
    };
    using ProgressCallback =
        std::function<void(const std::string& name, std::uint64_t written, std::uint64_t length)>;
    using DoneCallback = std::function<void(int error)>;
    // How the writer reads a file and writes a chunk into the open entry, and (when set) how it
    // opens a file for reading; tests replace them to make a read come up short, a write fail or
    // a file refuse to open. A failing call leaves its cause in errno.
    struct Io {
        std::function<std::size_t(void* buffer, std::size_t size, std::FILE* file)> read;
        std::function<int(void* archive, const void* buffer, unsigned size)> write;
        std::function<std::FILE*(const std::filesystem::path& file)> open;
    };
    static constexpr std::size_t kChunk = 16384;

    Zipper();
    ~Zipper();
    Zipper(const Zipper&) = delete;
    Zipper& operator=(const Zipper&) = delete;

    bool SetOnProgress(ProgressCallback callback);
    bool SetOnDone(DoneCallback callback);
    bool SetIo(Io io);
    // How long the writer waits for a database that other programs keep locked; 30 s unless set.
    bool SetLockWait(std::chrono::milliseconds wait);
    // Creates the archive; false (error 1) when it cannot be created. The error texts name the
    // archive by `shownName` when given: the name the user will look for, where the archive is
    // written under another one until it is whole.
    bool Open(const std::filesystem::path& archive, const std::filesystem::path& shownName = {});
    // Starts the writer over the files (full paths; entries take their bare names).
    bool Start(const std::vector<std::filesystem::path>& files);
    // Closes the archive; false (error 2) when that fails. Waits for a writer that has
    // reported its end to be gone.
    bool Close();
    void Abort();
    int Error() const { return error_.load(); }
    // The failure behind the error code for the user: the file concerned and the cause; empty
    // when there is none to tell (no error, or the writer was stopped).
    std::string ErrorText() const;
    // Sets the error code and its text; the writer's failures, and the caller's own while no
    // writer runs.
    void ReportFailure(int error, std::string text);
    bool Running() const { return running_.load(); }
    // The file's last-write time in local time as a DOS date (high half) and time (low half);
    // false when the file is not found.
    static bool GetFileDosTime(const std::filesystem::path& file, std::uint32_t& dosTime);

private:
    friend class AddingToZip;
    // The writer's end, on the user-interface thread: the done callback, once.
    void OnThreadTerminate();
    // Joins a writer whose end has been reported (or stopped), serving its calls meanwhile.
    void Join();

    std::filesystem::path path_;
    std::filesystem::path shownPath_;
    void* archive_ = nullptr;
    std::unique_ptr<classlib::Synchronizer> sync_;
    std::unique_ptr<AddingToZip> writer_;
    std::atomic<int> error_{kNoError};
    mutable std::mutex errorTextLock_;
    std::string errorText_;
    std::chrono::milliseconds lockWait_{30000};
    std::atomic<bool> running_{false};
    std::vector<std::filesystem::path> files_;
    ProgressCallback onProgress_;
    DoneCallback onDone_;
    Io io_;
};
