/*
 * Stores a shape's corners and look, and notifies the chart only when a value really differs, so
 * that setting the same value again causes no redraw.
 */
#include "charting/ShapeSeries.h"

namespace charting {

namespace {

template <typename T> bool Assign(T& member, const T& value) {
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

void ShapeSeries::SetStyle(Style style) {
    if (Assign(style_, style))
        Changed();
}

void ShapeSeries::SetCorners(double x0, double y0, double x1, double y1) {
    // Compared and stored together, so that a move gives one notice. A NaN corner equals nothing,
    // itself included, and counts as a change each time.
    if (x0 == x0_ && y0 == y0_ && x1 == x1_ && y1 == y1_)
        return;
    x0_ = x0;
    y0_ = y0;
    x1_ = x1;
    y1_ = y1;
    Changed();
}

void ShapeSeries::SetPenColour(const QColor& colour) {
    if (Assign(penColour_, colour))
        Changed();
}

void ShapeSeries::SetPenStyle(Qt::PenStyle style) {
    if (Assign(penStyle_, style))
        Changed();
}

void ShapeSeries::SetBrushColour(const QColor& colour) {
    if (Assign(brushColour_, colour))
        Changed();
}

void ShapeSeries::SetBrushStyle(Qt::BrushStyle style) {
    if (Assign(brushStyle_, style))
        Changed();
}

} // namespace charting
