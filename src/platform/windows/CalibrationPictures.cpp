/*
 * Paints the wizard's images into new pixmaps, using a simple oblique projection for the plate and
 * what stands on it. There is no depth sorting: whatever is painted later hides what is under it,
 * so the order of the drawing calls matters. CalibrationStepPicture chooses the scene and passes
 * the picture number less one as the loaded sensor.
 */
#include "platform/windows/CalibrationPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// The projection and the turn arrow use fixed pixel coordinates fitted to this size, so changing
// it does not scale the drawing.
constexpr int Width = 200, Height = 170;
constexpr double Thickness = 12;

// The plate's corners on screen: u along the front edge, v towards the back.
QPointF At(double u, double v) {
    // Screen y grows downwards, so the negative y of `back` moves points up. At(1, 1) is (18 + 118
    // + 52, 112 + 20 − 46) = (188, 86), the back right corner.
    const QPointF origin(18, 112), along(118, 20), back(52, -46);
    return origin + u * along + v * back;
}

// Where the sensors sit (upside down, seen from above): 1 front left, 2 front right, 3 back
// right, 4 back left.
constexpr std::array<std::array<double, 2>, 4> SensorSpots = {
    {{0.12, 0.16}, {0.88, 0.16}, {0.88, 0.84}, {0.12, 0.84}}};

void DrawPlate(QPainter& painter) {
    const QPointF fl = At(0, 0), fr = At(1, 0), br = At(1, 1), bl = At(0, 1);
    // Added to a top corner, this gives the corner below it. Only the front, right and top faces
    // can be seen from this angle.
    const QPointF down(0, Thickness);
    QPainterPath front;
    front.moveTo(fl);
    front.lineTo(fr);
    front.lineTo(fr + down);
    front.lineTo(fl + down);
    front.closeSubpath();
    QPainterPath side;
    side.moveTo(fr);
    side.lineTo(br);
    side.lineTo(br + down);
    side.lineTo(fr + down);
    side.closeSubpath();
    QPainterPath top;
    top.moveTo(fl);
    top.lineTo(fr);
    top.lineTo(br);
    top.lineTo(bl);
    top.closeSubpath();
    painter.setPen(QPen(QColor(60, 64, 72), 1.2));
    painter.fillPath(front, QColor(118, 124, 136));
    painter.drawPath(front);
    painter.fillPath(side, QColor(96, 102, 114));
    painter.drawPath(side);
    painter.fillPath(top, QColor(196, 202, 212));
    painter.drawPath(top);
}

// An upright cylinder standing on `base`.
void DrawCylinder(QPainter& painter, QPointF base, double rx, double ry, double height,
                  const QColor& body, const QColor& lid) {
    QPainterPath path;
    path.moveTo(base.x() - rx, base.y() - height);
    path.lineTo(base.x() - rx, base.y());
    // Qt counts angles counter-clockwise from three o'clock, so this runs from the left through
    // the bottom to the right: the near half of the base ellipse.
    path.arcTo(QRectF(base.x() - rx, base.y() - ry, 2 * rx, 2 * ry), 180, 180);
    path.lineTo(base.x() + rx, base.y() - height);
    path.closeSubpath();
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(body);
    painter.drawPath(path);
    painter.setBrush(lid);
    // Painted last to cover the straight top edge of the body.
    painter.drawEllipse(QPointF(base.x(), base.y() - height), rx, ry);
}

// The plate on its feet, nothing on it.
void DrawStanding(QPainter& painter) {
    painter.setBrush(QColor(50, 50, 50));
    painter.setPen(Qt::NoPen);
    // The offset puts each foot's centre 3 pixels below the plate's underside. The plate is
    // painted afterwards and covers what overlaps.
    for (const QPointF foot : {At(0.08, 0.1), At(0.92, 0.1), At(0.92, 0.9)})
        painter.drawEllipse(foot + QPointF(0, Thickness + 3), 6, 3);
    DrawPlate(painter);
}

