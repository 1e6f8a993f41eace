#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QVector>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QCPLayerable;
class QCPPainter;
class QCustomPlot;

namespace charting {

class Chart;
class Series;

// A place in a chart's drawing order: the series drawn before `series`, and the first
// `points` points of that one (a path drawn in stretches; 0 for none).
struct DrawnUpTo {
    size_t series = 0;
    size_t points = 0;
    auto operator<=>(const DrawnUpTo&) const = default;
};

// What a live chart widget keeps between its renders: a picture of the inside of its axes as
// the series drawn first left it, with the series (and the leading stretches of a path) it
// holds. A render for the chart draws that picture first, then only what follows; when more
// series have stayed as they were since the render before, the plot's next drawing adds them
// and keeps the picture it then has. The picture is used only while the plot's size, axes and
// background are those it was taken with, and is copied pixel for pixel, so the chart looks as
// when drawn whole.
//
// Made by the chart widget for its plot, which it must not outlive. ChartRenderer uses it.
// User-interface thread only.
class SettledPicture {
public:
    explicit SettledPicture(QCustomPlot& plot);
    ~SettledPicture();
    SettledPicture(const SettledPicture&) = delete;
    SettledPicture& operator=(const SettledPicture&) = delete;

    // Forgets the picture: the next render draws every series.
    void Drop();
    // Whether the last render drew from the picture rather than from the series it holds.
    bool Used() const { return used_; }

    // For ChartRenderer. A render plan: draw the picture (when `from` is past the start), the
    // series from `from` on, and take a new picture at `keep` when it lies past `from`.
    struct Plan {
        DrawnUpTo from;
        DrawnUpTo keep;
    };
    // Takes the picture's helpers off the plot (its plottables were just cleared) and plans the
    // render of the chart, whose axes the plot has been set up with.
    Plan Begin(const Chart& chart);
    // Where the picture is to be drawn: first in the plot's main layer, or where the next
    // series would go.
    void PlaceDrawing();
    void PlaceTaking();
    // The render is done: the series as they are now, to tell at the next which stayed so.
    void End(const Chart& chart);

    // The stretch, in segments, a path that turns back in x is drawn in (see ChartRenderer).
    static constexpr size_t PathStretch = 1024;

private:
    class Helper;
    friend class Helper;

    // What the inside of the axes looks like before any series is drawn.
    struct Look {
        QSize viewport;
        QRect inside;
        QColor wall;
        std::vector<std::pair<double, double>> ranges;
        std::vector<QVector<double>> ticks;
        std::vector<bool> shown;
        bool operator==(const Look&) const = default;
    };
    struct Seen {
        const Series* series = nullptr;
        uint64_t revision = 0;
        uint64_t generation = 0;
    };
    struct Held {
        // The series drawn whole, by revision; then the leading points of the next, by
        // generation.
        std::vector<Seen> whole;
        Seen partial;
        size_t points = 0;
        Look look;
    };

    Look LookNow(const QColor& wall) const;
    bool Holds(const Chart& chart, const Look& look) const;
    DrawnUpTo Settled(const Chart& chart) const;
    // The region the picture covers, in the plot's coordinates.
    QRect Region() const;
    // Called by the helpers while the plot draws.
    void Draw(QCPPainter& painter);
    void Take(QCPPainter& painter);

    QCustomPlot& plot_;
    QCPLayerable* drawing_;
    QCPLayerable* taking_;
    std::vector<Seen> seen_;
    bool valid_ = false;
    Held held_;
    QPixmap picture_;
    QRect region_;
    // The picture the render asked to be taken.
    bool toTake_ = false;
    Held next_;
    bool used_ = false;
};

} // namespace charting
