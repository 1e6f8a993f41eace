#pragma once

#include <QCursor>

#include <array>

namespace charting {

class ChartWidget;

// The two mouse cursors that tell what a drag over a chart does: a magnifying glass over the
// plot, where a left drag zooms, and a closed hand while the right button is held, which drags
// the view. A chart gets them through AttachToChart. The cursors are numbered as screen cursors:
// 0 the arrow, 5 the zoom cursor, 6 the move cursor.
//
// The move cursor is shown on the whole screen as an application override cursor while the
// right button is held. The object sets it once and removes only that one: an override another
// window set (an hourglass) stays as it was.
//
// One object, created at the first Instance call and living until the program ends; charts do
// not tell it when they go. User-interface thread only.
class ChartCursors {
public:
    static constexpr int DefaultCursor = 0;
    static constexpr int ZoomCursor = 5;
    static constexpr int MoveCursor = 6;

    static ChartCursors& Instance();

    // Draws the two cursors (32 × 32, monochrome); the construction does it.
    void LoadCursors();
    // The cursor of a screen cursor number (the arrow for any but 5 and 6).
    QCursor Cursor(int number) const;
    // The screen cursor number a cursor shows: 5 or 6 for ours, 0 for any other.
    static int NumberOf(const QCursor& cursor);
    // The number of the application's override cursor (0 when there is none).
    static int ScreenCursor();

    // Sets the chart's mouse handlers to the three below, replacing those it had.
    void AttachToChart(ChartWidget& chart);

    // Outside the plot rectangle (its edges count as inside) both the screen and the chart show
    // the arrow; inside, the chart shows the zoom cursor unless a move is in progress.
    void ChartMouseMove(ChartWidget& chart, Qt::MouseButtons buttons, int x, int y);
    // The right button shows the move cursor on the screen; other buttons change nothing.
    void ChartMouseDown(ChartWidget& chart, Qt::MouseButton button, int x, int y);
    // The screen cursor is released and the chart shows the zoom cursor.
    void ChartMouseUp(ChartWidget& chart, Qt::MouseButton button, int x, int y);

private:
    ChartCursors();
    ChartCursors(const ChartCursors&) = delete;
    ChartCursors& operator=(const ChartCursors&) = delete;

    void SetScreenMove();
    void ReleaseScreen();

    QCursor zoom_;
    QCursor move_;
    // Our move cursor is among the application's override cursors.
    bool moveShown_ = false;
};

} // namespace charting
