/*
 * Shows a report's prepared pages one at a time in a modal window with paging, zoom and print. The
 * button handlers ask the preview control for another page or zoom and then refresh the status bar
 * from what the control really holds, so a request it ignored still leaves the right text there.
 * The control keeps the page number, page count and zoom; its paper widget reads them at each
 * paint and has the report draw the page at that scale. The control starts with no pages: the
 * first show event queues a callback that announces them one by one, each announcement fitting the
 * zoom again.
 */
#include "reporting/TReportPreviewForm.h"

#include "reporting/Report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace reporting {

namespace {

constexpr int MinimumZoom = 2;
constexpr int MaximumZoom = 2000;
// In percentage points, added rather than multiplied: from 100 the buttons lead to 120 or 80. A
// step past the limits is dropped whole, not shortened: from 20, zooming out asks for 0 and
// changes nothing.
constexpr int ZoomStep = 20;

// The pictures of the tool buttons, drawn: 0 print, 1 first, 2 previous, 3 next, 4 last,
// 5 zoom in, 6 zoom out.
QIcon ToolIcon(int picture) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 70, 120);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(ink);
    // The tip lies at half the icon's height and the base 8 units behind it: a tip at 8 pointing
    // left spans 8 to 16 across.
    auto triangle = [&](double tipX, bool left) {
        QPainterPath path;
        const double base = left ? tipX + 8 : tipX - 8;
        path.moveTo(tipX, 12);
        path.lineTo(base, 5);
        path.lineTo(base, 19);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (picture) {
    case 0:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case 1:
        p.drawRect(QRectF(5, 5, 2, 14));
        triangle(8, true);
        triangle(14, true);
        break;
    case 2:
        triangle(8, true);
        break;
    case 3:
        triangle(16, false);
        break;
    case 4:
        triangle(10, false);
        triangle(16, false);
        p.drawRect(QRectF(17, 5, 2, 14));
        break;
    // Both zoom pictures share the lens, the handle and the horizontal stroke; the vertical stroke
    // added for 5 turns the minus into a plus.
    default:
        p.setBrush(Qt::white);
        p.setPen(QPen(ink, 2));
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (picture == 5)
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// The page itself, painted at the control's zoom straight from the prepared page, so every zoom
// is sharp and only the part in view is drawn.
class ReportPreviewControl::Paper : public QWidget {
public:
    // Runs while the control's own members are still being initialised, so it may only store the
    // pointer and not read the page or zoom through it.
    Paper(ReportPreviewControl* control) : QWidget(control), control_(control) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRect(event->rect());
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(120, 120, 120));
        // An outline one pixel wide reaches one pixel beyond its rectangle's width and height;
        // without the adjustment the right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The control counts pages from 1 and PaintPage is given an index from 0. The scale is
        // pixels per millimetre, by the same formula as in PagePixels, so the drawing and the
        // paper's size agree; change both together. With no pages yet the sheet stays blank,
        // although the page number is already 1.
        if (control_->report_ && control_->pageCount_ > 0)
            control_->report_->PaintPage(painter, control_->pageNumber_ - 1,
                                         logicalDpiX() / 25.4 * control_->zoom_ / 100.0);
    }

private:
    ReportPreviewControl* control_;
};

ReportPreviewControl::ReportPreviewControl(const Report* report, QWidget* parent)
    : QScrollArea(parent), report_(report), paper_(new Paper(this)) {
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(paper_);
    // The paper keeps the size Relayout gives it, and the scroll area shows scroll bars when that
    // is larger than the view.
    setWidgetResizable(false);
    Relayout();
}

// Without a report an A4 sheet is assumed: at 96 dots per inch and 100 % that is 794 by 1123
// pixels. Each side is at least 1, which also keeps ZoomToFit from dividing by zero.
QSize ReportPreviewControl::PagePixels(int zoom) const {
    const QSizeF mm = report_ ? report_->PageSizeMm() : QSizeF(210, 297);
    const double dotsPerMm = logicalDpiX() / 25.4 * zoom / 100.0;
    return QSize(std::max(1, int(std::lround(mm.width() * dotsPerMm))),
                 std::max(1, int(std::lround(mm.height() * dotsPerMm))));
}

