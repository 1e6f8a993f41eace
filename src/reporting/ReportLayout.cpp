/*
 * Turns a report's bands into prepared pages, each a list of draw items placed in page
 * millimetres. Run opens the first page, sends the bands kind by kind through PlaceBand and closes
 * the last page. PlaceBand measures a band, decides whether it still fits above bottom_, starts
 * further pages and leaves the drawing to PlaceElements (fixed parts) and PlaceRows (rows of
 * stretching memos). They share y_, the next free height on the page, and pageHasBody_, which
 * tells whether a body band stands there yet. Items go to the last page, so one must be open
 * before anything is placed.
 */
#include "reporting/ReportLayout.h"

#include "classlib/QtText.h"
#include "reporting/Report.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace reporting {

namespace {

// Texts are measured in dots of 1200 to the inch, about 0.021 mm each, so line and page breaks do
// not depend on the device that prints.
constexpr double ReferenceDpi = 1200;
constexpr double MmPerDot = 25.4 / ReferenceDpi;
// Space under the last row of a stretched band.
constexpr double RowsBottomPadding = 0.8;

// One pixel is enough: the image only lends its resolution to the font metrics. Qt wants dots per
// metre, so 1200 / 0.0254 = 47244.09 becomes 47244.
const QImage& Reference() {
    static const QImage reference = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(ReferenceDpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(ReferenceDpi / 0.0254 + 0.5));
        return image;
    }();
    return reference;
}

using classlib::Q;

// The font in the largest size, down from its own, that prints the text within the width.
QFont FittingFont(const QFont& font, const QString& text, double widthMm) {
    const double width = TextWidthMm(font, text);
    if (width <= widthMm || width <= 0 || widthMm <= 0)
        return font;
    // Text width grows roughly in step with the size, so the ratio gives a near guess: 10 points
    // at 50 mm wide become 8 points for 40 mm.
    QFont fitted = font;
    double points = font.pointSizeF() * widthMm / width;
    fitted.setPointSizeF(points);
    // The guess can still be slightly too wide, so the size drops by 2% at a time. At 1 point or
    // less it stops, even if the text does not fit.
    while (points > 1 && TextWidthMm(fitted, text) > widthMm) {
        points *= 0.98;
        fitted.setPointSizeF(points);
    }
    return fitted;
}

} // namespace

double TextWidthMm(const QFont& font, const QString& text) {
    return QFontMetricsF(font, &Reference()).horizontalAdvance(text) * MmPerDot;
}

// Ascent plus descent without the font's leading; lines are stacked at exactly this distance.
double LineHeightMm(const QFont& font) {
    return QFontMetricsF(font, &Reference()).height() * MmPerDot;
}

// Fills each line with as many words as fit: where nine characters fit, "aaaa bbbb cccc" gives
// "aaaa bbbb" and "cccc". The result has at least one line, for empty text too. Blanks at the
// start are dropped, because an empty word added to an empty line leaves it empty.
std::vector<QString> WrapLine(const QFont& font, const QString& line, double widthMm) {
    std::vector<QString> lines;
    QString current;
    auto fits = [&](const QString& text) { return TextWidthMm(font, text) <= widthMm; };
    const QStringList words = line.split(' ');
    for (const QString& word : words) {
        const QString joined = current.isEmpty() ? word : current + ' ' + word;
        if (fits(joined)) {
            current = joined;
            continue;
        }
        if (!current.isEmpty())
            lines.push_back(current);
        current.clear();
        // A word wider than the whole width is cut where it no longer fits.
        QString rest = word;
        while (!rest.isEmpty() && !fits(rest)) {
            // At least one character is taken each time, so the loop ends even when a single
            // character is wider than the width.
            int n = 1;
            while (n < rest.size() && fits(rest.left(n + 1)))
                ++n;
            lines.push_back(rest.left(n));
            rest = rest.mid(n);
        }
        // What is left of a cut word stays open, so the next words can join it on the same line.
        current = rest;
    }
    // Added even when empty: an empty line of a memo must still take up a row, or the rows beside
    // it would no longer match.
    lines.push_back(current);
    return lines;
}

// The stretching memos of a band: their shared top, the wrapped lines of each and the height of
// every row (the tallest of its lines across the memos).
struct ReportLayout::Stretch {
    struct Column {
        // Points into the band, so a Stretch must not outlive it.
        const ReportMemo* memo;
        double lineHeight;
        std::vector<std::vector<QString>> rows; // the visual lines of each of its lines
    };
    std::vector<Column> columns;
    std::vector<double> rows;
    double top = 0;
    double staticBottom = 0; // the lowest bottom of the band's other elements
    double padding = 0;      // the widest padding of the memos, above and below their rows
};

