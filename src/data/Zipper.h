#pragma once

#include "classlib/Synchronizer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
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
    // How the writer reads a file and writes a chunk into the open entry; tests replace them to
    // make a read come up short or a write fail.
    struct Io {
        std::function<std::size_t(void* buffer, std::size_t size, std::FILE* file)> read;
        std::function<int(void* archive, const void* buffer, unsigned size)> write;
    };
    static constexpr std::size_t kChunk = 16384;

    Zipper();
    ~Zipper();
    Zipper(const Zipper&) = delete;
    Zipper& operator=(const Zipper&) = delete;

    bool SetOnProgress(ProgressCallback callback);
    bool SetOnDone(DoneCallback callback);
    bool SetIo(Io io);
    // Creates the archive; false (error 1) when it cannot be created.
    bool Open(const std::filesystem::path& archive);
    // Starts the writer over the files (full paths; entries take their bare names).
    bool Start(const std::vector<std::filesystem::path>& files);
    // Closes the archive; false (error 2) when that fails. Waits for a writer that has
    // reported its end to be gone.
    bool Close();
    void Abort();
    int Error() const { return error_.load(); }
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
    void* archive_ = nullptr;
    std::unique_ptr<classlib::Synchronizer> sync_;
    std::unique_ptr<AddingToZip> writer_;
    std::atomic<int> error_{kNoError};
    std::atomic<bool> running_{false};
    std::vector<std::filesystem::path> files_;
    ProgressCallback onProgress_;
    DoneCallback onDone_;
    Io io_;
};
