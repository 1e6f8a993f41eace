#pragma once

#include "reporting/ReportElements.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace reporting {

// A horizontal strip of a report page with the elements it prints. What kind of band it is
// decides where and how often it prints (see Report). Owned by its report.
class ReportBand {
public:
    enum class Kind { PageHeader, Title, ColumnHeader, Detail, SubDetail, Summary, PageFooter };

    ReportBand(Kind kind, double height) : Height(height), kind_(kind) {}
    ReportBand(const ReportBand&) = delete;
    ReportBand& operator=(const ReportBand&) = delete;

    Kind GetKind() const { return kind_; }

    // Adds an element; the band keeps it. Returns it, for its caller to fill.
    template <typename E, typename... Args> E* Add(Args&&... args) {
        auto element = std::make_unique<E>(std::forward<Args>(args)...);
        E* raw = element.get();
        elements_.push_back(std::move(element));
        return raw;
    }
    const std::vector<std::unique_ptr<ReportElement>>& Elements() const { return elements_; }

    // Millimetres, before stretching memos make it taller.
    double Height;
    bool Enabled = true;
    // Filled behind the elements when valid and not transparent.
    QColor Colour;
    // Asked each time before the band prints, with the number of the page it would print on;
    // false leaves it out that time.
    std::function<bool(int page)> BeforePrint;
    // When a stretching band continues on a further page, the part of the band from this y
    // down to the top of its memos (their column headings) is printed again above the rows
    // that continue. Negative: nothing is repeated.
    double RepeatFrom = -1;
    // A title, detail or sub-detail band that starts the next page, unless the page holds no
    // such band yet.
    bool ForceNewPage = false;
    // A band that heads the bands after it as the column header heads a page (the headings of a
    // table that continues below another): it prints only where the next band of its kind fits
    // below it. Otherwise the next page begins, and on a page whose column
    // header has just printed the band is left out: the headings would stand there twice.
    bool RepeatsColumnHeader = false;
    // Of a band without stretching memos (a chart's): the least height it may print at. Where
    // the rest of the page is shorter than the band but not than this, the band prints there
    // with its charts shortened by what is missing; 0, or less room: it starts the next page.
    double MinHeight = 0;

private:
    Kind kind_;
    std::vector<std::unique_ptr<ReportElement>> elements_;
};

} // namespace reporting