// The plate turned over: its sensors point up, numbered; `loaded` (1..4) carries the weight.
void DrawUpsideDown(QPainter& painter, int loaded) {
    DrawPlate(painter);
    // Back sensors first, so the front ones hide them.
    for (int sensor : {4, 3, 1, 2}) {
        const auto spot = SensorSpots[size_t(sensor - 1)];
        const QPointF base = At(spot[0], spot[1]);
        // With `loaded` 0 no sensor matches, so all four are grey and no weight appears.
        const bool weight = sensor == loaded;
        DrawCylinder(painter, base, 7, 3.5, 12, weight ? QColor(210, 120, 40) : QColor(80, 84, 92),
                     weight ? QColor(240, 170, 90) : QColor(150, 154, 162));
        // The weight's base is raised by 12, the height of the sensor cylinder above, so that it
        // stands on the lid. The two values must change together.
        if (weight)
            DrawCylinder(painter, base - QPointF(0, 12), 17, 7, 26, QColor(55, 58, 66),
                         QColor(120, 124, 134));
    }
    // The numbers on top of everything, on the plate beside their sensors.
    QFont font = painter.font();
    // A size in pixels keeps the digit within its 15-pixel circle whatever the screen's
    // resolution.
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    for (int sensor = 1; sensor <= 4; ++sensor) {
        const auto spot = SensorSpots[size_t(sensor - 1)];
        const bool weight = sensor == loaded;
        // Shifts the number towards the middle of the plate: from 0.12 to 0.32 on the left, from
        // 0.88 to 0.68 on the right.
        const QPointF centre = At(spot[0] + (spot[0] < 0.5 ? 0.2 : -0.2), spot[1]) + QPointF(0, 2);
        painter.setPen(QPen(weight ? QColor(200, 70, 20) : QColor(60, 64, 72), 1.2));
        painter.setBrush(weight ? QColor(255, 236, 214) : QColor(255, 255, 255));
        painter.drawEllipse(centre, 7.5, 7.5);
        painter.drawText(QRectF(centre.x() - 7.5, centre.y() - 7.5, 15, 15), Qt::AlignCenter,
                         QString::number(sensor));
    }
}

// A curved arrow: the platform has been turned over.
void DrawTurnArrow(QPainter& painter) {
    painter.setPen(QPen(QColor(30, 110, 200), 3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF arc(14, 8, 56, 40);
    // Angles are in sixteenths of a degree and a negative span runs clockwise: from 200° over the
    // top to −20°, ending near (68, 35), where the head's tip is placed.
    painter.drawArc(arc, 200 * 16, -220 * 16);
    QPainterPath head;
    head.moveTo(66, 36);
    head.lineTo(74, 24);
    head.lineTo(58, 26);
    head.closeSubpath();
    painter.setBrush(QColor(30, 110, 200));
    painter.setPen(Qt::NoPen);
    painter.drawPath(head);
}

} // namespace

QPixmap CalibrationStepPicture(int picture) {
    // Also bounds the loaded sensor: picture 5 gives 4, the last entry of SensorSpots.
    if (picture < 0 || picture > 5)
        return {};
    QPixmap pixmap(Width, Height);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture == 0) {
        DrawStanding(painter);
    } else {
        DrawUpsideDown(painter, picture - 1);
        if (picture == 1)
            DrawTurnArrow(painter);
    }
    return pixmap;
}

QPixmap CalibrationStepArrow() {
    QPixmap pixmap(16, 16);
    // Transparent, so the window's background shows around the arrow.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // Symmetrical about y = 8, with a pixel left free at the edges for the outline.
    arrow.moveTo(1, 5);
    arrow.lineTo(8, 5);
    arrow.lineTo(8, 1);
    arrow.lineTo(15, 8);
    arrow.lineTo(8, 15);
    arrow.lineTo(8, 11);
    arrow.lineTo(1, 11);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(20, 70, 150), 1));
    painter.setBrush(QColor(40, 120, 220));
    painter.drawPath(arrow);
    return pixmap;
}
