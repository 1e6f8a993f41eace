/*
 * Builds two bitmap cursors from text drawings and switches between them as the mouse acts on a
 * chart. AttachToChart leads the chart's mouse events to ChartMouseMove, ChartMouseDown and
 * ChartMouseUp. The zoom cursor is set on the chart widget itself, while the move cursor goes onto
 * the application's stack of override cursors. moveShown_ remembers that override and is shared by
 * all attached charts, as there is one object for them.
 */
#include "charting/ChartCursors.h"

#include "charting/ChartWidget.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>

namespace charting {

namespace {

// Side of the square cursors in pixels. MakeCursor reads this many rows and characters per row, so
// a drawing must fill them all, blanks included.
constexpr int Size = 32;

// '#' black, '.' white, ' ' transparent; 32 rows of 32 columns.
using Drawing = std::array<const char*, Size>;

// A magnifying glass: the round lens at the upper left, its handle running to the lower right.
constexpr Drawing ZoomDrawing = {
    "    ######                      ", "  ##########                    ",
    " ###......###                   ", " ##........##                   ",
    "##..........##                  ", "##..........##                  ",
    "##..........##                  ", "##..........##                  ",
    "##..........##                  ", "##..........##                  ",
    " ##........##                   ", " ###......####                  ",
    "  ############                  ", "    ######.####                 ",
    "           #####                ", "            #####               ",
    "             #####              ", "              #####             ",
    "               #####            ", "                #####           ",
    "                 #####          ", "                  ####          ",
    "                   ##           ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};
// The middle of the lens. NumberOf recognises the cursor by this point, so it must stay different
// from MoveHotSpot.
constexpr QPoint ZoomHotSpot(6, 6);

// A closed hand seen from the back: four curled fingers on top, the thumb at the left.
constexpr Drawing MoveDrawing = {
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "       ## ## ##                 ",
    "      #..#..#..##               ", "      #..#..#..#.#              ",
    "   ## #..#..#..#..#             ", "  #..##..#..#..#..#             ",
    "  #...#..#..#..#..#             ", "  #....##.##.##.#.#             ",
    "   #.............#              ", "   #.............#              ",
    "    #............#              ", "    #...........#               ",
    "     #..........#               ", "     #.........#                ",
    "      #........#                ", "      #........#                ",
    "      #........#                ", "      ##########                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};
// Just inside the left outline near the wrist: in row 20 the outline is at column 6.
constexpr QPoint MoveHotSpot(7, 20);

// Turns a drawing into the two bitmaps QCursor takes. The pair of bit and mask decides each pixel:
// '#' gives 1 and 1 (black), '.' gives 0 and 1 (white), a blank gives 0 and 0 (transparent).
QCursor MakeCursor(const Drawing& drawing, const QPoint& hotSpot) {
    QImage bits(Size, Size, QImage::Format_Mono);
    QImage mask(Size, Size, QImage::Format_Mono);
    // Index 1 is black: Qt::color1, the set bits of a bitmap.
    const QList<QRgb> colours = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    bits.setColorTable(colours);
    mask.setColorTable(colours);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const char c = drawing[size_t(y)][x];
            bits.setPixel(x, y, c == '#' ? 1 : 0);
            mask.setPixel(x, y, c == ' ' ? 0 : 1);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotSpot.x(), hotSpot.y());
}

// Left plus width is one past QRect::right(), so a plot that starts at 10 and is 100 wide accepts
// x from 10 to 110.
bool Inside(const ChartWidget& chart, int x, int y) {
    const QRect plot = chart.PlotRect();
    // Both edges count as inside.
    return x >= plot.left() && x <= plot.left() + plot.width() && y >= plot.top() &&
           y <= plot.top() + plot.height();
}

} // namespace

// The first call draws the cursors through QBitmap, so the QGuiApplication must exist by then.
ChartCursors& ChartCursors::Instance() {
    static ChartCursors instance;
    return instance;
}

ChartCursors::ChartCursors() {
    LoadCursors();
}

void ChartCursors::LoadCursors() {
    zoom_ = MakeCursor(ZoomDrawing, ZoomHotSpot);
    move_ = MakeCursor(MoveDrawing, MoveHotSpot);
}

QCursor ChartCursors::Cursor(int number) const {
    if (number == ZoomCursor)
        return zoom_;
    if (number == MoveCursor)
        return move_;
    return QCursor(Qt::ArrowCursor);
}

// Bitmap cursors are told apart by their hot spot, not their pixels, so copies handed to Qt and
// read back are still recognised.
int ChartCursors::NumberOf(const QCursor& cursor) {
    if (cursor.shape() != Qt::BitmapCursor)
        return DefaultCursor;
    if (cursor.hotSpot() == ZoomHotSpot)
        return ZoomCursor;
    if (cursor.hotSpot() == MoveHotSpot)
        return MoveCursor;
    return DefaultCursor;
}

// Qt returns the top of its override stack, or null when the stack is empty.
int ChartCursors::ScreenCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? NumberOf(*cursor) : DefaultCursor;
}

// The handlers may capture this because the object outlives the charts' use of it. Each is passed
// the chart that raised the event, so no chart pointer is kept here. A move passes on the buttons
// held; a press or release passes the one button that changed.
void ChartCursors::AttachToChart(ChartWidget& chart) {
    chart.SetMouseMoveHandler([this](ChartWidget& c, const ChartWidget::MouseArgs& args) {
        ChartMouseMove(c, args.buttons, args.position.x(), args.position.y());
    });
    chart.SetMouseDownHandler([this](ChartWidget& c, const ChartWidget::MouseArgs& args) {
        ChartMouseDown(c, args.button, args.position.x(), args.position.y());
    });
    chart.SetMouseUpHandler([this](ChartWidget& c, const ChartWidget::MouseArgs& args) {
        ChartMouseUp(c, args.button, args.position.x(), args.position.y());
    });
}

void ChartCursors::ChartMouseMove(ChartWidget& chart, Qt::MouseButtons, int x, int y) {
    if (!Inside(chart, x, y)) {
        // Leaving the plot ends the move cursor even while the right button is still held; after
        // that, coming back shows the zoom cursor until the next right press.
        ReleaseScreen();
        chart.setCursor(Qt::ArrowCursor);
        return;
    }
    // During a move the override covers the widget's cursor, so that one is left alone.
    if (!moveShown_)
        chart.setCursor(zoom_);
}

void ChartCursors::ChartMouseDown(ChartWidget&, Qt::MouseButton button, int, int) {
    if (button == Qt::RightButton)
        SetScreenMove();
}

// The release of any button ends the move cursor. If the pointer is outside the plot, the next
// ChartMouseMove puts the arrow back.
void ChartCursors::ChartMouseUp(ChartWidget& chart, Qt::MouseButton, int, int) {
    ReleaseScreen();
    chart.setCursor(zoom_);
}

void ChartCursors::SetScreenMove() {
    // Override cursors stack up, so a second one would need a second restore. The flag keeps ours
    // to one.
    if (moveShown_)
        return;
    QGuiApplication::setOverrideCursor(move_);
    moveShown_ = true;
}

void ChartCursors::ReleaseScreen() {
    if (!moveShown_)
        return;
    // Only our own override is removed: when another window has put one over it since, ours
    // stays until a later release finds it on top again.
    const QCursor* top = QGuiApplication::overrideCursor();
    if (top && NumberOf(*top) == MoveCursor) {
        // This call takes off whatever is on top, which is why the top was checked to be the move
        // cursor first.
        QGuiApplication::restoreOverrideCursor();
        moveShown_ = false;
    } else if (!top) {
        // No override is left at all, so ours is already gone. Clearing the flag lets the next
        // right press show it again.
        moveShown_ = false;
    }
}

} // namespace charting
