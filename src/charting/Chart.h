#pragma once

#include "charting/AreaSeries.h"
#include "charting/Axis.h"
#include "charting/BarSeries.h"
#include "charting/FlagLineSeries.h"
#include "charting/LineSeries.h"
#include "charting/PointSeries.h"
#include "charting/Series.h"
#include "charting/ShapeSeries.h"

#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace charting {

// The model of one chart: colours, title, legend, the left, right and bottom axis, the series in
// drawing order and the zoom the user chose. Views (the chart widget, later report pages) draw it
// and are told of every change. Created and owned by its view or report; it owns its axes and
// series. User-interface thread only.
class Chart {
public:
    using Observer = std::function<void()>;

    Chart();
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    // The area around the axes, and the area inside them.
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& colour);
    QColor BackWallColor() const { return backWallColor_; }
    void SetBackWallColor(const QColor& colour);
    // Shown above the axes when visible and not empty.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    bool TitleVisible() const { return titleVisible_; }
    void SetTitleVisible(bool visible);
    bool LegendVisible() const { return legendVisible_; }
    void SetLegendVisible(bool visible);

    Axis& LeftAxis() { return left_; }
    const Axis& LeftAxis() const { return left_; }
    Axis& BottomAxis() { return bottom_; }
    const Axis& BottomAxis() const { return bottom_; }
    // A second value axis on the right, hidden until shown; series choose theirs.
    Axis& RightAxis() { return right_; }
    const Axis& RightAxis() const { return right_; }

    // A zoomed window in values of the bottom and the left axis; the right axis shows the same
    // share of its own range. Zooms nest: UndoZoom returns to the one before, ResetZoom to none.
    struct ZoomWindow {
        double left = 0, right = 0, bottom = 0, top = 0;
        bool operator==(const ZoomWindow&) const = default;
    };
    // An empty window (no width or no height) is ignored.
    void Zoom(ZoomWindow window);
    void UndoZoom();
    void ResetZoom();
    // Shows the window in place of the current zoom (as the first zoom when there is none): a
    // scroll of the view, which UndoZoom takes back whole.
    void Pan(ZoomWindow window);
    bool Zoomed() const { return !zooms_.empty(); }
    const ZoomWindow& CurrentZoom() const { return zooms_.back(); }

    // New series, drawn after those added before; the chart keeps them until it is destroyed.
    LineSeries* AddLineSeries();
    BarSeries* AddBarSeries();
    AreaSeries* AddAreaSeries();
    FlagLineSeries* AddFlagLineSeries();
    // Moves the series to the end of the drawing order, so it is drawn over all others.
    void BringToFront(const Series* series);
    // Moves the series one place back in the drawing order: it changes places with the series
    // drawn before it. The series drawn first stays where it is.
    void SendBackward(const Series* series);
    ShapeSeries* AddShapeSeries();
    PointSeries* AddPointSeries();
    const std::vector<std::unique_ptr<Series>>& AllSeries() const { return series_; }
    // Destroys every series; pointers to them are no longer valid.
    void RemoveAllSeries();

    // Observers are called after every change of the chart, its axes or its series. The id
    // removes the observer again.
    int AddObserver(Observer observer);
    void RemoveObserver(int id);

private:
    template <typename S> S* Add();
    std::vector<std::unique_ptr<Series>>::iterator Find(const Series* series);
    void Changed();

    QColor backColor_ = Qt::white;
    QColor backWallColor_ = Qt::white;
    std::string title_;
    bool titleVisible_ = true;
    bool legendVisible_ = true;
    Axis left_;
    Axis bottom_;
    Axis right_;
    std::vector<ZoomWindow> zooms_;
    std::vector<std::unique_ptr<Series>> series_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};

} // namespace charting
