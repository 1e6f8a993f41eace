/*
 * Maps the save dialog's file types to a layout and an extension and writes the export text.
 * ExportFileTypes sets the order that type numbers refer to, so both calls need the same
 * spssOffered: type 2 is the SPSS layout with it and the text file without.
 */
#include "views/ExportFile.h"

#include "classlib/WholeFile.h"

namespace views {

namespace {

const char* const NormalXls = "Excel files, normal style (*.xls)";
const char* const SpssXls = "Excel files, SPSS style (*.xls)";
const char* const NormalTxt = "Txt files, normal style (*.txt)";

} // namespace

std::vector<std::string> ExportFileTypes(bool spssOffered) {
    if (spssOffered)
        return {NormalXls, SpssXls, NormalTxt};
    return {NormalXls, NormalTxt};
}

ExportChoice ChoiceForFileType(bool spssOffered, int type) {
    const std::vector<std::string> types = ExportFileTypes(spssOffered);
    // A number outside the list, such as the 0 of an unmatched filter, falls back to the first
    // type.
    if (type < 1 || type > int(types.size()))
        type = 1;
    const std::string& chosen = types[size_t(type - 1)];
    if (chosen == SpssXls)
        return {"SPSS", ".xls"};
    if (chosen == NormalTxt)
        return {"Normal", ".txt"};
    return {"Normal", ".xls"};
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return path.find('.') == std::string::npos ? path + extension : path;
}

bool WriteExportFile(const std::string& path, const std::string& text, std::string* reason) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Texts must come with bare newlines; a carriage return already there would be doubled.
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return classlib::WriteWholeFile(path, lines, std::nullopt, reason);
}

} // namespace views
