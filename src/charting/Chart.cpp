/*
 * Keeps one chart's look, series, zooms and observers, and sends their changes through Changed,
 * which calls the observers. The axes and each new series get a handler that leads to the same
 * Changed, so an observer registers with the chart alone. Mutators return early when nothing would
 * differ. zooms_ works as a stack whose last entry is the window in force, and the order of
 * series_ is the drawing order.
 */
#include "charting/Chart.h"

#include <algorithm>
#include <iterator>

namespace charting {

Chart::Chart() {
    left_.SetChangeHandler([this] { Changed(); });
    bottom_.SetChangeHandler([this] { Changed(); });
    // Hidden before its handler is set, so this call does not pass through Changed.
    right_.SetVisible(false);
    right_.SetChangeHandler([this] { Changed(); });
}

void Chart::SetBackColor(const QColor& colour) {
    if (colour == backColor_)
        return;
    backColor_ = colour;
    Changed();
}

void Chart::SetBackWallColor(const QColor& colour) {
    if (colour == backWallColor_)
        return;
    backWallColor_ = colour;
    Changed();
}

void Chart::SetTitle(const std::string& title) {
    if (title == title_)
        return;
    title_ = title;
    Changed();
}

void Chart::SetTitleVisible(bool visible) {
    if (visible == titleVisible_)
        return;
    titleVisible_ = visible;
    Changed();
}

void Chart::SetLegendVisible(bool visible) {
    if (visible == legendVisible_)
        return;
    legendVisible_ = visible;
    Changed();
}

template <typename S> S* Chart::Add() {
    auto series = std::make_unique<S>();
    S* added = series.get();
    // The captured pointer stays good because a chart cannot be copied or moved and owns its
    // series.
    added->SetChangeHandler([this] { Changed(); });
    series_.push_back(std::move(series));
    // Called after the series is stored, so observers already find it in AllSeries.
    Changed();
    return added;
}

LineSeries* Chart::AddLineSeries() {
    return Add<LineSeries>();
}

BarSeries* Chart::AddBarSeries() {
    return Add<BarSeries>();
}

AreaSeries* Chart::AddAreaSeries() {
    return Add<AreaSeries>();
}

FlagLineSeries* Chart::AddFlagLineSeries() {
    return Add<FlagLineSeries>();
}

// Where a series is, or the end. A chart holds each series once; searched from the back, where
// a series just added (which a view of many moves about as it draws them) is found at once.
std::vector<std::unique_ptr<Series>>::iterator Chart::Find(const Series* series) {
    const auto found = std::find_if(series_.rbegin(), series_.rend(),
                                    [series](const auto& s) { return s.get() == series; });
    // The base of a reverse iterator lies one past the element it refers to, hence the step back.
    return found == series_.rend() ? series_.end() : std::prev(found.base());
}

void Chart::BringToFront(const Series* series) {
    const auto found = Find(series);
    // The test for the end comes first, since stepping past the end is undefined.
    if (found == series_.end() || found + 1 == series_.end())
        return;
    // Rotating keeps the order of the others: with A B C D, bringing B to the front gives A C D B.
    std::rotate(found, found + 1, series_.end());
    Changed();
}

void Chart::SendBackward(const Series* series) {
    const auto found = Find(series);
    if (found == series_.end() || found == series_.begin())
        return;
    std::iter_swap(found, found - 1);
    Changed();
}

void Chart::RemoveAllSeries() {
    if (series_.empty())
        return;
    series_.clear();
    Changed();
}

void Chart::Zoom(ZoomWindow window) {
    // The edges may come in either order: left 8 and right 2 become 2 and 8.
    if (window.left > window.right)
        std::swap(window.left, window.right);
    if (window.bottom > window.top)
        std::swap(window.bottom, window.top);
    if (window.left == window.right || window.bottom == window.top)
        return;
    zooms_.push_back(window);
    Changed();
}

void Chart::Pan(ZoomWindow window) {
    if (window.left > window.right)
        std::swap(window.left, window.right);
    if (window.bottom > window.top)
        std::swap(window.bottom, window.top);
    if (window.left == window.right || window.bottom == window.top)
        return;
    // Only the top entry is replaced: with zooms A and B, panning to C leaves A and C, and one
    // UndoZoom then shows A.
    if (zooms_.empty())
        zooms_.push_back(window);
    else if (zooms_.back() == window)
        return;
    else
        zooms_.back() = window;
    Changed();
}

void Chart::UndoZoom() {
    if (zooms_.empty())
        return;
    zooms_.pop_back();
    Changed();
}

void Chart::ResetZoom() {
    if (zooms_.empty())
        return;
    zooms_.clear();
    Changed();
}

ShapeSeries* Chart::AddShapeSeries() {
    return Add<ShapeSeries>();
}

PointSeries* Chart::AddPointSeries() {
    return Add<PointSeries>();
}

int Chart::AddObserver(Observer observer) {
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // later observer.
    const int id = nextObserver_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void Chart::RemoveObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Chart::Changed() {
    // A copy: an observer may remove itself. A chart on screen has one observer, its widget:
    // its copy alone, without a list made for it at every change of a series.
    if (observers_.size() == 1) {
        const Observer observer = observers_.front().second;
        observer();
        return;
    }
    // This round goes to the observers registered when it began; those added or removed during it
    // count from the next change.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        observer();
}

} // namespace charting
