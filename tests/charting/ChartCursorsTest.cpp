// The chart cursors over a chart, the replaceable mouse handlers and right-drag scrolling.

#include "charting/ChartCursors.h"
#include "charting/ChartWidget.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using charting::ChartCursors;
using charting::ChartWidget;

// A shown chart of 600 by 400 pixels with fixed axes, bottom 0 to 1000 and left 0 to 100, so that
// the tests can convert pixels to axis values. Mouse input is synthetic and goes straight to the
// plot inside the widget.
class ChartMouseTest : public testing::Test {
protected:
    void SetUp() override {
        widget.resize(600, 400);
        widget.Model().BottomAxis().SetMinMax(0, 1000);
        widget.Model().LeftAxis().SetMinMax(0, 100);
        widget.show();
        widget.Refresh();
    }
    void TearDown() override {
        // Override cursors form a stack that belongs to the whole application, not to the widget.
        // Whatever a test leaves there, for instance after a failed assertion, would be seen by
        // the next one, so the stack is emptied completely.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // A mouse event on the plot at a position of the chart widget.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // Tests give positions in the widget's coordinates while the event is delivered to the
        // plot, its child, hence the mapping. As in Qt, button is the one that changed (NoButton
        // for a move) and buttons are those held after the event. sendEvent returns only after
        // delivery, so effects can be checked at once.
        const QPoint local = widget.Plot()->mapFrom(&widget, at);
        QMouseEvent event(type, QPointF(local), QPointF(widget.Plot()->mapToGlobal(local)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(widget.Plot(), &event);
    }

    ChartWidget widget;
};

TEST_F(ChartMouseTest, ThePlotRectangleIsTheAreaInsideTheAxes) {
    const QRect plot = widget.PlotRect();
    EXPECT_TRUE(widget.rect().contains(plot));
    EXPECT_GT(plot.left(), 10); // the left axis' labels lie left of it
    EXPECT_LT(plot.bottom(), widget.height() - 10);
    const QPoint origin = widget.PositionOf(0, 0);
    // The value (0, 0) is the minimum of both axes and so the lower left corner. The lower edge is
    // top + height because QRect::bottom() lies one pixel above it.
    EXPECT_NEAR(origin.x(), plot.left(), 1);
    EXPECT_NEAR(origin.y(), plot.top() + plot.height(), 1);
}

TEST_F(ChartMouseTest, HandlersSeeEveryEventAndASecondOneReplacesTheFirst) {
    std::vector<std::string> seen;
    widget.SetMouseDownHandler([&](ChartWidget& chart, const ChartWidget::MouseArgs& args) {
        // The handler gets the very widget that was set up, and its position in that widget's
        // coordinates: the x it records has to equal at.x(), although the event was sent in the
        // plot's coordinates.
        EXPECT_EQ(&chart, &widget);
        seen.push_back("down " + std::to_string(int(args.button)) + " at " +
                       std::to_string(args.position.x()));
    });
    widget.SetMouseMoveHandler([&](ChartWidget&, const ChartWidget::MouseArgs& args) {
        seen.push_back("move " + std::to_string(int(args.buttons)));
    });
    widget.SetMouseUpHandler(
        [&](ChartWidget&, const ChartWidget::MouseArgs&) { seen.push_back("first up"); });
    // Setting a handler replaces the one before instead of adding to it, so "first up" must not
    // appear in the list. Qt::RightButton is 2, which explains the numbers in the expected
    // strings.
    widget.SetMouseUpHandler([&](ChartWidget&, const ChartWidget::MouseArgs& args) {
        seen.push_back("up " + std::to_string(int(args.button)));
    });
    const QPoint at = widget.PlotRect().center();
    Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, at + QPoint(5, 0), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, at + QPoint(5, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down 2 at " + std::to_string(at.x()), "move 2", "up 2"}));
}

TEST_F(ChartMouseTest, ARightDragScrollsTheViewAndUndoTakesTheWholeDragBack) {
    const QRect plot = widget.PlotRect();
    const QPoint from = plot.center();
    // Axis units per pixel. With a plot 500 pixels wide this would be 2, and the drag of 100
    // pixels to the right would show -200 to 800 instead of 0 to 1000.
    const double perPixelX = 1000.0 / plot.width();
    const double perPixelY = 100.0 / plot.height();
    Send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, from + QPoint(50, 0), Qt::NoButton, Qt::RightButton);
    // The second move is 100 pixels from the press, not from the first move, and the expected view
    // has moved by 100 pixels rather than 150. Both moves have to form a single zoom step, since
    // one UndoZoom below must leave the chart unzoomed.
    Send(QEvent::MouseMove, from + QPoint(100, -40), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, from + QPoint(100, -40), Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(widget.Model().Zoomed());
    const auto view = widget.Model().CurrentZoom();
    // Dragged to the right and up: earlier times and lower values come into view.
    EXPECT_NEAR(view.left, -100 * perPixelX, 1e-6);
    EXPECT_NEAR(view.right, 1000 - 100 * perPixelX, 1e-6);
    EXPECT_NEAR(view.bottom, -40 * perPixelY, 1e-6);
    EXPECT_NEAR(view.top, 100 - 40 * perPixelY, 1e-6);
    widget.Model().UndoZoom();
    EXPECT_FALSE(widget.Model().Zoomed());

    // Scrolling off: a right drag changes nothing.
    widget.SetScrollEnabled(false);
    Send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, from + QPoint(50, 0), Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, from + QPoint(50, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(widget.Model().Zoomed());
}

TEST(ChartCursorsShapes, AreMonochrome32By32WithTheirHotSpots) {
    ChartCursors& cursors = ChartCursors::Instance();
    EXPECT_EQ(&cursors, &ChartCursors::Instance());
    // Cursor turns a number into a cursor and NumberOf turns it back; both directions are checked
    // for each shape. In the mask a set bit is drawn and reads as black once converted to an
    // image.
    const struct {
        int number;
        QPoint hotSpot;
    } cases[] = {{ChartCursors::ZoomCursor, {6, 6}}, {ChartCursors::MoveCursor, {7, 20}}};
    for (const auto& c : cases) {
        const QCursor cursor = cursors.Cursor(c.number);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        const QBitmap bits = cursor.bitmap();
        EXPECT_EQ(bits.size(), QSize(32, 32));
        EXPECT_EQ(bits.depth(), 1);
        EXPECT_EQ(cursor.mask().size(), QSize(32, 32));
        EXPECT_EQ(ChartCursors::NumberOf(cursor), c.number);
        // The hot spot lies on the drawing (the lens, the back of the hand), not beside it.
        EXPECT_EQ(cursor.mask().toImage().pixelColor(c.hotSpot), QColor(Qt::black));
    }
    // A cursor that is not one of ours counts as DefaultCursor. The step tables below rely on this
    // where a foreign wait cursor lies on top and the screen cursor is expected to be 0.
    EXPECT_EQ(ChartCursors::NumberOf(QCursor(Qt::WaitCursor)), ChartCursors::DefaultCursor);
}

// One step of the pointer over an attached chart and the cursors after it.
struct CursorStep {
    const char* what;
    QEvent::Type type;
    // Where, from the plot rectangle: 0 the centre, 1 the top left corner exactly, 2 one pixel
    // left of the rectangle, 3 the bottom right corner exactly.
    int where;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    // The widget's own cursor, which depends on where the pointer is: 5 over the plot, 0 outside
    // it. The screen cursor below is the application's override, 6 during a right drag and 0
    // otherwise.
    int chartCursor;
    int screenCursor;
};

class ChartCursorsTest : public ChartMouseTest {
protected:
    void SetUp() override {
        // The chart has to be shown and laid out by the base fixture before the cursors are
        // attached to it.
        ChartMouseTest::SetUp();
        ChartCursors::Instance().AttachToChart(widget);
    }
    QPoint Where(int where) const {
        const QRect plot = widget.PlotRect();
        switch (where) {
        case 1:
            return plot.topLeft();
        case 2:
            // Five pixels down keeps the point within the height of the rectangle, so only the
            // missing pixel on the left puts it outside.
            return plot.topLeft() + QPoint(-1, 5);
        case 3:
            // One pixel right of and below QRect::bottomRight(), which is left + width - 1 and top
            // + height - 1. The steps expect this far edge to count as inside.
            return plot.topLeft() + QPoint(plot.width(), plot.height());
        default:
            return plot.center();
        }
    }
    void Run(const std::vector<CursorStep>& steps) {
        // The steps share one widget and one cursor state, so each expectation builds on the steps
        // before it; inserting or moving a step can change the results of those that follow.
        for (const CursorStep& step : steps) {
            Send(step.type, Where(step.where), step.button, step.buttons);
            EXPECT_EQ(ChartCursors::NumberOf(widget.cursor()), step.chartCursor) << step.what;
            EXPECT_EQ(ChartCursors::ScreenCursor(), step.screenCursor) << step.what;
        }
    }
};

constexpr auto Move = QEvent::MouseMove;
constexpr auto Press = QEvent::MouseButtonPress;
constexpr auto Release = QEvent::MouseButtonRelease;
constexpr Qt::MouseButtons None = Qt::NoButton;

TEST_F(ChartCursorsTest, FollowThePointerAndTheButtons) {
    // Only a right press sets the override cursor. Leaving the plot takes it away even with the
    // button held, and coming back does not restore it. The chart's own cursor follows the
    // position on moves, and a release sets it to 5 even outside the plot.
    Run({
        {"outside", Move, 2, Qt::NoButton, None, 0, 0},
        {"on the top left corner", Move, 1, Qt::NoButton, None, 5, 0},
        {"outside again", Move, 2, Qt::NoButton, None, 0, 0},
        {"on the bottom right corner", Move, 3, Qt::NoButton, None, 5, 0},
        {"right press", Press, 0, Qt::RightButton, Qt::RightButton, 5, 6},
        {"moving with the right button", Move, 1, Qt::NoButton, Qt::RightButton, 5, 6},
        {"leaving with the right button held", Move, 2, Qt::NoButton, Qt::RightButton, 0, 0},
        {"back inside, the button still held", Move, 0, Qt::NoButton, Qt::RightButton, 5, 0},
        {"right release", Release, 0, Qt::RightButton, None, 5, 0},
        {"outside", Move, 2, Qt::NoButton, None, 0, 0},
        {"left press outside changes nothing", Press, 2, Qt::LeftButton, Qt::LeftButton, 0, 0},
        {"left release sets the zoom cursor", Release, 2, Qt::LeftButton, None, 5, 0},
        {"left press inside", Press, 0, Qt::LeftButton, Qt::LeftButton, 5, 0},
        {"left drag", Move, 3, Qt::NoButton, Qt::LeftButton, 5, 0},
        {"left release", Release, 3, Qt::LeftButton, None, 5, 0},
    });
    // The override was pushed by the right press and already removed on leaving, so the later
    // right release had nothing left to take off the stack.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ChartCursorsTest, AnOverrideCursorSetBeforeStaysAfter) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The second press, with no release between, must not push a second override, and the further
    // release must not pop the wait cursor beneath. The chart cursor stays 0 at first because no
    // move has entered the plot yet.
    Run({
        {"right press", Press, 0, Qt::RightButton, Qt::RightButton, 0, 6},
        {"second right press", Press, 0, Qt::RightButton, Qt::RightButton, 0, 6},
        {"right release", Release, 0, Qt::RightButton, None, 5, 0},
        {"a further release", Release, 0, Qt::RightButton, None, 5, 0},
        {"leaving", Move, 2, Qt::NoButton, None, 0, 0},
    });
    // Asserted because the next line dereferences the pointer. After that a single restore has to
    // empty the stack, which shows that nothing of ours was left below or above the wait cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ChartCursorsTest, AnOverrideSetOverOursIsNotRemovedByTheRelease) {
    Send(Press, Where(0), Qt::RightButton, Qt::RightButton);
    // The stack is now our move cursor with the wait cursor on top. restoreOverrideCursor can only
    // pop the top entry, so a release that popped blindly would take away the foreign one.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Send(Release, Where(0), Qt::RightButton, None);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    // Ours is on top again; the next release removes it.
    EXPECT_EQ(ChartCursors::ScreenCursor(), ChartCursors::MoveCursor);
    Send(Release, Where(0), Qt::RightButton, None);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
