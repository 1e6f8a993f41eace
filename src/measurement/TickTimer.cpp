/*
 * Turns QTimer timeouts into queued Timer signals, at most one pending at a time. Enabled and
 * manual together decide in Update whether the QTimer runs.
 */
#include "measurement/TickTimer.h"

TickTimer::TickTimer(QObject* parent, int intervalMs) : QObject(parent) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &TickTimer::Queue);
}

void TickTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void TickTimer::SetInterval(int ms) {
    timer_.setInterval(ms);
}

void TickTimer::SetManual(bool manual) {
    manual_ = manual;
    Update();
}

bool TickTimer::Fire() {
    if (!enabled_)
        return false;
    emit Timer();
    return true;
}

void TickTimer::Queue() {
    // One tick waits at most: a handler that blocks without processing events gets no burst.
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a handler running a nested event loop can still
            // get its next tick.
            queued_ = false;
            // Checked again: the timer may have been disabled since the call was queued.
            if (enabled_ && !manual_)
                emit Timer();
        },
        Qt::QueuedConnection);
}

void TickTimer::Update() {
    if (enabled_ && !manual_) {
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}
