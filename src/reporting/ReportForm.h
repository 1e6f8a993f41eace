#pragma once

#include "reporting/Report.h"

class QWidget;

namespace reporting {

// What every printed report of a view has: its band report, which the kind lays out and fills,
// and the window it is printed or previewed for, which owns the progress, message and preview
// windows. The window must outlive the report. User-interface thread only.
class ReportForm {
public:
    ReportForm(const ReportForm&) = delete;
    ReportForm& operator=(const ReportForm&) = delete;

    // Prints on the shared printer, with its progress window.
    void Print() { QuickRep.Print(owner_); }
    // The preview window, modal: returns when it has closed.
    void Preview() { QuickRep.Preview(owner_); }

    Report QuickRep;

protected:
    explicit ReportForm(QWidget* owner) : owner_(owner) {}
    ~ReportForm() = default;

private:
    QWidget* owner_;
};

} // namespace reporting
