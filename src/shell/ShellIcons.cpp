/*
 * Paints the shell's icons from a few shared shapes; only the program icon comes from a resource.
 * The shapes fit themselves into a rectangle given by the caller, so the same figure serves the
 * 16-pixel lists, the 24-pixel tool buttons and the larger browser pictures. The two image lists
 * are indexed by enum code, so a picture's place in them is fixed by its code and not by the order
 * of the assignments. Nothing is cached: each call paints anew and needs the application object to
 * exist.
 */
#include "shell/ShellIcons.h"

#include <QPainter>
#include <QPainterPath>

// Q_INIT_RESOURCE cannot be used inside a namespace. The resource lives in a static library, so
// it must be registered by hand before it is read.
static void RegisterIconResource() {
    Q_INIT_RESOURCE(shell_icon);
}

namespace ShellIcons {

namespace {

QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A database: a cylinder.
void DrawDatabase(QPainter& p, const QRectF& r, const QColor& colour) {
    // The height of the ellipses that form lid and bottom. In a rectangle 16 wide and 20 high from
    // y = 2, h is 5: the sides run from 4.5 to 19.5, the lid from 2 to 7.
    const double h = r.height() * 0.25;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + h / 2);
    body.lineTo(r.left(), r.bottom() - h / 2);
    // Angles run counter-clockwise from three o'clock, so 180 plus 180 goes from the left side
    // through the bottom to the right side, starting just where the left line ended.
    body.arcTo(QRectF(r.left(), r.bottom() - h, r.width(), h), 180, 180);
    body.lineTo(r.right(), r.top() + h / 2);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPath(body);
    p.setBrush(colour.lighter(130));
    // Painted last, so that the lid covers the open upper edge of the body.
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), h));
}

// A person: head and shoulders.
void DrawPerson(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    // Head and shoulder line are measured by the width alone, so the head stays a circle in any
    // rectangle; only the shoulders stretch with the height. At 14 by 19 the head is 5.6 across
    // and the shoulders start 6.3 down and are 12.7 high. The rectangle must be higher than 0.45
    // of its width.
    const double w = r.width();
    p.drawEllipse(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, w * 0.4));
    p.drawRoundedRect(
        QRectF(r.left() + w * 0.1, r.top() + w * 0.45, w * 0.8, r.height() - w * 0.45), w * 0.3,
        w * 0.3);
}

void DrawGroup(QPainter& p, const QRectF& r) {
    // Three figures of 62 % overlap: in a width of 100 they cover 0 to 62, 38 to 100 and 19 to 81.
    // The middle one is painted last and so stands in front; the outer two start 15 % lower but
    // end on the same ground line.
    const double w = r.width() * 0.62;
    DrawPerson(p, QRectF(r.left(), r.top() + r.height() * 0.15, w, r.height() * 0.85),
               QColor(120, 160, 210));
    DrawPerson(p, QRectF(r.right() - w, r.top() + r.height() * 0.15, w, r.height() * 0.85),
               QColor(210, 150, 120));
    DrawPerson(p, QRectF(r.center().x() - w / 2, r.top(), w, r.height()), QColor(90, 170, 110));
}

// A test of one kind: a coloured page with a letter.
QPixmap TestIcon(const QColor& colour, const QString& letter) {
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font("Liberation Sans");
    // A size in pixels, not points, keeps the letter inside the 16-pixel page at any screen
    // resolution.
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    // Text is drawn with the pen, so the outline colour has to be replaced first.
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return pixmap;
}

QPixmap Arrow() {
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(12, 8), QPointF(5, 13)}));
    return pixmap;
}

// The shape is passed as a plain function pointer, so a lambda given here must not capture
// anything.
QPixmap Painted(int size, void (*draw)(QPainter&, const QRectF&)) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 1.5 pixels free on each side, so outlines are not cut off: for size 16 the shape gets
    // 1.5 to 14.5.
    draw(p, QRectF(1.5, 1.5, size - 3, size - 3));
    return pixmap;
}

