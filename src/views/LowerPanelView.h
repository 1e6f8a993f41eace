#pragma once

#include <string>

class QWidget;

namespace views {

// A view shown in the browser's lower panel, as its controller serves it: every analysis and
// comparison view is one, so the controllers' base (CBaseWithFormCtrl) holds it by one pointer
// of this type and serves the browser through it. The view is a window of its own; the
// controller owns it.
class LowerPanelView {
public:
    virtual ~LowerPanelView() = default;

    // The view's window.
    virtual QWidget* Form() = 0;
    // The panel at the view's top that the browser highlights while the lower panel has the
    // focus; part of the window.
    virtual QWidget* GetHeaderPanel() = 0;
    // Whether the export dialog offers the SPSS layout for this view.
    virtual bool OffersSpss() const { return false; }
    // The export text in the style ("Normal" or "SPSS"); it also replaces the clipboard's text.
    // Empty for a view without export.
    virtual std::string GetExportText(const std::string&) { return {}; }
    // The view's report, printed (0) or previewed (1); nothing for a view without report.
    virtual void PrintReport(int) {}
};

// Prints a report (0) or previews it (1), the one way every view's report is run; the report
// is made before and freed after by the view.
template <class Report> void PrintOrPreview(Report& report, int preview) {
    if (preview == 1)
        report.Preview();
    else
        report.Print();
}

} // namespace views