ReportLayout::ReportLayout(Report& report) : report_(report) {}

// Do not keep this reference across NewPage: adding a page can move the earlier ones in memory.
std::vector<DrawItem>& ReportLayout::Items() {
    return report_.pages_.back().items;
}

// Counts every enabled footer, even one whose BeforePrint later leaves it out, so the bottom is
// the same on all pages.
double ReportLayout::FooterHeight() const {
    double height = 0;
    for (const auto& band : report_.Bands())
        if (band->GetKind() == ReportBand::Kind::PageFooter && band->Enabled)
            height += band->Height;
    return height;
}

void ReportLayout::Run() {
    report_.pages_.clear();
    printTime_ = report_.PrintTime ? report_.PrintTime() : std::string();
    pageHeight_ = report_.PageSizeMm().height();
    // The lowest y body bands may reach. With a 297 mm page, a 10 mm margin and 8 mm of footers it
    // is 279.
    bottom_ = pageHeight_ - report_.MarginMm - FooterHeight();
    // Runs before the first page opens, so the header bands there can already print what it fills
    // in. Page height and footer heights have been taken by now.
    if (report_.BeforePrint)
        report_.BeforePrint();
    NewPage();
    using Kind = ReportBand::Kind;
    auto placeAll = [this](Kind kind) {
        const auto& bands = report_.Bands();
        for (size_t i = 0; i < bands.size(); ++i) {
            if (bands[i]->GetKind() != kind)
                continue;
            double next = 0; // what the next band of the kind that prints needs on this page
            // A heading must not stand alone at the bottom of a page, so the room its follower
            // needs is worked out in advance: a 6 mm heading before a band needing 7 mm asks for
            // 13 mm. The follower's BeforePrint is not asked here, only at its own turn.
            if (bands[i]->RepeatsColumnHeader)
                for (size_t j = i + 1; j < bands.size(); ++j)
                    if (bands[j]->GetKind() == kind && bands[j]->Enabled) {
                        next = FirstHeight(*bands[j], Measure(*bands[j]));
                        break;
                    }
            PlaceBand(*bands[i], true, next);
        }
    };
    placeAll(Kind::Title);
    placeAll(Kind::Detail);
    bool hasSubDetail = false;
    for (const auto& band : report_.Bands())
        hasSubDetail = hasSubDetail || band->GetKind() == Kind::SubDetail;
    // Without a sub-detail band NeedData is not called at all. Each true answer prints all
    // sub-detail bands once; their texts are copied into the page, so the next call may overwrite
    // them.
    if (hasSubDetail && report_.NeedData)
        while (report_.NeedData())
            placeAll(Kind::SubDetail);
    placeAll(Kind::Summary);
    EndPage();
}

// Closes the open page first, because footers go to the last page in the list and take their page
// number from its length. Headers are placed with body false, which keeps PlaceBand from starting
// a page itself and so from calling back into here.
void ReportLayout::NewPage() {
    if (pageOpen_)
        EndPage();
    report_.pages_.emplace_back();
    pageOpen_ = true;
    pageHasBody_ = false;
    y_ = report_.MarginMm;
    for (const auto& band : report_.Bands())
        if (band->GetKind() == ReportBand::Kind::PageHeader)
            PlaceBand(*band, false);
    // Becomes true when at least one column header really printed; PlaceBand then leaves out a
    // RepeatsColumnHeader band at the top of this page.
    pageHeaded_ = false;
    for (const auto& band : report_.Bands())
        if (band->GetKind() == ReportBand::Kind::ColumnHeader)
            pageHeaded_ = PlaceBand(*band, false) || pageHeaded_;
}

void ReportLayout::EndPage() {
    if (!pageOpen_)
        return;
    pageOpen_ = false;
    // Footers stack downwards from bottom_, in the room Run kept free. One left out by BeforePrint
    // takes no room, so those after it move up.
    double y = bottom_;
    for (const auto& band : report_.Bands()) {
        if (band->GetKind() != ReportBand::Kind::PageFooter || !band->Enabled)
            continue;
        if (band->BeforePrint && !band->BeforePrint(report_.PageCount()))
            continue;
        PlaceElements(*band, y, 0, band->Height + 1e6);
        y += band->Height;
    }
}

