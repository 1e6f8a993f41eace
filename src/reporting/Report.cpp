#include "reporting/Report.h"

#include "charting/ChartRenderer.h"
#include "classlib/DateTime.h"
#include "classlib/Messages.h"
#include "classlib/WholeFile.h"
#include "reporting/PreparedPage.h"
#include "reporting/ReportLayout.h"
#include "reporting/ReportPrinter.h"
#include "reporting/TReportPreviewForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace reporting {

namespace {

// Charts are laid out as a chart widget of the element's size on a screen of this resolution
// shows them, then scaled onto the page: their texts keep the size they have on screen.
constexpr double ChartDotsPerMm = 115.0 / 25.4;
// Charts are put on paper at 300 dots per inch at most: sharp in print, small in a file.
constexpr double MaxChartDotsPerMm = 300.0 / 25.4;

QImage ChartPicture(const charting::Chart& chart, const QSizeF& mm, const QSize& size,
                    double dots) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    const double screenDpi = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->logicalDotsPerInch()
                                 : 96.0;
    picture.setDotsPerMeterX(int(std::lround(screenDpi / 0.0254)));
    picture.setDotsPerMeterY(int(std::lround(screenDpi / 0.0254)));
    picture.fill(Qt::white);
    QPainter onPicture(&picture);
    onPicture.setRenderHint(QPainter::Antialiasing);
    onPicture.scale(dots / ChartDotsPerMm, dots / ChartDotsPerMm);
    const QRect nominal(0, 0, int(std::lround(mm.width() * ChartDotsPerMm)),
                        int(std::lround(mm.height() * ChartDotsPerMm)));
    charting::ChartRenderer::Paint(chart, onPicture, nominal);
    return picture;
}

void PaintItem(QPainter& painter, const DrawItem& item, double dotsPerMm, double fontScale,
               Report::ChartPictures& charts) {
    const QRectF rect(item.rect.left() * dotsPerMm, item.rect.top() * dotsPerMm,
                      item.rect.width() * dotsPerMm, item.rect.height() * dotsPerMm);
    switch (item.type) {
    case DrawItem::Type::Text: {
        QFont font = item.font;
        font.setPointSizeF(item.font.pointSizeF() * fontScale);
        painter.setFont(font);
        painter.setPen(item.colour);
        Qt::Alignment alignment = item.alignment;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignTop;
        painter.drawText(rect, int(alignment) | Qt::TextDontClip | Qt::TextSingleLine, item.text);
        break;
    }
    case DrawItem::Type::Rectangle:
        painter.setPen(item.penWidth > 0 ? QPen(item.colour, item.penWidth * dotsPerMm)
                                         : QPen(Qt::NoPen));
        painter.setBrush(item.fill.alpha() > 0 ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(rect);
        break;
    case DrawItem::Type::Line: {
        painter.setPen(QPen(item.colour, std::max(item.penWidth, 0.1) * dotsPerMm));
        const double y = rect.center().y();
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        break;
    }
    case DrawItem::Type::Image:
        if (item.image && !item.image->isNull())
            painter.drawImage(rect, *item.image);
        break;
    case DrawItem::Type::Chart: {
        if (!item.chart)
            break;
        // The chart is laid out as a chart widget of the element's size on the screen lays it
        // out, drawn onto a picture of the screen's resolution scaled up to the page's, and the
        // picture is put on the page: fonts, pens and curves keep their proportions on every
        // device, whatever resolution it has.
        const double dots = std::min(dotsPerMm, MaxChartDotsPerMm);
        const QSize size(std::max(1, int(std::ceil(item.rect.width() * dots))),
                         std::max(1, int(std::ceil(item.rect.height() * dots))));
        // The preview repaints often; a chart of the same size is drawn once.
        QImage& picture = charts[{item.chart, size.width(), size.height()}];
        if (picture.isNull())
            picture = ChartPicture(*item.chart, item.rect.size(), size, dots);
        painter.drawImage(rect, picture);
        break;
    }
    }
}

} // namespace

Report::Report() {
    PrintTime = [] { return classlib::DateTimeToString(classlib::Now()); };
}

Report::~Report() = default;

ReportBand* Report::AddBand(ReportBand::Kind kind, double height) {
    bands_.push_back(std::make_unique<ReportBand>(kind, height));
    return bands_.back().get();
}

