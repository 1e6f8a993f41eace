#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace classlib {

// Replaces the file with the bytes, all or nothing: they go into a temporary file beside it,
// which takes the file's name only once every byte is written and on the disk. A failure (a full
// disk, a folder without write access) leaves an existing file as it was and gives false with
// the system's reason in `reason` (when given). The new file gets `mode` when given; otherwise
// an existing file keeps its mode and a new one gets the usual mode of new files.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes,
                    std::optional<mode_t> mode = std::nullopt, std::string* reason = nullptr);

} // namespace classlib
