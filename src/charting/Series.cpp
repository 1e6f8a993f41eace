/*
 * Holds a series either as point records in points_ or as samples in sampled_, which are turned
 * into records only when asked for. Changes to what is shown end in Changed or Appended, which
 * give a new revision and call changed_. Changed also forgets the extents and starts a new
 * generation, while Appended keeps both going, so adding a point stays cheap.
 */
#include "charting/Series.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace charting {

void Series::SetTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    Changed();
}

// Points already recorded keep their colour; those made from here on take the new one by default.
void Series::SetColour(const QColor& colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    Changed();
}

// Has no early return for an equal colour, because single points may have colours of their own
// that must still be overwritten.
void Series::Recolour(const QColor& colour) {
    colour_ = colour;
    for (ChartPoint& p : points_)
        p.colour = colour;
    // Records already listed from the samples carry the old colour; if none are listed yet, Points
    // gives them colour_ later.
    if (sampled_)
        for (ChartPoint& p : sampled_->listed)
            p.colour = colour;
    Changed();
}

void Series::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed();
}

void Series::SetValueAxis(ValueAxis axis) {
    if (axis == valueAxis_)
        return;
    valueAxis_ = axis;
    Changed();
}

void Series::SetMarksFormat(const std::string& format) {
    if (format == marksFormat_)
        return;
    marksFormat_ = format;
    Changed();
}

void Series::SetMarksFontSize(double points) {
    if (points == marksFontSize_)
        return;
    marksFontSize_ = points;
    Changed();
}

void Series::SetMarksVisible(bool visible) {
    if (visible == marksVisible_)
        return;
    marksVisible_ = visible;
    Changed();
}

const std::vector<ChartPoint>& Series::Points() const {
    if (!sampled_)
        return points_;
    Sampled& sampled = *sampled_;
    // The list is built at the first call and reused after that. It holds a record per sample, so
    // code that can read the samples directly should not ask for it.
    if (!sampled.isListed) {
        sampled.listed.reserve(sampled.points.Count());
        sampled.points.ForEach([this, &sampled](double x, double y) {
            sampled.listed.push_back(ChartPoint{x, y, {}, colour_});
        });
        sampled.isListed = true;
    }
    return sampled.listed;
}

namespace {

// NaN is looked for separately: it compares false with everything, so is_sorted alone could let it
// through. Equal x values count as sorted.
bool Sorted(const std::vector<ChartPoint>& points) {
    return std::none_of(points.begin(), points.end(),
                        [](const ChartPoint& p) { return std::isnan(p.x); }) &&
           std::is_sorted(points.begin(), points.end(),
                          [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
}

} // namespace

// For samples this lists them all and checks them at each call; for plain points it returns the
// flag that AddXY and SetXY maintain.
bool Series::InXOrder() const {
    return sampled_ ? Sorted(Points()) : inXOrder_;
}

void Series::DropSamples() {
    sampled_.reset();
}

void Series::Clear() {
    // An empty series may still hold a samples object, which goes without a signal since nothing
    // shown changes.
    if (Count() == 0) {
        DropSamples();
        return;
    }
    points_.clear();
    inXOrder_ = true;
    DropSamples();
    Changed();
}

void Series::SetSamples(SampledPoints samples) {
    // Worked out before the old points are cleared: replacing nothing by nothing is no change.
    const bool unchanged = Count() == 0 && samples.Empty();
    points_.clear();
    inXOrder_ = true;
    sampled_ = std::make_unique<Sampled>();
    sampled_->points = std::move(samples);
    if (!unchanged)
        Changed();
}

int Series::AddXY(double x, double y, const std::string& label, const QColor& colour) {
    // Samples turned into points, or a line that turns back in x, are drawn otherwise.
    bool redrawn = false;
    if (sampled_) {
        // Copied before DropSamples, which frees the list that Points refers to.
        points_ = Points();
        inXOrder_ = Sorted(points_);
        DropSamples();
        redrawn = true;
    }
    // Of x values 1, 3, 2, 1 only the 2 triggers a redraw: it clears the flag, and the last 1 is
    // then a plain append.
    if (inXOrder_ && (std::isnan(x) || (!points_.empty() && x < points_.back().x))) {
        inXOrder_ = false;
        redrawn = true;
    }
    points_.push_back(ChartPoint{x, y, label, colour.isValid() ? colour : colour_});
    if (redrawn)
        Changed();
    else
        Appended(points_.back());
    return int(points_.size()) - 1;
}

void Series::SetXY(const std::vector<double>& xs, const std::vector<double>& ys) {
    // Surplus values of the longer array are ignored.
    const size_t count = std::min(xs.size(), ys.size());
    if (count == 0 && Count() == 0) {
        DropSamples();
        return;
    }
    DropSamples();
    points_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ChartPoint& p = points_[i];
        p.x = xs[i];
        p.y = ys[i];
        // resize keeps the records of earlier points, so their labels and colours must be reset
        // along with the coordinates.
        p.label.clear();
        p.colour = colour_;
    }
    inXOrder_ = Sorted(points_);
    Changed();
}

namespace {

void Widen(Series::Extent& extent, double x, double y) {
    // As an automatic axis took them, point by point: a NaN changes neither end.
    extent.xLower = std::min(extent.xLower, x);
    extent.xUpper = std::max(extent.xUpper, x);
    extent.yLower = std::min(extent.yLower, y);
    extent.yUpper = std::max(extent.yUpper, y);
}

} // namespace

const Series::Extent& Series::Extents() const {
    if (!extentKnown_) {
        constexpr double Inf = std::numeric_limits<double>::infinity();
        extent_ = {Inf, -Inf, Inf, -Inf};
        // GetBounds reads the samples in place, so asking for the extents does not list them.
        if (sampled_) {
            const SampledPoints::Bounds b = sampled_->points.GetBounds();
            extent_ = {b.xLower, b.xUpper, b.yLower, b.yUpper};
        } else
            for (const ChartPoint& p : points_)
                Widen(extent_, p.x, p.y);
        extentKnown_ = true;
    }
    return extent_;
}

// One counter serves all series, so two changes do not share a number even across series. It is
// atomic, so this holds across threads too; the first number given is 1.
uint64_t Series::NextRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void Series::Appended(const ChartPoint& point) {
    // Known extents are widened by the new point alone; unknown ones wait for Extents, which then
    // finds this point among the rest.
    if (extentKnown_)
        Widen(extent_, point.x, point.y);
    revision_ = NextRevision();
    if (changed_)
        changed_();
}

void Series::Changed() const {
    extentKnown_ = false;
    revision_ = NextRevision();
    // Set here and not in Appended, so a revision_ above generation_ after a change means that
    // only points were added since.
    generation_ = revision_;
    // Called last, so the callback already sees the new numbers and gets fresh extents.
    if (changed_)
        changed_();
}

} // namespace charting
