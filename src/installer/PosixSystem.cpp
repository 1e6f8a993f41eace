/*
 * Carries out the installer's requests with POSIX calls and turns their failures into return
 * values instead of exceptions. Writers return the errno text, or an empty string on success;
 * readers return an empty list or no value. WriteAll does the writing for both the rule file and
 * the sysfs attributes. No state is kept between calls.
 */
#include "installer/PosixSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace installer {

namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

// /etc/udev/rules.d/x.rules gives /etc/udev/rules.d; /x gives /, since the only slash is at 0.
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Writes everything; the errno of the failure, 0 on success.
int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so each round goes on from done. An interrupted
        // call wrote nothing and is repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

} // namespace

bool PosixSystem::EffectiveUserIsRoot() {
    return ::geteuid() == 0;
}

void PosixSystem::Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    // Flushed at once, so that a prompt is out before ReadCharacter waits.
    std::fflush(stdout);
}

void PosixSystem::PrintError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

int PosixSystem::ReadCharacter() {
    return std::getchar();
}

std::string PosixSystem::WriteFileAtomically(const std::string& path, const std::string& bytes,
                                             unsigned mode) {
    const std::string folder = Folder(path);
    // Makes only the last folder of the path; its parent must exist. A folder already there is the
    // normal case.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return SystemError(errno);
    // Beside the target, so that the rename stays within one file system and is atomic. mkstemp
    // replaces the X's in place, so temporary then holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return SystemError(errno);
    int error = WriteAll(fd, bytes);
    // mkstemp creates the file with mode 0600; fchmod sets the wanted mode whatever the umask is.
    if (error == 0 && ::fchmod(fd, mode_t(mode)) != 0)
        error = errno;
    // The bytes must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // Closed after a failure too, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    // The target still has its old content here. The error was saved earlier because unlink may
    // change errno.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return SystemError(error);
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure from here on is not reported: the new file is already in place.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

bool PosixSystem::IsExecutable(const std::string& path) {
    struct stat info {};
    // Folders can pass the X_OK check too, hence the test for a regular file.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

InstallerSystem::RunResult PosixSystem::Run(const std::string& program,
                                            const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which must not change or move until the program is
    // started.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    RunResult result;
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: the program is run from its absolute path only.
    const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        result.error = SystemError(error);
        return result;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.error = SystemError(errno);
            return result;
        }
    }
    result.ran = true;
    // A program ended by a signal gets 128 plus its number, as in a shell: signal 9 gives 137, so
    // it never looks like success.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> PosixSystem::ListFolder(const std::string& path) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

std::optional<std::string> PosixSystem::ReadAttribute(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return std::nullopt;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // An empty file gives no value, while a file with just a line break gives an empty string.
    if (!read)
        return std::nullopt;
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string PosixSystem::WriteAttribute(const std::string& path, const std::string& text) {
    // Without O_CREAT a missing attribute is an error and no file is made in its place.
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0)
        return SystemError(errno);
    int error = WriteAll(fd, text);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? std::string() : SystemError(error);
}

} // namespace installer
