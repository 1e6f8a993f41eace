#include "classlib/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace classlib {

namespace {

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // HOME unset (a service or a stripped environment): ask the password database.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path (as the XDG base directory
// rules say, relative values are ignored), else the fallback under home.
std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value && *value) {
        std::filesystem::path path(value);
        if (path.is_absolute())
            return path;
    }
    return HomeFolder() / fallbackUnderHome;
}

} // namespace

std::filesystem::path ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "Pexil";
}

std::filesystem::path DataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path(error);
    return exe.parent_path();
}

} // namespace classlib
