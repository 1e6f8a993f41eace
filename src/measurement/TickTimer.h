#pragma once

#include <QObject>
#include <QTimer>

// A timer as the test windows use it: enabled or not, an interval, one tick signal. Each tick
// is delivered as a queued call rather than from inside the timer event, so ticks go on while
// a tick's handler waits in a nested event loop (a recording started by the countdown). Tests
// switch it to manual ticks and fire each tick themselves.
//
// Owned by its window through Qt's parent; user-interface thread only.
class TickTimer : public QObject {
    Q_OBJECT

public:
    explicit TickTimer(QObject* parent = nullptr, int intervalMs = 1000);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int ms);

    // Manual ticks: the timer itself never ticks; Fire delivers one tick at once when enabled.
    void SetManual(bool manual);
    bool Manual() const { return manual_; }
    // One tick now, when enabled; true when it was delivered.
    bool Fire();

signals:
    void Timer();

private:
    void Queue();
    void Update();

    QTimer timer_;
    bool enabled_ = false;
    bool manual_ = false;
    bool queued_ = false;
};