// A small sign in the lower right corner: plus, pencil, cross.
enum class Sign { Plus, Pencil, Cross };
void DrawSign(QPainter& p, const QRectF& r, Sign sign) {
    // The sign takes 45 % of the rectangle's width and height. For the 21-pixel square that the
    // add and edit tools pass, that is 9.45 pixels, from 13.05 to 22.5.
    const QRectF s(r.right() - r.width() * 0.45, r.bottom() - r.height() * 0.45, r.width() * 0.45,
                   r.height() * 0.45);
    switch (sign) {
    case Sign::Plus:
        p.setPen(QPen(QColor(20, 140, 40), 3));
        p.drawLine(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.bottom()));
        p.drawLine(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y()));
        break;
    case Sign::Pencil:
        p.setPen(QPen(QColor(200, 140, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s.bottomLeft(), s.topRight());
        break;
    case Sign::Cross:
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s.topLeft(), s.bottomRight());
        p.drawLine(s.bottomLeft(), s.topRight());
        break;
    }
}

QPixmap ToolPixmap(Tool tool) {
    QPixmap pixmap = Blank(24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, 21, 21);
    // Narrower than the canvas: the group ends at x = 17.5, so most of the sign in the corner
    // falls outside it. The sign is painted after the figure and covers what they share.
    const QRectF figure(1.5, 1.5, 16, 18);
    switch (tool) {
    case Tool::Database:
        DrawDatabase(p, QRectF(4, 2, 16, 20), QColor(90, 130, 190));
        break;
    case Tool::Search:
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(3, 3, 12, 12));
        // The lens has its centre at (9, 9) and radius 6, so its edge on the diagonal is near
        // 13.2; the handle starts just beyond.
        p.drawLine(QPointF(13.5, 13.5), QPointF(21, 21));
        break;
    case Tool::Container:
        p.setPen(QPen(QColor(120, 90, 40), 1));
        p.setBrush(QColor(230, 190, 110));
        p.drawRect(QRectF(3, 8, 18, 13));
        p.setBrush(QColor(245, 215, 150));
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(6, 3), QPointF(18, 3), QPointF(21, 8)}));
        break;
    case Tool::AddGroup:
    case Tool::EditGroup:
        DrawGroup(p, figure);
        DrawSign(p, r, tool == Tool::AddGroup ? Sign::Plus : Sign::Pencil);
        break;
    case Tool::AddPerson:
    case Tool::EditPerson:
        DrawPerson(p, QRectF(3, 2, 14, 19), QColor(110, 150, 200));
        DrawSign(p, r, tool == Tool::AddPerson ? Sign::Plus : Sign::Pencil);
        break;
    case Tool::Delete:
        DrawSign(p, QRectF(-6, -6, 32, 32), Sign::Cross);
        break;
    case Tool::Export:
    case Tool::PrintPreview:
    case Tool::Print:
        // The three tools share this page and add their own mark afterwards.
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 14, 19));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        // Gives four lines of text, at y = 6, 9, 12 and 15.
        for (int y = 6; y < 18; y += 3)
            p.drawLine(8, y, 16, y);
        if (tool == Tool::Export) {
            p.setPen(QPen(QColor(20, 120, 200), 3));
            p.drawLine(QPointF(12, 14), QPointF(21, 14));
            p.drawLine(QPointF(18, 11), QPointF(21, 14));
            p.drawLine(QPointF(18, 17), QPointF(21, 14));
        } else if (tool == Tool::PrintPreview) {
            p.setPen(QPen(QColor(60, 60, 60), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(10, 10, 8, 8));
            p.drawLine(QPointF(17, 17), QPointF(22, 22));
        } else {
            p.setPen(QPen(QColor(70, 70, 70), 1));
            p.setBrush(QColor(170, 170, 180));
            // Covers the page from y = 11 to 20, which hides the text lines at 12 and 15 and
            // leaves the upper part of the sheet standing out of the printer.
            p.drawRoundedRect(QRectF(1.5, 11, 21, 9), 2, 2);
        }
        break;
    case Tool::Compare:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 130, 200));
        // All three bars end at y = 21, their common ground line: 10 + 11, 4 + 17 and 8 + 13. A
        // changed top needs a changed height.
        p.drawRect(QRectF(3, 10, 5, 11));
        p.setBrush(QColor(230, 140, 40));
        p.drawRect(QRectF(10, 4, 5, 17));
        p.setBrush(QColor(90, 170, 90));
        p.drawRect(QRectF(17, 8, 5, 13));
        break;
    case Tool::PerformTest: {
        // A jump's force curve over the plate.
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(QColor(180, 185, 195));
        p.drawRect(QRectF(2, 18, 20, 4));
        QPainterPath curve;
        // Smaller y means more force: standing at 12, the dip to about 14, the push-off up to 4,
        // the flat flight at 14, the landing peak at 6 and standing again.
        curve.moveTo(2, 12);
        curve.cubicTo(5, 12, 6, 15, 8, 14);
        curve.cubicTo(10, 13, 10, 3, 12, 4);
        curve.lineTo(13, 14);
        curve.lineTo(16, 14);
        curve.lineTo(17, 6);
        curve.lineTo(18, 12);
        curve.lineTo(22, 12);
        p.setPen(QPen(QColor(200, 40, 40), 2));
        // drawPath also fills open paths, so the plate's brush must be taken away before the curve
        // is drawn.
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        break;
    }
    }
    return pixmap;
}

} // namespace

