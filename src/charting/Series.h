#pragma once

#include "charting/SampledPoints.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace charting {

// One point of a series: its position, the text of its mark (empty: the value is shown) and
// its colour.
struct ChartPoint {
    double x = 0;
    double y = 0;
    std::string label;
    QColor colour;
};

// A series of a chart: points in the order they were added, a colour, a title and whether it
// is shown. Every change is reported to the chart that holds it, which has its views redrawn.
// The chart owns its series; user-interface thread only.
class Series {
public:
    enum class Kind { Line, Bar, Area, FlagLine, Shape, Point };
    // The value axis the series is drawn against.
    enum class ValueAxis { Left, Right };

    virtual ~Series() = default;
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    Kind GetKind() const { return kind_; }

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // The colour of points added without one.
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& colour);
    // Sets the colour and gives it to every point the series holds.
    void Recolour(const QColor& colour);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    ValueAxis GetValueAxis() const { return valueAxis_; }
    void SetValueAxis(ValueAxis axis);
    // Marks: the label of each point (its value when the label is empty) beside the point.
    bool MarksVisible() const { return marksVisible_; }
    void SetMarksVisible(bool visible);
    // With a number format (see FormatNumber) the marks show each point's value in it instead.
    const std::string& MarksFormat() const { return marksFormat_; }
    void SetMarksFormat(const std::string& format);
    // The size in points of the marks' text; 0 leaves the chart's own.
    double MarksFontSize() const { return marksFontSize_; }
    void SetMarksFontSize(double points);

    // The points; a series of samples (below) makes its list on the first call, for readers of
    // single points: drawing and copying read the samples themselves.
    const std::vector<ChartPoint>& Points() const;
    int Count() const { return int(sampled_ ? sampled_->points.Count() : points_.size()); }
    // Whether every x is a number and none is smaller than the one before it (kept as points
    // are added, so that a live curve need not be walked to know).
    bool InXOrder() const;
    void Clear();
    // Appends a point; an invalid colour gives the series' colour. Returns its index.
    int AddXY(double x, double y, const std::string& label = {}, const QColor& colour = {});
    // Replaces every point by one point per pair of xs and ys (the shorter decides), in the
    // series' colour: one change, for curves of thousands of points.
    void SetXY(const std::vector<double>& xs, const std::vector<double>& ys);
    // Replaces every point by the points of the samples, in the series' colour, without a
    // record per point: for curves of hundreds of thousands of samples. A later AddXY turns
    // them into ordinary points.
    void SetSamples(SampledPoints samples);
    // The samples the series shows, or null for a series of ordinary points.
    const SampledPoints* Samples() const { return sampled_ ? &sampled_->points : nullptr; }

    // The smallest and largest x and y of the points (a NaN counts for nothing); a lower above
    // the upper when there is no point. Kept as points are added, so that an automatic axis need
    // not walk a live curve.
    struct Extent {
        double xLower, xUpper, yLower, yUpper;
    };
    const Extent& Extents() const;

    // What a drawing may keep of the series: the revision changes with every change, the
    // generation with every change but a point added at the end, which leaves the drawing of
    // the points before it as it was. Numbers no other series has had, so that a series made
    // in place of another never passes for it.
    uint64_t Revision() const { return revision_; }
    uint64_t Generation() const { return generation_; }

    // The chart's notice of changes; set by the chart that takes the series.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    explicit Series(Kind kind) : kind_(kind) {}
    void Changed() const;

private:
    void DropSamples();
    // A point was added at the end, the others left as they were.
    void Appended(const ChartPoint& point);
    static uint64_t NextRevision();

    // First what a live chart's every refresh reads of each of its series (the kind, whether
    // and against which axis it shows, its ends, its revisions), side by side: a chart of a
    // thousand curves then reads a thousand pieces of memory, not four times as many.
    Kind kind_;
    ValueAxis valueAxis_ = ValueAxis::Left;
    bool visible_ = true;
    bool marksVisible_ = false;
    bool inXOrder_ = true; // of points_, see InXOrder
    mutable bool extentKnown_ = false;
    // Held apart: a chart of hundreds of curves holds many series that never show samples.
    struct Sampled {
        SampledPoints points;
        // Their points once asked for.
        std::vector<ChartPoint> listed;
        bool isListed = false;
    };
    mutable std::unique_ptr<Sampled> sampled_;
    mutable uint64_t revision_ = NextRevision();
    mutable uint64_t generation_ = revision_;
    mutable Extent extent_{};
    std::string title_;
    QColor colour_ = Qt::red;
    std::string marksFormat_;
    double marksFontSize_ = 0;
    std::vector<ChartPoint> points_;
    std::function<void()> changed_;
};

} // namespace charting
