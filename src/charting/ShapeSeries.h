#pragma once

#include "charting/Series.h"

#include <QColor>

namespace charting {

// One shape between two corners in axis coordinates: a rectangle, a triangle (apex in the
// middle of the upper edge, base along the lower edge), an inverted triangle (apex in the
// middle of the lower edge) or a circle (the ellipse inside the corners). Drawn with its pen
// (colour and style) and filled with its brush (colour and style). Its own points are unused.
class ShapeSeries : public Series {
public:
    enum class Style { Rectangle, Triangle, InvertedTriangle, Circle };

    ShapeSeries() : Series(Kind::Shape) {}

    Style GetStyle() const { return style_; }
    void SetStyle(Style style);
    double X0() const { return x0_; }
    double Y0() const { return y0_; }
    double X1() const { return x1_; }
    double Y1() const { return y1_; }
    // The corners, in any order.
    void SetCorners(double x0, double y0, double x1, double y1);

    QColor PenColour() const { return penColour_; }
    void SetPenColour(const QColor& colour);
    Qt::PenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(Qt::PenStyle style);
    QColor BrushColour() const { return brushColour_; }
    void SetBrushColour(const QColor& colour);
    Qt::BrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(Qt::BrushStyle style);

private:
    Style style_ = Style::Rectangle;
    double x0_ = 0;
    double y0_ = 0;
    double x1_ = 0;
    double y1_ = 0;
    QColor penColour_ = Qt::black;
    Qt::PenStyle penStyle_ = Qt::SolidLine;
    QColor brushColour_ = Qt::white;
    Qt::BrushStyle brushStyle_ = Qt::NoBrush;
};

} // namespace charting