// Wraps the lines of the stretching memos and works out the shared row heights without placing
// anything, so it can also serve to look ahead.
ReportLayout::Stretch ReportLayout::Measure(const ReportBand& band) const {
    Stretch stretch;
    bool first = true;
    for (const auto& element : band.Elements()) {
        if (!element->Enabled)
            continue;
        const auto* memo = element->GetKind() == ReportElement::Kind::Memo
                               ? static_cast<const ReportMemo*>(element.get())
                               : nullptr;
        if (!memo || !memo->Stretch) {
            stretch.staticBottom = std::max(stretch.staticBottom, element->Rect.bottom());
            continue;
        }
        // The highest top among the memos becomes the shared one; a memo set lower keeps its
        // distance from it in PlaceRows.
        stretch.top = first ? memo->Rect.top() : std::min(stretch.top, memo->Rect.top());
        first = false;
        Stretch::Column column{memo, LineHeightMm(memo->Font), {}};
        const double width = memo->Rect.width() - 2 * memo->Padding;
        for (const std::string& line : memo->Lines)
            column.rows.push_back(memo->WordWrap && !memo->ShrinkToFit
                                      ? WrapLine(memo->Font, Q(line), width)
                                      : std::vector<QString>{Q(line)});
        // A frame without lines still prints, as high as the memo.
        if (memo->Frame && column.rows.empty())
            column.rows.push_back({QString()});
        stretch.padding = std::max(stretch.padding, memo->Padding);
        if (stretch.rows.size() < column.rows.size())
            stretch.rows.resize(column.rows.size(), 0.0);
        for (size_t i = 0; i < column.rows.size(); ++i)
            stretch.rows[i] =
                std::max(stretch.rows[i], double(column.rows[i].size()) * column.lineHeight);
        stretch.columns.push_back(std::move(column));
    }
    return stretch;
}

// The least room a band needs to start on a page. With memos at 6 mm, a first row of 4 and padding
// of 1 that is 6 + 4 + 2 = 12 mm, or more if a fixed element reaches lower. A band without rows
// needs its full Height.
double ReportLayout::FirstHeight(const ReportBand& band, const Stretch& stretch) {
    return stretch.rows.empty()
               ? band.Height
               : std::max(stretch.staticBottom,
                          stretch.top + stretch.rows.front() + 2 * stretch.padding);
}

// Returns whether the band printed. Header bands come with body false and skip every page break;
// `next` is the room to keep below a band that heads others.
bool ReportLayout::PlaceBand(const ReportBand& band, bool body, double next) {
    if (!band.Enabled)
        return false;
    if (band.BeforePrint && !band.BeforePrint(report_.PageCount()))
        return false;
    if (body && band.ForceNewPage && pageHasBody_)
        NewPage();
    // Measured after BeforePrint, which may have filled the band's memos.
    const Stretch stretch = Measure(band);
    // A band that may shorten needs only what is missing from the rest of this page.
    double shorter = 0;
    if (body && pageHasBody_ && stretch.rows.empty() && band.MinHeight > 0) {
        // With 60 mm left, a band of Height 80 and MinHeight 50 is shortened by 20 mm and stays on
        // this page.
        const double room = bottom_ - y_;
        if (room < band.Height && room >= band.MinHeight)
            shorter = band.Height - room;
    }
    // The band starts the next page unless what it needs here fits (a stretching band: its fixed
    // part and its first row).
    const bool heads = body && band.RepeatsColumnHeader;
    // On a page without a body band the band stays however tall it is, since a further page would
    // offer no more room and this one would be left empty.
    if (body && pageHasBody_ &&
        y_ + FirstHeight(band, stretch) - shorter + (heads ? next : 0) > bottom_)
        NewPage();
    if (heads && !pageHasBody_ && pageHeaded_)
        return false;
    if (stretch.rows.empty()) {
        PlaceElements(band, y_, 0, band.Height + 1e6, shorter);
        y_ += band.Height - shorter;
        pageHasBody_ = pageHasBody_ || body;
        return true;
    }
    // With memos at 12 mm and RepeatFrom 7, the 5 mm strip above the memos prints again and the
    // rows follow below it. A negative value gives an empty strip, so the rows start right at y_.
    const double repeat =
        band.RepeatFrom >= 0 ? std::min(band.RepeatFrom, stretch.top) : stretch.top;
    size_t row = 0;
    bool continued = false;
    while (true) {
        const double regionTop = continued ? repeat : 0.0;
        const double top = y_ - regionTop; // page y of the band's y = 0
        if (continued)
            PlaceElements(band, top, repeat, stretch.top);
        else
            PlaceElements(band, top, 0, band.Height + 1e6);
        const double rowsTop = top + stretch.top;
        const double padding = 2 * stretch.padding;
        // Rows from `row` up to but not including `last` go on this page. The first is taken
        // whether it fits or not, so each page makes progress. With rows from 250 mm, no padding,
        // 10 mm each and a bottom of 279, two fit.
        size_t last = row;
        double used = 0;
        // Headers print whole on every page: splitting one would only repeat it.
        while (last < stretch.rows.size() &&
               (last == row || !body || rowsTop + padding + used + stretch.rows[last] <= bottom_)) {
            used += stretch.rows[last];
            ++last;
        }
        const bool done = last == stretch.rows.size();
        PlaceRows(stretch, rowsTop, row, last, !continued && done);
        double end = rowsTop + padding + used + RowsBottomPadding;
        // On its first page the band reaches at least below its fixed elements. Its own Height
        // counts only if all rows are printed there; otherwise the rest of the page is given up
        // anyway.
        if (!continued)
            end = std::max({end, top + stretch.staticBottom, done ? top + band.Height : 0.0});
        y_ = end;
        pageHasBody_ = pageHasBody_ || body;
        if (done)
            break;
        row = last;
        continued = true;
        // Sets y_ below the new page's headers, from where the next round places the repeated
        // strip and the remaining rows.
        NewPage();
    }
    return true;
}

