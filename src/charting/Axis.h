#pragma once

#include <functional>
#include <string>

namespace charting {

// One axis of a chart: automatic (its range follows the visible points) or fixed to a minimum
// and maximum, with a title and a line that can be hidden. Owned by its chart.
class Axis {
public:
    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool automatic);
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // Fixes the range (the axis is no longer automatic). A minimum above the maximum is swapped.
    void SetMinMax(double minimum, double maximum);

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    bool AxisLineVisible() const { return axisLineVisible_; }
    void SetAxisLineVisible(bool visible);
    // Whether the axis is drawn at all (the right axis starts hidden).
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Off by default: evenly spaced numbers. On, the bottom axis is labelled at the points of
    // the first visible series whose points have labels, each with its point's label.
    bool PointLabels() const { return pointLabels_; }
    void SetPointLabels(bool on);
    // Off by default. On, the evenly spaced numbers are whole numbers only: an axis that counts
    // (tests, groups, persons) has no tick at 0.5.
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    // The chart's notice of changes.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void Changed() const;

    bool automatic_ = true;
    double minimum_ = 0;
    double maximum_ = 0;
    std::string title_;
    bool axisLineVisible_ = true;
    bool visible_ = true;
    bool pointLabels_ = false;
    bool wholeNumbers_ = false;
    std::function<void()> changed_;
};

} // namespace charting
