#pragma once

#include <string>
#include <vector>

namespace views {

// The export dialog's file types and what the choice of one means, and the writing of an
// export text into its file.

// The file types offered, in order: with SPSS the three types, else the two normal ones.
std::vector<std::string> ExportFileTypes(bool spssOffered);

// The layout ("Normal" or "SPSS") and extension (".xls" or ".txt") of file type `type`
// (1 for the first) of the dialog; type 1 for a number outside the list.
struct ExportChoice {
    std::string style;
    std::string extension;
    bool operator==(const ExportChoice&) const = default;
};
ExportChoice ChoiceForFileType(bool spssOffered, int type);

// The path with the extension appended when it holds no "." anywhere (folder names count).
std::string WithExtension(const std::string& path, const std::string& extension);

// Writes the text whole into the file with each line feed as carriage return and line feed.
// The text goes into a temporary file beside the target, which then replaces it, so a failed
// write leaves an existing file as it was. False when not every byte could be written, with the
// system's reason in `reason` when given.
bool WriteExportFile(const std::string& path, const std::string& text,
                     std::string* reason = nullptr);

} // namespace views