// A repaint is enough here, because the paper's size depends on the zoom and not on the page.
// While there are no pages every request is ignored.
void ReportPreviewControl::SetPageNumber(int page) {
    if (page < 1 || page > pageCount_ || page == pageNumber_)
        return;
    pageNumber_ = page;
    paper_->update();
}

void ReportPreviewControl::SetZoom(int zoom) {
    if (zoom < MinimumZoom || zoom > MaximumZoom || zoom == zoom_)
        return;
    zoom_ = zoom;
    Relayout();
}

void ReportPreviewControl::SetPageCount(int count) {
    pageCount_ = std::max(0, count);
    // The page number never drops below 1, even with no pages, so the upper bound must be at least
    // 1 too: std::clamp is undefined when its bounds cross. A smaller count pulls the page back,
    // from page 5 to 3 when 3 remain.
    pageNumber_ = std::clamp(pageNumber_, 1, std::max(1, pageCount_));
    paper_->update();
}

// Measures the page at 100 % and takes the tighter of the two ratios. With a page of 794 by 1123
// pixels in a view of 1900 by 950, the width allows 2.27 and the height 0.80, so the zoom becomes
// 80. Rounding down keeps the page within the share, and the clamp matters because SetZoom would
// ignore a value outside the limits.
void ReportPreviewControl::ZoomToFit() {
    const QSize full = PagePixels(100);
    const QSize room = viewport()->size();
    const double share =
        std::min(0.95 * room.width() / full.width(), 0.95 * room.height() / full.height());
    SetZoom(std::clamp(int(std::floor(share * 100)), MinimumZoom, MaximumZoom));
}

void ReportPreviewControl::Relayout() {
    paper_->resize(PagePixels(zoom_));
    paper_->update();
}

TReportPreviewForm::TReportPreviewForm(QWidget* owner, Report* report)
    : QDialog(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMaximizeButtonHint),
      report_(report) {
    // The order matters: the handlers connect to buttons that BuildLayout creates, and the status
    // text needs both the labels and the preview control.
    BuildLayout();
    ConnectHandlers();
    UpdateStatus();
}

