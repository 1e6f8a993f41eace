#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace classlib {

// Replaces the file with the bytes, all or nothing: they go into a temporary file beside it,
// created exclusively, which takes the file's name only once every byte is written and on the
// disk. A failure (a full disk, a folder without write access) leaves an existing file as it was
// and gives false with the system's reason in `reason` (when given). The new file gets `mode`
// when given; otherwise an existing file keeps its mode and a new one gets the usual mode of new
// files. Nothing is ever written through a link: a link of the file's name is replaced by the
// file, and what it points to stays as it was.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes,
                    std::optional<mode_t> mode = std::nullopt, std::string* reason = nullptr);

// Creates the file for reading and writing, exclusively: -1 with the system's reason in `reason`
// (when given) when anything of that name exists already, a link included, or the file cannot be
// created. The file gets `mode`, less the process's umask. The caller owns the descriptor.
int CreateExclusively(const std::filesystem::path& file, mode_t mode,
                      std::string* reason = nullptr);

// Gives the file `from` the name `to` unless anything of that name exists (a file, a folder, a
// link): never replaces another file. False with the system's reason when it did not.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::string* reason = nullptr);

// Creates the folder and every missing folder above it, each for its owner only (0700); folders
// that exist keep their modes. True when the folder exists afterwards.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::error_code& error);

} // namespace classlib
