#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QImage;

namespace charting {
class Chart;
}

namespace reporting {

// One thing a prepared page paints, placed in millimetres from the paper's top left corner.
// Images and charts are the report's own; the page only points at them.
struct DrawItem {
    enum class Type { Text, Rectangle, Line, Image, Chart };
    Type type = Type::Text;
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor colour = Qt::black; // text, line and outline
    QColor fill = Qt::transparent;
    double penWidth = 0; // millimetres; 0: no outline
    const QImage* image = nullptr;
    const charting::Chart* chart = nullptr;
};

struct PreparedPage {
    std::vector<DrawItem> items;
};

} // namespace reporting