std::vector<QPixmap> SelectionImageList() {
    // The size comes from the code of OtherPerson, so no code assigned below may be higher:
    // operator[] does not check its index. Codes that get no picture stay blank.
    std::vector<QPixmap> list(size_t(Code(SelectionImage::OtherPerson)) + 1, Blank(16));
    const auto at = [&list](SelectionImage image) -> QPixmap& { return list[size_t(Code(image))]; };
    at(SelectionImage::Database) = Painted(16, [](QPainter& p, const QRectF& r) {
        // Narrows the 13-pixel square to 9 pixels, so that the cylinder stands upright instead of
        // looking as wide as it is high.
        DrawDatabase(p, r.adjusted(2, 0, -2, 0), QColor(90, 130, 190));
    });
    at(SelectionImage::Arrow) = Arrow();
    // Letters and colours are repeated in BrowserImageList; change both together, or a test looks
    // different in the two lists.
    at(SelectionImage::CounterMovement) = TestIcon(QColor(40, 110, 200), "C");
    at(SelectionImage::Squat) = TestIcon(QColor(40, 150, 80), "S");
    at(SelectionImage::Drop) = TestIcon(QColor(200, 110, 30), "D");
    at(SelectionImage::Elasticity) = TestIcon(QColor(140, 70, 170), "E");
    at(SelectionImage::Fatigue) = TestIcon(QColor(190, 40, 50), "F");
    at(SelectionImage::GroupOrOtherTest) =
        Painted(16, [](QPainter& p, const QRectF& r) { DrawGroup(p, r); });
    at(SelectionImage::Man) = Painted(16, [](QPainter& p, const QRectF& r) {
        DrawPerson(p, r.adjusted(2, 0, -2, 0), QColor(80, 130, 210));
    });
    at(SelectionImage::OtherPerson) = Painted(16, [](QPainter& p, const QRectF& r) {
        DrawPerson(p, r.adjusted(2, 0, -2, 0), QColor(210, 90, 130));
    });
    return list;
}

QIcon ToolIcon(Tool tool) {
    return QIcon(ToolPixmap(tool));
}

