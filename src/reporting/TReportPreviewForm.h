#pragma once

#include <QDialog>
#include <QScrollArea>

class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace reporting {

class Report;

// The preview control: one prepared page of a report at a zoom in percent (100: the paper's
// own size on the screen), scrollable when larger than the control. Requests outside the pages
// available or outside a zoom of 2 to 2000 are ignored.
class ReportPreviewControl : public QScrollArea {
    Q_OBJECT

public:
    ReportPreviewControl(const Report* report, QWidget* parent);

    int PageNumber() const { return pageNumber_; }
    int PageCount() const { return pageCount_; }
    int Zoom() const { return zoom_; }
    void SetPageNumber(int page);
    void SetZoom(int zoom);
    // The pages prepared so far; the page shown stays.
    void SetPageCount(int count);
    // The largest zoom at which the whole page fits into 95 % of the control's width or height,
    // whichever is smaller.
    void ZoomToFit();
    // The page drawn at the zoom, in the screen's pixels.
    QSize PagePixels(int zoom) const;

private:
    class Paper;
    void Relayout();

    const Report* report_;
    Paper* paper_;
    int pageNumber_ = 1;
    int pageCount_ = 0;
    int zoom_ = 100;
};

// The preview window of every report: the pages one at a time with paging, zoom, print and the
// page and zoom in its status bar. Created by the report's preview on the stack and shown
// modal, so nothing can destroy the report (or the view it copied) while it is open. It does
// not own the report. User-interface thread only.
class TReportPreviewForm : public QDialog {
    Q_OBJECT

public:
    TReportPreviewForm(QWidget* owner, Report* report);

    // Maximised and modal; as the window opens the report's pages become available one by one.
    void ShowModal();

    ReportPreviewControl* QRPreview = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* PrintToolButton = nullptr;
    QToolButton* FirstToolButton = nullptr;
    QToolButton* PreviousToolButton = nullptr;
    QToolButton* NextToolButton = nullptr;
    QToolButton* LastToolButton = nullptr;
    QToolButton* ZoomPlusToolButton = nullptr;
    QToolButton* ZoomMinusToolButton = nullptr;
    QToolButton* ToolButton11 = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    void PrintToolButtonClick();
    void FirstToolButtonClick();
    void PreviousToolButtonClick();
    void NextToolButtonClick();
    void LastToolButtonClick();
    void ZoomPlusToolButtonClick();
    void ZoomMinusToolButtonClick();
    // A further page is ready: the zoom fits the page again.
    void QRPreviewPageAvailable(int pageNumber);
    void ToolButton11Click();
    void UpdateStatus();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void ConnectHandlers();

    Report* report_;
    bool pagesOffered_ = false;
};

} // namespace reporting
