#pragma once

#include "charting/Series.h"

namespace charting {

// Points joined by straight lines in the order they were added (a path that turns back in x,
// such as a posturogram, too); each segment takes the colour of the point it leads to. Point
// markers are off unless switched on.
class LineSeries : public Series {
public:
    LineSeries() : Series(Kind::Line) {}

    bool PointerVisible() const { return pointerVisible_; }
    void SetPointerVisible(bool visible);
    // Pixels, at least 1.
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width);
    // Off by default: every point reaches the plot. On, a curve of many more points than the
    // plot has pixel columns is drawn by its per-column minima and maxima (see Envelope), which
    // look the same and draw much faster.
    bool EnvelopeDrawn() const { return envelope_; }
    void SetEnvelopeDrawn(bool drawn);

private:
    bool envelope_ = false;
    bool pointerVisible_ = false;
    int penWidth_ = 1;
};

} // namespace charting