std::vector<QIcon> BrowserImageList() {
    // Here GDA has to be the highest code used, for the same reason as OtherPerson in
    // SelectionImageList.
    std::vector<QIcon> list(size_t(Code(BrowserImage::GDA)) + 1, QIcon(Blank(16)));
    const auto at = [&list](BrowserImage image) -> QIcon& { return list[size_t(Code(image))]; };
    at(BrowserImage::Database) = QIcon(Painted(16, [](QPainter& p, const QRectF& r) {
        DrawDatabase(p, r.adjusted(2, 0, -2, 0), QColor(90, 130, 190));
    }));
    at(BrowserImage::Group) =
        QIcon(Painted(16, [](QPainter& p, const QRectF& r) { DrawGroup(p, r); }));
    at(BrowserImage::Man) = QIcon(Painted(16, [](QPainter& p, const QRectF& r) {
        DrawPerson(p, r.adjusted(2, 0, -2, 0), QColor(80, 130, 210));
    }));
    at(BrowserImage::OtherPerson) = QIcon(Painted(16, [](QPainter& p, const QRectF& r) {
        DrawPerson(p, r.adjusted(2, 0, -2, 0), QColor(210, 90, 130));
    }));
    at(BrowserImage::CounterMovement) = QIcon(TestIcon(QColor(40, 110, 200), "C"));
    at(BrowserImage::Squat) = QIcon(TestIcon(QColor(40, 150, 80), "S"));
    at(BrowserImage::Drop) = QIcon(TestIcon(QColor(200, 110, 30), "D"));
    at(BrowserImage::Elasticity) = QIcon(TestIcon(QColor(140, 70, 170), "E"));
    at(BrowserImage::Fatigue) = QIcon(TestIcon(QColor(190, 40, 50), "F"));
    at(BrowserImage::GDA) = QIcon(TestIcon(QColor(90, 90, 90), "G"));
    return list;
}

QPixmap BrowserPicture(Picture picture) {
    QPixmap pixmap(177, 105);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 105);
    fill.setColorAt(0, QColor(232, 240, 252));
    fill.setColorAt(1, QColor(196, 214, 240));
    // The gradient covers the whole pixmap, so no transparent fill is needed before it.
    p.fillRect(pixmap.rect(), fill);
    // The figure ends at x = 66 and the title starts at 74, which keeps the two apart.
    const QRectF figure(14, 22, 52, 60);
    const char* title = "";
    switch (picture) {
    case Picture::SearchResults:
        title = "Search Results";
        p.setPen(QPen(QColor(70, 90, 130), 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(QRectF(16, 24, 34, 34));
        p.drawLine(QPointF(45, 53), QPointF(62, 72));
        break;
    case Picture::Database:
        title = "Database";
        DrawDatabase(p, figure, QColor(90, 130, 190));
        break;
    case Picture::Group:
        title = "Group";
        DrawGroup(p, figure);
        break;
    case Picture::Person:
    case Picture::OtherPerson:
        title = "Person";
        // Takes the width from 52 to 40 pixels at the full height of 60, which gives a head of 16
        // and shoulders starting 18 pixels down.
        DrawPerson(p, figure.adjusted(6, 0, -6, 0),
                   picture == Picture::Person ? QColor(80, 130, 210) : QColor(210, 90, 130));
        break;
    case Picture::Container:
        title = "Container";
        p.setPen(QPen(QColor(120, 90, 40), 1.5));
        p.setBrush(QColor(226, 186, 110));
        p.drawRect(QRectF(14, 44, 52, 36));
        p.setBrush(QColor(240, 206, 140));
        p.drawPolygon(
            QPolygonF({QPointF(14, 44), QPointF(26, 30), QPointF(78, 30), QPointF(66, 44)}));
        break;
    }
    QFont font("Liberation Sans");
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 60, 100));
    // Word wrap lets a title of two words break at its space when it is wider than the 100 pixels.
    p.drawText(QRectF(74, 0, 100, 105), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, title);
    return pixmap;
}

QIcon OptionsGlyph(bool show) {
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    // True gives an angle pointing down, with its tip at y = 10, and false one pointing up, with
    // its tip at y = 6.
    if (show)
        p.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(8, 10), QPointF(12, 6)}));
    else
        p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8, 6), QPointF(12, 10)}));
    return QIcon(pixmap);
}

QIcon ProgramIcon() {
    RegisterIconResource();
    // Qt reads SVG icons through its SVG plugin, which has to be available at run time for this
    // icon to appear.
    return QIcon(":/shell/pexil.svg");
}

} // namespace ShellIcons
