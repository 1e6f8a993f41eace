/*
 * Checks a guard that shows the wait cursor while it lives, using Qt's application-wide stack of
 * override cursors. That stack is shared by the tests, so each has to leave it empty for the next.
 */
#include "classlib/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Null when no override is set, which the tests take as the ordinary cursor.
const QCursor* Override() {
    return QGuiApplication::overrideCursor();
}

TEST(BusyCursor, ShowsTheHourglassForItsLifetimeAndNests) {
    ASSERT_EQ(Override(), nullptr);
    {
        classlib::BusyCursor outer;
        ASSERT_NE(Override(), nullptr);
        EXPECT_EQ(Override()->shape(), Qt::WaitCursor);
        {
            classlib::BusyCursor inner;
            EXPECT_EQ(Override()->shape(), Qt::WaitCursor);
        }
        // The inner guard took only its own cursor away.
        ASSERT_NE(Override(), nullptr);
        EXPECT_EQ(Override()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(Override(), nullptr);
}

TEST(BusyCursor, RestoresTheCursorOfBeforeAlsoWhenTheWorkThrows) {
    // A different shape beneath the guard shows that the earlier cursor comes back, not merely
    // that the wait cursor goes.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    try {
        classlib::BusyCursor busy;
        EXPECT_EQ(Override()->shape(), Qt::WaitCursor);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_NE(Override(), nullptr);
    EXPECT_EQ(Override()->shape(), Qt::CrossCursor);
    // Takes away the cross set by the test itself.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(Override(), nullptr);
}

TEST(BusyCursor, RestoreDefaultTakesEveryOverrideAwayAndLiveGuardsEndQuietly) {
    {
        classlib::BusyCursor outer;
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        classlib::BusyCursor inner;
        // Three overrides are stacked here, one of them not set by a guard.
        classlib::BusyCursor::RestoreDefault();
        EXPECT_EQ(Override(), nullptr);
    }
    // The guards that outlived it found nothing left to take away.
    EXPECT_EQ(Override(), nullptr);
    // A new guard still works after the reset.
    classlib::BusyCursor after;
    ASSERT_NE(Override(), nullptr);
    EXPECT_EQ(Override()->shape(), Qt::WaitCursor);
}

} // namespace
