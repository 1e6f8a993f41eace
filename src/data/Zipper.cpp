/*
 * Creates an archive file, has a writer thread fill it and closes it. The order is Open, Start,
 * then Close once the writer has reported its end; Start and Close first join a finished writer,
 * so that sync_ and writer_ belong to one run. While running_ is set, the setters, Open, Start and
 * Close refuse, which keeps the settings still under the writer. The error code is atomic and its
 * text has a mutex, so both can be read during a run.
 */
#include "data/Zipper.h"

#include "classlib/WholeFile.h"
#include "data/AddingToZip.h"

#include <ioapi.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

namespace {

// minizip's file functions, but for an archive file created beforehand: the archive is written
// into exactly the file that was made for it, never into one found under its name.
voidpf ZCALLBACK OpenCreated(voidpf opaque, const void*, int) {
    // Here opaque is the address of a local variable in Open, valid only during that call.
    int& descriptor = *static_cast<int*>(opaque);
    std::FILE* file = ::fdopen(descriptor, "w+b");
    if (file)
        descriptor = -1; // the stream owns it now
    return file;
}

} // namespace

Zipper::Zipper() {
    // With an element size of 1, fread returns the number of bytes, so a short read shows in the
    // result.
    io_.read = [](void* buffer, std::size_t size, std::FILE* file) {
        return std::fread(buffer, 1, size, file);
    };
    io_.write = [](void* archive, const void* buffer, unsigned size) {
        return zipWriteInFileInZip(static_cast<zipFile>(archive), buffer, size);
    };
}

Zipper::~Zipper() {
    // The archive may be closed only after the join, since until then the writer may still be
    // writing into it.
    Abort();
    Join();
    if (archive_)
        zipClose(static_cast<zipFile>(archive_), nullptr);
}

bool Zipper::SetOnProgress(ProgressCallback callback) {
    if (Running())
        return false;
    onProgress_ = std::move(callback);
    return true;
}

bool Zipper::SetOnDone(DoneCallback callback) {
    if (Running())
        return false;
    onDone_ = std::move(callback);
    return true;
}

bool Zipper::SetIo(Io io) {
    if (Running())
        return false;
    io_ = std::move(io);
    return true;
}

bool Zipper::SetLockWait(std::chrono::milliseconds wait) {
    if (Running())
        return false;
    lockWait_ = wait;
    return true;
}

bool Zipper::Open(const std::filesystem::path& archive, const std::filesystem::path& shownName) {
    if (Running())
        return false;
    path_ = archive;
    shownPath_ = shownName.empty() ? archive : shownName;
    // Created here, for this user only, and exclusively: a name that is taken (by a file or a
    // link another user planted in a shared folder) fails the backup instead of being written
    // through.
    std::string reason;
    int descriptor = classlib::CreateExclusively(archive, 0600, &reason);
    if (descriptor < 0) {
        ReportFailure(kCannotCreate,
                      "The backup file '" + shownPath_.string() + "' cannot be created: " + reason);
        return false;
    }
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenCreated;
    functions.opaque = &descriptor;
    // Cleared so that an older error is not reported as the cause; if it is still 0 after a
    // failure, EIO is told instead.
    errno = 0;
    archive_ = zipOpen2_64(archive.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    // Still set only when OpenCreated made no stream from it; otherwise the stream closes it.
    if (descriptor >= 0)
        ::close(descriptor);
    if (!archive_) {
        ReportFailure(kCannotCreate,
                      "The backup file '" + shownPath_.string() +
                          "' cannot be created: " + std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}

std::string Zipper::ErrorText() const {
    const std::lock_guard<std::mutex> lock(errorTextLock_);
    return errorText_;
}

void Zipper::ReportFailure(int error, std::string text) {
    {
        const std::lock_guard<std::mutex> lock(errorTextLock_);
        errorText_ = std::move(text);
    }
    // Stored after the text, so that whoever sees the new code finds its text already in place.
    error_ = error;
}

bool Zipper::Start(const std::vector<std::filesystem::path>& files) {
    if (Running() || !archive_)
        return false;
    Join();
    files_ = files;
    ReportFailure(kNoError, {});
    sync_ = std::make_unique<classlib::Synchronizer>();
    try {
        writer_ = std::make_unique<AddingToZip>(*this);
    } catch (const std::bad_alloc&) {
        error_ = kCannotStartWriter; // the read buffer could not be allocated
        return false;
    }
    // Set before Run, so that Running already holds when the thread begins; taken back when it
    // cannot be started.
    running_ = true;
    if (!writer_->Run()) {
        running_ = false;
        writer_.reset();
        error_ = kCannotStartWriter;
        return false;
    }
    return true;
}

bool Zipper::Close() {
    if (Running())
        return false;
    Join();
    if (!archive_)
        return true;
    errno = 0;
    // archive_ is emptied whatever the result, so that neither a second Close nor the destructor
    // passes the same handle to zipClose again.
    const int result = zipClose(static_cast<zipFile>(std::exchange(archive_, nullptr)), nullptr);
    if (result != ZIP_OK) {
        ReportFailure(kCannotClose,
                      "The backup file '" + shownPath_.string() +
                          "' cannot be written: " + std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}

void Zipper::Abort() {
    if (writer_)
        writer_->Terminate();
}

void Zipper::OnThreadTerminate() {
    // Cleared before the callback, so that Running already answers false inside it.
    running_ = false;
    if (onDone_)
        onDone_(error_.load());
}

void Zipper::Join() {
    if (!writer_)
        return;
    // The writer may be waiting for a synchronised call to be run on this thread. Those calls are
    // served until it ends; joining at once could leave both threads waiting for each other.
    sync_->WaitForThreadEnd();
    writer_->Join();
    writer_.reset();
    sync_.reset();
    running_ = false;
}

bool Zipper::GetFileDosTime(const std::filesystem::path& file, std::uint32_t& dosTime) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return false;
    std::tm local{};
    const std::time_t modified = info.st_mtime;
    if (!localtime_r(&modified, &local))
        return false;
    // A DOS date counts years from 1980, so earlier years are written as 1980. Seconds are kept in
    // steps of two, an odd one rounded down. 15 March 2024, 14:30:20 gives the date 0x586F (year
    // 44, month 3, day 15) and the time 0x73CA (14, 30, 10), together 0x586F73CA.
    const unsigned year = local.tm_year + 1900 < 1980 ? 0 : unsigned(local.tm_year + 1900 - 1980);
    const std::uint32_t date =
        (year << 9) | (unsigned(local.tm_mon + 1) << 5) | unsigned(local.tm_mday);
    const std::uint32_t time = (unsigned(local.tm_hour) << 11) | (unsigned(local.tm_min) << 5) |
                               (unsigned(local.tm_sec) / 2);
    dosTime = date << 16 | time;
    return true;
}
