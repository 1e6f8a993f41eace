/*
 * Paints three pictures with QPainter, none of them read from an image file. The envelope has a
 * fixed size, while the banner and the emblem follow the size the caller gives. No state is kept
 * between calls, but QPixmap needs the application object to exist first.
 */
#include "shell/EditorPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace EditorPictures {

QIcon MailIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 80, 120), 1));
    p.setBrush(QColor(250, 240, 200));
    // The half-pixel offset keeps the outline sharp under antialiasing: a 1-pixel pen at x = 1.5
    // covers exactly the column from 1 to 2.
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    return QIcon(pixmap);
}

QPixmap AboutBanner(int width, int height) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(28, 62, 112));
    sky.setColorAt(1, QColor(96, 146, 200));
    p.fillRect(0, 0, width, height, sky);
    // Body weight, the dip, the push-off, the flight and the landing, along the lower edge.
    auto force = [](double t) {
        // A bell curve that reaches h at time `at` and has fallen to h/e, about 37 %, at a
        // distance w from it.
        const auto bump = [](double time, double at, double w, double h) {
            const double x = (time - at) / w;
            return h * std::exp(-x * x);
        };
        if (t > 0.58 && t < 0.70)
            return 0.0;
        if (t >= 0.70)
            return 1.0 + bump(t, 0.725, 0.018, 2.2);
        return 1.0 - bump(t, 0.40, 0.05, 0.7) + bump(t, 0.51, 0.045, 1.2);
    };
    // y grows downwards, so force is subtracted. For a height of 100 the base is 92 and the scale
    // 16: body weight lies at y = 76, the flight at 92.
    const double base = height - 8.0, scale = height * 0.16;
    QPainterPath curve;
    for (int x = 0; x <= width; ++x) {
        const double y = base - scale * force(double(x) / width);
        if (x == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setPen(QPen(QColor(255, 200, 60), 2.5));
    p.drawPath(curve);
    return pixmap;
}

QPixmap PlatformEmblem(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // The plate in perspective with its four sensors.
    QPolygonF plate({QPointF(0.15 * s, 0.55 * s), QPointF(0.65 * s, 0.45 * s),
                     QPointF(0.90 * s, 0.60 * s), QPointF(0.40 * s, 0.72 * s)});
    p.setPen(QPen(QColor(40, 60, 90), 1.2));
    p.setBrush(QColor(170, 190, 215));
    p.drawPolygon(plate);
    p.setBrush(QColor(255, 200, 60));
    for (const QPointF& corner : plate)
        p.drawEllipse(corner, 0.04 * s, 0.03 * s);
    // A jump's arc above it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(28, 62, 112), 1.5, Qt::DashLine));
    // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse.
    p.drawArc(QRectF(0.30 * s, 0.10 * s, 0.36 * s, 0.70 * s), 0, 180 * 16);
    return pixmap;
}

} // namespace EditorPictures
