#include "classlib/WholeFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace classlib {

namespace {

bool Fail(std::string* reason, int error) {
    if (reason)
        *reason = std::strerror(error ? error : EIO);
    return false;
}

bool WriteAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// A new file of a name nobody else can have chosen, beside `file`: the descriptor and its path.
int CreateTemporaryBeside(const std::filesystem::path& file, std::filesystem::path& temporary,
                          std::string* reason) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temporary = folder / ("." + file.filename().string() + suffix);
        std::string why;
        const int descriptor = CreateExclusively(temporary, 0666, &why);
        if (descriptor >= 0 || errno != EEXIST) {
            if (descriptor < 0 && reason)
                *reason = why;
            return descriptor;
        }
    }
    Fail(reason, EEXIST);
    return -1;
}

} // namespace

int CreateExclusively(const std::filesystem::path& file, mode_t mode, std::string* reason) {
    const int descriptor =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) {
        const int error = errno;
        Fail(reason, error);
        errno = error;
    }
    return descriptor;
}

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::string* reason) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Fail(reason, errno);
    // A file system without the exclusive rename: a second name fails when the name is taken,
    // and the first then goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return Fail(reason, errno);
    ::unlink(from.c_str());
    return true;
}

bool CreatePrivateFolders(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    if (folder.empty())
        return false;
    if (std::filesystem::is_directory(folder, error))
        return true;
    const std::filesystem::path parent = folder.lexically_normal().parent_path();
    if (!parent.empty() && parent != folder.lexically_normal() &&
        !CreatePrivateFolders(parent, error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    error.clear();
    return std::filesystem::is_directory(folder, error);
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    std::optional<mode_t> mode, std::string* reason) {
    std::filesystem::path temporary;
    const int file = CreateTemporaryBeside(path, temporary, reason);
    if (file < 0)
        return false;
    struct stat existing {};
    std::optional<mode_t> wanted = mode;
    // An existing file keeps its mode; a link is not followed to find one.
    if (!wanted && ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        wanted = existing.st_mode & 07777;
    const bool written = (!wanted || ::fchmod(file, *wanted) == 0) && WriteAll(file, bytes) &&
                         // Space the file system promised but cannot give shows here at the
                         // latest.
                         ::fsync(file) == 0;
    const int error = errno;
    ::close(file);
    // The rename replaces the name itself: a link of that name goes, its target stays.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int cause = written ? errno : error;
        ::unlink(temporary.c_str());
        return Fail(reason, cause);
    }
    return true;
}

} // namespace classlib
