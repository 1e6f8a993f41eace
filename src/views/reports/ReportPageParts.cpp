/*
 * Supplies the building blocks that the test reports share: the page header, the footer, the
 * captioned value, the notes memo and the unit in a caption. The functions that add elements place
 * them in millimetres on a report or band and return pointers, through which the caller fills in
 * or changes the texts later. UnitCaption and SetMemoText work on texts alone and are used when a
 * report receives its data.
 */
#include "views/reports/ReportPageParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace views {

using reporting::ReportBand;
using reporting::ReportFont;
using reporting::ReportLabel;
using reporting::ReportShape;

QImage ReportLogo() {
    QImage image(160, 128, QImage::Format_ARGB32);
    // A QImage created by size has undefined pixels, so it is cleared before painting; the corners
    // outside the rounded rectangle stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(71, 209, 217));
    p.drawRoundedRect(QRectF(4, 4, 152, 120), 18, 18);
    QPainterPath curve;
    curve.moveTo(16, 84);
    curve.lineTo(40, 84);
    curve.cubicTo(50, 84, 52, 100, 62, 98);
    curve.cubicTo(74, 96, 76, 30, 90, 30);
    curve.cubicTo(100, 30, 100, 84, 106, 104);
    curve.lineTo(118, 104);
    curve.lineTo(122, 56);
    curve.cubicTo(126, 70, 130, 84, 144, 84);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    return image;
}

ReportPageHeader AddReportPageHeader(reporting::Report& report, const std::string& title,
                                     double timePoints) {
    const double width = report.ContentWidthMm();
    const QFont caption = ReportFont("Arial", 9);
    ReportPageHeader h;
    h.band = report.AddBand(ReportBand::Kind::PageHeader, 22);
    h.logo = h.band->Add<reporting::ReportImage>(QRectF(0, 0, 15, 12), ReportLogo());
    h.name =
        h.band->Add<ReportLabel>(QRectF(0, 12.5, 30, 5), "Pexil", ReportFont("Arial", 10, true));
    // The title leaves 40 mm free on both sides, which keeps it centred on the page: a content
    // width of 277 mm gives a label 197 mm wide.
    h.title = h.band->Add<ReportLabel>(QRectF(40, 4, width - 80, 8), title,
                                       ReportFont("Arial", 14, true), Qt::AlignHCenter);
    h.printed = h.band->Add<ReportLabel>(QRectF(width - 60, 3, 60, 4.5), "Report printed:", caption,
                                         Qt::AlignRight);
    h.time = h.band->Add<reporting::ReportSysData>(QRectF(width - 60, 8, 60, 4.5),
                                                   reporting::ReportSysData::Data::DateTime,
                                                   ReportFont("Arial", timePoints), Qt::AlignRight);
    h.bar = h.band->Add<ReportShape>(QRectF(0, 18, width, 2.5), ReportShape::Form::Rectangle,
                                     QColor(71, 209, 217));
    h.bar->PenWidth = 0;
    return h;
}

reporting::ReportSysData* AddUnprintedPageNumber(reporting::Report& report, ReportBand*& band) {
    band = report.AddBand(ReportBand::Kind::PageFooter, 4);
    auto* number = band->Add<reporting::ReportSysData>(QRectF(0, 0, report.ContentWidthMm(), 4),
                                                       reporting::ReportSysData::Data::PageNumber,
                                                       ReportFont("Arial", 9), Qt::AlignHCenter);
    // Only the number is disabled; the band keeps its height of 4 mm.
    number->Enabled = false;
    return number;
}

// The value starts empty and is set later through the returned pointer. With left 0 and a caption
// width of 31, the colon stands at 32 mm and the value at 35 mm. Fonts above 9 pt get a line of 5
// mm instead of 4.5 mm.
ReportField AddReportField(ReportBand& band, double left, double top, const std::string& caption,
                           double captionWidth, double valueWidth, const QFont& font) {
    ReportField f;
    const double height = font.pointSizeF() > 9 ? 5 : 4.5;
    f.caption = band.Add<ReportLabel>(QRectF(left, top, captionWidth, height), caption, font);
    f.colon = band.Add<ReportLabel>(QRectF(left + captionWidth + 1, top, 2, height), ":", font);
    f.value =
        band.Add<ReportLabel>(QRectF(left + captionWidth + 4, top, valueWidth, height), "", font);
    return f;
}

// The unit is recognised from the value's text: a final " lbs" means pounds, an apostrophe means
// feet. Other values, and captions without the expected bracket, return the caption unchanged.
std::string UnitCaption(const std::string& caption, const std::string& value) {
    const auto endsWith = [&value](const std::string& end) {
        // The length test comes first, since the subtraction would wrap around for a value shorter
        // than the ending.
        return value.size() >= end.size() &&
               value.compare(value.size() - end.size(), end.size(), end) == 0;
    };
    std::string from, to;
    if (endsWith(" lbs")) {
        from = "[kg]";
        to = "[lbs]";
    } else if (value.find('\'') != std::string::npos) {
        from = "[cm]";
        to = "[ft, in]";
    }
    const size_t at = from.empty() ? std::string::npos : caption.find(from);
    if (at == std::string::npos)
        return caption;
    std::string named = caption.substr(0, at) + to + caption.substr(at + from.size());
    // One dot goes for each character the new unit is longer, as long as two dots end the text.
    // "Test Weight [kg] ...." becomes "Test Weight [lbs] ..." with one dot less; "[ft, in]" takes
    // up to four.
    for (size_t longer = to.size() - from.size();
         longer > 0 && named.size() >= 2 && named.back() == '.' && named[named.size() - 2] == '.';
         --longer)
        named.pop_back();
    return named;
}

reporting::ReportMemo* AddInfoMemo(ReportBand& band, const QRectF& rect, const QFont& font) {
    auto* memo = band.Add<reporting::ReportMemo>(rect, font);
    memo->Frame = true;
    memo->Stretch = true;
    memo->WordWrap = true;
    memo->Padding = 0.8;
    return memo;
}

void SetMemoText(reporting::ReportMemo& memo, const QString& text) {
    memo.Lines.clear();
    // Splitting an empty text would yield one empty line, so the memo is left without lines here.
    // Blank lines inside a text are kept.
    if (text.isEmpty())
        return;
    for (const QString& line : text.split('\n'))
        memo.Add(line.toStdString());
}

} // namespace views
