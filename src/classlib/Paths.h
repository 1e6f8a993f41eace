#pragma once

#include <filesystem>

namespace classlib {

// Folders of the user and of the program. The environment is read at every call, so a change
// of XDG_CONFIG_HOME or XDG_DATA_HOME takes effect at once.

// The program's own configuration folder: $XDG_CONFIG_HOME/Pexil, else ~/.config/Pexil.
std::filesystem::path ConfigFolder();

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path DataFolder();

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

} // namespace classlib
