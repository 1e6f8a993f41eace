/*
 * Checks what the splash window shows, how ticks or a click free it, and that a modal window hides
 * it. Ticks and clicks are delivered by hand, and RunDeferredDeletes then carries out the
 * deletion, so no event loop is needed. The tests of freeing watch a form made with new through a
 * QPointer, which turns null once it is gone.
 */
#include "shell/TSplashForm.h"
#include "ui_TSplashForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A deferred deletion is only a posted event, which nothing delivers without a running loop; the
// null receiver covers all objects.
void RunDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SplashFormTest, ShowsTheProgramsVersionAndTheFirstStep) {
    TSplashForm splash;
    EXPECT_EQ(splash.Widgets().VersionLabel->text().toStdString(),
              TSplashForm::GetVersionInfo("FileVersion"));
    // An unknown key gives an empty text, so equal texts alone would not show that a version was
    // found.
    EXPECT_FALSE(splash.Widgets().VersionLabel->text().isEmpty());
    EXPECT_EQ(splash.Widgets().OperationLabel->text(), "Initializing...");
    EXPECT_EQ(splash.Widgets().SplashImage->pixmap().size(), QSize(550, 350));
    EXPECT_EQ(TSplashForm::GetVersionInfo("NoSuchKey"), "");
    EXPECT_FALSE(splash.Timer1->isActive());
}

TEST(SplashFormTest, FreesItselfOnTheSixthTick) {
    QPointer<TSplashForm> splash = new TSplashForm;
    SetSplashForm(splash);
    splash->StartTimer();
    EXPECT_EQ(splash->Timer1->interval(), 1000);
    for (int tick = 1; tick <= 5; ++tick) {
        splash->Timer1Timer();
        RunDeferredDeletes();
        // ASSERT, because the next round would call through a null pointer.
        ASSERT_FALSE(splash.isNull()) << tick;
    }
    splash->Timer1Timer();
    RunDeferredDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(SplashForm(), nullptr);
}

TEST(SplashFormTest, AClickOnThePictureFreesIt) {
    QPointer<TSplashForm> splash = new TSplashForm;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splash->Widgets().SplashImage, &release);
    RunDeferredDeletes();
    EXPECT_TRUE(splash.isNull());
}

// The splash window stays on top: a question or message shown during start-up would stand
// under it, so a modal window hides it; other windows leave it alone.
TEST(SplashFormTest, AModalWindowHidesIt) {
    TSplashForm splash;
    splash.show();
    QWidget other;
    other.show();
    EXPECT_TRUE(splash.isVisible());
    QDialog question;
    question.setModal(true);
    question.show();
    EXPECT_FALSE(splash.isVisible());
    question.hide();
}

} // namespace