void TReportPreviewForm::BuildLayout() {
    setWindowTitle("Report ... (preview)");
    resize(688, 453);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar->setIconSize(QSize(24, 24));
    // A negative picture leaves the button without an icon, and an empty caption makes it show the
    // icon alone.
    auto button = [this](int picture, const QString& caption, const QString& hint) {
        auto* b = new QToolButton(ToolBar);
        if (picture >= 0)
            b->setIcon(ToolIcon(picture));
        b->setText(caption);
        b->setToolTip(hint);
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        ToolBar->addWidget(b);
        return b;
    };
    PrintToolButton = button(0, {}, "Print");
    ToolBar->addSeparator();
    FirstToolButton = button(1, {}, "First page");
    PreviousToolButton = button(2, {}, "Previous page");
    NextToolButton = button(3, {}, "Next page");
    LastToolButton = button(4, {}, "Last page");
    ToolBar->addSeparator();
    ZoomPlusToolButton = button(5, {}, "Zoom in");
    ZoomMinusToolButton = button(6, {}, "Zoom out");
    ToolBar->addSeparator();
    ToolButton11 = button(-1, "&Close    ", "Close the preview");
    ToolBar->addSeparator();
    layout->addWidget(ToolBar);

    QRPreview = new ReportPreviewControl(report_, this);
    // The stretch factor gives the preview all the height that the tool bar and status bar leave.
    layout->addWidget(QRPreview, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel("Page 1 of 1", StatusBar);
    StatusPanel0->setMinimumWidth(80);
    StatusPanel1 = new QLabel("Zoom 100%", StatusBar);
    StatusPanel1->setMinimumWidth(50);
    StatusBar->addWidget(StatusPanel0);
    StatusBar->addWidget(StatusPanel1);
    layout->addWidget(StatusBar);
}

void TReportPreviewForm::ConnectHandlers() {
    connect(PrintToolButton, &QToolButton::clicked, this,
            &TReportPreviewForm::PrintToolButtonClick);
    connect(FirstToolButton, &QToolButton::clicked, this,
            &TReportPreviewForm::FirstToolButtonClick);
    connect(PreviousToolButton, &QToolButton::clicked, this,
            &TReportPreviewForm::PreviousToolButtonClick);
    connect(NextToolButton, &QToolButton::clicked, this, &TReportPreviewForm::NextToolButtonClick);
    connect(LastToolButton, &QToolButton::clicked, this, &TReportPreviewForm::LastToolButtonClick);
    connect(ZoomPlusToolButton, &QToolButton::clicked, this,
            &TReportPreviewForm::ZoomPlusToolButtonClick);
    connect(ZoomMinusToolButton, &QToolButton::clicked, this,
            &TReportPreviewForm::ZoomMinusToolButtonClick);
    connect(ToolButton11, &QToolButton::clicked, this, &TReportPreviewForm::ToolButton11Click);
}

void TReportPreviewForm::ShowModal() {
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TReportPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event also comes when a minimised window is restored; the flag keeps that from
    // offering the pages again and so undoing the user's zoom. Without a report the preview stays
    // at no pages.
    if (pagesOffered_ || !report_)
        return;
    pagesOffered_ = true;
    // Once the window has its size, the pages arrive one by one, as a report being prepared
    // hands them over.
    QTimer::singleShot(0, this, [this] {
        for (int page = 1; page <= report_->PageCount(); ++page)
            QRPreviewPageAvailable(page);
    });
}

void TReportPreviewForm::PrintToolButtonClick() {
    if (report_)
        report_->Print(this);
}

void TReportPreviewForm::FirstToolButtonClick() {
    QRPreview->SetPageNumber(1);
    UpdateStatus();
}

// On the first page this asks for page 0, which the control ignores; the next button relies on the
// same check at the last page.
void TReportPreviewForm::PreviousToolButtonClick() {
    QRPreview->SetPageNumber(QRPreview->PageNumber() - 1);
    UpdateStatus();
}

void TReportPreviewForm::NextToolButtonClick() {
    QRPreview->SetPageNumber(QRPreview->PageNumber() + 1);
    UpdateStatus();
}

void TReportPreviewForm::LastToolButtonClick() {
    QRPreview->SetPageNumber(QRPreview->PageCount());
    UpdateStatus();
}

void TReportPreviewForm::ZoomPlusToolButtonClick() {
    QRPreview->SetZoom(QRPreview->Zoom() + ZoomStep);
    UpdateStatus();
}

void TReportPreviewForm::ZoomMinusToolButtonClick() {
    QRPreview->SetZoom(QRPreview->Zoom() - ZoomStep);
    UpdateStatus();
}

void TReportPreviewForm::QRPreviewPageAvailable(int pageNumber) {
    // The count only grows, so a page announced late or twice does not shrink it. The page shown
    // stays: after pages 1, 2 and 3 the preview still shows page 1, now of 3.
    QRPreview->SetPageCount(std::max(QRPreview->PageCount(), pageNumber));
    QRPreview->ZoomToFit();
    UpdateStatus();
}

// Closing the dialog ends the exec call in ShowModal, which then returns to its caller.
void TReportPreviewForm::ToolButton11Click() {
    close();
}

// Before the first page arrives the count is 0 but the page number 1, so the total is raised to 1
// and reads "Page 1 of 1".
void TReportPreviewForm::UpdateStatus() {
    StatusPanel0->setText(QString("Page") + " " + QString::number(QRPreview->PageNumber()) + " " +
                          "of" + " " + QString::number(std::max(1, QRPreview->PageCount())));
    StatusPanel1->setText(QString("Zoom") + " " + QString::number(QRPreview->Zoom()) + "%");
}

} // namespace reporting
