/*
 * Paints four 16 by 16 icons at run time instead of loading image files. Each public function
 * starts from a transparent pixmap, draws on it and wraps it in a QIcon; the group and person
 * icons share one routine and differ in head count and colour.
 */
#include "measurement/RecordIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace record_icons {

namespace {

QPixmap Blank() {
    // A new QPixmap has undefined content, so without the fill stray pixels could show around the
    // drawing.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A row of heads and shoulders.
QIcon People(int heads, const QColor& colour) {
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Three heads give first = 8 - 5 * 2 / 2 = 3, so the centres are 3, 8 and 13 and the shoulders
    // span 0 to 16, the full width. One head stays at 8.
    const double step = heads > 1 ? 5 : 0;
    const double first = 8 - step * (heads - 1) / 2;
    for (int i = 0; i < heads; ++i) {
        const double x = first + step * i;
        painter.drawEllipse(QPointF(x, 5), 2.6, 2.6);
        painter.drawRoundedRect(QRectF(x - 3, 8.5, 6, 6.5), 2.5, 2.5);
    }
    return QIcon(pixmap);
}

} // namespace

QIcon Database() {
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 110), 1));
    painter.setBrush(QColor(200, 205, 220));
    painter.drawRect(QRectF(2.5, 3.5, 11, 9));
    painter.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    // Angles are sixteenths of a degree, counter-clockwise from three o'clock: the lower half.
    painter.drawArc(QRectF(2.5, 6, 11, 4), 180 * 16, 180 * 16);
    painter.drawEllipse(QRectF(2.5, 10.5, 11, 4));
    return QIcon(pixmap);
}

QIcon Group() {
    return People(3, QColor(40, 110, 60));
}

QIcon Person() {
    return People(1, QColor(30, 90, 200));
}

// A force curve on a sheet.
QIcon Test() {
    QPixmap pixmap = Blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 110, 110), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    QPainterPath curve;
    curve.moveTo(3, 10);
    curve.lineTo(6, 10);
    curve.lineTo(7.5, 12);
    curve.lineTo(9, 4);
    curve.lineTo(10.5, 13);
    curve.lineTo(13, 10);
    painter.setPen(QPen(Qt::red, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    return QIcon(pixmap);
}

} // namespace record_icons
