#pragma once

#include <QProcess>
#include <QString>

#include <filesystem>
#include <string>

namespace testing_support {

// pdftotext of a file (poppler-utils, installed by scripts/setup): its text in layout order;
// empty when it cannot be read.
inline std::string PdfText(const std::filesystem::path& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

} // namespace testing_support
