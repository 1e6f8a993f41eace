#pragma once

#include "common/PdfText.h"
#include "reporting/Report.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace reporting_testing {

inline QFont Plain() {
    return reporting::ReportFont("Arial", 9);
}

// Every text of the report's prepared pages, page by page.
inline std::vector<std::vector<std::string>> Texts(const reporting::Report& report) {
    std::vector<std::vector<std::string>> pages;
    for (int page = 0; page < report.PageCount(); ++page)
        pages.push_back(report.PageTexts(page));
    return pages;
}

inline int Count(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

// The prepared text item of the page with the text; null when there is none.
inline const reporting::DrawItem* Find(const reporting::Report& report, int page,
                                       const std::string& text) {
    for (const reporting::DrawItem& item : report.Pages()[size_t(page)].items)
        if (item.type == reporting::DrawItem::Type::Text && item.text.toStdString() == text)
            return &item;
    return nullptr;
}

using testing_support::PdfText;

} // namespace reporting_testing