QSizeF Report::PageSizeMm() const {
    const QSizeF size = PageSize.size(QPageSize::Millimeter);
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

int Report::Prepare() {
    chartPictures_.clear();
    ReportLayout(*this).Run();
    return PageCount();
}

void Report::PaintPage(QPainter& painter, int index, double dotsPerMm) const {
    if (index < 0 || index >= PageCount())
        return;
    // Fonts are sized in points of the device; a painter that draws larger or smaller than
    // the device's own resolution scales them with the page.
    const double deviceDotsPerMm = painter.device()->logicalDpiY() / 25.4;
    const double fontScale = dotsPerMm / deviceDotsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DrawItem& item : pages_[size_t(index)].items)
        PaintItem(painter, item, dotsPerMm, fontScale, chartPictures_);
    painter.restore();
}

QImage Report::PageImage(int index, double dotsPerInch) const {
    const QSizeF mm = PageSizeMm();
    const double dotsPerMm = dotsPerInch / 25.4;
    QImage image(int(std::lround(mm.width() * dotsPerMm)),
                 int(std::lround(mm.height() * dotsPerMm)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, index, dotsPerMm);
    return image;
}

bool Report::PaintAll(QPagedPaintDevice& device) {
    device.setPageLayout(
        QPageLayout(PageSize, Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    Prepare();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        PaintPage(painter, page, device.logicalDpiX() / 25.4);
    }
    return painter.end();
}

bool Report::WritePdf(const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(600);
    writer.setCreator("Pexil");
    return PaintAll(writer);
}

namespace {

// A file of its own for a report printed into a file: the name the printer was given, or, when a
// file of that name exists, the first free one of "name (2).pdf", "name (3).pdf" and so on. It is
// created here, exclusively: no earlier report, and no link another user planted, is written
// over. -1 when none can be created; `made` is the file's path.
int CreateReportFile(const QString& wanted, QString& made) {
    const QFileInfo info(wanted);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    for (int number = 1; number < 10000; ++number) {
        made = info.dir().filePath(
            number == 1 ? info.fileName() : QString("%1 (%2)%3").arg(stem).arg(number).arg(suffix));
        const int file = classlib::CreateExclusively(made.toStdString(), 0666);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    return -1;
}

} // namespace

bool Report::PrintIntoFile(const QString& wanted, QString& written) {
    const int descriptor = CreateReportFile(wanted, written);
    if (descriptor < 0)
        return false;
    QFile file;
    bool printed = file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (printed) {
        QPdfWriter writer(&file);
        writer.setResolution(ReportPrinter::Printer().resolution());
        writer.setCreator("Pexil");
        printed = PaintAll(writer);
    } else {
        ::close(descriptor);
    }
    printed = file.flush() && printed;
    file.close();
    if (!printed)
        ::unlink(written.toLocal8Bit().constData());
    return printed;
}

bool Report::Print(QWidget* owner) {
    // Into a file: a file of its own for each report, never one written before.
    if (const QString wanted = ReportPrinter::WrittenFile(); !wanted.isEmpty()) {
        QString file;
        const bool printed = PrintIntoFile(wanted, file);
        ReportPrinter::Ended();
        if (!printed)
            classlib::ShowError("The report could not be printed. Please check the printer in "
                                "File > Printer Setup.");
        else
            // A file is found only by the one who knows where it went.
            classlib::ShowMessage(WrittenToText + QDir::toNativeSeparators(file).toStdString());
        return printed;
    }
    QPrinter& printer = ReportPrinter::Printer();
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(PageSize, Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    Prepare();
    QProgressDialog progress("Printing...", QString(), 0, PageCount(), owner);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QPainter painter;
    bool printed = painter.begin(&printer);
    for (int page = 0; printed && page < PageCount(); ++page) {
        progress.setValue(page);
        if (page > 0 && !printer.newPage()) {
            printed = false;
            break;
        }
        PaintPage(painter, page, printer.logicalDpiX() / 25.4);
    }
    if (painter.isActive())
        printed = painter.end() && printed;
    progress.setValue(PageCount());
    // Whatever became of the job, the printer is left ready for the next choice and print.
    ReportPrinter::Ended();
    if (!printed)
        classlib::ShowError("The report could not be printed. Please check the printer in "
                            "File > Printer Setup.");
    return printed;
}

void Report::Preview(QWidget* owner) {
    Prepare();
    TReportPreviewForm preview(owner, this);
    preview.ShowModal();
}

std::vector<std::string> Report::PageTexts(int index) const {
    std::vector<std::string> texts;
    if (index < 0 || index >= PageCount())
        return texts;
    for (const DrawItem& item : pages_[size_t(index)].items)
        if (item.type == DrawItem::Type::Text)
            texts.push_back(item.text.toStdString());
    return texts;
}

} // namespace reporting
