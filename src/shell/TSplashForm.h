#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QTimer;

namespace Ui {
class TSplashForm;
}

// The start-up window: the start-up picture, the program's version and the current start-up
// step. Borderless, always on top, centred on the screen.
//
// Created and shown by the program entry before the main window, which reports its start-up
// steps through SetOperation; hidden by the entry once the main window exists. It frees itself
// (deferred) on the sixth tick of its one-second timer, which the main window starts, or when
// its picture is clicked. A modal window shown while it exists (a start-up question or message)
// hides it, so that the box is never covered. User-interface thread only.
class TSplashForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int TimerIntervalMs = 1000;
    // The tick count beyond which the window frees itself.
    static constexpr int LastTick = 5;

    explicit TSplashForm(QWidget* owner = nullptr);
    ~TSplashForm() override;

    // Shows the current start-up step and repaints at once (the message loop does not run yet).
    void SetOperation(const std::string& text);
    void StartTimer();
    // One text of the program's version information; empty for a key it does not hold.
    static std::string GetVersionInfo(const std::string& key);

    // The widgets as the form's .ui file names them (callers include "ui_TSplashForm.h").
    const Ui::TSplashForm& Widgets() const { return *ui_; }
    // The start-up timer, made by the window.
    QTimer* Timer1 = nullptr;
    // Ticks since StartTimer.
    int TimerTag = 0;

    // Event handlers.
    void Timer1Timer();
    void SplashImageClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TSplashForm> ui_;
};

// The one splash window of the start-up, or null: set by the program entry, cleared when the
// window is destroyed.
TSplashForm* SplashForm();
void SetSplashForm(TSplashForm* form);