void ReportLayout::PlaceRows(const Stretch& stretch, double top, size_t first, size_t last,
                             bool whole) {
    const double margin = report_.MarginMm;
    double height = 0;
    for (size_t i = first; i < last; ++i)
        height += stretch.rows[i];
    for (const Stretch::Column& column : stretch.columns) {
        const ReportMemo& memo = *column.memo;
        const double left = margin + memo.Rect.left();
        const double padding = memo.Padding;
        const double width = memo.Rect.width() - 2 * padding;
        if (memo.Frame) {
            DrawItem frame;
            frame.type = DrawItem::Type::Rectangle;
            const double rows = height + 2 * padding;
            // Two rows of 4 mm with padding 1 make 10 mm. A memo 30 mm high still gets a 30 mm
            // frame if all its rows are on this page, but 10 mm if it is split.
            const double frameHeight = whole ? std::max(rows, memo.Rect.height()) : rows;
            frame.rect =
                QRectF(left, top + (memo.Rect.top() - stretch.top), memo.Rect.width(), frameHeight);
            frame.penWidth = 0.2;
            Items().push_back(frame);
        }
        double y = top + (memo.Rect.top() - stretch.top) + padding;
        for (size_t i = first; i < last; ++i) {
            // A memo with fewer lines prints nothing in the missing rows, but y still moves on by
            // the shared row height, which keeps row i level across the memos.
            if (i < column.rows.size())
                for (size_t k = 0; k < column.rows[i].size(); ++k) {
                    DrawItem text;
                    text.type = DrawItem::Type::Text;
                    text.rect = QRectF(left + padding, y + double(k) * column.lineHeight, width,
                                       column.lineHeight);
                    text.text = column.rows[i][k];
                    text.font =
                        memo.ShrinkToFit ? FittingFont(memo.Font, text.text, width) : memo.Font;
                    // A line printed smaller stands in the middle of its row.
                    const Qt::Alignment vertical = text.font.pointSizeF() < memo.Font.pointSizeF()
                                                       ? Qt::AlignVCenter
                                                       : Qt::AlignTop;
                    text.alignment = (memo.Alignment & Qt::AlignHorizontal_Mask) | vertical;
                    Items().push_back(text);
                }
            y += stretch.rows[i];
        }
    }
}

// The band's elements whose top lies in [from, to), except stretching memos, with the band's
// y = 0 at page y `top`.
void ReportLayout::PlaceElements(const ReportBand& band, double top, double from, double to,
                                 double shorter) {
    const double margin = report_.MarginMm;
    // Filled only where the part begins at the band's top, so a strip repeated from further down
    // prints without it. It is added first, to lie behind the elements.
    if (band.Colour.isValid() && band.Colour.alpha() > 0 && from == 0) {
        DrawItem fill;
        fill.type = DrawItem::Type::Rectangle;
        fill.rect = QRectF(margin, top, report_.ContentWidthMm(), band.Height - shorter);
        fill.fill = band.Colour;
        Items().push_back(fill);
    }
    for (const auto& element : band.Elements()) {
        // An element belongs to the part its top lies in. The small tolerance keeps rounding from
        // dropping one that starts exactly at `from` or from letting in one that starts at `to`.
        if (!element->Enabled || element->Rect.top() < from - 1e-9 ||
            element->Rect.top() >= to - 1e-9)
            continue;
        const QRectF rect = element->Rect.translated(margin, top);
        DrawItem item;
        item.rect = rect;
        switch (element->GetKind()) {
        case ReportElement::Kind::Label: {
            const auto& label = static_cast<const ReportLabel&>(*element);
            item.font = label.Font;
            item.alignment = label.Alignment;
            item.colour = label.Colour;
            if (!label.WordWrap) {
                item.text = Q(label.Caption);
                Items().push_back(item);
                break;
            }
            // Each wrapped line becomes an item of its own, one line height below the last; lines
            // past the rectangle's bottom are not cut.
            const double lineHeight = LineHeightMm(label.Font);
            item.alignment = (label.Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            item.rect.setHeight(lineHeight);
            for (const QString& part : WrapLine(label.Font, Q(label.Caption), rect.width())) {
                item.text = part;
                Items().push_back(item);
                item.rect.translate(0, lineHeight);
            }
            break;
        }
        case ReportElement::Kind::SysData: {
            const auto& field = static_cast<const ReportSysData&>(*element);
            // The page being laid out is the last in the list, so the count is its number. The
            // time was read once in Run and is the same on every page.
            item.text = field.Field == ReportSysData::Data::DateTime
                            ? Q(printTime_)
                            : QString::number(report_.PageCount());
            item.font = field.Font;
            item.alignment = field.Alignment;
            Items().push_back(item);
            break;
        }
        case ReportElement::Kind::Memo: {
            const auto& memo = static_cast<const ReportMemo&>(*element);
            // PlaceRows prints these, together with the others that share their rows.
            if (memo.Stretch)
                break;
            if (memo.Frame) {
                DrawItem frame = item;
                frame.type = DrawItem::Type::Rectangle;
                frame.penWidth = 0.2;
                Items().push_back(frame);
            }
            // A memo of fixed size prints the lines that fit inside it.
            const double lineHeight = LineHeightMm(memo.Font);
            const double inset = memo.Frame ? 0.8 : 0.0;
            double y = rect.top() + inset;
            for (const std::string& line : memo.Lines) {
                const std::vector<QString> wrapped =
                    memo.WordWrap ? WrapLine(memo.Font, Q(line), rect.width() - 2 * inset)
                                  : std::vector<QString>{Q(line)};
                for (const QString& part : wrapped) {
                    // A framed memo 10 mm high has 8.4 mm inside its insets and so prints two
                    // lines of 4 mm. The break leaves only the inner loop, but y stays where it
                    // is, so later lines are turned away as well.
                    if (y + lineHeight > rect.bottom() - inset + 1e-9)
                        break;
                    DrawItem text;
                    text.rect =
                        QRectF(rect.left() + inset, y, rect.width() - 2 * inset, lineHeight);
                    text.text = part;
                    text.font = memo.Font;
                    text.alignment = (memo.Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                    Items().push_back(text);
                    y += lineHeight;
                }
            }
            break;
        }
        case ReportElement::Kind::Shape: {
            const auto& shape = static_cast<const ReportShape&>(*element);
            item.type = shape.Shape == ReportShape::Form::Rectangle ? DrawItem::Type::Rectangle
                                                                    : DrawItem::Type::Line;
            item.fill = shape.Fill;
            item.colour = shape.Pen;
            item.penWidth = shape.PenWidth;
            Items().push_back(item);
            break;
        }
        case ReportElement::Kind::Image:
            item.type = DrawItem::Type::Image;
            // Picture and chart are held by pointer, unlike texts: the element must live,
            // unchanged, until the pages have been painted.
            item.image = &static_cast<const ReportImage&>(*element).Picture;
            Items().push_back(item);
            break;
        case ReportElement::Kind::Chart:
            item.type = DrawItem::Type::Chart;
            item.chart = &static_cast<const ReportChart&>(*element).Model();
            // The chart alone gives up the missing height, so 70 mm less 20 leaves 50; other
            // elements keep their place and size.
            item.rect.setHeight(std::max(0.0, item.rect.height() - shorter));
            Items().push_back(item);
            break;
        }
    }
}

} // namespace reporting
